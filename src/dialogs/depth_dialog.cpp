#include "dialogs/depth_dialog.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "operations/colour_depth.h"
#include "widgets/form_style.h"
#include "widgets/label_fit.h"

namespace quarn {

namespace {

constexpr QSize kClientSize = ClientSizeOf(262, 122);
// Where the window is shown, on the screen.
constexpr QPoint kScreenPlace{192, 110};

}  // namespace

// An ordinary resizable window with the usual title-bar buttons.
DepthDialog::DepthDialog(Prompts& userPrompts, QWidget* parent)
    : FormDialog(&userPrompts, "Form1", QStringLiteral("New Depth"),
                 Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                     Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint,
                 parent),
      prompts(userPrompts) {
    resize(kClientSize);
    move(kScreenPlace);
    CreateControls();
}

void DepthDialog::CreateControls() {
    // Created in tab order: "OK", the list, "Cancel".
    // Neither button is a default one: Enter presses the focused button, and nothing in the list.
    Button1 = AddButton("Button1", QStringLiteral("OK"), {8, 56, 89, 25});

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // Typed text is never added to the list, and is not completed into an item.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setCompleter(nullptr);
    for (int depth = kMinDepth; depth <= kMaxDepth; ++depth)
        ComboBox1->addItem(QString::number(depth));
    // No item selected and no text at start.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setGeometry(112, 16, 137, ComboBox1->sizeHint().height());

    Cancel = AddButton("Cancel", QStringLiteral("Cancel"), {160, 56, 89, 25});

    Label1 = AddLabel("Label1", QStringLiteral("New depth:"), {48, 16, 55, 13});
    FitLabelToText(*Label1, ComboBox1->x() - 1);  // it may grow up to the list

    setTabOrder(Button1, ComboBox1);
    setTabOrder(ComboBox1, Cancel);

    // A choice from the list and typed text both go through the handler.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            [this] { RunHandler(&DepthDialog::ComboBox1Change); });
    connect(ComboBox1, &QComboBox::editTextChanged, this,
            [this] { RunHandler(&DepthDialog::ComboBox1Change); });
    connect(Button1, &QPushButton::clicked, this,
            [this] { RunHandler(&DepthDialog::Button1Click); });
    connect(Cancel, &QPushButton::clicked, this, [this] { RunHandler(&DepthDialog::CancelClick); });
}

void DepthDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A restore from the task bar is not a new use of the dialog.
    if (event->spontaneous()) return;
    Button1->setFocus();
    RunHandler(&DepthDialog::FormActivate);
}

void DepthDialog::FormActivate() {
    SavedDepth = NewDepth;
    ComboBox1Change();
}

void DepthDialog::ComboBox1Change() {
    // The item the box shows; text typed into it that names no item selects none.
    const int index = ComboBox1->findText(ComboBox1->currentText());
    if (index < 0 || index > kMaxDepth - kMinDepth) return;
    NewDepth = index + kMinDepth;
}

std::optional<int> DepthDialog::Ask() {
    exec();
    if (NewDepth == 0) return std::nullopt;
    return NewDepth;
}

void DepthDialog::Button1Click() {
    accept();
}

void DepthDialog::CancelClick() {
    NewDepth = SavedDepth;
    reject();
}

void DepthDialog::keyPressEvent(QKeyEvent* event) {
    // Qt's dialogs close on Escape; here Escape is "Cancel", not the close box's "keep the choice".
    if (event->key() == Qt::Key_Escape) {
        RunHandler(&DepthDialog::CancelClick);
        return;
    }
    FormDialog::keyPressEvent(event);
}

}  // namespace quarn
