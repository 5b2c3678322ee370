// The prompts seam: the filter conversion, the command wrapper, and the real Qt prompts driven
// through their own widgets.

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <stdexcept>

#include "core/errors.h"
#include "modal_answerer.h"
#include "scripted_prompts.h"
#include "support/temp_dir.h"
#include "widgets/command.h"
#include "widgets/qt_prompts.h"
#include "widgets/std_text.h"

using namespace quarn;

// Each case feeds one '|'-separated list of description and pattern pairs and compares the whole
// result, order included. A pair's ';' separators become spaces inside parentheses: "JPEG
// Images|*.jpg;*.jpeg" gives "JPEG Images (*.jpg *.jpeg)". The order matters because the dialogs
// below look up a remembered filter by its place in this list.
TEST(QtNameFilters, EachDescriptionAndPatternPairBecomesOneQtFilter) {
    struct Case {
        QString filter;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"Quarn1 Images (*.kiv, *.raw)|*.kiv;*.raw|BMP Images|*.bmp|JPEG Images|*.jpg;*.jpeg|"
         "GIF Images|*.gif|PNG Images|*.png|PCX Images|*.pcx",
         {"Quarn1 Images (*.kiv *.raw)", "BMP Images (*.bmp)", "JPEG Images (*.jpg *.jpeg)",
          "GIF Images (*.gif)", "PNG Images (*.png)", "PCX Images (*.pcx)"}},
        // The save filter's trailing '|' adds nothing; a description's own patterns are not
        // shown a second time, with or without a space before them.
        {"Bitmaps (*.bmp)|*.bmp|Gif Images(*.gif)|*.gif|",
         {"Bitmaps (*.bmp)", "Gif Images (*.gif)"}},
        {"Quarn1 Palette (*.pal)|*.pal", {"Quarn1 Palette (*.pal)"}},
        // Parentheses that hold no pattern are part of the description.
        {"Pictures (old)|*.kiv", {"Pictures (old) (*.kiv)"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtNameFilters(c.filter), c.expected) << c.filter.toStdString();
}

// RunCommand returns true only when the command runs to its end. An EditorError, another standard
// exception and a thrown value of no exception type must each lead to one message and a false
// result.
TEST(RunCommand, ShowsTheMessageOfWhateverEndsTheCommand) {
    ScriptedPrompts prompts;
    int reached = 0;
    EXPECT_TRUE(RunCommand(prompts, nullptr, [&] { reached = 1; }));
    EXPECT_EQ(reached, 1);

    // The expectation is set first because the message is shown inside RunCommand, before it
    // returns.
    prompts.expectMessage("Nothing was saved.");
    EXPECT_FALSE(RunCommand(prompts, nullptr, [&] {
        reached = 2;
        throw EditorError("Nothing was saved.");
        reached = 3;
    }));
    EXPECT_EQ(reached, 2);  // ended where it stood

    prompts.expectMessage("bad thing");
    EXPECT_FALSE(RunCommand(prompts, nullptr, [] { throw std::runtime_error("bad thing"); }));

    // A thrown int carries no text to compare, so the test asks only that some message is shown.
    prompts.expectAnyMessage();
    EXPECT_FALSE(RunCommand(prompts, nullptr, [] { throw 42; }));
    prompts.verifyAllUsed();
}

// Here message() itself throws, so a second exception arises while the first is being reported.
// RunCommand has to catch that one too and still return false; if it escaped, it would end this
// test as an uncaught exception.
TEST(RunCommand, AFailureWhileShowingTheMessageStaysInside) {
    struct ThrowingPrompts : ScriptedPrompts {
        void message(QWidget*, const QString&) override { throw std::bad_alloc(); }
    } prompts;
    EXPECT_FALSE(RunCommand(prompts, nullptr, [] { throw EditorError("x"); }));
}

namespace {

// One way of ending the question box and the answer it must give. Escape is expected to mean
// Cancel, not No, so dismissing the box never counts as agreeing to go on without saving.
struct QuestionCase {
    QMessageBox::StandardButton click;  // NoButton: press Escape instead
    Prompts::Answer expected;
};

}  // namespace

TEST(QtPrompts, QuestionHasYesNoAndCancelAndNoIcon) {
    const std::vector<QuestionCase> cases{{QMessageBox::Yes, Prompts::Answer::Yes},
                                          {QMessageBox::No, Prompts::Answer::No},
                                          {QMessageBox::Cancel, Prompts::Answer::Cancel},
                                          {QMessageBox::NoButton, Prompts::Answer::Cancel}};
    QtPrompts prompts;
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(ToString(c.expected));
        // The answerer is created before the question is asked, because question() returns only
        // once its box is closed; the lambda acts on the box in the meantime.
        ModalAnswerer answer([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            // A failed ASSERT leaves only this lambda, not the test, but it keeps the lines below
            // from using a null box.
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "Are you sure?");
            EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
            EXPECT_EQ(box->standardButtons(),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            // One line each, none indented by the space the editor's texts keep after a break.
            EXPECT_EQ(box->text(),
                      "Your image will be lost!\nDo you want to save it first?\n"
                      "No: go on without saving. Cancel: go back to the picture.");
            // NoButton has to take the Escape path: button() returns null for a button the box
            // does not have.
            if (c.click == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(c.click)->click();
        });
        // The first '\r' is followed by a space and the second is not, so both forms of break are
        // covered. Each must arrive as a single '\n' with no space after it.
        EXPECT_EQ(prompts.question(nullptr,
                                   "Your image will be lost!\r Do you want to save it first?\r"
                                   "No: go on without saving. Cancel: go back to the picture.",
                                   "Are you sure?"),
                  c.expected);
    }
}

// The caller passes only the text, so the title checked here comes from QtPrompts itself.
TEST(QtPrompts, MessageHasOnlyAnOkButtonUnderTheApplicationTitle) {
    QtPrompts prompts;
    ModalAnswerer answer([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        EXPECT_EQ(box->windowTitle(), "Quarn KIV Editor");
        EXPECT_EQ(box->text(), "Invalid file size.");
        box->button(QMessageBox::Ok)->click();
    });
    prompts.message(nullptr, "Invalid file size.");
}

// Two dialogs share one state: the first is cancelled, the second accepted. FilterIndex counts
// from 1 while the list counts from 0, so the remembered 2 selects filters[1], and choosing
// filters[2] stores 3.
TEST(QtPrompts, OpenDialogStartsFromTheRememberedChoiceAndStoresTheNewOne) {
    TempDir dir;
    const QString chosen = ToQString(dir.write("chosen.gif", {1}));
    const QString filter =
        "Quarn1 Images (*.kiv, *.raw)|*.kiv;*.raw|BMP Images|*.bmp|"
        "GIF Images|*.gif";
    const QStringList filters = QtNameFilters(filter);
    QtPrompts prompts;
    FileDialogState state{2, ToQString(dir.write("before.bmp", {1})), {}};

    {
        // The enclosing block ends this answerer before the next one is made, so each dialog meets
        // only its own.
        ModalAnswerer answer([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(dialog->nameFilters(), filters);
            EXPECT_EQ(dialog->selectedNameFilter(), filters[1]);
            EXPECT_EQ(dialog->selectedFiles(), QStringList{state.FileName});
            dialog->reject();
        });
        EXPECT_FALSE(prompts.openFile(nullptr, filter, state));
    }
    EXPECT_EQ(state.FilterIndex, 2);  // a cancelled dialog changes nothing

    {
        ModalAnswerer answer([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->selectNameFilter(filters[2]);
            // As a user types the name into the dialog.
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            // A widget has the focus only while its window is the active one, so the dialog is
            // activated before the name field asks for it.
            QApplication::setActiveWindow(dialog);
            name->setFocus();
            // The focus may arrive only once events are processed, hence the bounded wait instead
            // of an immediate check.
            ASSERT_TRUE(QTest::qWaitFor([name] { return name->hasFocus(); }));
            name->setText(chosen);
            // QFileDialog declares accept() protected; as a slot it can still be invoked by name.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        EXPECT_TRUE(prompts.openFile(nullptr, filter, state));
    }
    EXPECT_EQ(state.FilterIndex, 3);
    EXPECT_EQ(state.FileName, chosen);
    // Folder started empty, so this value can only come from the accepted file.
    EXPECT_EQ(state.Folder, QFileInfo(chosen).absolutePath());
}

// Index 5 is remembered for a list of one filter, as can happen when the state outlives a longer
// list. The dialog must still open, and accepting it stores 1, an index that is valid again.
TEST(QtPrompts, SaveDialogFallsBackToTheFirstFilterWhenTheRememberedIndexIsTooLarge) {
    TempDir dir;
    const QString filter = "Quarn1 Palette (*.pal)|*.pal";
    QtPrompts prompts;
    FileDialogState state{5, {}, {}};
    ModalAnswerer answer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        // Typed into the name field, as a user does: selectFile would move the dialog to the
        // file's folder first, and on a busy machine the folder's listing could arrive after the
        // accept and leave the dialog open.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        // The full path is typed, so the result does not depend on the folder the dialog shows. No
        // such file exists yet, so no question about replacing it can hold up the accept.
        name->setText(ToQString(dir.path("new.pal")));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_TRUE(prompts.saveFile(nullptr, filter, state));
    EXPECT_EQ(state.FilterIndex, 1);
    EXPECT_EQ(state.FileName, ToQString(dir.path("new.pal")));
}

// With no file chosen yet, the dialog starts in the folder remembered from the last run.
TEST(QtPrompts, ADialogWithNoFileChosenStartsInTheRememberedFolder) {
    TempDir dir;
    // The folder is really created, since a dialog cannot list one that does not exist.
    ASSERT_TRUE(QDir(ToQString(dir.root())).mkpath("sprites"));
    const QString folder = QFileInfo(ToQString(dir.path("sprites"))).absoluteFilePath();
    QtPrompts prompts;
    // FileName is left empty so that Folder alone decides where the dialog starts.
    FileDialogState state{1, {}, folder};
    ModalAnswerer answer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->directory().absolutePath(), folder);
        dialog->reject();
    });
    EXPECT_FALSE(prompts.openFile(nullptr, "Quarn1 Palette|*.pal", state));
    // Cancelling keeps the remembered folder for the next dialog.
    EXPECT_EQ(state.Folder, folder);
}
