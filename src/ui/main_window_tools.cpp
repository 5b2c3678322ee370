// The drawing tools in the main window: the seven tool buttons and their options box, the view's
// pointer events handed to the tool machine, Undo and Redo, and the Delete key.

#include <QButtonGroup>
#include <QFrame>
#include <QKeyEvent>
#include <QToolButton>
#include <optional>

#include "document/image_document.h"
#include "document/undo_history.h"
#include "ui/draw_options.h"
#include "ui/image_view.h"
#include "ui/main_window.h"
#include "ui/palette_panel.h"
#include "ui/tool_buttons.h"
#include "widgets/command.h"

namespace quarn {

namespace {

// The options box stands under the tool buttons, over its lowered bevel of the same bounds.
const QRect kDrawOptionsPlace{8, 488, kDrawOptionsWidth, kDrawOptionsHeight};

// The handler of each tool's button.
void (Tfrm_Main::*ToolButtonHandler(Tool tool))() {
    switch (tool) {
        case Tool::Brush:
            return &Tfrm_Main::DrawButtonClick;
        case Tool::Fill:
            return &Tfrm_Main::FloodFillClick;
        case Tool::Rectangle:
            return &Tfrm_Main::RectButtonClick;
        case Tool::Select:
            return &Tfrm_Main::SelectButtonClick;
        case Tool::PickColor:
            return &Tfrm_Main::PickButtonClick;
        case Tool::Ellipse:
            return &Tfrm_Main::CircleButtonClick;
        case Tool::Line:
            return &Tfrm_Main::LineButtonClick;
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

}  // namespace

void Tfrm_Main::CreateToolControls() {
    ToolGroup = CreateToolButtons(Panel1);
    for (const ToolButtonRow& row : kToolButtons) {
        auto* button = static_cast<QToolButton*>(ToolGroup->button(static_cast<int>(row.tool)));
        const Tool tool = row.tool;
        const auto handler = ToolButtonHandler(tool);
        // The button is down (and the others up) before clicked is emitted.
        connect(button, &QToolButton::clicked, this, [this, tool, handler] {
            Tools.CurrentTool = tool;
            RunHandler(handler);
        });
    }
    const auto button = [this](Tool tool) {
        return static_cast<QToolButton*>(ToolGroup->button(static_cast<int>(tool)));
    };
    DrawButton = button(Tool::Brush);
    FloodFill = button(Tool::Fill);
    RectButton = button(Tool::Rectangle);
    SelectButton = button(Tool::Select);
    PickButton = button(Tool::PickColor);
    CircleButton = button(Tool::Ellipse);
    LineButton = button(Tool::Line);

    Bevel1 = new QFrame(Panel1);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Bevel1->setLineWidth(1);
    Bevel1->setGeometry(kDrawOptionsPlace);
    DrawOptions = new DrawOptionsBox(
        doc, Tools.CurrentTool,
        [this](Qt::MouseButton b, Qt::KeyboardModifiers shift, QPoint at) {
            RunCommand(prompts, this, [&] { DrawOptionsMouseDown(b, shift, at.x(), at.y()); });
        },
        Panel1);
    DrawOptions->setGeometry(kDrawOptionsPlace);

    // The view's pointer events; Qt keeps sending moves and the release to the view while a
    // button that was pressed on it is held, wherever the pointer goes.
    connect(Image1, &ImageView::mousePressed, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers shift, QPoint at) {
                RunCommand(prompts, this, [&] { Image1MouseDown(b, shift, at.x(), at.y()); });
            });
    connect(Image1, &ImageView::mouseMoved, this,
            [this](Qt::MouseButtons, Qt::KeyboardModifiers shift, QPoint at) {
                RunCommand(prompts, this, [&] { Image1MouseMove(shift, at.x(), at.y()); });
            });
    connect(Image1, &ImageView::mouseReleased, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers shift, QPoint at) {
                RunCommand(prompts, this, [&] { Image1MouseUp(b, shift, at.x(), at.y()); });
            });

    Tools.hooks.SnapshotPushed = [this] { ApplyMenuRule(MenuEvent::ToolStroke); };
    Tools.hooks.CurrentColorPicked = [this] { Panel2->ShowCurrentColor(doc.CurrentColorIndex); };
}

void Tfrm_Main::ConnectUndoRedo() {
    ConnectCommand(Undo1, &Tfrm_Main::Undo1Click);
    ConnectCommand(Redo1, &Tfrm_Main::Redo1Click);
}

void Tfrm_Main::DrawButtonClick() {
    doc.PenSize = 5;
    DrawOptions->update();
}

void Tfrm_Main::FloodFillClick() {
    DrawOptions->update();
}

void Tfrm_Main::RectButtonClick() {
    DrawOptions->update();
}

void Tfrm_Main::SelectButtonClick() {
    doc.HasSelection = false;
    doc.PenSize = 1;
    DrawOptions->update();
    // Shows the picture without the selection's outline.
    doc.PresentImage();
}

void Tfrm_Main::PickButtonClick() {
    DrawOptions->update();
}

void Tfrm_Main::CircleButtonClick() {
    DrawOptions->update();
}

void Tfrm_Main::LineButtonClick() {
    doc.PenSize = 5;
    DrawOptions->update();
}

void Tfrm_Main::DrawOptionsMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    if (PressDrawOptions(Tools.CurrentTool, x, y, doc.PenSize, doc.ShapeFillMode))
        DrawOptions->update();
}

void Tfrm_Main::Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    if (const auto pressed = PointerButtonOf(button)) Tools.Image1MouseDown(*pressed, x, y);
}

void Tfrm_Main::Image1MouseMove(Qt::KeyboardModifiers, int x, int y) {
    Tools.Image1MouseMove(x, y);
}

void Tfrm_Main::Image1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    if (const auto released = PointerButtonOf(button)) Tools.Image1MouseUp(*released, x, y);
}

// A restore changes the picture: it is no longer what was saved, so "Save image" is offered and
// the closing question asks (ImageSaved() is false after it).
void Tfrm_Main::Undo1Click() {
    ShowHistoryStep(UndoSnapshot(doc));
}

void Tfrm_Main::Redo1Click() {
    ShowHistoryStep(RedoSnapshot(doc));
}

void Tfrm_Main::ShowHistoryStep(const HistoryStep& step) {
    SetMenuState(AfterHistoryStep(Menus, step.restored, step.undoEnabled, step.redoEnabled));
}

void Tfrm_Main::FormKeyDown(int key, Qt::KeyboardModifiers) {
    if (key != Qt::Key_Delete) return;
    // The cleared rectangle is an unsaved change of the open picture; with no picture open (after
    // Close image) there is nothing to save.
    if (Tools.DeleteKeyDown() && !doc.WorkBitmap().isEmpty())
        ApplyMenuRule(MenuEvent::PictureChanged);
}

void Tfrm_Main::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers shift = event->modifiers();
    bool taken = false;
    RunCommand(prompts, this, [&] {
        FormKeyDown(key, shift);
        taken = ComfortKeyDown(key, shift);
    });
    if (taken) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

}  // namespace quarn
