#include "ui/palette_panel.h"

#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <algorithm>

#include "document/current_color.h"
#include "document/image_document.h"
#include "raster/palette_grid.h"
#include "widgets/bitmap_image.h"

namespace quarn {

// PalImage: shows the document's PaletteBitmap at (0, 2), the current entry's frame and the
// selection's dots, and hands the pointer's events to the panel.
class PaletteGridView : public QWidget {
public:
    PaletteGridView(PalettePanel& panel, const Bitmap& grid)
        : QWidget(&panel), panel_(panel), grid_(grid) {
        setObjectName(QStringLiteral("PalImage"));
        setMouseTracking(true);  // hovering reports the entry under the pointer
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QImage image = AsImage(grid_);
        if (image.isNull()) return;
        QPainter painter(this);
        painter.drawImage(0, kPaletteGridTop, image);
        if (!panel_.marksShown_) return;
        if (panel_.selection_.count() > 1)
            for (int i = 0; i < 256; ++i)
                if (panel_.selection_.test(static_cast<std::size_t>(i))) DrawDot(painter, i);
        DrawFrame(painter, panel_.doc_.Tools.CurrentColorIndex);
        panel_.framedEntry_ = panel_.doc_.Tools.CurrentColorIndex;
    }
    void mousePressEvent(QMouseEvent* event) override {
        panel_.GridPressed(event->button(), event->modifiers(), event->position().toPoint());
        if (event->button() == Qt::RightButton && panel_.popup_)
            panel_.popup_->popup(event->globalPosition().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        panel_.GridMoved(event->buttons(), event->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        panel_.GridReleased(event->button(), event->modifiers(), event->position().toPoint());
    }
    // The first click of the two has chosen the colour already: the second one only asks for the
    // entry's editor.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        panel_.GridDoubleClicked(event->button(), event->position().toPoint());
    }
    void leaveEvent(QEvent*) override { panel_.GridLeft(); }

private:
    // A dashed ring on the one-pixel lines around the cell, black and white in turn two pixels
    // at a time, so that it shows on any colour of the cell and of its neighbours.
    static void DrawFrame(QPainter& painter, int index) {
        const int left = PaletteCellLeft(index);
        const int top = PaletteCellTop(index);
        for (int d = 0; d <= kPaletteCellPitch; ++d) {
            const QPoint ring[] = {{left + d, top},
                                   {left + d, top + kPaletteCellPitch},
                                   {left, top + d},
                                   {left + kPaletteCellPitch, top + d}};
            for (const QPoint& p : ring) {
                const int along = p.x() - left + p.y() - top;
                painter.setPen(along / 2 % 2 ? Qt::black : Qt::white);
                painter.drawPoint(p);
            }
        }
    }
    // A black 3 x 3 square with a white middle in the middle of the cell.
    static void DrawDot(QPainter& painter, int index) {
        const int x = PaletteCellLeft(index) + 3;
        const int y = PaletteCellTop(index) + 3;
        painter.fillRect(x, y, 3, 3, Qt::black);
        painter.fillRect(x + 1, y + 1, 1, 1, Qt::white);
    }

    PalettePanel& panel_;
    const Bitmap& grid_;
};

namespace {

QLabel* MakeLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A read-out right-aligned with its right edge at x = 94.
QLabel* MakeReadout(const QString& name, int y, QWidget* parent) {
    QLabel* label = MakeLabel(name, QStringLiteral("0"), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(54, y, 40, 16);
    return label;
}

}  // namespace

PalettePanel::PalettePanel(ImageDocument& doc, QWidget* parent) : QFrame(parent), doc_(doc) {
    setObjectName(QStringLiteral("Panel2"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);

    PalImage = new PaletteGridView(*this, paletteBitmap_);
    PalImage->setGeometry(2, 0, kPaletteGridSize, kPaletteGridSize + kPaletteGridTop);

    pb_color = new ColorSwatch(QStringLiteral("pb_color"), false, this);
    pb_color->setGeometry(8, 144, 116, 22);
    MakeLabel(QStringLiteral("Label3"), QStringLiteral("Red:"), this)->move(8, 182);
    MakeLabel(QStringLiteral("Label6"), QStringLiteral("Green:"), this)->move(8, 204);
    MakeLabel(QStringLiteral("Label7"), QStringLiteral("Blue:"), this)->move(8, 228);
    lb_red = MakeReadout(QStringLiteral("lb_red"), 182, this);
    lb_green = MakeReadout(QStringLiteral("lb_green"), 204, this);
    lb_blue = MakeReadout(QStringLiteral("lb_blue"), 228, this);
    lb_bits = MakeLabel(QStringLiteral("lb_bits"), QString(), this);
    // The strip between the grid and the swatch is free the panel's whole width; a point smaller
    // than the form's font, the longest line ("6-bit  #255 transparent") fits there whole, where
    // beside the red swatch it was cut.
    QFont smaller = lb_bits->font();
    smaller.setPointSize(smaller.pointSize() - 1);
    lb_bits->setFont(smaller);
    lb_bits->setGeometry(4, kPaletteGridSize + kPaletteGridTop, 122, 14);
    pb_red = new ColorSwatch(QStringLiteral("pb_red"), true, this);
    pb_red->setGeometry(102, 176, 22, 22);
    pb_green = new ColorSwatch(QStringLiteral("pb_green"), true, this);
    pb_green->setGeometry(102, 200, 22, 22);
    pb_blue = new ColorSwatch(QStringLiteral("pb_blue"), true, this);
    pb_blue->setGeometry(102, 224, 22, 22);
    doc_.AddObserver(this);
}

void PalettePanel::PalImagePaint() {
    DrawPaletteGrid(paletteBitmap_, doc_.PaletteEntries());
    PalImage->update();
    DisplayCurrentColor();
}

PalettePanel::~PalettePanel() {
    doc_.RemoveObserver(this);
}

void PalettePanel::DocumentChanged(const DocumentChanges& changes) {
    if (changes.palette)
        PalImagePaint();
    else if (changes.tools)
        DisplayCurrentColor();
}

void PalettePanel::ShowCurrentColor(int index) {
    doc_.ChooseCurrentColor(index);
    DisplayCurrentColor();
}

void PalettePanel::DisplayCurrentColor() {
    const PaletteEntry e = doc_.PaletteEntryAt(doc_.Tools.CurrentColorIndex);
    pb_color->setColor(e.Color);
    lb_red->setText(QString::number(e.Red));
    pb_red->setColor(PackColor(e.Red, 0, 0));
    lb_green->setText(QString::number(e.Green));
    pb_green->setColor(PackColor(0, e.Green, 0));
    lb_blue->setText(QString::number(e.Blue));
    pb_blue->setColor(PackColor(0, 0, e.Blue));
    // Only a frame that has to move repaints the grid.
    if (marksShown_ && framedEntry_ != doc_.Tools.CurrentColorIndex) PalImage->update();
    QStringList bits;
    if (doc_.PaletteSixBit()) bits << QStringLiteral("6-bit");
    if (doc_.TransparentIndex() >= 0 && doc_.TransparentIndex() == doc_.Tools.CurrentColorIndex)
        bits << QStringLiteral("#%1 transparent").arg(doc_.TransparentIndex());
    lb_bits->setText(bits.join(QStringLiteral("  ")));
}

PackedColor PalettePanel::PalImageColorAt(int x, int y) const {
    return PaletteGridColorAt(paletteBitmap_, x, y,
                              FromQColor(PalImage->palette().color(QPalette::Window)));
}

void PalettePanel::PalImageMouseDown(Qt::MouseButton button, int x, int y) {
    if (button != Qt::LeftButton) return;  // the right button opens the pop-up menu
    // The entry of the cell under the pointer, found from its place: of two entries of one colour
    // the one clicked is the one the tools write.
    const int entry = PaletteCellAt(x, y);
    if (entry < 0) return;  // a separator line, or beside the grid
    ShowCurrentColor(entry);
    UseCurrentColorOnPicture();
}

void PalettePanel::UseCurrentColorOnPicture() {
    doc_.WorkCanvas.setBrushIndex(doc_.Tools.CurrentColorIndex);
    doc_.WorkCanvas.setPenIndex(doc_.Tools.CurrentColorIndex);
}

void PalettePanel::SetSelection(const IndexSet& indices) {
    selection_ = indices;
    anchor_ = 0;
    while (anchor_ < 255 && !selection_.test(static_cast<std::size_t>(anchor_))) ++anchor_;
    PalImage->update();
}

void PalettePanel::SetMarksShown(bool shown) {
    marksShown_ = shown;
    framedEntry_ = -1;
    PalImage->update();
}

void PalettePanel::SelectRange(int from, int to) {
    IndexSet range;
    for (int i = std::min(from, to); i <= std::max(from, to); ++i)
        range.set(static_cast<std::size_t>(i));
    if (range != selection_) {
        selection_ = range;
        PalImage->update();
    }
}

void PalettePanel::RestoreColorBeforePress() {
    ShowCurrentColor(colorBeforePress_);
    UseCurrentColorOnPicture();
}

void PalettePanel::GridPressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at) {
    colorBeforePress_ = doc_.Tools.CurrentColorIndex;
    PalImageMouseDown(button, at.x(), at.y());
    const int entry = PaletteCellAt(at.x(), at.y());
    if (button != Qt::LeftButton || entry < 0) return;
    pressedEntry_ = entry;
    dragging_ = false;
    if (modifiers & Qt::ShiftModifier) {
        SelectRange(anchor_, entry);
    } else if (!selection_.test(static_cast<std::size_t>(entry))) {
        // A press inside the selection keeps it, so that it can be dragged as a block.
        anchor_ = entry;
        SelectRange(entry, entry);
    }
}

void PalettePanel::GridMoved(Qt::MouseButtons buttons, QPoint at) {
    const int entry = PaletteCellAt(at.x(), at.y());
    if (entry != hoveredEntry_) {
        hoveredEntry_ = entry;
        emit entryHovered(entry);
    }
    // A press becomes a drag once the pointer reaches another cell (the cells are closer together
    // than the usual drag distance).
    if (pressedEntry_ >= 0 && (buttons & Qt::LeftButton) && entry >= 0 && entry != pressedEntry_ &&
        !dragging_) {
        dragging_ = true;
        PalImage->setCursor(Qt::DragMoveCursor);
    }
}

void PalettePanel::GridReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                QPoint at) {
    if (button != Qt::LeftButton || pressedEntry_ < 0) return;
    const int from = pressedEntry_;
    pressedEntry_ = -1;
    PalImage->unsetCursor();
    const int to = PaletteCellAt(at.x(), at.y());
    const bool keepIndices = modifiers & Qt::ControlModifier;
    if (!dragging_ || to < 0 || to == from) {
        // A plain click inside a selected range leaves that one entry selected.
        if (!dragging_ && !(modifiers & Qt::ShiftModifier)) {
            anchor_ = from;
            SelectRange(from, from);
        }
        return;
    }
    dragging_ = false;
    RestoreColorBeforePress();

    // The selection as a block: its first and last entries, when it is one run holding the press.
    int first = from;
    int last = from;
    while (first > 0 && selection_.test(static_cast<std::size_t>(first - 1))) --first;
    while (last < 255 && selection_.test(static_cast<std::size_t>(last + 1))) ++last;
    const bool block = last > first && static_cast<int>(selection_.count()) == last - first + 1;
    if (!block) {
        anchor_ = to;
        SelectRange(to, to);
        emit swapRequested(from, to, keepIndices);
        return;
    }
    const int dest = to - (from - first);
    if (dest < 0 || dest + (last - first) > 255) return;  // the block would leave the palette
    anchor_ = dest;
    SelectRange(dest, dest + (last - first));
    emit moveRequested(first, last, dest, keepIndices);
}

void PalettePanel::GridDoubleClicked(Qt::MouseButton button, QPoint at) {
    const int entry = PaletteCellAt(at.x(), at.y());
    if (button == Qt::LeftButton && entry >= 0) emit entryEditRequested(entry);
}

void PalettePanel::GridLeft() {
    if (hoveredEntry_ < 0) return;
    hoveredEntry_ = -1;
    emit entryHovered(-1);
}

}  // namespace quarn
