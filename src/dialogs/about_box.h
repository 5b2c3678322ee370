#pragma once

#include <QPixmap>

#include "widgets/form_dialog.h"

class QFrame;
class QLabel;
class QPushButton;

namespace quarn {

// The About box (AboutBox): the program's name, its version and a few credit lines. The About
// command sets the version and credit texts (SetTexts) and shows the box modally; "CLOSE" is the
// default button, so Enter closes it.
//
// Created once and kept for the whole run. Controls sit at fixed places in pixels (no layouts);
// the labels are children of Panel1.
class TAboutBox : public FormDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // The texts the About command sets at every run; the same every time.
    void SetTexts();

    // The program's 32 x 32 icon of the 16 classic colours (and clear), drawn here.
    static QPixmap ProgramPicture();

    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Comments = nullptr;
    QLabel* Comments2 = nullptr;
    QLabel* Comments3 = nullptr;
    QLabel* Comments4 = nullptr;
    QLabel* BottomLine = nullptr;
    QPushButton* OKButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
};

}  // namespace quarn
