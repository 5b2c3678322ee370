#pragma once

// Answers for the picture operations' windows, driven on their real controls while the command
// that showed them waits in exec().

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

#include "main_window_fixture.h"
#include "modal_answerer.h"

namespace quarn {

// The indices of an Indexed8 bitmap, rows from the top.
inline std::vector<std::uint8_t> IndicesOf(const Bitmap& bitmap) {
    std::vector<std::uint8_t> indices;
    if (!bitmap.isIndexed()) return indices;
    for (int y = 0; y < bitmap.height(); ++y)
        indices.insert(indices.end(), bitmap.indexRow(y), bitmap.indexRow(y) + bitmap.width());
    return indices;
}

// The Resize picture dialog's two fields, and how it is left.
struct ResizeAnswer {
    QString width;
    QString height;
    enum class Leave { Ok, Cancel, EnterInWidth, EnterInHeight, Escape } leave = Leave::Ok;
};

// Types the answer into the real fields (replacing their text) and leaves the dialog that way.
inline void AnswerResize(QWidget* dialog, const ResizeAnswer& answer) {
    auto* width = dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"));
    auto* height = dialog->findChild<QLineEdit*>(QStringLiteral("Edit2"));
    ASSERT_NE(width, nullptr);
    ASSERT_NE(height, nullptr);
    for (auto [field, text] : {std::pair{width, answer.width}, std::pair{height, answer.height}}) {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    using Leave = ResizeAnswer::Leave;
    switch (answer.leave) {
        case Leave::Ok:
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Button1")),
                              Qt::LeftButton);
            break;
        case Leave::Cancel:
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Button2")),
                              Qt::LeftButton);
            break;
        case Leave::EnterInWidth:
            QTest::keyClick(width, Qt::Key_Return);
            break;
        case Leave::EnterInHeight:
            QTest::keyClick(height, Qt::Key_Enter, Qt::ShiftModifier);
            break;
        case Leave::Escape:
            QTest::keyClick(dialog, Qt::Key_Escape);
            break;
    }
}

// Runs a Picture menu item whose dialog is answered by act; the test fails if no dialog appears
// or act leaves it open.
inline void RunWithDialog(QAction* item, std::function<void(QWidget*)> act) {
    ModalAnswerer answerer([act](QWidget* dialog) {
        act(dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            dialog->close();
        }
    });
    item->trigger();
}

inline void RunResize(QAction* item, const ResizeAnswer& answer) {
    RunWithDialog(item, [answer](QWidget* dialog) { AnswerResize(dialog, answer); });
}

// The New Depth dialog: the item chosen in the real list ("" chooses nothing) and the button.
inline void RunDepth(QAction* item, const QString& choice, const char* button) {
    RunWithDialog(item, [choice, button](QWidget* dialog) {
        auto* list = dialog->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        ASSERT_NE(list, nullptr);
        if (!choice.isEmpty()) {
            const int index = list->findText(choice);
            ASSERT_GE(index, 0) << choice.toStdString();
            list->setCurrentIndex(index);  // as a choice from the drop-down list
        }
        auto* pressed = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(pressed, nullptr) << button;
        QTest::mouseClick(pressed, Qt::LeftButton);
    });
}

// Fails the test, and closes it, if any modal window comes up while it lives.
class NoModalWindow {
public:
    NoModalWindow() {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a window was shown: " << modal->objectName().toStdString();
                modal->close();
            }
        });
        timer_.start(20);
    }

private:
    QTimer timer_;
};

}  // namespace quarn
