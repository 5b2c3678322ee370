#pragma once

#include <QDialog>

#include "widgets/prompts.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace quarn {

class ImageDocument;

// The "New Depth" dialog (Form1): the number of bits per colour channel, 1 to 8, for the Change
// depth command, handed over in the document's NewDepth (0: none chosen yet).
//
// Created once and kept for the whole run; the list keeps its selection between uses. Each
// showing (every exec(), not a regain of focus) runs FormActivate, which remembers NewDepth in
// SavedDepth and sets NewDepth from the list again. "OK" and the close box leave NewDepth as the
// list set it; "Cancel" (and Escape) puts back SavedDepth.
//
// Controls sit at fixed places in pixels (no layouts). Focus starts on "OK".
class TForm1 : public QDialog {
    Q_OBJECT

public:
    TForm1(ImageDocument& doc, Prompts& prompts, QWidget* parent = nullptr);

    // Handlers, named after the component and the event.
    void FormActivate();
    void ComboBox1Change();
    void Button1Click();
    void CancelClick();

    ImageDocument& doc;
    Prompts& prompts;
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
    void RunHandler(void (TForm1::*handler)());
};

}  // namespace quarn
