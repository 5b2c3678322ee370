#include "dialogs/resize_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "core/str_to_int.h"
#include "document/image_document.h"
#include "widgets/command.h"
#include "widgets/form_style.h"
#include "widgets/label_fit.h"

namespace quarn {

namespace {

// The dialog is 201 x 177 with its frame; Qt sizes the inside, so the frame (4 pixels on each
// side and a 19-pixel title bar) is taken off.
constexpr int kClientWidth = 201 - 8;
constexpr int kClientHeight = 177 - 27;

bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

Tfrm_Res::Tfrm_Res(ImageDocument& document, Prompts& userPrompts, QWidget* parent)
    : QDialog(parent), doc(document), prompts(userPrompts) {
    setObjectName(QStringLiteral("frm_Res"));
    setWindowTitle(QStringLiteral("Resize picture"));
    // A title bar with no buttons in it: the dialog is left through "OK" or "Cancel".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(kClientWidth, kClientHeight);
    UseFormFont(*this);
    CreateControls();
}

void Tfrm_Res::CreateControls() {
    auto label = [this](const char* name, const QString& caption, QRect place) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(place);
        return l;
    };
    auto edit = [this](const char* name, QRect place) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(place);
        e->installEventFilter(this);
        return e;
    };
    // Neither button is a default one: Enter on a button presses nothing.
    auto button = [this](const char* name, const QString& caption, QRect place) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setGeometry(place);
        return b;
    };
    // Created in tab order: "OK", "Cancel", then the two fields.
    Button1 = button("Button1", QStringLiteral("OK"), {8, 112, 73, 25});
    Button2 = button("Button2", QStringLiteral("Cancel"), {112, 112, 73, 25});
    Label1 = label("Label1", QStringLiteral("Width:"), {8, 8, 31, 13});
    Edit1 = edit("Edit1", {56, 8, 113, 21});
    Label2 = label("Label2", QStringLiteral("Height:"), {8, 40, 34, 13});
    Edit2 = edit("Edit2", {56, 40, 113, 21});
    // The labels may grow up to their fields.
    FitLabelToText(*Label1, Edit1->x() - 1);
    FitLabelToText(*Label2, Edit2->x() - 1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Edit1);
    setTabOrder(Edit1, Edit2);

    connect(Button1, &QPushButton::clicked, this, [this] { RunHandler(&Tfrm_Res::Button1Click); });
    connect(Button2, &QPushButton::clicked, this, [this] { RunHandler(&Tfrm_Res::Button2Click); });
}

void Tfrm_Res::RunHandler(void (Tfrm_Res::*handler)()) {
    RunCommand(prompts, this, [this, handler] { (this->*handler)(); });
}

void Tfrm_Res::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    CentreOnScreen(*this);
    Button1->setFocus();
}

void Tfrm_Res::Button1Click() {
    // The width is set before the height is read: a bad height leaves a new width standing, but
    // the dialog can then only be left through "OK" or "Cancel", which both set the pair afresh.
    doc.ResizeWidth = StrToInt(Edit1->text());
    doc.ResizeHeight = StrToInt(Edit2->text());
    accept();
}

void Tfrm_Res::Button2Click() {
    doc.ResizeWidth = 0;
    doc.ResizeHeight = 0;
    reject();
}

bool Tfrm_Res::Edit1KeyDown(int key, Qt::KeyboardModifiers) {
    if (!IsEnter(key)) return false;
    RunHandler(&Tfrm_Res::Button1Click);
    return true;
}

bool Tfrm_Res::Edit2KeyDown(int key, Qt::KeyboardModifiers shift) {
    return Edit1KeyDown(key, shift);
}

bool Tfrm_Res::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == Edit1 || watched == Edit2)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool taken = watched == Edit1 ? Edit1KeyDown(key->key(), key->modifiers())
                                            : Edit2KeyDown(key->key(), key->modifiers());
        if (taken) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_Res::keyPressEvent(QKeyEvent* event) {
    // Qt's dialogs close on Escape without a word; here it is "Cancel", so the commands never see
    // the previous use's size again.
    if (event->key() == Qt::Key_Escape) {
        RunHandler(&Tfrm_Res::Button2Click);
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace quarn
