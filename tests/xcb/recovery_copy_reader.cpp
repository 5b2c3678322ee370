// A helper of the recovery soak: reads a recovery copy the way the editor does, so that the soak
// judges the copy by the editor's own reader (its checksum, its lengths) and never by a second
// parser of its own.
//
//   recovery_copy_reader COPY PIXELS-OUT
//       on success writes the picture's indices (width x height bytes, rows top down) to
//       PIXELS-OUT and prints one "key value" line per fact: width, height, indexed, file,
//       format, palette (hex of its 256 entries), header, padding, trailing (hex of the raw
//       file's bytes beside the pixels, "-" when there is no raw layout), tail; exit status 0.
//       A copy the editor refuses prints the editor's message and ends with status 2.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "document/recovery_copy.h"

namespace {

// The bytes in lowercase hexadecimal, two digits each; "-" for none.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) return "-";
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: recovery_copy_reader COPY PIXELS-OUT\n");
        return 1;
    }
    quarn::RecoveryContents contents;
    try {
        contents = quarn::ReadRecoveryCopy(argv[1]);
    } catch (const quarn::EditorError& error) {
        std::printf("refused %s\n", error.what());
        return 2;
    }
    const quarn::Bitmap& picture = contents.picture;
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "recovery_copy_reader: %s cannot be written\n", argv[2]);
        return 1;
    }
    if (picture.isIndexed()) {
        for (int y = 0; y < picture.height(); ++y)
            out.write(reinterpret_cast<const char*>(picture.indexRow(y)), picture.width());
    }
    out.close();

    std::vector<std::uint8_t> palette;
    for (const quarn::PackedColor color : picture.palette())
        for (int shift = 0; shift < 32; shift += 8)
            palette.push_back(static_cast<std::uint8_t>(color >> shift & 0xFF));
    std::printf("width %d\nheight %d\nindexed %d\n", picture.width(), picture.height(),
                picture.isIndexed() ? 1 : 0);
    std::printf("file %s\nformat %d\n", contents.file.c_str(), contents.fileFormat);
    std::printf("palette %s\n", Hex(palette).c_str());
    const auto& raw = contents.origin.RawSource;
    std::printf("header %s\n", raw ? Hex(raw->header).c_str() : "-");
    std::printf("padding %s\n", raw ? Hex(raw->padding).c_str() : "-");
    std::printf("trailing %s\n", raw ? Hex(raw->trailing).c_str() : "-");
    std::printf("tail %s\n", Hex(contents.origin.RawTail).c_str());
    return 0;
}
