#pragma once

#include <array>
#include <cstdint>

#include "core/bitmap.h"

namespace quarn {

class ImageDocument;

// The reduction behind the Picture menu's "Change depth": every colour channel is reduced to
// 2^depth levels and the levels are spread back over 0 to 255, so the picture looks as if it had
// `depth` bits per channel. depth runs from 1 to 8; the three channels are treated alike.

constexpr int kMinDepth = 1;
constexpr int kMaxDepth = 8;

using ByteTable = std::array<std::uint8_t, 256>;

// Throws EditorError for a depth outside 1 to 8.
void CheckDepth(int depth);

// The new byte of every channel byte v at this depth, computed in double precision as
// L = 2^depth, A = L / 255 - 0.5, B = (L - L / 255 - 0.5 - A) / 254, C = 255 / (L - 1),
// q = floor(v * B + A + 0.5), new byte = floor(q * C + 0.5). Equals the integer form
// q = L * (253 v + 254) div (255 * 254), new byte = (510 q + L - 1) div (2 (L - 1)).
// Note that depth 8 is not neutral (0 -> 1, 127 -> 128). Throws EditorError for a depth outside
// 1 to 8.
ByteTable DepthChannelTable(int depth);

// The colour whose three channels have gone through the table (the top byte is dropped).
PackedColor ReduceColor(const ByteTable& channelTable, PackedColor color);

// For every palette index: the index of the palette entry nearest (NearestIndex) to the index's
// reduced colour. Under a palette that already holds the reduced colours this keeps each such
// index. 256 nearest-colour searches: make it once per command, not per pixel.
ByteTable DepthIndexTable(const Palette& palette, int depth);

// Reduces `bitmap` in place. Indexed8: every index goes through DepthIndexTable of its palette
// (one table pass). TrueColor: every colour is reduced exactly. Throws EditorError for a depth
// outside 1 to 8 before changing anything.
void ReduceDepth(Bitmap& bitmap, int depth);
// The pass alone, for a table made once: every index i of an Indexed8 bitmap becomes table[i].
void MapIndices(Bitmap& bitmap, const ByteTable& table);

// The command's work on the document, with the depth the New Depth dialog holds: 0 (no depth
// chosen) changes nothing and returns false; 1 to 8 reduces WorkBitmap (mapping each pixel to the
// palette entry nearest its reduced colour) and returns true. Afterwards WorkBitmap is Indexed8
// under the document's palette (a TrueColor WorkBitmap is brought to its nearest entries) and
// the picture keeps its size. Any other depth throws EditorError and changes nothing. The undo
// history and ImageSaved are the caller's; the screen follows the document.
bool ChangeDepth(ImageDocument& doc, int depth);

}  // namespace quarn
