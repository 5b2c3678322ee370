#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/bitmap.h"
#include "formats/palette_formats.h"
#include "formats/raw_layout.h"

namespace quarn::cli {

// How the pictures of a command are read and written: the raw and palette options every command
// takes.
struct PictureOptions {
    std::optional<RawLayout> raw;  // --raw WxH[+HEADER][,pad=N]
    // The palette of raw inputs: --palette FILE[@OFFSET|#K] read once for the whole command (with
    // --palette-bits); nothing for a grey ramp.
    std::optional<Palette> rawPalette;
};

// A picture as a command holds it: the indices and palette, and for a raw picture read through a
// layout what the layout skipped (so it is written back as it was).
struct LoadedPicture {
    Bitmap picture;
    bool raw = false;                     // read as a raw picture (no palette of its own)
    std::optional<RawPicture> rawLayout;  // read through --raw: header, padding, trailing bytes
};

// Reads IN by its extension; a raw input (".kiv", ".raw" or an extension no format claims) through
// --raw when it is given, else by the raw size table. A raw picture takes the --palette palette, or
// a grey ramp (index i is grey i) when none is given, never an all-black one; a picture with a
// palette of its own keeps it. Throws EditorError naming the file.
LoadedPicture ReadPicture(const std::string& path, const PictureOptions& options);

// Writes picture as OUT, whose extension chooses the format (an extension no format claims is raw
// when a layout is known, from the input or --raw). A raw output is written through the
// input's own layout when it was read through one (byte for byte where nothing changed), else
// through --raw (header and padding zero), else by the raw size table. Through the safe writer:
// a failed write leaves no partial file. The write is made durable by SyncWrittenFiles at the
// end of the command, not file by file. Throws EditorError naming the file.
void WritePicture(const std::string& path, const LoadedPicture& input, const Bitmap& picture,
                  const PictureOptions& options);

// The palette file of --palette FILE[@OFFSET] / --match-palette, read by content (or at the
// offset). Throws EditorError naming the file; a file that needs an offset says so.
PaletteFile ReadPaletteOption(const std::string& path, std::optional<std::int64_t> offset,
                              SixBitChoice bits);

// Splits "FILE@OFFSET" (the offset a whole number of bytes) or "FILE#K" (the K-th 768-byte
// palette from 1, so the offset (K - 1) x 768); without either the whole text is the file. Throws
// EditorError on a malformed offset or number.
std::pair<std::string, std::optional<std::int64_t>> SplitPaletteOption(const std::string& text);

}  // namespace quarn::cli
