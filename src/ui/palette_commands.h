#pragma once

#include <functional>
#include <optional>

#include "core/bitmap.h"
#include "formats/palette_formats.h"

class QAction;
class QMenu;
class QString;
class QWidget;

namespace quarn {

class CommandRunner;
class ImageDocument;
class PalettePanel;
class Prompts;
struct DialogTarget;
struct FileDialogState;

// The palette commands: Load palette and Save palette of the File menu, and the palette panel's
// pop-up menu (the two stock palettes, Save palette as export, Load palette as import), which
// this controller creates and owns.
class PaletteCommands {
public:
    // What the commands work on, all owned by the window and outliving this controller.
    struct Wiring {
        ImageDocument& doc;
        Prompts& prompts;
        CommandRunner& runner;
        QWidget* window;  // the dialogs' parent, the pop-up menu's and the items' owner
        PalettePanel* panel;
        FileDialogState& openDialog;  // shared with the file commands
        FileDialogState& saveDialog;
        // A palette file was loaded from this path (the palette remembered for the next run).
        std::function<void(const PaletteSource&)> paletteFileUsed;
    };

    // Creates the pop-up menu (PalMenu), which it gives to the panel, and the File menu's items;
    // each item runs its command through the runner when triggered.
    explicit PaletteCommands(Wiring wiring);

    void Loadpalette1Click();
    void Savepalette1Click();
    void PalletefromQuarn11Click();
    void PalettefromQuarn21Click();
    void Exportpalette1Click();
    void Importpalette1Click();
    // The palette panel's grid as the editor draws it (its own rendering, not the screen).
    Bitmap PalettePanelPicture() const;

    QAction* Loadpalette1() const { return load_; }
    QAction* Savepalette1() const { return save_; }
    QMenu* PalMenu() const { return menu_; }
    QAction* PalletefromQuarn11() const { return stock1_; }
    QAction* PalettefromQuarn21() const { return stock2_; }
    QAction* Exportpalette1() const { return export_; }
    QAction* Importpalette1() const { return import_; }

private:
    void Connect(QAction* action, void (PaletteCommands::*handler)());
    void ShowStockPalette(int game);
    void UsePaletteFile(const QString& path);
    std::optional<DialogTarget> AskPaletteTarget();
    void WritePalette(const DialogTarget& target);

    Wiring wiring_;
    ImageDocument& doc_;
    QMenu* menu_ = nullptr;
    QAction* stock1_ = nullptr;
    QAction* stock2_ = nullptr;
    QAction* export_ = nullptr;
    QAction* import_ = nullptr;
    QAction* load_ = nullptr;
    QAction* save_ = nullptr;
};

}  // namespace quarn
