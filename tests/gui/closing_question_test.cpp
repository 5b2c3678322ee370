// The question asked when the main window closes with a picture that may be lost.

#include <QDir>
#include <QFileInfo>
#include <ostream>

#include "main_window_fixture.h"

using namespace quarn;

using Answer = Prompts::Answer;

TEST_F(MainWindowTest, ClosesWithoutAQuestionAtStart) {
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, ExitClosesWithoutAQuestionAfterALoadWithNoEdit) {
    LoadThroughMenu(WriteRawFile("good.kiv", 64000));
    window->Exit1->trigger();
    EXPECT_FALSE(window->isVisible());
}

// The question tells the truth: a save dialog that was cancelled changed nothing, so there is
// nothing to ask about.
TEST_F(MainWindowTest, ACancelledSaveImageOfAnUnchangedPictureAsksNothing) {
    LoadThroughMenu(WriteRawFile("good.kiv", 64000));
    prompts.expectSaveCancel();
    window->Saveas1->trigger();
    EXPECT_FALSE(doc.ImageSaved());
    window->Exit1->trigger();
    EXPECT_FALSE(window->isVisible());
}

// Enabled Undo or Redo items alone are no reason to ask: only changes since the save are.
TEST_F(MainWindowTest, EnabledUndoAndRedoAloneAskNothing) {
    LoadThroughMenu(WriteRawFile("good.kiv", 64000));
    SetMenuItem(*window, &MenuState::Undo, true);
    SetMenuItem(*window, &MenuState::Redo, true);
    EXPECT_TRUE(window->close());
}

TEST_F(MainWindowTest, AnEditAsksAndACompletedSaveEndsTheQuestion) {
    LoadThroughMenu(WriteRawFile("good.kiv", 64000));
    // What a tool stroke that records a snapshot leaves behind.
    window->ApplyMenuRule(Tfrm_Main::MenuEvent::ToolStroke);
    doc.MarkEdited();
    prompts.expectClosingQuestion(Answer::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    SaveThroughMenu(dir.path("saved.kiv"));
    ASSERT_TRUE(doc.ImageSaved());
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
}

namespace {

// How the picture comes to have unsaved changes before the window is closed: an edit, an edit
// after a cancelled save, or an edit undone.
enum class Unsaved { EditThenCancelledSave, Edit, EditUndone };

struct ClosingCase {
    const char* name;
    Unsaved cause;
    Answer answer;
    // After Yes: the save dialog's answer (empty path: cancelled; a missing folder: fails).
    const char* savePath;
    bool staysOpen;
    int imageSavedAfter;
};

void PrintTo(const ClosingCase& c, std::ostream* os) {
    *os << c.name;
}

}  // namespace

class ClosingQuestionTest : public MainWindowTest,
                            public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosingQuestionTest, AnswerDecidesWhetherTheWindowCloses) {
    const ClosingCase& c = GetParam();
    const auto original = RandomBytes(64000, 21);
    LoadThroughMenu(dir.write("good.kiv", original));
    // An edit as a picture command makes it: the change is counted, the menus follow.
    doc.MarkEdited();
    window->ApplyMenuRule(Tfrm_Main::MenuEvent::PictureChanged);
    switch (c.cause) {
        case Unsaved::EditThenCancelledSave:
            prompts.expectSaveCancel();
            window->Saveas1->trigger();
            break;
        case Unsaved::Edit:
            break;
        case Unsaved::EditUndone:
            SetMenuItem(*window, &MenuState::Redo, true);
            doc.MarkEdited();  // what an undo step counts
            break;
    }

    prompts.expectClosingQuestion(c.answer);
    const QString savePath = QString(c.savePath).isEmpty() ? QString() : dir.path(c.savePath);
    if (c.answer == Answer::Yes) {
        if (savePath.isEmpty()) {
            prompts.expectSaveCancel();
        } else {
            prompts.expectSave(savePath, 1);
            if (!QFileInfo(savePath).absoluteDir().exists()) prompts.expectAnyMessage();
        }
    }
    const bool closed = window->close();
    EXPECT_EQ(closed, !c.staysOpen);
    EXPECT_EQ(window->isVisible(), c.staysOpen);
    EXPECT_EQ(doc.ImageSaved(), c.imageSavedAfter);
    if (c.answer == Answer::Yes && closed) {
        EXPECT_EQ(ReadBytes(savePath), original);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ClosingQuestionTest,
    ::testing::Values(
        ClosingCase{"YesThenCancelledSaveStaysOpen", Unsaved::EditThenCancelledSave, Answer::Yes,
                    "", true, 0},
        ClosingCase{"YesThenFailedSaveStaysOpen", Unsaved::Edit, Answer::Yes, "missing/out.kiv",
                    true, 0},
        ClosingCase{"YesThenSaveCloses", Unsaved::Edit, Answer::Yes, "out.kiv", false, 1},
        ClosingCase{"YesAfterUndoThenSaveCloses", Unsaved::EditUndone, Answer::Yes, "out.kiv",
                    false, 1},
        ClosingCase{"NoCloses", Unsaved::EditThenCancelledSave, Answer::No, "", false, 0},
        ClosingCase{"NoClosesAnEditedPicture", Unsaved::Edit, Answer::No, "", false, 0},
        ClosingCase{"CancelStaysOpen", Unsaved::EditThenCancelledSave, Answer::Cancel, "", true, 0},
        ClosingCase{"CancelStaysOpenAfterUndo", Unsaved::EditUndone, Answer::Cancel, "", true, 0}),
    [](const ::testing::TestParamInfo<ClosingCase>& info) { return std::string(info.param.name); });
