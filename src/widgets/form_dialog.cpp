#include "widgets/form_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "widgets/form_style.h"

namespace quarn {

FormDialog::FormDialog(Prompts* prompts, const char* objectName, const QString& title,
                       Qt::WindowFlags flags, QWidget* parent)
    : QDialog(parent), prompts_(prompts) {
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(title);
    setWindowFlags(flags);
    UseFormFont(*this);
}

QPushButton* FormDialog::AddButton(const char* name, const QString& caption, QRect place,
                                   QWidget* parent) {
    auto* button = new QPushButton(caption, parent ? parent : this);
    button->setObjectName(QString::fromLatin1(name));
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
