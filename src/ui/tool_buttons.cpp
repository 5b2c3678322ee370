/*
 * Draws the tool icons with QPainter and builds the panel's buttons from the kToolButtons table.
 * CreateToolButtons walks the table and asks ToolGlyph for each icon; ToolGlyph prepares a
 * transparent pixmap and hands its painter to the drawing function of that tool. Each call gets a
 * fresh painter, so pen, brush and hint changes in one glyph never reach another. The tool's
 * integer value becomes the button's id, which is how ToolCommands finds the button again.
 */
#include "ui/tool_buttons.h"

#include <QButtonGroup>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace quarn {

namespace {

// The glyph functions use literal coordinates on a canvas of this side, so changing it alone crops
// the drawings or leaves a margin; it does not scale them.
constexpr int kGlyphSide = 24;

void DrawBrushGlyph(QPainter& p) {
    // A round brush held at a slant: wooden handle, metal ferrule, dark bristles with a stroke.
    p.setPen(QPen(QColor(120, 72, 30), 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20.5, 3.5), QPointF(12.5, 11.5));
    // Painted after the handle so that it covers the joint; the flat cap keeps its ends square.
    p.setPen(QPen(QColor(150, 150, 160), 4.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(13.0, 11.0), QPointF(10.5, 13.5));
    QPainterPath tip;
    tip.moveTo(11.5, 12.0);
    tip.cubicTo(6.0, 13.0, 7.0, 17.0, 3.0, 20.5);
    tip.cubicTo(8.0, 19.5, 11.0, 17.0, 12.0, 12.5);
    tip.closeSubpath();
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(QColor(30, 30, 30));
    p.drawPath(tip);
}

void DrawFillGlyph(QPainter& p) {
    // A tipped paint pot pouring a drop.
    QPainterPath pot;
    pot.moveTo(5, 9);
    pot.lineTo(12, 2);
    pot.lineTo(20, 10);
    pot.lineTo(13, 17);
    pot.closeSubpath();
    p.setPen(QPen(Qt::black, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(225, 225, 230));
    p.drawPath(pot);
    // The paint fills a band along the pot's lower left edge: (8, 6) and (16, 14) lie on the pot's
    // own sides, so the outlines coincide.
    p.setBrush(QColor(30, 90, 220));
    QPainterPath paint;
    paint.moveTo(5, 9);
    paint.lineTo(13, 17);
    paint.lineTo(16, 14);
    paint.lineTo(8, 6);
    paint.closeSubpath();
    p.drawPath(paint);
    // The drop keeps the blue brush set above and has no outline.
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1.5, 12.0, 4.5, 8.5));
    p.setPen(QPen(Qt::black, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14.5, 4.5), QPointF(21.0, 2.0));
}

void DrawRectangleGlyph(QPainter& p) {
    // The pen is centred on the path, so the 2-wide frame covers 2 to 22 across and 4 to 20 down,
    // inside the canvas.
    p.setPen(QPen(Qt::black, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3, 5, 18, 14));
}

void DrawSelectGlyph(QPainter& p) {
    // The dotted frame of a selection.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 2.0, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin));
    QPen pen = p.pen();
    // Dash lengths count in pen widths: 1.5 at width 2 gives 3 pixels drawn and 3 left out.
    pen.setDashPattern({1.5, 1.5});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(3, 4, 17, 15));
}

void DrawPickGlyph(QPainter& p) {
    // A pipette: bulb at the top right, glass tube down to the left, a drop at the tip.
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QRectF(15.0, 2.0, 7.0, 7.0));
    p.setPen(QPen(Qt::black, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(13.0, 8.0), QPointF(16.0, 11.0));
    p.setPen(QPen(Qt::black, 4.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14.0, 10.0), QPointF(5.5, 18.5));
    // The narrower pale stroke over the 4.2-wide black one leaves a dark rim of about 1.1 on each
    // side.
    p.setPen(QPen(QColor(190, 220, 255), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(13.0, 11.0), QPointF(6.0, 18.0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 90, 220));
    p.drawEllipse(QRectF(2.0, 19.0, 4.0, 4.0));
}

void DrawEllipseGlyph(QPainter& p) {
    p.setPen(QPen(Qt::black, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2.5, 5.5, 19.0, 13.0));
}

void DrawLineGlyph(QPainter& p) {
    p.setPen(QPen(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4.0, 20.0), QPointF(20.0, 4.0));
}

}  // namespace

QIcon ToolGlyph(Tool tool) {
    QPixmap glyph(kGlyphSide, kGlyphSide);
    // A new pixmap's contents are undefined until filled.
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (tool) {
        case Tool::Brush:
            DrawBrushGlyph(painter);
            break;
        case Tool::Fill:
            DrawFillGlyph(painter);
            break;
        case Tool::Rectangle:
            DrawRectangleGlyph(painter);
            break;
        case Tool::Select:
            DrawSelectGlyph(painter);
            break;
        case Tool::PickColor:
            DrawPickGlyph(painter);
            break;
        case Tool::Ellipse:
            DrawEllipseGlyph(painter);
            break;
        case Tool::Line:
            DrawLineGlyph(painter);
            break;
        // No tool gives a fully transparent icon.
        case Tool::None:
            break;
    }
    // Painting must end before the icon copies the pixmap.
    painter.end();
    return QIcon(glyph);
}

QButtonGroup* CreateToolButtons(QWidget* panel) {
    auto* group = new QButtonGroup(panel);
    group->setObjectName(QStringLiteral("ToolGroup"));
    // Exclusive: at most one down, and a click on the button that is down leaves it down.
    group->setExclusive(true);
    for (const ToolButtonRow& row : kToolButtons) {
        auto* button = new QToolButton(panel);
        button->setObjectName(QString::fromLatin1(row.name));
        button->setToolTip(QString::fromLatin1(row.hint));
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setIcon(ToolGlyph(row.tool));
        button->setIconSize(QSize(kGlyphSide, kGlyphSide));
        button->setGeometry(row.place.x(), row.place.y(), kToolButtonSide, kToolButtonSide);
        // ToolButton() looks buttons up by this id and casts them to QToolButton unchecked, so
        // each tool needs its own row and the group must hold nothing but QToolButtons.
        group->addButton(button, static_cast<int>(row.tool));
    }
    return group;
}

}  // namespace quarn
