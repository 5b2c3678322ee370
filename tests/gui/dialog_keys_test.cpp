// Enter and Escape in every dialog, as real key events to the control with the focus: Enter
// presses the focused button; in a field it does what that dialog says (OK in the Resize fields,
// nothing elsewhere); Escape cancels. The question and message boxes alike.

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <ostream>

#include "modal_answerer.h"
#include "picture_dialogs.h"
#include "widgets/qt_prompts.h"

using namespace quarn;

namespace {

enum class Outcome { Accepted, Rejected, StaysOpen };

struct DialogKeyCase {
    const char* dialog;
    const char* item;     // the menu item's object name
    const char* focused;  // the object name of the control that has the focus
    Qt::Key key;
    Outcome outcome;
};
void PrintTo(const DialogKeyCase& c, std::ostream* os) {
    *os << c.dialog << ", " << c.focused << ", key " << static_cast<int>(c.key);
}

class DialogKeysTest : public MainWindowTest,
                       public ::testing::WithParamInterface<DialogKeyCase> {};

// Each case on a window of its own, with a saved picture open so that every item is enabled.
TEST_P(DialogKeysTest, TheKeyOnTheFocusedControlLeavesTheDialogAsADesktopDialogDoes) {
    const DialogKeyCase& c = GetParam();
    InstallGreyPalette();
    LoadThroughMenu(WriteRawFile("open.kiv", 64000));
    QDialog* shown = nullptr;
    bool stayedOpen = false;
    RunWithDialog(ActionOf(*window, c.item), [&](QWidget* modal) {
        shown = qobject_cast<QDialog*>(modal);
        ASSERT_NE(shown, nullptr);
        auto* control = shown->findChild<QWidget*>(QString::fromLatin1(c.focused));
        ASSERT_NE(control, nullptr) << c.focused;
        control->setFocus(Qt::TabFocusReason);
        QWidget* focused = shown->focusWidget();
        ASSERT_NE(focused, nullptr);
        // An editable list gives the focus to its own text field.
        EXPECT_TRUE(focused == control || control->isAncestorOf(focused));
        QTest::keyClick(focused, c.key,
                        c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        stayedOpen = shown->isVisible();
        if (stayedOpen) shown->reject();
    });
    ASSERT_NE(shown, nullptr);
    switch (c.outcome) {
        case Outcome::Accepted:
            EXPECT_FALSE(stayedOpen);
            EXPECT_EQ(shown->result(), QDialog::Accepted);
            break;
        case Outcome::Rejected:
            EXPECT_FALSE(stayedOpen);
            EXPECT_EQ(shown->result(), QDialog::Rejected);
            break;
        case Outcome::StaysOpen:
            EXPECT_TRUE(stayedOpen);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryDialog, DialogKeysTest,
    ::testing::Values(
        DialogKeyCase{"New Image", "Newimage1", "OkButton", Qt::Key_Return, Outcome::Accepted},
        DialogKeyCase{"New Image", "Newimage1", "OkButton", Qt::Key_Enter, Outcome::Accepted},
        DialogKeyCase{"New Image", "Newimage1", "CancelButton", Qt::Key_Return, Outcome::Rejected},
        DialogKeyCase{"New Image", "Newimage1", "NewPal", Qt::Key_Return, Outcome::StaysOpen},
        DialogKeyCase{"New Image", "Newimage1", "OkButton", Qt::Key_Escape, Outcome::Rejected},
        DialogKeyCase{"Resize", "Resize1", "Button1", Qt::Key_Return, Outcome::Accepted},
        DialogKeyCase{"Resize", "Resize1", "Button2", Qt::Key_Return, Outcome::Rejected},
        DialogKeyCase{"Resize", "Resize1", "Button2", Qt::Key_Enter, Outcome::Rejected},
        DialogKeyCase{"Resize", "Resize1", "Edit1", Qt::Key_Return, Outcome::Accepted},
        DialogKeyCase{"Resize", "Resize1", "Button1", Qt::Key_Escape, Outcome::Rejected},
        DialogKeyCase{"New Depth", "ChangeDepth", "Button1", Qt::Key_Return, Outcome::Accepted},
        DialogKeyCase{"New Depth", "ChangeDepth", "Cancel", Qt::Key_Return, Outcome::Rejected},
        DialogKeyCase{"New Depth", "ChangeDepth", "ComboBox1", Qt::Key_Return, Outcome::StaysOpen},
        DialogKeyCase{"New Depth", "ChangeDepth", "Button1", Qt::Key_Escape, Outcome::Rejected},
        DialogKeyCase{"Histogram", "Histogram1", "OK", Qt::Key_Return, Outcome::Accepted},
        DialogKeyCase{"Histogram", "Histogram1", "OK", Qt::Key_Escape, Outcome::Rejected},
        DialogKeyCase{"About", "about1", "OKButton", Qt::Key_Return, Outcome::Accepted},
        DialogKeyCase{"About", "about1", "OKButton", Qt::Key_Escape, Outcome::Rejected}));

// The question's three buttons and the message's one: Enter presses whichever has the focus, and
// Escape is Cancel.
TEST(QuestionKeys, EnterPressesTheFocusedButtonAndEscapeCancels) {
    struct Case {
        QMessageBox::StandardButton focused;
        Qt::Key key;
        Prompts::Answer expected;
    };
    const Case cases[] = {{QMessageBox::Yes, Qt::Key_Return, Prompts::Answer::Yes},
                          {QMessageBox::No, Qt::Key_Return, Prompts::Answer::No},
                          {QMessageBox::No, Qt::Key_Enter, Prompts::Answer::No},
                          {QMessageBox::Cancel, Qt::Key_Return, Prompts::Answer::Cancel},
                          {QMessageBox::Yes, Qt::Key_Escape, Prompts::Answer::Cancel}};
    QtPrompts prompts;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        SCOPED_TRACE(static_cast<int>(c.focused));
        ModalAnswerer answer([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            box->button(c.focused)->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(box->focusWidget(), box->button(c.focused));
            QTest::keyClick(box->focusWidget(), c.key,
                            c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            if (box->isVisible()) {
                ADD_FAILURE() << "the box stayed open";
                box->button(QMessageBox::Cancel)->click();
            }
        });
        EXPECT_EQ(prompts.question(nullptr, QStringLiteral("Save the picture?"),
                                   QStringLiteral("Question")),
                  c.expected);
    }

    ModalAnswerer answer([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Ok)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box->focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(box->isVisible());
        if (box->isVisible()) box->close();
    });
    prompts.message(nullptr, QStringLiteral("Done."));
}

// Qt sizes a message box to its text; the caption in the title bar needs room too: a question's
// own caption, and a message's, the application's name, over a short text.
TEST(QuestionKeys, MessageBoxesAreWideEnoughForTheirCaption) {
    const QString longCaption =
        QStringLiteral("A caption a good deal longer than the text under it");
    ASSERT_FALSE(QCoreApplication::applicationName().isEmpty());
    QtPrompts prompts;
    for (bool question : {true, false}) {
        SCOPED_TRACE(question);
        const QString caption = question ? longCaption : QCoreApplication::applicationName();
        ModalAnswerer answer([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            ASSERT_EQ(box->windowTitle(), caption);
            QFont bold = box->font();
            bold.setBold(true);
            const int captionWidth = QFontMetrics(bold).horizontalAdvance(caption);
            // The caption and the title bar's own buttons beside it.
            EXPECT_GE(box->width(), captionWidth + 100) << "box " << box->width();
            box->reject();
        });
        if (question)
            prompts.question(nullptr, QStringLiteral("Go?"), caption);
        else
            prompts.message(nullptr, QStringLiteral("Done."));
    }
}

}  // namespace
