#pragma once

#include <cstddef>

namespace quarn {

// Asks the system to back a large buffer that was just allocated and not yet written with huge
// pages (2 MB on x86-64), where the system gives them on request. A 4000 x 3000 picture then costs
// a handful of page faults instead of three thousand, and a picture's buffer is written in one pass
// right after it is allocated, so the faults were much of the cost of opening a large picture.
// Only a hint: buffers under a few megabytes, and systems that say no, are left as they are.
void PreferHugePages(void* data, std::size_t bytes);

}  // namespace quarn
