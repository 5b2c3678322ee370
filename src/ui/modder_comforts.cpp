// Comforts for the people who mod the games: the pointer read-out and the one-letter keys.

#include "ui/modder_comforts.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <utility>

#include "ui/draw_options.h"
#include "ui/image_view.h"
#include "ui/pointer_readout.h"
#include "ui/tool_commands.h"
#include "ui/view_commands.h"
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

ModderComforts::ModderComforts(Wiring wiring) : wiring_(wiring) {
    const auto makeLine = [this](const char* name) {
        auto* line = new QLabel(wiring_.panel);
        line->setObjectName(QString::fromLatin1(name));
        line->setTextFormat(Qt::PlainText);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        return line;
    };
    place_ = makeLine("PointerPlace");  // "123, 45"
    pixel_ = makeLine("PointerPixel");  // "#37  208 64 12", or the picture's size

    ImageView* const view = wiring_.view;
    connect(view, &ImageView::mouseMoved, this, [this] { UpdateReadout(); });
    connect(view, &ImageView::pointerLeft, this, [this] { UpdateReadout(); });
    // A redraw (scroll, zoom, palette, a new picture) changes what lies under the pointer.
    connect(view, &ImageView::viewRedrawn, this, [this] { UpdateReadout(); });
    // The tool and zoom keys reach the comforts even while the menu bar has the keyboard.
    wiring_.menuBar->installEventFilter(this);
}

void ModderComforts::ShowPaletteEntry(int index) {
    if (index < 0) {
        UpdateReadout();
        return;
    }
    const PointerReadout readout = ReadPaletteEntry(wiring_.doc, index, paletteUsage_);
    place_->setText(readout.place);
    pixel_->setText(readout.pixel);
}

void ModderComforts::PlaceReadout() {
    const int pixelTop = wiring_.panel->height() - kReadoutBottomMargin - kReadoutLineHeight;
    const int placeTop = pixelTop - kReadoutLineHeight;
    pixel_->setGeometry(kReadoutLeft, pixelTop, kReadoutWidth, kReadoutLineHeight);
    place_->setGeometry(kReadoutLeft, placeTop, kReadoutWidth, kReadoutLineHeight);
    // A line that would reach into the options box is left out.
    pixel_->setVisible(pixelTop >= kStripTop);
    place_->setVisible(placeTop >= kStripTop);
}

void ModderComforts::UpdateReadout() {
    const PointerReadout readout = ReadPointer(wiring_.view->screen(), wiring_.view->pointerPosition());
    // Only a changed text repaints its label.
    if (place_->text() != readout.place) place_->setText(readout.place);
    if (pixel_->text() != readout.pixel) pixel_->setText(readout.pixel);
}

bool ModderComforts::KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (QApplication::activeModalWidget() || IsTextEntry(QApplication::focusWidget())) return false;

    if (wiring_.tools.ToolKeyDown(key)) return true;
    // The zoom keys and the pixel grid belong to the view.
    return wiring_.viewCommands.ZoomKeyDown(key);
}

bool ModderComforts::eventFilter(QObject* watched, QEvent* event) {
    if (watched == wiring_.menuBar && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        bool taken = false;
        RunCommand(wiring_.prompts, wiring_.window,
                   [&] { taken = MenuBarKeyDown(key->key(), key->modifiers()); });
        if (taken) return true;
    }
    return QObject::eventFilter(watched, event);
}

bool ModderComforts::MenuBarKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Escape from a menu leaves the bar with the keyboard (and, when no control had the focus
    // before, keeps it there for good): a letter would open the menu it names. A tool or zoom key
    // is never a menu's: the bar gives the focus back, which ends its keyboard use, and the key
    // acts as it does anywhere in the window. A key pressed while a menu is open is the menu's.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (QApplication::activePopupWidget()) return false;
    if (!ToolCommands::IsToolKey(key) && !ViewCommands::IsZoomKey(key)) return false;
    wiring_.window->setFocus(Qt::OtherFocusReason);
    KeyDown(key, modifiers);
    return true;
}

}  // namespace quarn
