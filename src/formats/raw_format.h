#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quarn {

// The editor's own pictures (".kiv", ".raw"): bare palette indices, rows from the top, no header.
// The file's size alone gives the picture's size, through this table:
//
//   file bytes   width x height
//        19200   160 x 120
//        64000   320 x 200
//        65536   256 x 256
//       131884   512 x 256   (131072 pixel bytes, then 812 bytes that are kept but never shown)
//       307200   640 x 480

struct RawDimensions {
    int width = 0;
    int height = 0;
};

// The picture size for a file of this many bytes; 0 x 0 for a size not in the table.
RawDimensions DimensionsForSize(std::int64_t byteCount);
// The file size a picture of this width is written with; 0 for a width not in the table.
int SizeForWidth(int width);
// How many rows of a picture of this size a raw file cannot hold (a 320 x 240 picture loses 40).
int RawRowsCut(int width, int height);
// "160, 256, 320, 512 or 640": the widths a raw picture can have, for messages.
std::string RawWidthsText();

// What Load image says of a raw file whose size is not in the table: "Invalid file size." with
// the file's name and size, the sizes the table takes, and where pictures of other layouts are
// read: 'Invalid file size. "odd.kiv" has 1000 bytes; a raw picture has 19200, 64000, 65536,
// 131884 or 307200 bytes (use File > Import raw picture… for other layouts).'
std::string InvalidRawSizeMessage(const std::string& fileName, std::int64_t size);

}  // namespace quarn
