/*
 * Reads and writes a command's pictures and resolves its palette option. SplitPaletteOption turns
 * the option's text into a file and a byte offset, the form ReadPaletteOption takes. ReadPicture
 * chooses between a given raw layout and the format the extension names, and keeps the layout it
 * used in LoadedPicture. WritePicture takes that record back, so a picture read through a layout
 * can be written with the same header and padding.
 */
#include "cli/picture_io.h"

#include "cli/argument_text.h"
#include "core/errors.h"
#include "core/text.h"
#include "formats/picture_codecs.h"
#include "formats/raw_format.h"
#include "io/file_io.h"

namespace quarn::cli {

namespace {

// Gives index i the grey (i, i, i), so a raw picture with no chosen palette shows its indices as
// brightness.
Palette GreyRamp() {
    Palette grey{};
    for (int i = 0; i < 256; ++i) grey[static_cast<std::size_t>(i)] = PackColor(i, i, i);
    return grey;
}

PictureFormat FormatOf(const std::string& path) {
    const std::optional<PictureFormat> format = FormatOfExtension(path);
    if (!format) {
        throw EditorError(
            Substitute("\"%1\": the extension names no picture format "
                       "(.kiv .raw .bmp .pcx .png .gif .jpg .jpeg)",
                       {path}));
    }
    return *format;
}

}  // namespace

// The "#" form is tried first, but only when no "@" follows it: "a#b@10" is the file "a#b" at byte
// 10. Text with neither mark comes back whole, without an offset.
std::pair<std::string, std::optional<std::int64_t>> SplitPaletteOption(const std::string& text) {
    // FILE#K: the K-th of a file's palettes, counted from 1, 768 bytes each.
    const std::size_t hash = text.rfind('#');
    if (hash != std::string::npos && text.find('@', hash) == std::string::npos) {
        const std::string_view digits = std::string_view(text).substr(hash + 1);
        const std::optional<std::int64_t> number = WholeNumber(digits);
        // The upper bound makes the chosen palette end within kMaxPaletteFileBytes and keeps the
        // product below small. Asking for a leading digit refuses "#+1" whatever WholeNumber
        // accepts.
        if (!number || *number < 1 || *number > kMaxPaletteFileBytes / kBinaryPaletteBytes ||
            !StartsWithDigit(digits))
            throw EditorError(
                Substitute("\"%1\": the palette number after # counts the "
                           "file's 768-byte palettes from 1",
                           {text}));
        // K counts from 1 and offsets from 0, so "#3" starts at 2 * 768 = 1536.
        return {text.substr(0, hash), (*number - 1) * kBinaryPaletteBytes};
    }
    const std::size_t at = text.rfind('@');
    if (at == std::string::npos) return {text, std::nullopt};
    const std::string_view digits = std::string_view(text).substr(at + 1);
    const std::optional<std::int64_t> offset = WholeNumber(digits);
    if (!offset || *offset < 0 || !StartsWithDigit(digits))
        throw EditorError(
            Substitute("\"%1\": the palette offset after @ must be a whole "
                       "number of bytes",
                       {text}));
    return {text.substr(0, at), *offset};
}

PaletteFile ReadPaletteOption(const std::string& path, std::optional<std::int64_t> offset,
                              SixBitChoice bits) {
    // A given offset settles where the palette starts, so the hints below, which ask for one,
    // don't apply.
    if (offset) return ReadPaletteFileAt(path, *offset, bits);
    try {
        return ReadPaletteFile(path, bits);
    } catch (const PaletteLayoutNeeded& needed) {
        // A file that divides into whole palettes gets the "#" hint; other sizes get the "@" hint.
        if (const int palettes = PalettesInFile(needed.fileSize()); palettes > 0) {
            throw EditorError(
                Substitute("\"%1\" holds %2 palettes of 768 bytes: name "
                           "one, e.g. %1#1 for the first",
                           {path, palettes}));
        }
        const std::vector<std::int64_t> guesses = needed.offsetGuesses();
        // The example offset is the first guess, or 0 when there is none, so the message shows a
        // complete option either way.
        throw EditorError(Substitute(
            "\"%1\" is %2 bytes, not a palette form the editor "
            "knows: name where its 768 palette bytes start, e.g. "
            "%1@%3",
            {path, needed.fileSize(), guesses.empty() ? std::int64_t{0} : guesses.front()}));
    }
}

LoadedPicture ReadPicture(const std::string& path, const PictureOptions& options) {
    LoadedPicture loaded;
    // --raw is for raw inputs: a file whose extension names another format is read as that.
    const std::optional<PictureFormat> named = FormatOfExtension(path);
    // With a layout given, "a.dat" and "a.raw" are read through it, while "a.png" is still read as
    // PNG.
    if (options.raw && (!named || *named == PictureFormat::Raw)) {
        RawPicture raw = ReadRawLayoutFile(path, *options.raw);
        loaded.picture = std::move(raw.picture);
        // The pixels now belong to loaded.picture; the kept RawPicture is there for its layout,
        // header and padding.
        raw.picture = Bitmap();
        loaded.rawLayout = std::move(raw);
        loaded.raw = true;
    } else {
        // Throws for an extension that names no format, since no layout is at hand to read the
        // file by.
        const PictureFormat format = FormatOf(path);
        loaded.picture = ReadPictureFile(path, format);
        loaded.raw = format == PictureFormat::Raw;
    }
    if (loaded.raw) {
        loaded.picture.setPalette(options.rawPalette ? *options.rawPalette : GreyRamp());
    }
    return loaded;
}

// The pixels come from picture, which may differ from input.picture; input is consulted only for
// its raw layout.
void WritePicture(const std::string& path, const LoadedPicture& input, const Bitmap& picture,
                  const PictureOptions& options) {
    // With a layout at hand, an extension no format claims (a game's ".dat") is a raw output.
    const bool layoutKnown = input.rawLayout || options.raw;
    const PictureFormat format =
        layoutKnown && !FormatOfExtension(path) ? PictureFormat::Raw : FormatOf(path);
    if (format != PictureFormat::Raw) {
        WritePictureFile(path, format, picture, Durability::Later);
        return;
    }
    // Checked before any raw bytes are made, so a refused picture leaves the output untouched.
    if (!picture.isIndexed())
        throw EditorError(Substitute("\"%1\": a raw picture holds palette indices", {path}));
    if (input.rawLayout || options.raw) {
        RawPicture layout;
        if (input.rawLayout) {
            // The layout the input was read with goes ahead of options.raw, because it brings the
            // file's own header and padding bytes.
            layout = *input.rawLayout;
        } else {
            layout.layout = *options.raw;
            // This layout was not taken from the input, so its size has to be compared with the
            // picture's.
            if (picture.width() != layout.layout.width || picture.height() != layout.layout.height)
                throw EditorError(Substitute(
                    "\"%1\": the picture is %2x%3, not the layout's %4",
                    {path, picture.width(), picture.height(), RawLayoutText(layout.layout)}));
            // There are no original bytes to carry over, so header and padding are zeros: a
            // rowPadding of 2 over 100 rows gives 200 of them.
            layout.header.assign(static_cast<std::size_t>(layout.layout.headerBytes), 0);
            layout.padding.assign(static_cast<std::size_t>(layout.layout.rowPadding) *
                                      static_cast<std::size_t>(layout.layout.height),
                                  0);
        }
        const std::vector<std::uint8_t> bytes = WriteRawLayout(layout, picture);
        WriteFileAtomically(path, bytes.data(), bytes.size(), Durability::Later);
        return;
    }
    // Reached for a raw extension with no layout from either side, which leaves the form of the
    // file to the format's own writer.
    WritePictureFile(path, PictureFormat::Raw, picture, Durability::Later);
}

}  // namespace quarn::cli
