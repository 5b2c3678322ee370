#include "document/picture_formats.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/errors.h"
#include "core/text.h"
#include "document/image_document.h"
#include "document/palette_file.h"
#include "document/raw_files.h"
#include "formats/picture_codecs.h"
#include "formats/picture_read_ahead.h"
#include "formats/to_indexed.h"
#include "io/file_names.h"
#include "raster/palette_grid.h"

namespace quarn {

namespace {

// The document's picture as its encoders take it: the picture itself, whose palette carries what
// its file said of it (entry count, transparent index, alpha table).
const Bitmap& PictureToWrite(const ImageDocument& doc) {
    return doc.WorkBitmap();
}

// Writes the picture under CompleteExtension(path, the format's first extension); a name that
// ends with one of the format's own extensions already (".jpeg" as well as ".jpg") is kept.
std::string WriteAs(PictureFormat format, const Bitmap& picture, const std::string& path) {
    const std::string target = FormatOfExtension(path) == format
                                   ? path
                                   : CompleteExtension(path, CodecOf(format).extensions.front());
    WritePictureFile(target, format, picture);
    return target;
}

template <std::string (*Export)(const ImageDocument&, const std::string&)>
std::string SaveBy(ImageDocument& doc, const std::string& path) {
    return Export(doc, path);
}

template <std::string (*Export)(const ImageDocument&, const std::string&)>
std::string SavePaletteBy(const ImageDocument& doc, const std::string& path,
                          const PanelPictureSource&) {
    return Export(doc, path);
}

std::string SaveRaw(ImageDocument& doc, const std::string& path) {
    return SaveRawImage(doc, path);
}

std::string SavePaletteFileRow(const ImageDocument& doc, const std::string& path,
                               const PanelPictureSource&) {
    return SavePaletteAsPal(doc, path);
}

constexpr SavedPaletteForm kFile = SavedPaletteForm::PaletteFile;
constexpr SavedPaletteForm kGrid = SavedPaletteForm::GridPicture;

const std::array<PictureFormatEntry, 6> kFormats{{
    {PictureFormat::Raw, 1, "raw", ".kiv", ".pal", &LoadRawImage, &SaveRaw, kFile,
     &SavePaletteFileRow},
    {PictureFormat::Bmp, 2, "BMP", ".bmp", ".bmp", &ImportBmp, &SaveBy<ExportBmp>, kGrid,
     &ExportPaletteBmp},
    {PictureFormat::Jpeg, 3, "JPEG", ".jpg", ".jpg", &ImportJpeg, &SaveBy<ExportJpeg>, kGrid,
     &SavePaletteBy<ExportPaletteJpeg>},
    {PictureFormat::Gif, 4, "GIF", ".gif", ".gif", &ImportGif, &SaveBy<ExportGif>, kGrid,
     &SavePaletteBy<ExportPaletteGif>},
    {PictureFormat::Png, 5, "PNG", ".png", ".png", &ImportPng, &SaveBy<ExportPng>, kGrid,
     &SavePaletteBy<ExportPalettePng>},
    {PictureFormat::Pcx, 6, "PCX", ".pcx", ".pcx", &ImportPcx, &SaveBy<ExportPcx>, kGrid,
     &SavePaletteBy<ExportPalettePcx>},
}};

Palette PaletteOf(const ImageDocument& doc) {
    return doc.PaletteColors();
}

// The picture of an open: the start file's read-ahead (with its indices copied already) when it
// is this file, else the file.
Bitmap ReadForOpen(const std::string& path, PictureFormat format) {
    if (std::optional<Bitmap> ahead = TakePictureReadAhead(path, format)) return std::move(*ahead);
    return ReadPictureFile(path, format);
}

}  // namespace

void TakeInPicture(ImageDocument& doc, Bitmap&& read) {
    const ChangeBatch batch(doc);
    doc.ForgetPictureOrigin();
    // The decoded picture becomes the document's picture itself: no copy of it is made. An indexed
    // one brings what its file said of its palette (written back by the next save).
    if (read.isIndexed())
        doc.ReplacePicture(std::move(read));
    else
        doc.ReplacePicture(ToIndexed(read));
}

std::span<const PictureFormatEntry> PictureFormats() {
    return kFormats;
}

const PictureFormatEntry& FormatEntry(PictureFormat format) {
    return kFormats[static_cast<std::size_t>(format)];
}

const PictureFormatEntry* FormatOfFilterIndex(int filterIndex) {
    for (const PictureFormatEntry& entry : kFormats)
        if (entry.filterIndex == filterIndex) return &entry;
    return nullptr;
}

namespace {

// The row of the palette file, whose filter Save palette writes a palette file under.
const PictureFormatEntry& PaletteFileRow() {
    for (const PictureFormatEntry& entry : kFormats)
        if (entry.savedPalette == SavedPaletteForm::PaletteFile) return entry;
    throw std::logic_error("the format table has no palette file row");
}

// The row a typed name's extension names for this use, if it names exactly one.
const PictureFormatEntry* RowNamedBy(DialogUse use, const std::string& name) {
    const std::optional<PictureFormat> format = FormatOfExtension(name);
    if (use != DialogUse::SavePalette) return format ? &FormatEntry(*format) : nullptr;
    // A palette is saved as a palette file or as a picture of its grid; it is never a raw
    // picture, so ".kiv" and ".raw" name nothing here and the filter decides.
    if (EndsWithNoCase(name, ".pal")) return &PaletteFileRow();
    if (!format || FormatEntry(*format).savedPalette != SavedPaletteForm::GridPicture)
        return nullptr;
    return &FormatEntry(*format);
}

}  // namespace

DialogTarget TargetOfDialogAnswer(DialogUse use, const std::string& typedName, int filterIndex) {
    DialogTarget target;
    target.path = typedName;
    if (const PictureFormatEntry* named = RowNamedBy(use, typedName)) {
        target.entry = named;
        target.byExtension = true;
        return target;
    }
    target.entry = FormatOfFilterIndex(filterIndex);
    if (target.entry == nullptr || use == DialogUse::OpenPicture) return target;
    const char* extension =
        use == DialogUse::SavePalette ? target.entry->paletteExtension : target.entry->extension;
    target.path = CompleteExtension(typedName, extension);
    return target;
}

void OpenPicture(ImageDocument& doc, const std::string& path, PictureFormat format) {
    FormatEntry(format).open(doc, path);
    doc.CurrentFile = path;
    doc.CurrentFormat = format;
}

std::string SavePicture(ImageDocument& doc, const std::string& path, PictureFormat format) {
    const std::string written = FormatEntry(format).save(doc, path);
    doc.CurrentFile = written;
    doc.CurrentFormat = format;
    return written;
}

std::optional<PictureFormat> WriteBackFormat(const ImageDocument& doc) {
    if (doc.CurrentFile.empty() || !doc.CurrentFormat) return std::nullopt;
    // A JPEG would lose detail on every save, and only an indexed picture is written as it is.
    if (*doc.CurrentFormat == PictureFormat::Jpeg || !doc.WorkBitmap().isIndexed())
        return std::nullopt;
    return doc.CurrentFormat;
}

std::string SavePalettePicture(const ImageDocument& doc, const std::string& path,
                               PictureFormat format, const PanelPictureSource& panel) {
    return FormatEntry(format).savePalette(doc, path, panel);
}

void ImportBmp(ImageDocument& doc, const std::string& path) {
    TakeInPicture(doc, ReadForOpen(path, PictureFormat::Bmp));
}

void ImportJpeg(ImageDocument& doc, const std::string& path) {
    TakeInPicture(doc, ReadForOpen(path, PictureFormat::Jpeg));
}

// A GIF comes in with its own colour table, like every other format.
void ImportGif(ImageDocument& doc, const std::string& path) {
    TakeInPicture(doc, ReadForOpen(path, PictureFormat::Gif));
}

void ImportPng(ImageDocument& doc, const std::string& path) {
    TakeInPicture(doc, ReadForOpen(path, PictureFormat::Png));
}

void ImportPcx(ImageDocument& doc, const std::string& path) {
    TakeInPicture(doc, ReadForOpen(path, PictureFormat::Pcx));
}

// An 8-bit picture is written as an 8-bit BMP; a true-colour one (after a resize) as 24-bit.
std::string ExportBmp(const ImageDocument& doc, const std::string& path) {
    return WriteAs(PictureFormat::Bmp, PictureToWrite(doc), path);
}

std::string ExportJpeg(const ImageDocument& doc, const std::string& path) {
    return WriteAs(PictureFormat::Jpeg, PictureToWrite(doc), path);
}

std::string ExportGif(const ImageDocument& doc, const std::string& path) {
    return WriteAs(PictureFormat::Gif, PictureToWrite(doc), path);
}

std::string ExportPng(const ImageDocument& doc, const std::string& path) {
    return WriteAs(PictureFormat::Png, PictureToWrite(doc), path);
}

std::string ExportPcx(const ImageDocument& doc, const std::string& path) {
    return WriteAs(PictureFormat::Pcx, PictureToWrite(doc), path);
}

Bitmap PaletteGridColors(const ImageDocument& doc) {
    Bitmap grid;
    DrawPaletteGrid(grid, doc.PaletteEntries());
    return grid;
}

Bitmap PaletteGridIndexed(const ImageDocument& doc) {
    const Palette colors = PaletteOf(doc);
    Bitmap grid(kPaletteGridSize, kPaletteGridSize, PixelFormat::Indexed8);
    grid.setPalette(colors);
    const auto separator = static_cast<std::uint8_t>(NearestIndex(colors, kWhite));
    for (int y = 0; y < kPaletteGridSize; ++y) {
        std::uint8_t* row = grid.indexRow(y);
        for (int x = 0; x < kPaletteGridSize; ++x) {
            const bool onLine = x % 8 == 0 || y % 8 == 0;
            row[x] = onLine ? separator : static_cast<std::uint8_t>(16 * (y / 8) + x / 8);
        }
    }
    return grid;
}

// The panel's own picture: the grid with the panel's background around it, as the editor draws
// it. Without a panel (no window) the grid alone is written.
std::string ExportPaletteBmp(const ImageDocument& doc, const std::string& path,
                             const PanelPictureSource& panel) {
    Bitmap picture = panel ? panel() : PaletteGridColors(doc);
    if (picture.isEmpty()) picture = PaletteGridColors(doc);
    return WriteAs(PictureFormat::Bmp, picture, path);
}

std::string ExportPaletteJpeg(const ImageDocument& doc, const std::string& path) {
    return WriteAs(PictureFormat::Jpeg, PaletteGridColors(doc), path);
}

std::string ExportPaletteGif(const ImageDocument& doc, const std::string& path) {
    return WriteAs(PictureFormat::Gif, PaletteGridIndexed(doc), path);
}

std::string ExportPalettePng(const ImageDocument& doc, const std::string& path) {
    return WriteAs(PictureFormat::Png, PaletteGridColors(doc), path);
}

std::string ExportPalettePcx(const ImageDocument& doc, const std::string& path) {
    return WriteAs(PictureFormat::Pcx, PaletteGridIndexed(doc), path);
}

}  // namespace quarn
