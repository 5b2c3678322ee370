#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/huge_pages.h"

namespace quarn {

// An allocator whose growing containers leave new elements of trivial types unset instead of
// zeroing them: a bitmap's pixels are written in full right after a reshape (a decoder's rows, a
// resize's samples), and a file's bytes right after they are sized; zeroing them first would touch
// every page of a large picture twice. For the same first touch it asks for huge pages for large
// storage.
template <typename T>
struct UnsetStorage : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UnsetStorage<U>;
    };
    UnsetStorage() = default;
    template <typename U>
    UnsetStorage(const UnsetStorage<U>&) noexcept {}

    // Large storage is written in full right away: huge pages make that first touch cheap.
    T* allocate(std::size_t count) {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        return static_cast<T*>(AllocatePreferringHugePages(count * sizeof(T)));
    }
    void deallocate(T* storage, std::size_t count) noexcept {
        FreePreferringHugePages(storage, count * sizeof(T));
    }

    template <typename U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

// Bytes that are written in full right after they are sized: a file read whole, a picture's
// indices.
using UnsetBytes = std::vector<std::uint8_t, UnsetStorage<std::uint8_t>>;

// The same bytes whatever storage holds them (a picture's indices beside a file's bytes).
inline bool operator==(const UnsetBytes& a, const std::vector<std::uint8_t>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace quarn
