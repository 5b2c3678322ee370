// The drawing tools: the seven tool buttons with their options box and letter keys, the view's
// pointer events handed to the tool machine, Undo and Redo, and the Delete key.

#include "ui/tool_commands.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QToolButton>
#include <optional>
#include <utility>

#include "document/image_document.h"
#include "document/undo_history.h"
#include "screen/screen_view.h"
#include "ui/command_action.h"
#include "ui/draw_options.h"
#include "ui/image_view.h"
#include "ui/palette_panel.h"
#include "ui/tool_buttons.h"
#include "widgets/command.h"

namespace quarn {

namespace {

// The options box stands under the tool buttons, over its lowered bevel of the same bounds.
const QRect kDrawOptionsPlace{8, 488, kDrawOptionsWidth, kDrawOptionsHeight};

// The handler of each tool's button.
void (ToolCommands::*ToolButtonHandler(Tool tool))() {
    switch (tool) {
        case Tool::Brush:
            return &ToolCommands::DrawButtonClick;
        case Tool::Fill:
            return &ToolCommands::FloodFillClick;
        case Tool::Rectangle:
            return &ToolCommands::RectButtonClick;
        case Tool::Select:
            return &ToolCommands::SelectButtonClick;
        case Tool::PickColor:
            return &ToolCommands::PickButtonClick;
        case Tool::Ellipse:
            return &ToolCommands::CircleButtonClick;
        case Tool::Line:
            return &ToolCommands::LineButtonClick;
        case Tool::None:
            break;
    }
    return nullptr;
}

// The machine knows three buttons; any other (back, forward) draws nothing.
std::optional<PointerButton> PointerButtonOf(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return PointerButton::Left;
        case Qt::RightButton:
            return PointerButton::Right;
        case Qt::MiddleButton:
            return PointerButton::Middle;
        default:
            return std::nullopt;
    }
}

// Each tool's letter: the key clicks its button, wherever the keyboard is in the window.
struct ToolKeyRow {
    Tool tool;
    const char* name;
    Qt::Key key;
};
constexpr ToolKeyRow kToolKeys[] = {
    {Tool::Brush, "BrushKey", Qt::Key_B},         {Tool::Fill, "FillKey", Qt::Key_F},
    {Tool::Rectangle, "RectangleKey", Qt::Key_R}, {Tool::PickColor, "PickColorKey", Qt::Key_I},
    {Tool::Select, "SelectKey", Qt::Key_S},       {Tool::Ellipse, "EllipseKey", Qt::Key_E},
    {Tool::Line, "LineKey", Qt::Key_L},
};

}  // namespace

ToolCommands::ToolCommands(Wiring wiring)
    : wiring_(std::move(wiring)), doc_(wiring_.doc), tools_(wiring_.doc, wiring_.view->screen()) {
    QWidget* const window = wiring_.window;
    CommandRunner& runner = wiring_.runner;
    const auto run = [r = &runner](const std::function<void()>& command) { r->Run(command); };
    group_ = CreateToolButtons(wiring_.panel);
    for (const ToolButtonRow& row : kToolButtons) {
        QToolButton* button = ToolButton(row.tool);
        const Tool tool = row.tool;
        const auto handler = ToolButtonHandler(tool);
        // The button is down (and the others up) before clicked is emitted.
        QObject::connect(button, &QToolButton::clicked, window, [this, run, tool, handler] {
            tools_.CurrentTool = tool;
            run([this, handler] { (this->*handler)(); });
        });
    }

    bevel_ = new QFrame(wiring_.panel);
    bevel_->setObjectName(QStringLiteral("Bevel1"));
    bevel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bevel_->setLineWidth(1);
    bevel_->setGeometry(kDrawOptionsPlace);
    options_ = new DrawOptionsBox(
        doc_, tools_.CurrentTool,
        [this, run](Qt::MouseButton b, Qt::KeyboardModifiers shift, QPoint at) {
            run([&] { DrawOptionsMouseDown(b, shift, at.x(), at.y()); });
        },
        wiring_.panel);
    options_->setGeometry(kDrawOptionsPlace);

    // The view's pointer events; Qt keeps sending moves and the release to the view while a
    // button that was pressed on it is held, wherever the pointer goes. The tool machine itself
    // places a floating region when a press is not a drag of it.
    ImageView* const view = wiring_.view;
    const auto aside = [r = &runner](const std::function<void()>& command) {
        r->Run(command, RunKind::Aside);
    };
    QObject::connect(view, &ImageView::mousePressed, window,
                     [this, aside](Qt::MouseButton b, Qt::KeyboardModifiers shift, QPoint at) {
                         aside([&] { Image1MouseDown(b, shift, at.x(), at.y()); });
                     });
    QObject::connect(view, &ImageView::mouseMoved, window,
                     [this, aside](Qt::MouseButtons, Qt::KeyboardModifiers shift, QPoint at) {
                         aside([&] { Image1MouseMove(shift, at.x(), at.y()); });
                     });
    QObject::connect(view, &ImageView::mouseDoubleClicked, window,
                     [this, aside](Qt::MouseButton b, Qt::KeyboardModifiers shift, QPoint at) {
                         aside([&] { Image1DoubleClick(b, shift, at.x(), at.y()); });
                     });
    QObject::connect(view, &ImageView::mouseReleased, window,
                     [this, aside](Qt::MouseButton b, Qt::KeyboardModifiers shift, QPoint at) {
                         aside([&] { Image1MouseUp(b, shift, at.x(), at.y()); });
                     });

    undo_ = CreateMenuAction(window, "Undo1", QStringLiteral("&Undo"),
                             QKeySequence(Qt::CTRL | Qt::Key_Z));
    ConnectCommand(undo_, runner, [this] { Undo1Click(); });
    redo_ = CreateMenuAction(window, "Redo1", QStringLiteral("&Redo"),
                             QKeySequence(Qt::CTRL | Qt::Key_R));
    ConnectCommand(redo_, runner, [this] { Redo1Click(); });
    // A letter is its tool's button clicked: the button goes down and its action runs. Shift does
    // not change the letter.
    for (const ToolKeyRow& row : kToolKeys) {
        const Tool tool = row.tool;
        AddWindowKey(window, row.name, {QKeySequence(row.key), QKeySequence(Qt::SHIFT | row.key)},
                     runner, [this, tool] { ToolButton(tool)->click(); });
    }
    AddWindowKey(window, "DeleteKey", {QKeySequence(Qt::Key_Delete)}, runner,
                 [this] { FormKeyDown(Qt::Key_Delete, {}); });

    tools_.hooks.CurrentColorPicked = [this] {
        wiring_.palettePanel->ShowCurrentColor(doc_.Tools.CurrentColorIndex);
    };
}

QToolButton* ToolCommands::ToolButton(Tool tool) const {
    return static_cast<QToolButton*>(group_->button(static_cast<int>(tool)));
}

void ToolCommands::DrawButtonClick() {
    doc_.Tools.PenSize = 5;
    options_->update();
}

void ToolCommands::FloodFillClick() {
    options_->update();
}

void ToolCommands::RectButtonClick() {
    options_->update();
}

void ToolCommands::SelectButtonClick() {
    doc_.Tools.HasSelection = false;
    doc_.Tools.PenSize = 1;
    options_->update();
    // Shows the picture without the selection's outline.
    wiring_.view->screen().PresentImage();
}

void ToolCommands::PickButtonClick() {
    options_->update();
}

void ToolCommands::CircleButtonClick() {
    options_->update();
}

void ToolCommands::LineButtonClick() {
    doc_.Tools.PenSize = 5;
    options_->update();
}

void ToolCommands::DrawOptionsMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    if (PressDrawOptions(tools_.CurrentTool, x, y, doc_.Tools.PenSize, doc_.Tools.ShapeFillMode))
        options_->update();
}

void ToolCommands::Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                   int y) {
    // Ctrl held at the press makes a drag of the selection lift a copy.
    if (const auto pressed = PointerButtonOf(button))
        tools_.Press(*pressed, x, y, shift.testFlag(Qt::ControlModifier));
    ShowRegionCursor(x, y);
}

void ToolCommands::Image1MouseMove(Qt::KeyboardModifiers, int x, int y) {
    tools_.Move(x, y);
    ShowRegionCursor(x, y);
}

void ToolCommands::ShowRegionCursor(int x, int y) {
    const ScreenView& screen = wiring_.view->screen();
    const int px = screen.ViewToPictureX(x);
    const int py = screen.ViewToPictureY(y);
    const auto& region = doc_.Floating();
    const Rect area = region ? region->Area() : Rect{};
    const bool over = tools_.CurrentTool == Tool::Select && x >= 0 && y >= 0 && px >= area.left &&
                      px < area.right && py >= area.top && py < area.bottom;
    // Only a change touches the cursor: this runs at every pointer move.
    if (over == (wiring_.view->cursor().shape() == Qt::SizeAllCursor)) return;
    if (over)
        wiring_.view->setCursor(Qt::SizeAllCursor);
    else
        wiring_.view->unsetCursor();
}

void ToolCommands::Image1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                 int y) {
    // Alt held at the release keeps a selection as drawn, off the tile grid's cells.
    if (const auto released = PointerButtonOf(button))
        tools_.Release(*released, x, y, !shift.testFlag(Qt::AltModifier));
}

void ToolCommands::Image1DoubleClick(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                     int y) {
    if (button == Qt::LeftButton && tools_.SelectCellAt(x, y)) return;
    // Any other double-click is the second press it always was.
    Image1MouseDown(button, shift, x, y);
}

// A restore changes the picture: it is no longer what was saved, so "Save image" is offered and
// the closing question asks (ImageSaved() is false after it).
void ToolCommands::Undo1Click() {
    doc_.History().Undo(doc_);
}

void ToolCommands::Redo1Click() {
    doc_.History().Redo(doc_);
}

void ToolCommands::FormKeyDown(int key, Qt::KeyboardModifiers) {
    if (key != Qt::Key_Delete) return;
    tools_.DeleteSelectedArea();
}

}  // namespace quarn
