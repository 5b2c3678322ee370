#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/bitmap.h"

namespace quarn {

// The picture on the clipboard in our own format.
//
// Copy offers two forms side by side: a standard image for other programs (an 8-bit indexed image
// with the palette as its colour table, made by widgets/clipboard_image.h) and our own format,
// which carries the exact indices and palette, so a copy and paste inside the editor keeps every
// index even under a palette that repeats a colour (a standard image may be flattened to colours on
// its way through the system).
//
// Our own format, all numbers little-endian:
//   8 bytes   "QKIVPIC1"
//   4 bytes   width
//   4 bytes   height
//   768 bytes the palette: red, green, blue of the 256 entries
//   width x height bytes of indices, rows from the top, no padding
inline constexpr char kClipboardPictureMimeType[] = "application/x-quarn-kiv-picture";

// An Indexed8 picture in our own format (anything else is a programming error:
// std::invalid_argument).
std::vector<std::uint8_t> EncodeClipboardPicture(const Bitmap& indexed);
// Our own format back to an Indexed8 picture whose palette entries have a zero top byte. The
// header and the size bound are checked before anything is allocated; a short, long or foreign
// block, an empty picture or one past the size bound throws EditorError.
Bitmap DecodeClipboardPicture(std::span<const std::uint8_t> bytes);

}  // namespace quarn
