#pragma once

#include <QObject>
#include <Qt>

#include "ui/pointer_readout.h"

class QLabel;
class QMenuBar;
class QWidget;

namespace quarn {

class ImageDocument;
class ImageView;
class Prompts;
class ToolCommands;
class ViewCommands;

// Comforts for the people who mod the games: the pointer read-out in the free strip under the
// options box, and the one-letter keys (the tools' letters, "+" and "-" for the zoom, G for the
// pixel grid). None of them changes a menu or a stored setting.
//
// The read-out's two lines (object names PointerPlace and PointerPixel) follow the pointer over
// the view and every redraw of it. The keys act when they reach the window with no text field
// focused and no modal window up, and also when the menu bar holds the keyboard after a menu was
// left with Escape: a tool or zoom key never opens a menu.
class ModderComforts : public QObject {
public:
    // What the comforts work on, all owned by the window and outliving this controller.
    struct Wiring {
        ImageDocument& doc;
        Prompts& prompts;
        QWidget* window;  // takes the keyboard back from the menu bar
        QWidget* panel;   // where the read-out stands
        ImageView* view;
        QMenuBar* menuBar;
        ToolCommands& tools;
        ViewCommands& viewCommands;
    };

    // Creates the read-out's lines and connects them to the view; watches the menu bar's keys.
    explicit ModderComforts(Wiring wiring);

    // Puts the read-out's lines at the bottom of the panel, after the panel changed size.
    void PlaceReadout();
    // A key that reached the window; true when it was one of the comforts' keys and acted.
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The pointer is over palette entry index of the palette grid (-1: it left the grid): the
    // read-out shows that entry without choosing it, then the picture's pixel again.
    void ShowPaletteEntry(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateReadout();
    // A key that reached the menu bar: a tool or zoom key without Ctrl, Alt or Meta while no menu
    // is open takes the keyboard back to the window and acts; true when it was taken.
    bool MenuBarKeyDown(int key, Qt::KeyboardModifiers modifiers);

    Wiring wiring_;
    QLabel* place_ = nullptr;
    QLabel* pixel_ = nullptr;
    PaletteUsageCache paletteUsage_;
};

}  // namespace quarn
