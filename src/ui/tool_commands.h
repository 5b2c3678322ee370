#pragma once

#include <Qt>

#include "tools/tool_machine.h"

class QAction;
class QButtonGroup;
class QFrame;
class QToolButton;
class QWidget;

namespace quarn {

class CommandRunner;
class DrawOptionsBox;
class ImageDocument;
class ImageView;
class PalettePanel;
class Prompts;

// The drawing tools: the seven tool buttons with their options box and their letter keys, the
// view's pointer events handed to the tool machine, Undo and Redo, and the Delete key.
class ToolCommands {
public:
    // What the commands work on, all owned by the window and outliving this controller.
    struct Wiring {
        ImageDocument& doc;
        CommandRunner& runner;
        QWidget* window;  // owns the items and the keys
        QWidget* panel;   // where the buttons and the options box stand
        ImageView* view;
        PalettePanel* palettePanel;  // its swatch follows a picked colour
    };

    // Creates the buttons, the bevel and the options box, the Undo and Redo items and the window's
    // keys (B F R I S E L click a tool's button, Delete), and connects the view's pointer signals;
    // everything runs through the runner.
    explicit ToolCommands(Wiring wiring);

    // The buttons' actions; each runs after its button is down and CurrentTool is its tool.
    void DrawButtonClick();
    void FloodFillClick();
    void RectButtonClick();
    void SelectButtonClick();
    void PickButtonClick();
    void CircleButtonClick();
    void LineButtonClick();
    // A press on the options box at box pixel (x, y), any mouse button.
    void DrawOptionsMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // The view's pointer events in view pixels; buttons other than left, right and middle are
    // ignored.
    void Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Image1MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void Image1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // A double-click with Select on a whole cell of the tile grid selects the cell; any other is a
    // press.
    void Image1DoubleClick(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Undo1Click();
    void Redo1Click();
    // Delete clears the selection's rectangle; other keys do nothing here.
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);

    QAction* Undo1() const { return undo_; }
    QAction* Redo1() const { return redo_; }

    ToolMachine& Tools() { return tools_; }
    QButtonGroup* ToolGroup() const { return group_; }
    QToolButton* ToolButton(Tool tool) const;
    QToolButton* DrawButton() const { return ToolButton(Tool::Brush); }
    QToolButton* FloodFill() const { return ToolButton(Tool::Fill); }
    QToolButton* RectButton() const { return ToolButton(Tool::Rectangle); }
    QToolButton* SelectButton() const { return ToolButton(Tool::Select); }
    QToolButton* PickButton() const { return ToolButton(Tool::PickColor); }
    QToolButton* CircleButton() const { return ToolButton(Tool::Ellipse); }
    QToolButton* LineButton() const { return ToolButton(Tool::Line); }
    QFrame* Bevel1() const { return bevel_; }
    DrawOptionsBox* DrawOptions() const { return options_; }

private:
    // The pointer over a floating region with Select shows the move cursor.
    void ShowRegionCursor(int x, int y);

    Wiring wiring_;
    ImageDocument& doc_;
    ToolMachine tools_;
    QButtonGroup* group_ = nullptr;
    QFrame* bevel_ = nullptr;
    DrawOptionsBox* options_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
};

}  // namespace quarn
