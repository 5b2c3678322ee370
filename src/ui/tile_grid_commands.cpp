#include "ui/tile_grid_commands.h"

#include <QAction>
#include <algorithm>

#include "dialogs/tile_grid_dialog.h"
#include "document/image_document.h"
#include "tools/tool_machine.h"
#include "ui/command_action.h"
#include "ui/editor_settings.h"
#include "ui/image_view.h"
#include "ui/readout_lines.h"
#include "widgets/command.h"

namespace quarn {

namespace {

// The size a sheet most often has among those its picture offers.
constexpr int kUsualCellSize = 16;

}  // namespace

TileGridCommands::TileGridCommands(Wiring wiring) : wiring_(wiring) {
    tileGrid_ = CreateMenuAction(wiring_.window, "TileGrid1", QStringLiteral("&Tile grid\u2026"));
    // Neither reads nor writes the picture: a floating region stays afloat.
    ConnectCommand(
        tileGrid_, wiring_.runner, [this] { TileGridClick(); }, RunKind::Aside);
    // G alone is the pixel grid's.
    showTileGrid_ =
        CreateMenuAction(wiring_.window, "ShowTileGrid1", QStringLiteral("&Show tile grid"),
                         QKeySequence(Qt::SHIFT | Qt::Key_G));
    showTileGrid_->setCheckable(true);
    // The item's check mark is shown state, set by Follow: a trigger is a request to turn it over.
    ConnectCommand(
        showTileGrid_, wiring_.runner, [this] { ShowTileGridClick(); }, RunKind::Aside);

    wiring_.view->setTileGridSource([this] { return ShownGrid(); });
    wiring_.readout.SetTileGridSource([this] { return ShownGrid(); });
    Follow();
}

// The window takes the view's source away before the controllers go.
TileGridCommands::~TileGridCommands() = default;

TileGridDialog* TileGridCommands::Dialog() {
    if (!dialog_) dialog_ = new TileGridDialog(wiring_.prompts, wiring_.window);
    return dialog_;
}

std::optional<TileGrid> TileGridCommands::ShownGrid() const {
    if (!shown_ || wiring_.doc.WorkBitmap().isEmpty()) return std::nullopt;
    return grid_;
}

void TileGridCommands::TileGridClick() {
    const Bitmap& picture = wiring_.doc.WorkBitmap();
    const std::vector<int> guesses = TileSizeGuesses(picture.width(), picture.height());
    TileGrid first = grid_;
    if (!set_ && !guesses.empty()) {
        const bool usual =
            std::find(guesses.begin(), guesses.end(), kUsualCellSize) != guesses.end();
        const int size = usual ? kUsualCellSize : guesses.front();
        first = TileGrid{size, size, 0, 0, 0};
    }
    const std::optional<TileGrid> chosen = Dialog()->Ask(first, guesses);
    if (!chosen) return;
    grid_ = *chosen;
    set_ = true;
    shown_ = true;
    wiring_.settings.SetLastTileGrid(grid_);
    wiring_.settings.SetTileGridShown(true);
    Follow();
}

void TileGridCommands::ShowTileGridClick() {
    shown_ = !shown_;
    wiring_.settings.SetTileGridShown(shown_);
    Follow();
}

void TileGridCommands::ApplySettings() {
    if (const std::optional<TileGrid> remembered = wiring_.settings.LastTileGrid()) {
        grid_ = *remembered;
        set_ = true;
    }
    shown_ = wiring_.settings.TileGridShown();
    Follow();
}

void TileGridCommands::Follow() {
    showTileGrid_->setChecked(shown_);
    // The tools ask at every release; the picture may come and go in between, so the grid is
    // handed over while shown and SelectCellAt and the snap check the picture themselves.
    wiring_.tools.TileSnap = shown_ ? std::optional<TileGrid>(grid_) : std::nullopt;
    // The screen's picture is painted again with or without the grid; the document's pictures are
    // not touched.
    wiring_.view->viewChanged();
}

}  // namespace quarn
