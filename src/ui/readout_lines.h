#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "ui/pointer_readout.h"

class QLabel;
class QWidget;

namespace quarn {

class CommandRunner;
class ImageDocument;
class ImageView;
class UndoHistory;

// What the read-out says of the undo history: nothing while it holds every step since the picture
// was taken (up to the usual eleven), "N steps back kept (history budget)" once its memory budget
// has dropped the oldest.
QString HistoryNote(const UndoHistory& history);

// The pointer read-out in the free strip of the right-hand panel, under the options box: two lines
// (object names PointerPlace and PointerPixel) that follow the pointer over the view and every
// redraw of it, and name the palette entry under the pointer over the palette grid; above them,
// each only while it has something to say and the strip has room, the tile grid's cell under the
// pointer (PointerCell), the selection's or floating region's size and place (RegionArea) and
// "pasted by colour" (RegionNote), a notice, and the
// history's note (HistoryNote). Past 10X, where no zoom button is down, the zoom ("16X", object
// name ZoomReadout) stands at the right end of the first line. It changes no menu and no stored
// setting; every update runs through the window's command runner.
class ReadoutLines : public QObject {
public:
    // Creates the lines in panel and connects them to the view.
    ReadoutLines(ImageDocument& doc, CommandRunner& runner, QWidget* panel, ImageView* view);

    // Puts the lines at the bottom of the panel, after the panel changed size.
    void Place();
    // The pointer is over palette entry index of the palette grid (-1: it left the grid): the
    // read-out shows that entry without choosing it, then the picture's pixel again.
    void ShowPaletteEntry(int index);
    // One line above the pointer's (object name ReadoutNotice) for a problem that does not stop
    // the editing, such as recovery copies that cannot be written; an empty text removes it.
    void ShowNotice(const QString& text);
    QString Notice() const;
    // The tile grid on show, asked at every update: while it gives one, a line above the pointer's
    // place (object name PointerCell) names the whole cell under the pointer.
    void SetTileGridSource(std::function<std::optional<TileGrid>()> source);

private:
    void UpdateReadout();
    // Sets a line's text; true when the line went from empty to not or back, so the lines above
    // the pointer's must be stacked again.
    static bool SetText(QLabel* line, const QString& text);

    ImageDocument& doc_;
    CommandRunner& runner_;
    QWidget* panel_;
    ImageView* view_;
    QLabel* place_ = nullptr;
    QLabel* cell_ = nullptr;
    QLabel* pixel_ = nullptr;
    QLabel* area_ = nullptr;
    QLabel* areaNote_ = nullptr;
    QLabel* notice_ = nullptr;
    QLabel* history_ = nullptr;
    QLabel* zoom_ = nullptr;
    PaletteUsageCache paletteUsage_;
    std::function<std::optional<TileGrid>()> tileGrid_;
};

}  // namespace quarn
