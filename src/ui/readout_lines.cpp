#include "ui/readout_lines.h"

#include <QLabel>
#include <vector>

#include "document/image_document.h"
#include "document/undo_history.h"
#include "ui/draw_options.h"
#include "ui/image_view.h"
#include "widgets/command.h"

namespace quarn {

namespace {

// The free strip of the panel begins under the options box (8, 488, 113 x 145); the read-out's
// lines sit at the panel's bottom, the second one lowest. At the window's least height the strip
// is 34 pixels high: both lines show.
constexpr int kStripTop = 488 + kDrawOptionsHeight;
constexpr int kReadoutLeft = 8;
constexpr int kReadoutWidth = 115;
constexpr int kReadoutLineHeight = 16;
constexpr int kReadoutBottomMargin = 2;
// The zoom past the buttons' largest ("16X") at the right end of the first line, which is that
// much shorter while it shows.
constexpr int kZoomWidth = 30;
constexpr int kLargestButtonZoom = 10;

}  // namespace

QString HistoryNote(const UndoHistory& history) {
    if (!history.TrimmedByBudget()) return {};
    const int back = history.Top();
    return back == 1 ? QStringLiteral("1 step back kept (history budget)")
                     : QStringLiteral("%1 steps back kept (history budget)").arg(back);
}

ReadoutLines::ReadoutLines(ImageDocument& doc, CommandRunner& runner, QWidget* panel,
                           ImageView* view)
    : doc_(doc), runner_(runner), panel_(panel), view_(view) {
    const auto makeLine = [this](const char* name) {
        auto* line = new QLabel(panel_);
        line->setObjectName(QString::fromLatin1(name));
        line->setTextFormat(Qt::PlainText);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        return line;
    };
    place_ = makeLine("PointerPlace");    // "123, 45"
    cell_ = makeLine("PointerCell");      // "cell 3, 1  (#13)", while a tile grid is shown
    pixel_ = makeLine("PointerPixel");    // "#37  208 64 12", or the picture's size
    area_ = makeLine("RegionArea");       // "64 × 64 at 128, 0"
    areaNote_ = makeLine("RegionNote");   // "pasted by colour"
    notice_ = makeLine("ReadoutNotice");  // a problem that does not stop editing
    notice_->hide();
    history_ = makeLine("HistoryNote");  // "3 steps back kept (history budget)", or nothing
    zoom_ = makeLine("ZoomReadout");     // "16X" past 10X, where no zoom button is down
    zoom_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    zoom_->hide();

    const auto update = [this] { runner_.Run([this] { UpdateReadout(); }, RunKind::Aside); };
    connect(view_, &ImageView::mouseMoved, this, update);
    connect(view_, &ImageView::pointerLeft, this, update);
    // A redraw (scroll, zoom, palette, a new picture) changes what lies under the pointer.
    connect(view_, &ImageView::viewRedrawn, this, update);
}

void ReadoutLines::ShowPaletteEntry(int index) {
    runner_.Run(
        [this, index] {
            if (index < 0) {
                UpdateReadout();
                return;
            }
            const PointerReadout readout = ReadPaletteEntry(doc_, index, paletteUsage_);
            SetText(pixel_, readout.pixel);
            bool restack = SetText(place_, readout.place);
            restack = SetText(cell_, QString()) || restack;
            if (restack) Place();
        },
        RunKind::Aside);
}

void ReadoutLines::Place() {
    const int pixelTop = panel_->height() - kReadoutBottomMargin - kReadoutLineHeight;
    const int placeTop = pixelTop - kReadoutLineHeight;
    pixel_->setGeometry(kReadoutLeft, pixelTop, kReadoutWidth, kReadoutLineHeight);
    // A line that would reach into the options box is left out.
    pixel_->setVisible(pixelTop >= kStripTop);
    // The lines above the pointer's, lowest first, those with a text only: the tile grid's cell
    // right above the place.
    std::vector<QLabel*> above;
    for (QLabel* line : {cell_, notice_, area_, areaNote_, history_}) {
        if (line->text().isEmpty())
            line->hide();
        else
            above.push_back(line);
    }
    // The place line lends its slot to them while it names no pixel (the pointer is off the
    // picture), and gives it up to a notice that would find no room above it. The zoom keeps the
    // slot's right end whichever line has it.
    const bool zoomShown = !zoom_->text().isEmpty();
    const int slotWidth = kReadoutWidth - (zoomShown ? kZoomWidth : 0);
    zoom_->setGeometry(kReadoutLeft + kReadoutWidth - kZoomWidth, placeTop, kZoomWidth,
                       kReadoutLineHeight);
    zoom_->setVisible(zoomShown && placeTop >= kStripTop);
    const bool noticeCrowded =
        !notice_->text().isEmpty() && placeTop - kReadoutLineHeight < kStripTop;
    const bool lendPlace = !above.empty() && (place_->text().isEmpty() || noticeCrowded);
    place_->setGeometry(kReadoutLeft, placeTop, slotWidth, kReadoutLineHeight);
    place_->setVisible(!lendPlace && placeTop >= kStripTop);
    int top = lendPlace ? placeTop : placeTop - kReadoutLineHeight;
    for (QLabel* line : above) {
        line->setGeometry(kReadoutLeft, top, top == placeTop ? slotWidth : kReadoutWidth,
                          kReadoutLineHeight);
        line->setVisible(top >= kStripTop);
        top -= kReadoutLineHeight;
    }
}

bool ReadoutLines::SetText(QLabel* line, const QString& text) {
    // Only a changed text repaints its label.
    if (line->text() == text) return false;
    const bool wasEmpty = line->text().isEmpty();
    line->setText(text);
    return wasEmpty != text.isEmpty();
}

QString ReadoutLines::Notice() const {
    return notice_->text();
}

void ReadoutLines::ShowNotice(const QString& text) {
    // Too long for the strip: the line shows its start, the tooltip all of it.
    notice_->setText(text);
    notice_->setToolTip(text);
    Place();
}

void ReadoutLines::SetTileGridSource(std::function<std::optional<TileGrid>()> source) {
    tileGrid_ = std::move(source);
}

void ReadoutLines::UpdateReadout() {
    const PointerReadout readout = ReadPointer(view_->screen(), view_->pointerPosition(),
                                               tileGrid_ ? tileGrid_() : std::optional<TileGrid>{});
    SetText(pixel_, readout.pixel);
    const int factor = view_->screen().ZoomFactor;
    const QString zoom =
        factor > kLargestButtonZoom ? QStringLiteral("%1X").arg(factor) : QString();
    // Not a bitwise or: each line gets its text.
    bool restack = SetText(place_, readout.place);
    restack = SetText(zoom_, zoom) || restack;
    restack = SetText(cell_, readout.cell) || restack;
    restack = SetText(area_, readout.area) || restack;
    restack = SetText(areaNote_, readout.areaNote) || restack;
    restack = SetText(history_, HistoryNote(doc_.History())) || restack;
    if (restack) Place();
}

}  // namespace quarn
