/*
 * Gives dialogs a shared setup, Enter handling, and helpers that create named controls at fixed
 * places or arrange a dialog through layouts.
 */
#include "widgets/form_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/form_style.h"

namespace quarn {

void LayOutWithButtons(QDialog* dialog, QLayout* top, QPushButton* ok, QPushButton* cancel) {
    auto* buttons = new QHBoxLayout;
    // The stretch takes up the spare width, which pushes both buttons to the right.
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // Constructing the layout with dialog installs it there; the nested layouts then belong to it,
    // and their widgets become children of dialog.
    auto* whole = new QVBoxLayout(dialog);
    whole->addLayout(top);
    whole->addLayout(buttons);
}

FormDialog::FormDialog(Prompts* prompts, const char* objectName, const QString& title,
                       Qt::WindowFlags flags, QWidget* parent)
    : QDialog(parent), prompts_(prompts) {
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(title);
    setWindowFlags(flags);
    UseFormFont(*this);
}

void FormDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A focused button that is not a default one lets Enter through to here.
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    // The window check limits this to buttons in this dialog itself, not in another window.
    if (enter && focused && focused->window() == this && focused->isVisible()) {
        // Enter on a disabled button is still accepted without a click, so it does not fall
        // through to QDialog and press the default button.
        if (focused->isEnabled()) focused->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QPushButton* FormDialog::AddButton(const char* name, const QString& caption, QRect place,
                                   QWidget* parent) {
    auto* button = new QPushButton(caption, parent ? parent : this);
    button->setObjectName(QString::fromLatin1(name));
    // Qt turns autoDefault on for push buttons inside a QDialog, so it has to be switched off
    // explicitly.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(place);
    return button;
}

QLabel* FormDialog::AddLabel(const char* name, const QString& caption, QRect place,
                             QWidget* parent) {
    auto* label = new QLabel(caption, parent ? parent : this);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    return label;
}

}  // namespace quarn
