#include "dialogs/resize_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "core/picture_limits.h"
#include "core/str_to_int.h"
#include "widgets/form_style.h"
#include "widgets/label_fit.h"
#include "widgets/std_text.h"

namespace quarn {

namespace {

constexpr QSize kClientSize = ClientSizeOf(201, 177);

bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

// A title bar with no buttons in it: the dialog is left through "OK" or "Cancel".
Tfrm_Res::Tfrm_Res(Prompts& userPrompts, QWidget* parent)
    : FormDialog(&userPrompts, "frm_Res", QStringLiteral("Resize picture"),
                 Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint, parent),
      prompts(userPrompts) {
    setFixedSize(kClientSize);
    CreateControls();
}

void Tfrm_Res::CreateControls() {
    auto label = [this](const char* name, const QString& caption, QRect place) {
        return AddLabel(name, caption, place);
    };
    auto edit = [this](const char* name, QRect place) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(place);
        e->installEventFilter(this);
        return e;
    };
    // Neither button is a default one: Enter presses the focused button, and in a field "OK".
    auto button = [this](const char* name, const QString& caption, QRect place) {
        return AddButton(name, caption, place);
    };
    Button1 = button("Button1", QStringLiteral("OK"), {8, 112, 73, 25});
    Button2 = button("Button2", QStringLiteral("Cancel"), {112, 112, 73, 25});
    Label1 = label("Label1", QStringLiteral("Width:"), {8, 8, 31, 13});
    Edit1 = edit("Edit1", {56, 8, 113, 21});
    Label2 = label("Label2", QStringLiteral("Height:"), {8, 40, 34, 13});
    Edit2 = edit("Edit2", {56, 40, 113, 21});
    // The labels may grow up to their fields.
    FitLabelToText(*Label1, Edit1->x() - 1);
    FitLabelToText(*Label2, Edit2->x() - 1);
    // The fields first: the dialog is there to type a size.
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Button1);
    setTabOrder(Button1, Button2);

    connect(Button1, &QPushButton::clicked, this, [this] { RunHandler(&Tfrm_Res::Button1Click); });
    connect(Button2, &QPushButton::clicked, this, [this] { RunHandler(&Tfrm_Res::Button2Click); });
}

void Tfrm_Res::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    CentreOnScreen(*this);
    Edit1->setFocus();
    Edit1->selectAll();
}

std::optional<QSize> Tfrm_Res::Ask(QSize pictureSize) {
    if (!shownBefore_) {
        shownBefore_ = true;
        Edit1->setText(QString::number(pictureSize.width()));
        Edit2->setText(QString::number(pictureSize.height()));
    }
    chosen_.reset();
    exec();
    return chosen_;
}

void Tfrm_Res::Button1Click() {
    // A field that is not a whole number, or a size no picture may have, is reported and the
    // dialog stays open with the field at fault selected, to be typed over; spaces around the
    // number are taken off.
    const int width = FieldValue(*Edit1);
    const int height = FieldValue(*Edit2);
    if (!PictureSizeAllowed(width, height)) {
        SelectField(*Edit1);
        CheckPictureSize(width, height);
    }
    chosen_ = QSize(width, height);
    accept();
}

void Tfrm_Res::SelectField(QLineEdit& field) {
    field.setFocus();
    field.selectAll();
}

int Tfrm_Res::FieldValue(QLineEdit& field) {
    try {
        const int value = StrToInt(ToStdString(field.text()));
        if (value < 0 || value > kMaxPictureSide) CheckPictureSize(value, 0);
        return value;
    } catch (const EditorError&) {
        SelectField(field);
        throw;
    }
}

void Tfrm_Res::Button2Click() {
    chosen_.reset();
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
    // Escape is "Cancel".
    if (event->key() == Qt::Key_Escape) {
        RunHandler(&Tfrm_Res::Button2Click);
        return;
    }
    FormDialog::keyPressEvent(event);
}

}  // namespace quarn
