#include "dialogs/depth_dialog.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "document/image_document.h"
#include "operations/colour_depth.h"
#include "widgets/command.h"
#include "widgets/form_style.h"
#include "widgets/label_fit.h"

namespace quarn {

namespace {

// The window is 262 x 122 with its frame; Qt sizes the inside, so the frame (4 pixels on each
// side and a 19-pixel title bar) is taken off.
constexpr int kClientWidth = 262 - 8;
constexpr int kClientHeight = 122 - 27;
// Where the window is shown, on the screen.
constexpr QPoint kScreenPlace{192, 110};

}  // namespace

TForm1::TForm1(ImageDocument& document, Prompts& userPrompts, QWidget* parent)
    : QDialog(parent), doc(document), prompts(userPrompts) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("New Depth"));
    // An ordinary resizable window with the usual title-bar buttons.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(kClientWidth, kClientHeight);
    move(kScreenPlace);
    UseFormFont(*this);
    CreateControls();
}

void TForm1::CreateControls() {
    // Created in tab order: "OK", the list, "Cancel".
    auto button = [this](const char* name, const QString& caption, QRect place) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Neither button is a default one: Enter presses nothing.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setGeometry(place);
        return b;
    };
    Button1 = button("Button1", QStringLiteral("OK"), {8, 56, 89, 25});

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

    Cancel = button("Cancel", QStringLiteral("Cancel"), {160, 56, 89, 25});

    Label1 = new QLabel(QStringLiteral("New depth:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(48, 16, 55, 13);
    FitLabelToText(*Label1, ComboBox1->x() - 1);  // it may grow up to the list

    setTabOrder(Button1, ComboBox1);
    setTabOrder(ComboBox1, Cancel);

    // A choice from the list and typed text both go through the handler.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            [this] { RunHandler(&TForm1::ComboBox1Change); });
    connect(ComboBox1, &QComboBox::editTextChanged, this,
            [this] { RunHandler(&TForm1::ComboBox1Change); });
    connect(Button1, &QPushButton::clicked, this, [this] { RunHandler(&TForm1::Button1Click); });
    connect(Cancel, &QPushButton::clicked, this, [this] { RunHandler(&TForm1::CancelClick); });
}

void TForm1::RunHandler(void (TForm1::*handler)()) {
    RunCommand(prompts, this, [this, handler] { (this->*handler)(); });
}

void TForm1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A restore from the task bar is not a new use of the dialog.
    if (event->spontaneous()) return;
    Button1->setFocus();
    RunHandler(&TForm1::FormActivate);
}

void TForm1::FormActivate() {
    SavedDepth = doc.NewDepth;
    ComboBox1Change();
}

void TForm1::ComboBox1Change() {
    // The item the box shows; text typed into it that names no item selects none.
    const int index = ComboBox1->findText(ComboBox1->currentText());
    if (index < 0 || index > kMaxDepth - kMinDepth) return;
    doc.NewDepth = index + kMinDepth;
}

void TForm1::Button1Click() {
    accept();
}

void TForm1::CancelClick() {
    doc.NewDepth = SavedDepth;
    reject();
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    // Qt's dialogs close on Escape; here Escape is "Cancel", not the close box's "keep the choice".
    if (event->key() == Qt::Key_Escape) {
        RunHandler(&TForm1::CancelClick);
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace quarn
