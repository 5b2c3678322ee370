// Comforts for the people who mod the games: the pointer read-out, the wheel over the view, the
// one-letter keys and the pixel grid. None of them changes a control, a menu or a stored setting.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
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
#include "ui/pixel_grid.h"
#include "ui/pointer_readout.h"
#include "ui/tool_commands.h"
#include "ui/view_commands.h"
#include "widgets/command.h"

namespace quarn {

namespace {

// The free strip of Panel1 begins under the options box (8, 488, 113 x 145); the read-out's
// lines sit at the panel's bottom, the second one lowest. At the window's least height the strip
// is 34 pixels high: both lines show.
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
    // The tool and zoom keys reach the comforts even while the menu bar has the keyboard.
    menuBar()->installEventFilter(this);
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

bool Tfrm_Main::MenuBarKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Escape from a menu leaves the bar with the keyboard (and, when no control had the focus
    // before, keeps it there for good): a letter would open the menu it names. A tool or zoom key
    // is never a menu's: the bar gives the focus back, which ends its keyboard use, and the key
    // acts as it does anywhere in the window. A key pressed while a menu is open is the menu's.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (QApplication::activePopupWidget()) return false;
    if (!ToolCommands::IsToolKey(key) && !ViewCommands::IsZoomKey(key)) return false;
    setFocus(Qt::OtherFocusReason);
    ComfortKeyDown(key, modifiers);
    return true;
}

bool Tfrm_Main::ComfortKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (QApplication::activeModalWidget() || IsTextEntry(QApplication::focusWidget())) return false;

    if (tools_->ToolKeyDown(key)) return true;
    // The zoom keys and the pixel grid belong to the view.
    return view_->ZoomKeyDown(key);
}

}  // namespace quarn
