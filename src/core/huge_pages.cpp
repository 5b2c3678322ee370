#include "core/huge_pages.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace quarn {

namespace {

// Below this a buffer spans too few huge pages to be worth splitting its mapping for.
constexpr std::size_t kLeast = std::size_t{4} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

void AdviseHugePages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // madvise takes whole pages: the ones lying entirely inside the buffer.
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + bytes) / page * page;
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace

void* AllocatePreferringHugePages(std::size_t bytes) {
    if (bytes < kLeast) return ::operator new(bytes);
    void* storage = ::operator new(bytes, std::align_val_t{kHugePage});
    AdviseHugePages(storage, bytes);
    return storage;
}

void FreePreferringHugePages(void* storage, std::size_t bytes) noexcept {
    // The unsized forms: not every compiler declares the sized ones by default.
    if (bytes < kLeast)
        ::operator delete(storage);
    else
        ::operator delete(storage, std::align_val_t{kHugePage});
}

}  // namespace quarn
