// Comforts for the people who mod the games: the pointer read-out, the wheel over the view, the
// one-letter keys and the pixel grid. None of them changes a control, a menu or a stored setting.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "document/image_document.h"
#include "tools/tool_state.h"
#include "ui/draw_options.h"
#include "ui/image_view.h"
#include "ui/main_window.h"
#include "ui/palette_panel.h"
#include "ui/pixel_grid.h"
#include "ui/pointer_readout.h"
#include "ui/tool_commands.h"
#include "ui/view_commands.h"
#include "widgets/command.h"

namespace quarn {

namespace {

// The free strip of Panel1 begins under the options box (8, 488, 113 x 145); the read-out's
// lines sit at the panel's bottom, the second one lowest, so that at the window's least height,
// where the strip is 20 pixels high, the second line still shows.
constexpr int kStripTop = 488 + kDrawOptionsHeight;
constexpr int kReadoutLeft = 8;
constexpr int kReadoutWidth = 115;
constexpr int kReadoutLineHeight = 16;
constexpr int kReadoutBottomMargin = 2;

// A control that types text takes letters itself; a key that reached the window while one of
// them has the focus is not a command either.
bool IsTextEntry(const QWidget* widget) {
    if (!widget) return false;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
        qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    return combo && combo->isEditable();
}

}  // namespace

void Tfrm_Main::CreateComfortControls() {
    const auto makeLine = [this](const char* name) {
        auto* line = new QLabel(Panel1);
        line->setObjectName(QString::fromLatin1(name));
        line->setTextFormat(Qt::PlainText);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        return line;
    };
    PointerPlace = makeLine("PointerPlace");
    PointerPixel = makeLine("PointerPixel");

    connect(Image1, &ImageView::mouseMoved, this, [this] { UpdateReadout(); });
    connect(Image1, &ImageView::pointerLeft, this, [this] { UpdateReadout(); });
    // A redraw (scroll, zoom, palette, a new picture) changes what lies under the pointer.
    connect(Image1, &ImageView::viewRedrawn, this, [this] { UpdateReadout(); });
    // Over the palette grid: the entry under the pointer, without choosing it.
    connect(Panel2, &PalettePanel::entryHovered, this, [this](int index) {
        if (index < 0) {
            UpdateReadout();
            return;
        }
        const PointerReadout readout = ReadPaletteEntry(doc, index);
        PointerPlace->setText(readout.place);
        PointerPixel->setText(readout.pixel);
    });
}

void Tfrm_Main::PlaceReadout() {
    const int pixelTop = Panel1->height() - kReadoutBottomMargin - kReadoutLineHeight;
    const int placeTop = pixelTop - kReadoutLineHeight;
    PointerPixel->setGeometry(kReadoutLeft, pixelTop, kReadoutWidth, kReadoutLineHeight);
    PointerPlace->setGeometry(kReadoutLeft, placeTop, kReadoutWidth, kReadoutLineHeight);
    // A line that would reach into the options box is left out.
    PointerPixel->setVisible(pixelTop >= kStripTop);
    PointerPlace->setVisible(placeTop >= kStripTop);
}

void Tfrm_Main::UpdateReadout() {
    const PointerReadout readout = ReadPointer(doc, Image1->pointerPosition());
    // Only a changed text repaints its label.
    if (PointerPlace->text() != readout.place) PointerPlace->setText(readout.place);
    if (PointerPixel->text() != readout.pixel) PointerPixel->setText(readout.pixel);
}

bool Tfrm_Main::ComfortKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (QApplication::activeModalWidget() || IsTextEntry(QApplication::focusWidget())) return false;

    if (tools_->ToolKeyDown(key)) return true;
    // The zoom keys and the pixel grid belong to the view.
    return view_->ZoomKeyDown(key);
}

}  // namespace quarn
