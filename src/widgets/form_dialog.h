#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>

#include "widgets/command.h"

class QLayout;
class QPushButton;

class QKeyEvent;
class QLabel;
class QPushButton;

namespace quarn {

class Prompts;

// Lays out a dialog built with Qt's layouts: top above, and below it ok and cancel at the right.
void LayOutWithButtons(QDialog* dialog, QLayout* top, QPushButton* ok, QPushButton* cancel);

// The inside size of a window given by its outer size, frame included: a 4-pixel border on each
// side and a 19-pixel title bar. Qt sizes a window's inside, so the frame is taken off.
constexpr QSize ClientSizeOf(int outerWidth, int outerHeight) {
    return {outerWidth - 8, outerHeight - 27};
}

// What every dialog of the editor shares: its object name and title, its window flags, the
// 8-point font its fixed control places are laid out for, the keys every desktop dialog answers,
// and handlers that run as commands, so an error is shown through prompts and never leaves a Qt
// slot.
//
// Enter (Return or the keypad's) presses the push button that has the focus. Elsewhere it presses
// the dialog's default button when it has one (setDefault), and nothing when it has none; a
// dialog may take Enter in its own fields first. Escape rejects the dialog unless the dialog
// takes it itself. Buttons are never default ones unless a dialog says so, so the default does
// not follow the focus into a field.
class FormDialog : public QDialog {
public:
    // prompts may be null for a dialog that runs no commands of its own.
    FormDialog(Prompts* prompts, const char* objectName, const QString& title,
               Qt::WindowFlags flags, QWidget* parent);

protected:
    // Enter on the focused button, else Qt's dialog keys (the default button, Escape). Dialogs that
    // take keys of their own pass the others on to this.
    void keyPressEvent(QKeyEvent* event) override;

    // Runs one handler of the derived dialog as a command; true when it ran to its end.
    template <class Form>
    bool RunHandler(void (Form::*handler)()) {
        Form* form = static_cast<Form*>(this);
        return RunCommand(*prompts_, this, [form, handler] { (form->*handler)(); });
    }
    // The same for any work of the dialog (a handler that takes the signal's arguments).
    bool RunWork(const std::function<void()>& work) { return RunCommand(*prompts_, this, work); }

    // A push button at place, in parent (the dialog when null), neither default nor auto-default.
    QPushButton* AddButton(const char* name, const QString& caption, QRect place,
                           QWidget* parent = nullptr);
    // A label at place, in parent (the dialog when null).
    QLabel* AddLabel(const char* name, const QString& caption, QRect place,
                     QWidget* parent = nullptr);

private:
    Prompts* prompts_;
};

}  // namespace quarn
