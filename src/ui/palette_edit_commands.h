#pragma once

#include <functional>

#include "core/bitmap.h"
#include "operations/palette_ops.h"

class QAction;
class QMenu;
class QWidget;

namespace quarn {

class CommandRunner;
class ImageDocument;
class MatchPaletteDialog;
class PaletteUsageWindow;
class PalettePanel;
class Prompts;
struct FileDialogState;

// The palette edits of the window: an entry's colour (a double-click on its cell), swapping two
// entries and moving a block (drags on the grid), merging duplicate colours and the usage view
// (the palette pop-up), and bringing a picture into the palette in force (Edit > Paste into
// palette, File > Import into palette). Each edit of an open picture is one undo step that
// restores palette and picture together, shows the result at once and leaves the picture
// unsaved; with no picture open the palette alone changes and there is no step to undo.
class PaletteEditCommands {
public:
    struct Wiring {
        ImageDocument& doc;
        Prompts& prompts;
        CommandRunner& runner;
        QWidget* window;  // the dialogs' parent and the items' owner
        PalettePanel* panel;
        QMenu* paletteMenu;           // the panel's pop-up, which gets this controller's items
        FileDialogState& openDialog;  // shared with the file commands
        // A picture taken in where none was open: the view shown and the menus of a loaded picture.
        std::function<void()> pictureTakenIn;
    };

    // Creates the pop-up's items and Paste into palette and Import into palette, each running its
    // command through the runner when triggered.
    explicit PaletteEditCommands(Wiring wiring);

    // Handlers, each run as a command.
    void EditEntry(int index);
    void SwapEntries(int a, int b, bool keepIndices);
    void MoveEntries(int first, int last, int dest, bool keepIndices);
    void MergeDuplicatesClick();
    void PaletteUsageClick();
    void PasteIntoPaletteClick();
    void ImportIntoPaletteClick();

    QAction* PaletteUsage1() const { return usage_; }
    QAction* MergeDuplicates1() const { return merge_; }
    QAction* PasteIntoPalette1() const { return pasteInto_; }
    QAction* ImportIntoPalette1() const { return importInto_; }
    // The palette usage view, made when first asked for.
    PaletteUsageWindow* UsageWindow();
    // The dialog of Paste into palette and Import into palette, made when first asked for.
    MatchPaletteDialog* MatchDialog();

private:
    // Applies change to a copy of the picture (or of the palette alone when no picture is open),
    // then takes the result in as one undo step. A change that throws leaves everything as it was.
    // follow, when given, is where each old index went: the current colour follows its colour.
    void ApplyEdit(const std::function<void(Bitmap&)>& change, const ByteTable* follow = nullptr);
    // The picture becomes matched, brought into the palette: one undo step over an open picture.
    void TakeInMatched(const Bitmap& source);

    Wiring wiring_;
    ImageDocument& doc_;
    QAction* usage_ = nullptr;
    QAction* merge_ = nullptr;
    QAction* pasteInto_ = nullptr;
    QAction* importInto_ = nullptr;
    PaletteUsageWindow* usageWindow_ = nullptr;
    MatchPaletteDialog* matchDialog_ = nullptr;
};

}  // namespace quarn
