#pragma once

#include <optional>

#include "widgets/form_dialog.h"
#include "widgets/prompts.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace quarn {

// The "New Depth" dialog (object name Form1): the number of bits per colour channel, 1 to 8, for
// the Change depth command, returned by Ask (nothing while no depth has ever been chosen).
//
// Created once and kept for the whole run; the list and NewDepth keep their values between uses.
// Each showing (every exec(), not a regain of focus) runs FormActivate, which remembers NewDepth
// in SavedDepth and sets NewDepth from the list again. "OK" and the close box leave NewDepth as
// the list set it; "Cancel" (and Escape) puts back SavedDepth. The command applies whatever depth
// the dialog holds when it closes, so a cancelled use applies the previous depth again.
//
// Controls sit at fixed places in pixels (no layouts). Focus starts on "OK".
class DepthDialog : public FormDialog {
    Q_OBJECT

public:
    DepthDialog(Prompts& prompts, QWidget* parent = nullptr);

    // Shows the dialog modally; the depth it holds afterwards, nothing when none was ever chosen.
    std::optional<int> Ask();

    // Handlers, named after the component and the event.
    void FormActivate();
    void ComboBox1Change();
    void Button1Click();
    void CancelClick();

    Prompts& prompts;
    // The depth chosen, 1 to 8; 0 while none has been chosen.
    int NewDepth = 0;
    // NewDepth as it was when the dialog was last shown; 0 at start.
    int SavedDepth = 0;

    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Cancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
};

}  // namespace quarn
