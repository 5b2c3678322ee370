// The drawing tools: the seven tool buttons and their options box, the view's pointer events
// handed to the tool machine, Undo and Redo, and the Delete key.

#include "ui/tool_commands.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QToolButton>
#include <optional>
#include <utility>

#include "document/image_document.h"
#include "document/undo_history.h"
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

Tool ToolOfKey(int key) {
    switch (key) {
        case Qt::Key_B:
            return Tool::Brush;
        case Qt::Key_F:
            return Tool::Fill;
        case Qt::Key_R:
            return Tool::Rectangle;
        case Qt::Key_I:
            return Tool::PickColor;
        case Qt::Key_S:
            return Tool::Select;
        case Qt::Key_E:
            return Tool::Ellipse;
        case Qt::Key_L:
            return Tool::Line;
        default:
            return Tool::None;
    }
}

}  // namespace

ToolCommands::ToolCommands(Wiring wiring)
    : wiring_(std::move(wiring)), doc_(wiring_.doc), tools_(wiring_.doc, wiring_.view->screen()) {
    QWidget* const window = wiring_.window;
    const auto run = [this](const std::function<void()>& command) {
        RunCommand(wiring_.prompts, wiring_.window, command);
    };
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
    // button that was pressed on it is held, wherever the pointer goes.
    ImageView* const view = wiring_.view;
    QObject::connect(view, &ImageView::mousePressed, window,
                     [this, run](Qt::MouseButton b, Qt::KeyboardModifiers shift, QPoint at) {
                         run([&] { Image1MouseDown(b, shift, at.x(), at.y()); });
                     });
    QObject::connect(view, &ImageView::mouseMoved, window,
                     [this, run](Qt::MouseButtons, Qt::KeyboardModifiers shift, QPoint at) {
                         run([&] { Image1MouseMove(shift, at.x(), at.y()); });
                     });
    QObject::connect(view, &ImageView::mouseReleased, window,
                     [this, run](Qt::MouseButton b, Qt::KeyboardModifiers shift, QPoint at) {
                         run([&] { Image1MouseUp(b, shift, at.x(), at.y()); });
                     });

    tools_.hooks.SnapshotPushed = [this] {
        wiring_.setMenuState(NextMenuState(wiring_.menus, MenuEvent::ToolStroke));
    };
    tools_.hooks.CurrentColorPicked = [this] {
        wiring_.palettePanel->ShowCurrentColor(doc_.Tools.CurrentColorIndex);
    };
}

QToolButton* ToolCommands::ToolButton(Tool tool) const {
    return static_cast<QToolButton*>(group_->button(static_cast<int>(tool)));
}

void ToolCommands::ConnectUndoRedo(QAction* undo, QAction* redo) {
    ConnectCommand(undo, wiring_.prompts, wiring_.window, [this] { Undo1Click(); });
    ConnectCommand(redo, wiring_.prompts, wiring_.window, [this] { Redo1Click(); });
}

bool ToolCommands::IsToolKey(int key) {
    return ToolOfKey(key) != Tool::None;
}

bool ToolCommands::ToolKeyDown(int key) {
    const Tool tool = ToolOfKey(key);
    if (tool == Tool::None) return false;
    // As a click on its button: the button goes down and its action runs.
    ToolButton(tool)->click();
    return true;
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

void ToolCommands::Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    if (const auto pressed = PointerButtonOf(button)) tools_.Press(*pressed, x, y);
}

void ToolCommands::Image1MouseMove(Qt::KeyboardModifiers, int x, int y) {
    tools_.Move(x, y);
}

void ToolCommands::Image1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    if (const auto released = PointerButtonOf(button)) tools_.Release(*released, x, y);
}

// A restore changes the picture: it is no longer what was saved, so "Save image" is offered and
// the closing question asks (ImageSaved() is false after it).
void ToolCommands::Undo1Click() {
    ShowHistoryStep(doc_.History().Undo(doc_));
}

void ToolCommands::Redo1Click() {
    ShowHistoryStep(doc_.History().Redo(doc_));
}

void ToolCommands::ShowHistoryStep(const HistoryStep& step) {
    wiring_.setMenuState(
        AfterHistoryStep(wiring_.menus, step.restored, step.undoEnabled, step.redoEnabled));
}

void ToolCommands::FormKeyDown(int key, Qt::KeyboardModifiers) {
    if (key != Qt::Key_Delete) return;
    // The cleared rectangle is an unsaved change of the open picture; with no picture open (after
    // Close image) there is nothing to save.
    if (tools_.DeleteSelectedArea() && !doc_.WorkBitmap().isEmpty())
        wiring_.setMenuState(NextMenuState(wiring_.menus, MenuEvent::PictureChanged));
}

}  // namespace quarn
