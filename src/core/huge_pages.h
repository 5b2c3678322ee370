#pragma once

#include <cstddef>

namespace quarn {

// Storage for a buffer that is written in full right after it is allocated (a picture, a file's
// bytes). A large one (a few megabytes up) starts on a huge-page boundary (2 MB on x86-64), and
// the system is asked to back it with huge pages where it gives them on request: a 4000 x 3000
// picture then costs a handful of page faults instead of three thousand, and those faults were
// much of the cost of opening a large picture. Starting on the boundary is what makes that sure:
// a buffer placed anywhere keeps up to a huge page's worth at its head in small pages, each of
// which faults on its own. The tail past the last whole huge page stays in small pages, as
// rounding the size up would have the system back the whole last huge page. Smaller buffers, and
// systems that say no, get ordinary storage.
void* AllocatePreferringHugePages(std::size_t bytes);
// Gives back what AllocatePreferringHugePages gave, told the same size.
void FreePreferringHugePages(void* storage, std::size_t bytes) noexcept;

}  // namespace quarn
