#pragma once

#include <string>
#include "formats/palette_formats.h"

namespace quarn {

class ImageDocument;

// The document's palette and the palette files: every palette file is read by its content
// (formats/palette_formats.h: plain, JASC, GIMP, ACT, RIFF, 6-bit binary palettes expanded, 768
// bytes at an offset the user chose), whether the user chose it in this run, it is the palette
// remembered from the last run, a stock palette ("Quarn1.dat" and "Quarn2.dat" in the program's
// data folder) or New Image's. The functions here change the palette only through the document's
// InstallPalette, with its 6-bit state (PaletteSixBit).

// The filter of the dialogs that open a palette file.
inline constexpr char kPaletteOpenFilter[] = "Quarn1 Palette (*.pal)|*.pal";

// Reads the palette source and installs it as the document's palette: its colours (entries past
// its count black) and its 6-bit state. Returns the source that reads the same palette again
// (SourceOfPalette), for the palette the next run starts with. One that cannot be read throws
// EditorError saying why, and nothing changes; a file of no known form throws PaletteLayoutNeeded
// for the caller to ask where its palette starts. The document tells its observers once.
PaletteSource LoadPaletteSource(ImageDocument& doc, const PaletteSource& source);

// LoadPaletteSource for a palette nobody asked for in this run (the one remembered from the last
// run, a stock palette, New Image's): one that cannot be read changes nothing and gives false.
bool LoadPaletteIfReadable(ImageDocument& doc, const PaletteSource& source);

// LoadPaletteSource for a file the user chose, read whole by its content.
PaletteSource ApplyChosenPaletteFile(ImageDocument& doc, const std::string& path);

// Installs a palette read from a file: its colours (entries past its count black) and its 6-bit
// state.
void InstallPaletteFile(ImageDocument& doc, const PaletteFile& palette);
// The document's palette as a palette file: its colours, PaletteSixBit, 256 entries.
PaletteFile DocumentPaletteFile(const ImageDocument& doc);

// The palette pop-up's "6-bit palette": whether the palette's file holds 6-bit components. Turned
// on, each component (0 to 63 as the file had it) is expanded to 8 bits; turned off, the expanded
// components go back to the file's values, taken as 8-bit. Either way Save palette writes the
// file's bytes unchanged. A palette with a component above 63 cannot be 6-bit: EditorError, and
// nothing changes. The picture is shown in the new colours.
void SetPaletteSixBit(ImageDocument& doc, bool sixBit);

// Writes the document's palette as a palette file at path in the form its extension says: ".gpl"
// a GIMP palette, ".act" an ACT palette, any other a 768-byte palette file (6-bit components when
// the palette came from a 6-bit file, so a load and save give the file's own bytes back). The
// write is atomic: on failure EditorError is thrown with the reason and an existing file is left
// as it was.
void SavePaletteFile(const ImageDocument& doc, const std::string& path);
// The same in a form the caller chose (Save palette's "JASC palette (*.pal)" filter).
void SavePaletteFile(const ImageDocument& doc, const std::string& path, PaletteForm form);

// Completes path with ".pal" when it has no three-letter extension (CompleteExtension), then
// writes the palette file there. Returns the path written.
std::string SavePaletteAsPal(const ImageDocument& doc, const std::string& path);

// "Quarn1.dat" (game 1) or "Quarn2.dat" (game 2) in the data folder of the program in ProgramDir:
// beside it in a build tree, share/quarn-kiv-editor/ when installed (DataFolder). Any other game
// is a programming error and throws std::invalid_argument.
std::string StockPalettePath(const ImageDocument& doc, int game);

}  // namespace quarn
