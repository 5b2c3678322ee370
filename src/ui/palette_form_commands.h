#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "formats/palette_formats.h"

class QAction;
class QMenu;
class QWidget;

namespace quarn {

class CommandRunner;
class ImageDocument;
class Prompts;
struct FileDialogState;

// Palette files of every form in the window, beside the palette commands.

// Load palette of a file the user chose, read by its content. A file of no known palette form
// opens the "Palette layout" dialog for where its 768 palette bytes start (nothing changes when it
// is cancelled); a file that is not a palette is refused by name (EditorError). Returns how the
// palette was read (for the next start), nothing when the dialog was cancelled.
std::optional<PaletteSource> LoadPaletteByContent(ImageDocument& doc, Prompts& prompts,
                                                  QWidget* window, const std::string& path);

// Load palette's filter list: every filter is read by content, the last one takes any file.
extern const QString kPaletteLoadFilter;

// Save palette's filter list: the picture forms by filter index 1 to 6 (a ".gpl" or ".act" name
// under the first writes that form), then "JASC palette (*.pal)".
extern const QString kPaletteSaveFilter;
constexpr int kJascPaletteFilterIndex = 7;

// Save palette with the JASC filter chosen in state: the name completed with ".pal", the user
// asked before a file nobody named is replaced, the palette written as JASC-PAL text. Returns
// false (doing nothing) when another filter was chosen.
bool SaveJascPaletteIfChosen(const ImageDocument& doc, Prompts& prompts, QWidget* window,
                             FileDialogState& state);

// The items this file adds to the palette pop-up: "6-bit palette" (checkable: whether the
// palette's file holds 6-bit components, overriding the guess made on loading) and "Transparent
// index" (checkable: the current colour's entry is the picture's transparent index; unchecking
// clears it; either replaces an alpha table the picture's file had). Both show the document's state
// each time the menu opens.
class PaletteFormCommands {
public:
    // The items run through runner, as does showing their state when the menu opens.
    // sixBitChosen is told the state the user chose for the palette in force.
    PaletteFormCommands(ImageDocument& doc, CommandRunner& runner, QMenu* popup,
                        std::function<void(bool)> sixBitChosen = {});

    void SixBitToggled(bool on);
    void TransparentToggled(bool on);

    QAction* SixBitPalette() const { return sixBit_; }
    QAction* TransparentIndex() const { return transparent_; }

private:
    void ShowState();

    ImageDocument& doc_;
    QAction* sixBit_ = nullptr;
    QAction* transparent_ = nullptr;
    std::function<void(bool)> sixBitChosen_;
};

}  // namespace quarn
