/*
 * Builds the panel's zoom buttons and changes the picture's magnification when one is clicked. A
 * table gives each button its name, place and click handler, while its caption and group id come
 * from kZoomFactors at the same index. The handlers all end in ZoomTo(), which returns the view to
 * the top left corner, stores the factor in the document and redraws. Panel1 must exist before the
 * buttons are created.
 */
#include <QButtonGroup>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <cstddef>
#include <iterator>

#include "document/image_document.h"
#include "ui/image_view.h"
#include "ui/main_window.h"
#include "ui/zoom_factors.h"

namespace quarn {

namespace {

// The zoom buttons in the order of kZoomFactors: each button's factor is the one at its row.
struct ZoomButtonRow {
    const char* name;
    QRect place;
    void (Tfrm_Main::*handler)();
};

// Each handler names its factor itself, so the order here must match kZoomFactors: row 3 calls
// ZoomTo(6), and its caption is right only if kZoomFactors[3] is 6.
const ZoomButtonRow kZoomButtons[] = {
    {"ZoomButtonx1", {9, 272, 24, 25}, &Tfrm_Main::ZoomButtonx1Click},
    {"SpeedButton1ZoomButtonx2", {40, 272, 27, 25}, &Tfrm_Main::SpeedButton1ZoomButtonx2Click},
    {"ZoomButtonx4", {72, 272, 27, 25}, &Tfrm_Main::ZoomButtonx4Click},
    {"ZoomButtonx6", {8, 304, 27, 25}, &Tfrm_Main::ZoomButtonx6Click},
    {"ZoomButtonx8", {40, 304, 27, 25}, &Tfrm_Main::ZoomButtonx8Click},
    {"ZoomButtonx10", {72, 304, 27, 25}, &Tfrm_Main::ZoomButtonx10Click},
};
// Compares the counts only; the order is kept by hand.
static_assert(std::size(kZoomButtons) == kZoomFactors.size(), "one zoom button per factor");

// The small magnifier beside the zoom buttons.
QPixmap MagnifierPicture() {
    QPixmap picture(26, 25);
    // A new QPixmap has undefined content, so it is cleared before painting.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawEllipse(QRectF(4, 3, 12, 12));
    painter.setPen(QPen(Qt::black, 3));
    // The lens has its centre at (10, 9) and radius 6; the handle starts about 7 from the centre,
    // at the outer edge of the 2-wide rim.
    painter.drawLine(QPointF(15, 14), QPointF(22, 21));
    return picture;
}

}  // namespace

void Tfrm_Main::CreateZoomButtons() {
    ZoomGroup = new QButtonGroup(this);
    ZoomGroup->setExclusive(true);
    for (std::size_t i = 0; i < kZoomFactors.size(); ++i) {
        const ZoomButtonRow& row = kZoomButtons[i];
        const int factor = kZoomFactors[i];
        auto* button = new QToolButton(Panel1);
        button->setObjectName(QString::fromLatin1(row.name));
        button->setText(QStringLiteral("%1X").arg(factor));
        button->setToolTip(QStringLiteral("Zoom X%1").arg(factor));
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setGeometry(row.place);
        // The factor serves as the button's id in the group, which is how the 1X button is found
        // below.
        ZoomGroup->addButton(button, factor);
        const auto handler = row.handler;
        connect(button, &QToolButton::clicked, this, [this, handler] { RunHandler(handler); });
    }
    // setChecked() does not emit clicked, so no zoom or redraw runs during creation.
    ZoomGroup->button(kZoomFactors.front())->setChecked(true);  // 1X is down from the start

    Image2 = new QLabel(Panel1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setToolTip(QStringLiteral("Zoom"));
    Image2->setPixmap(MagnifierPicture());
    Image2->setGeometry(103, 288, 26, 25);
}

void Tfrm_Main::ZoomTo(int factor) {
    // Each bar's change handler runs as the bar moves, as it does for a user's scroll.
    Image1->verticalBar()->setValue(0);
    Image1->horizontalBar()->setValue(0);
    // Set after the bars, so these values stand whatever the change handlers stored. A bar already
    // at 0 emits no change, so the offsets can't be left to the handlers.
    doc.ViewOffsetX = 0;
    doc.ViewOffsetY = 0;
    doc.ZoomFactor = factor;
    doc.RedrawView(factor);
}

void Tfrm_Main::ZoomButtonx1Click() {
    ZoomTo(1);
}
void Tfrm_Main::SpeedButton1ZoomButtonx2Click() {
    ZoomTo(2);
}
void Tfrm_Main::ZoomButtonx4Click() {
    ZoomTo(4);
}
void Tfrm_Main::ZoomButtonx6Click() {
    ZoomTo(6);
}
void Tfrm_Main::ZoomButtonx8Click() {
    ZoomTo(8);
}
void Tfrm_Main::ZoomButtonx10Click() {
    ZoomTo(10);
}

}  // namespace quarn
