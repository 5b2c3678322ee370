#pragma once

#include <string>

#include "document/picture_formats.h"

namespace quarn {

// Which reader takes a file dropped on the main window. The lowered path is searched, whole,
// folder names included, for these texts in this order; the first one found anywhere decides:
//
//   ".kiv" or ".raw"    the raw picture reader
//   ".bmp"              BMP
//   ".pcx"              PCX
//   ".png"              PNG
//   ".gif"              GIF
//   ".jpg" or ".jpeg"   JPEG
//   ".pal"              the palette file reader
struct DroppedFileReader {
    enum class Kind { Picture, Palette, Unknown };
    Kind kind = Kind::Unknown;
    PictureFormat format = PictureFormat::Raw;  // for a picture
};

DroppedFileReader ReaderForDroppedPath(const std::string& path);

}  // namespace quarn
