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
    notice_ = makeLine("ReadoutNotice");  // a problem that does not stop editing
    notice_->hide();
    history_ = makeLine("HistoryNote");  // "3 steps back kept (history budget)", or nothing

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
            ShowCell({});
        },
        RunKind::Aside);
}

void ReadoutLines::Place() {
    const int pixelTop = panel_->height() - kReadoutBottomMargin - kReadoutLineHeight;
    const int placeTop = pixelTop - kReadoutLineHeight;
    pixel_->setGeometry(kReadoutLeft, pixelTop, kReadoutWidth, kReadoutLineHeight);
    place_->setGeometry(kReadoutLeft, placeTop, kReadoutWidth, kReadoutLineHeight);
    // A line that would reach into the options box is left out.
    pixel_->setVisible(pixelTop >= kStripTop);
    place_->setVisible(placeTop >= kStripTop);
    // The tile grid's cell goes right above the place while there is one and room for it.
    int aboveTop = placeTop - kReadoutLineHeight;
    cell_->setGeometry(kReadoutLeft, aboveTop, kReadoutWidth, kReadoutLineHeight);
    cell_->setVisible(!cell_->text().isEmpty() && aboveTop >= kStripTop);
    if (!cell_->text().isEmpty()) aboveTop -= kReadoutLineHeight;
    // A notice goes above those lines, or in place of the first when the strip is too low.
    if (!notice_->text().isEmpty()) {
        const int noticeTop = aboveTop >= kStripTop ? aboveTop : placeTop;
        notice_->setGeometry(kReadoutLeft, noticeTop, kReadoutWidth, kReadoutLineHeight);
        if (noticeTop == placeTop) place_->hide();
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

void ReadoutLines::SetTileGridSource(std::function<std::optional<TileGrid>()> source) {
    tileGrid_ = std::move(source);
}

void ReadoutLines::ShowCell(const QString& text) {
    if (cell_->text() == text) return;
    const bool lineComesOrGoes = cell_->text().isEmpty() != text.isEmpty();
    cell_->setText(text);
    // The lines above it move up or down by one.
    if (lineComesOrGoes) Place();
}

void ReadoutLines::UpdateReadout() {
    const PointerReadout readout = ReadPointer(view_->screen(), view_->pointerPosition(),
                                               tileGrid_ ? tileGrid_() : std::optional<TileGrid>{});
    ShowCell(readout.cell);
    // Only a changed text repaints its label.
    if (place_->text() != readout.place) place_->setText(readout.place);
    if (pixel_->text() != readout.pixel) pixel_->setText(readout.pixel);
    const QString note = HistoryNote(doc_.History());
    if (history_->text() != note) history_->setText(note);
}

}  // namespace quarn
