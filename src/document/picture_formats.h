#pragma once

#include <functional>
#include <span>
#include <string>

#include "core/bitmap.h"
#include "formats/picture_codecs.h"

namespace quarn {

class ImageDocument;

// The document's side of the picture formats (PictureFormat and the codecs are in
// formats/picture_codecs.h): the filter indices 1 to 6 of the Load image, Save image and Save
// palette dialogs, opening a file into the document, saving from it and the palette exports.

// Hands the palette panel's own picture to the BMP palette export; empty where there is no panel.
using PanelPictureSource = std::function<Bitmap()>;

// What Save palette writes under a row's filter index: the palette file itself, or a picture of
// the palette's grid in the row's picture format. (The first filter index is a raw picture to Load
// and Save image and the palette file to Save palette: two things, each with its own name.)
enum class SavedPaletteForm { PaletteFile, GridPicture };

// One row of the format table. Every operation throws EditorError with the user's message when
// it cannot do its work; the document is then as it was.
struct PictureFormatEntry {
    PictureFormat format;
    int filterIndex;  // in the Load image, Save image and Save palette dialogs
    const char* name;
    // Added by CompleteExtension on saving a picture, and on saving a palette picture.
    const char* extension;
    const char* paletteExtension;
    // Reads the file into the document; throws when the file is refused, changing nothing.
    void (*open)(ImageDocument& doc, const std::string& path);
    // Writes the picture; returns the path written.
    std::string (*save)(ImageDocument& doc, const std::string& path);
    // What savePalette writes, and the writer; returns the path written.
    SavedPaletteForm savedPalette;
    std::string (*savePalette)(const ImageDocument& doc, const std::string& path,
                               const PanelPictureSource& panel);
};

// The whole table, in filter-index order.
std::span<const PictureFormatEntry> PictureFormats();
const PictureFormatEntry& FormatEntry(PictureFormat format);
// The row of a dialog's filter index; nullptr for an index outside 1 to 6.
const PictureFormatEntry* FormatOfFilterIndex(int filterIndex);

// What a file dialog's answer is used for: the formats its names can mean differ. A picture is
// opened or saved as raw (".kiv", ".raw"), BMP, JPEG, GIF, PNG or PCX; a palette is saved as a
// palette file (".pal", the raw row) or as a picture of its grid in the five picture formats.
enum class DialogUse { OpenPicture, SavePicture, SavePalette };

// The format and the file a dialog's answer names. The name the user typed decides when its
// extension names exactly one format of this use (any case): typing "sprite.png" under the raw
// filter writes a PNG, never a raw file called "sprite.png". Otherwise (no extension, an unknown
// one) the filter decides, and a name to save without an extension gets the filter's
// (CompleteExtension); a name to open is used as it is.
struct DialogTarget {
    const PictureFormatEntry* entry = nullptr;  // nullptr: the filter index names no format
    std::string path;
    bool byExtension = false;  // the typed extension chose the format, not the filter
};
DialogTarget TargetOfDialogAnswer(DialogUse use, const std::string& typedName, int filterIndex);

// Puts a picture read for the document into it: brought to 8-bit indexed first, so that what is
// shown is what a raw save writes, then it becomes the picture with its own palette and what its
// file said of it. An indexed picture's storage becomes the document's. Nothing of the document
// changes before the picture is ready.
void TakeInPicture(ImageDocument& doc, Bitmap&& read);

// The prompt-free operations that Load image, Save image, the Save palette commands and dropped
// files share. OpenPicture replaces the document's picture only after the whole file was read and
// accepted; SavePicture writes it through the safe writer. Both make the file the document's
// CurrentFile and CurrentFormat once they succeeded; nothing else (menus, history, saved flag) is
// their business.
void OpenPicture(ImageDocument& doc, const std::string& path, PictureFormat format);
std::string SavePicture(ImageDocument& doc, const std::string& path, PictureFormat format);

// The format "Save" writes the picture back to its CurrentFile in: CurrentFormat, when there is a
// file and that format holds the picture as it is. Nothing for a picture with no file, a JPEG
// (lossy) or a picture that is not indexed: "Save" then asks for a name as "Save image" does.
std::optional<PictureFormat> WriteBackFormat(const ImageDocument& doc);
std::string SavePalettePicture(const ImageDocument& doc, const std::string& path,
                               PictureFormat format, const PanelPictureSource& panel = {});

// The imports. The file is read and decoded whole first; a picture that is not 8-bit indexed is
// brought to 8-bit indexed (ToIndexed), so the indices and the palette always describe what is
// shown. Then the picture and its own palette replace the document's, the palette panel is
// repainted and the picture presented. A file that cannot be read or is refused throws, and the
// document is left exactly as it was.
void ImportBmp(ImageDocument& doc, const std::string& path);
void ImportJpeg(ImageDocument& doc, const std::string& path);
void ImportGif(ImageDocument& doc, const std::string& path);
void ImportPng(ImageDocument& doc, const std::string& path);
void ImportPcx(ImageDocument& doc, const std::string& path);

// The exports of WorkBitmap, each under CompleteExtension(path, its extension). The document is
// not changed. Return the path written.
std::string ExportBmp(const ImageDocument& doc, const std::string& path);
std::string ExportJpeg(const ImageDocument& doc, const std::string& path);
std::string ExportGif(const ImageDocument& doc, const std::string& path);
std::string ExportPng(const ImageDocument& doc, const std::string& path);
std::string ExportPcx(const ImageDocument& doc, const std::string& path);

// The palette as a picture. The BMP one is the palette panel as the editor draws it (panel), or
// the grid alone when there is no panel; the others the 128 x 128 grid of the palette.
std::string ExportPaletteBmp(const ImageDocument& doc, const std::string& path,
                             const PanelPictureSource& panel);
std::string ExportPaletteJpeg(const ImageDocument& doc, const std::string& path);
std::string ExportPaletteGif(const ImageDocument& doc, const std::string& path);
std::string ExportPalettePng(const ImageDocument& doc, const std::string& path);
std::string ExportPalettePcx(const ImageDocument& doc, const std::string& path);

// The 128 x 128 grid of the document's palette in true colour, white separator lines, as the
// palette panel shows it.
Bitmap PaletteGridColors(const ImageDocument& doc);
// The same grid indexed with the palette itself: cell k holds index k, the separator lines the
// entry nearest white. Written this way, a palette loses no colour even where it repeats one.
Bitmap PaletteGridIndexed(const ImageDocument& doc);

}  // namespace quarn
