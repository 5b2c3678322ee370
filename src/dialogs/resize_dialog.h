#pragma once

#include <QSize>
#include <optional>

#include "widgets/form_dialog.h"
#include "widgets/prompts.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarn {

// The "Resize picture" dialog (frm_Res): asks for the new width and height of the picture and
// returns them to the Resize commands (Ask). "OK" gives both from the fields, "Cancel" gives
// nothing; a size of 0 x 0 from "OK" is the commands' business (it changes nothing).
//
// Created once and kept for the whole run. Its first showing offers the picture's size; from then
// on the fields keep the text last typed into them from one use to the next. Enter in either field
// acts as "OK", Enter on a button presses it; Escape acts as "Cancel", so the dialog is never left
// with the previous use's values standing. A field that is not a whole number (white space around
// it is allowed), or a size past the picture bound, is reported through prompts and the dialog
// stays open with that field selected.
//
// Controls sit at fixed places in pixels (no layouts). Focus starts in the width field, its text
// selected; Tab goes on to the height, "OK" and "Cancel".
class Tfrm_Res : public FormDialog {
    Q_OBJECT

public:
    Tfrm_Res(Prompts& prompts, QWidget* parent = nullptr);

    // Shows the dialog modally; the size typed when it was left through "OK", nothing when it was
    // cancelled. pictureSize fills the fields at the first showing only.
    std::optional<QSize> Ask(QSize pictureSize);

    // Handlers, named after the component and the event.
    void Button1Click();
    void Button2Click();
    // Enter (Return or the keypad's Enter) runs Button1Click whatever the modifiers; true when the
    // key was taken.
    bool Edit1KeyDown(int key, Qt::KeyboardModifiers shift);
    bool Edit2KeyDown(int key, Qt::KeyboardModifiers shift);

    Prompts& prompts;

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    // The field's whole number within the picture bound; otherwise the field is selected and the
    // refusal thrown.
    int FieldValue(QLineEdit& field);
    void SelectField(QLineEdit& field);

    std::optional<QSize> chosen_;  // set by "OK", cleared at each showing
    bool shownBefore_ = false;
};

}  // namespace quarn
