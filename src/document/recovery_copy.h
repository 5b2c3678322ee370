#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "core/unset_storage.h"
#include "document/image_document.h"

namespace quarn {

// A recovery copy: everything needed to carry on with a picture's unsaved changes after the editor
// was killed. The picture (its size, format and pixels), its palette with what its file said of it,
// the file it came from with that file's format, and what a raw file held beside the pixels.
//
// On disk, little-endian: a magic, the version, the fields below in order (lengths before their
// bytes), and zlib's CRC-32 of every byte before it. A reader refuses anything else whole; nothing
// is ever half taken in.
struct RecoveryContents {
    Bitmap picture;    // Indexed8 or TrueColor, with its palette and the palette's facts
    std::string file;  // the picture's file; empty for a picture never saved
    // The file's format (a PictureFormat's value), or kNoFileFormat.
    int fileFormat = kNoFileFormat;
    PictureOrigin origin;
    // When the copy was taken, milliseconds since 1970 (UTC).
    std::int64_t takenAtMs = 0;

    static constexpr int kNoFileFormat = 255;
};

// The copy's first bytes and the version this editor writes; a copy of a later version is refused.
inline constexpr char kRecoveryMagic[8] = {'Q', 'K', 'I', 'V', 'R', 'E', 'C', '\n'};
inline constexpr std::uint32_t kRecoveryVersion = 1;
// The ending of a damaged copy's name once it is moved aside.
inline constexpr char kDamagedSuffix[] = ".damaged";

// The copy's bytes, checksum included.
std::vector<std::uint8_t> EncodeRecoveryCopy(const RecoveryContents& contents);

// The copy's contents from its bytes. A copy that is empty, truncated, fails its checksum, comes
// from a newer version or holds an impossible field throws EditorError naming nameForMessages and
// the reason.
RecoveryContents DecodeRecoveryCopy(const std::vector<std::uint8_t>& bytes,
                                    const std::string& nameForMessages);

// Writes the copy through the safe writer: a failed write leaves the previous copy whole. Throws
// EditorError naming the file.
void WriteRecoveryCopy(const std::string& path, const RecoveryContents& contents);

// Reads the copy at path (DecodeRecoveryCopy's refusals, and a file that cannot be read).
RecoveryContents ReadRecoveryCopy(const std::string& path);

// Moves a damaged copy aside beside itself (path + ".damaged", numbered when that is taken), so
// that it is never offered again and never lost. Returns the new name, or an empty string when
// the move failed (the copy then stays where it was).
std::string MoveDamagedCopyAside(const std::string& path);

}  // namespace quarn
