#pragma once

#include <memory>
#include <optional>

#include "operations/tile_grid.h"

class QAction;
class QWidget;

namespace quarn {

class CommandRunner;
class EditorSettings;
class ImageDocument;
class ImageView;
class Prompts;
class ReadoutLines;
class TileGridDialog;
class ToolMachine;

// The tile grid laid over the view: View > "Tile grid..." (its dialog) and View > "Show tile grid"
// (Shift+G). The grid belongs to the editor, never to the picture or its file: the screen draws
// it, the read-out names the cell under the pointer and the Select tool snaps to whole cells while
// it is shown, and the settings remember it between runs.
class TileGridCommands {
public:
    struct Wiring {
        ImageDocument& doc;
        Prompts& prompts;
        CommandRunner& runner;
        QWidget* window;  // owns the items and the dialog
        ImageView* view;
        ToolMachine& tools;
        ReadoutLines& readout;
        EditorSettings& settings;
    };
    explicit TileGridCommands(Wiring wiring);
    ~TileGridCommands();

    // "Tile grid...": the dialog opens on the grid last set (in this run or, through the
    // settings, an earlier one); with none, on the picture's likeliest cell size (16 when the
    // picture offers it, else its smallest) or 16 x 16. OK sets the grid, shows it and remembers
    // both.
    void TileGridClick();
    // "Show tile grid": on or off, remembered.
    void ShowTileGridClick();
    // The remembered grid and whether it was shown, from the settings (a run's start).
    void ApplySettings();

    // The grid as set, whether or not it is shown.
    const TileGrid& Grid() const { return grid_; }
    // The grid while it is shown and a picture is open.
    std::optional<TileGrid> ShownGrid() const;

    QAction* TileGrid1() const { return tileGrid_; }
    QAction* ShowTileGrid1() const { return showTileGrid_; }
    // The dialog, made at its first use (tests drive it).
    TileGridDialog* Dialog();

private:
    // The screen, the tools and the item follow the grid's state.
    void Follow();

    Wiring wiring_;
    TileGrid grid_;
    bool set_ = false;  // a grid was set in the dialog, or came from the settings
    bool shown_ = false;
    QAction* tileGrid_ = nullptr;
    QAction* showTileGrid_ = nullptr;
    TileGridDialog* dialog_ = nullptr;
};

}  // namespace quarn
