#include "document/dropped_files.h"

#include <array>

#include "core/text.h"

namespace quarn {

namespace {

struct DropRow {
    const char* text;
    DroppedFileReader reader;
};

using Kind = DroppedFileReader::Kind;

// ".kiv" and ".raw" share the first place of the order, ".jpg" and ".jpeg" the sixth.
const std::array<DropRow, 9> kDropTable{{
    {".kiv", {Kind::Picture, PictureFormat::Raw}},
    {".raw", {Kind::Picture, PictureFormat::Raw}},
    {".bmp", {Kind::Picture, PictureFormat::Bmp}},
    {".pcx", {Kind::Picture, PictureFormat::Pcx}},
    {".png", {Kind::Picture, PictureFormat::Png}},
    {".gif", {Kind::Picture, PictureFormat::Gif}},
    {".jpg", {Kind::Picture, PictureFormat::Jpeg}},
    {".jpeg", {Kind::Picture, PictureFormat::Jpeg}},
    {".pal", {Kind::Palette, PictureFormat::Raw}},
}};

}  // namespace

DroppedFileReader ReaderForDroppedPath(const std::string& path) {
    // The texts are ASCII: lowering the ASCII letters alone finds them in any case.
    const std::string lowered = ToLowerAscii(path);
    for (const DropRow& row : kDropTable)
        if (lowered.find(row.text) != std::string::npos) return row.reader;
    return {};
}

}  // namespace quarn
