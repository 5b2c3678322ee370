#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "io/file_io.h"

namespace quarn {

// The picture formats the editor reads and writes, in the order of the filter indices of its
// Load image, Save image and Save palette dialogs.
enum class PictureFormat { Raw, Bmp, Jpeg, Gif, Png, Pcx };

// One row of the codec table: a format as bytes and pictures, nothing of the document. decode and
// encode throw EditorError with the user's message.
struct PictureCodec {
    PictureFormat format;
    const char* name;
    // The extensions of the format's files, lower case with the dot; the first is the one a
    // saved file gets.
    std::span<const char* const> extensions;
    // The largest file read, checked before any byte is read.
    std::int64_t maxFileBytes;
    // Whether a decoding failure other than a refusal (ErrorKind::Refused) is shown with the name
    // of the file; the library-backed readers name what failed themselves.
    bool namesFileInErrors;
    Bitmap (*decode)(std::span<const std::uint8_t> bytes);
    std::vector<std::uint8_t> (*encode)(const Bitmap& picture);
};

// The whole table, in the order of PictureFormat.
std::span<const PictureCodec> PictureCodecs();
const PictureCodec& CodecOf(PictureFormat format);

// The format a file name's extension says, in any case: ".kiv" and ".raw" are Raw, ".jpg" and
// ".jpeg" JPEG, ".bmp", ".gif", ".png" and ".pcx" their own; nothing for any other name.
std::optional<PictureFormat> FormatOfExtension(const std::string& fileName);

// Reads the whole file at path (up to the format's cap) and decodes it. Throws EditorError with
// the user's message when the file cannot be read or is refused.
Bitmap ReadPictureFile(const std::string& path, PictureFormat format);

// Encodes the picture and writes it through WriteFileAtomically: an existing file survives a
// failed write. Throws EditorError.
void WritePictureFile(const std::string& path, PictureFormat format, const Bitmap& picture,
                      Durability durability = Durability::Now);

// The raw format (formats/raw_format.h) as a codec. The file's size gives the picture's size; the
// file holds no palette, so the picture comes with a black one for the caller to replace; the 812
// trailing bytes of a 512-wide file are not part of the picture. Encoding takes an Indexed8
// picture whose width is in the size table and gives the table's file size: rows past the table's
// height are cut, missing bytes are zeros.
Bitmap DecodeRaw(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> EncodeRaw(const Bitmap& picture);

}  // namespace quarn
