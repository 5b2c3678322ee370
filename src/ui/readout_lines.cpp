#include "ui/readout_lines.h"

#include <QLabel>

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
    pixel_ = makeLine("PointerPixel");    // "#37  208 64 12", or the picture's size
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
            place_->setText(readout.place);
            pixel_->setText(readout.pixel);
        },
        RunKind::Aside);
}

void ReadoutLines::Place() {
    const int pixelTop = panel_->height() - kReadoutBottomMargin - kReadoutLineHeight;
    const int placeTop = pixelTop - kReadoutLineHeight;
    pixel_->setGeometry(kReadoutLeft, pixelTop, kReadoutWidth, kReadoutLineHeight);
    const bool zoomShown = !zoom_->text().isEmpty();
    place_->setGeometry(kReadoutLeft, placeTop, kReadoutWidth - (zoomShown ? kZoomWidth : 0),
                        kReadoutLineHeight);
    zoom_->setGeometry(kReadoutLeft + kReadoutWidth - kZoomWidth, placeTop, kZoomWidth,
                       kReadoutLineHeight);
    zoom_->setVisible(zoomShown && placeTop >= kStripTop);
    // A line that would reach into the options box is left out.
    pixel_->setVisible(pixelTop >= kStripTop);
    place_->setVisible(placeTop >= kStripTop);
    // A notice goes above both lines, or in place of the first when the strip is too low.
    int aboveTop = placeTop - kReadoutLineHeight;
    if (!notice_->text().isEmpty()) {
        const int noticeTop = aboveTop >= kStripTop ? aboveTop : placeTop;
        notice_->setGeometry(kReadoutLeft, noticeTop, kReadoutWidth, kReadoutLineHeight);
        if (noticeTop == placeTop) {
            place_->hide();
            zoom_->hide();
        }
        aboveTop = noticeTop - kReadoutLineHeight;
    }
    notice_->setVisible(!notice_->text().isEmpty() && notice_->y() >= kStripTop);
    // The history's note goes above them where there is room.
    history_->setGeometry(kReadoutLeft, aboveTop, kReadoutWidth, kReadoutLineHeight);
    history_->setVisible(aboveTop >= kStripTop);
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

void ReadoutLines::UpdateReadout() {
    const PointerReadout readout = ReadPointer(view_->screen(), view_->pointerPosition());
    // Only a changed text repaints its label.
    if (place_->text() != readout.place) place_->setText(readout.place);
    if (pixel_->text() != readout.pixel) pixel_->setText(readout.pixel);
    const int factor = view_->screen().ZoomFactor;
    const QString zoom =
        factor > kLargestButtonZoom ? QStringLiteral("%1X").arg(factor) : QString();
    if (zoom_->text() != zoom) {
        zoom_->setText(zoom);
        Place();
    }
    const QString note = HistoryNote(doc_.History());
    if (history_->text() != note) history_->setText(note);
}

}  // namespace quarn
