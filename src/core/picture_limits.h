#pragma once

#include <cstdint>

#include "core/errors.h"
#include "core/text.h"

namespace quarn {

// The largest picture the editor takes in from a file, the clipboard or a resize: a side of at most
// 16384 pixels and at most 64 million pixels in all (64 MiB of indices, 256 MiB as true colour).
// Every reader checks a picture's size against it before allocating anything, so a hostile header
// cannot make the editor reserve gigabytes.
constexpr int kMaxPictureSide = 16384;
constexpr std::int64_t kMaxPicturePixels = 64LL * 1024 * 1024;

inline bool PictureSizeAllowed(std::int64_t width, std::int64_t height) {
    return width >= 0 && height >= 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

// Throws EditorError when a width x height picture is outside the bound (or has a negative side).
inline void CheckPictureSize(std::int64_t width, std::int64_t height) {
    if (!PictureSizeAllowed(width, height)) {
        throw EditorError(Substitute("The picture is %1 x %2 pixels; the editor takes pictures of "
                                     "at most %3 pixels a side and %4 million pixels in all.",
                                     {width, height, kMaxPictureSide,
                                      kMaxPicturePixels / (1024 * 1024)}));
    }
}

}  // namespace quarn
