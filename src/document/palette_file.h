#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/palette_entry.h"
#include "formats/palette_formats.h"

namespace quarn {

class ImageDocument;

// Palette files (".pal", and the stock palettes "Quarn1.dat" and "Quarn2.dat" in the program's
// data folder): 768 bytes, red, green and blue of each of the 256 entries, entry 0 first, no
// header, full 8-bit components used without scaling.
//
// The document holds its palette three times: PaletteEntries (panel, colour picking, palette
// files), PaletteColors (RenderPixels) and WorkBitmap's palette (what the indices mean on screen
// and in exports). The functions here change them only through the document's InstallPalette.

constexpr std::size_t kPaletteFileBytes = 768;

// The filter of the dialogs that open a palette file.
inline const QString kPaletteOpenFilter = QStringLiteral("Quarn1 Palette (*.pal)|*.pal");
using PaletteFileBuffer = std::array<std::uint8_t, kPaletteFileBytes>;

using PaletteEntries256 = std::array<PaletteEntry, 256>;

// Reads the palette file at path into target (a value: the New Image dialog's preview, a test's
// expectation); no document is touched. The file is opened for reading only, so a read-only
// palette loads. Only the first 768 bytes are read; the entries a shorter file does not reach
// become black. When the path is not a regular file, cannot be opened or read, or is empty, target
// is left as it was and the result is false, with the reason in *whyNot when given.
bool ReadPaletteFile(const QString& path, PaletteEntries256& target, QString* whyNot = nullptr);

// The same for a palette file the user chose: one that cannot be read throws EditorError saying
// why, and target is left as it was. (Only the stock palettes are skipped in silence when missing.)
void ReadChosenPaletteFile(const QString& path, PaletteEntries256& target);

// Reads the palette file at path and installs it as the document's palette (InstallPalette:
// PaletteEntries, PaletteColors and WorkBitmap's palette together). A file that cannot be read
// changes nothing and gives false, with the reason in *whyNot when given. Pixels are not
// repainted: callers that want the new colours shown call RenderPixels next.
bool LoadPaletteFile(ImageDocument& doc, const QString& path, QString* whyNot = nullptr);

// A palette file the user chose, read by its content (formats/palette_formats.h: plain, JASC,
// GIMP, ACT, RIFF; 6-bit binary palettes expanded) and installed as the document's palette, its
// 6-bit state kept (PaletteSixBit). One that cannot be read throws EditorError saying why, and
// nothing changes; a file of no known form throws PaletteLayoutNeeded for the caller to ask where
// its palette starts (then ApplyPaletteFileAt).
void LoadChosenPaletteFile(ImageDocument& doc, const QString& path);

// Installs a palette read from a file: its colours (entries past its count black) and its 6-bit
// state.
void InstallPaletteFile(ImageDocument& doc, const PaletteFile& palette);
// The document's palette as a palette file: its colours, PaletteSixBit, 256 entries.
PaletteFile DocumentPaletteFile(const ImageDocument& doc);

// The 768 palette bytes at offset in the file at path (the "Palette layout" dialog's choice),
// installed and shown as ApplyChosenPaletteFile does. Throws EditorError, changing nothing.
void ApplyPaletteFileAt(ImageDocument& doc, const QString& path, std::int64_t offset);

// The palette pop-up's "6-bit palette": whether the palette's file holds 6-bit components. Turned
// on, each component (0 to 63 as the file had it) is expanded to 8 bits; turned off, the expanded
// components go back to the file's values, taken as 8-bit. Either way Save palette writes the
// file's bytes unchanged. A palette with a component above 63 cannot be 6-bit: EditorError, and
// nothing changes. The picture is shown in the new colours.
void SetPaletteSixBit(ImageDocument& doc, bool sixBit);

// Takes WorkBitmap's palette over into PaletteEntries and PaletteColors (after an import, a paste,
// an undo step).
void CapturePalette(ImageDocument& doc);

// Loads the palette file into the document and shows the picture in its colours: the palette panel
// is repainted and the indices are rendered and presented again. A file that cannot be read leaves
// the palette as it was; the repaint happens all the same.
void ApplyPaletteFile(ImageDocument& doc, const QString& path);

// ApplyPaletteFile for a file the user chose: a file that cannot be loaded throws EditorError
// before anything changes or is repainted.
void ApplyChosenPaletteFile(ImageDocument& doc, const QString& path);

// The document's PaletteEntries in file order.
void PackPalette(const ImageDocument& doc, PaletteFileBuffer& buffer);

// Writes the document's palette as a palette file at path in the form its extension says: ".gpl"
// a GIMP palette, ".act" an ACT palette, any other a 768-byte palette file (6-bit components when
// the palette came from a 6-bit file, so a load and save give the file's own bytes back). The
// write is atomic: on failure EditorError is thrown with the reason and an existing file is left
// as it was.
void SavePaletteFile(const ImageDocument& doc, const QString& path);
// The same in a form the caller chose (Save palette's "JASC palette (*.pal)" filter).
void SavePaletteFile(const ImageDocument& doc, const QString& path, PaletteForm form);

// Completes path with ".pal" when it has no three-letter extension (CompleteExtension), then
// writes the palette file there. Returns the path written.
QString SavePaletteAsPal(const ImageDocument& doc, const QString& path);

// "Quarn1.dat" (game 1) or "Quarn2.dat" (game 2) in the data folder of the program in ProgramDir:
// beside it in a build tree, share/quarn-kiv-editor/ when installed (DataFolder). Any other game
// is a programming error and throws std::invalid_argument.
QString StockPalettePath(const ImageDocument& doc, int game);

}  // namespace quarn
