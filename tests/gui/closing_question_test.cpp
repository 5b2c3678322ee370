// The question asked when the main window closes with a picture that may be lost.

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <ostream>

#include "main_window_fixture.h"
#include "ui/image_view.h"
#include "widgets/std_text.h"

using namespace quarn;

using Answer = Prompts::Answer;

namespace {

// A brush click on the open picture: one recorded step, an unsaved change.
void Stroke(Tfrm_Main& window, int x) {
    window.Drawing().DrawButton()->click();
    QTest::mouseClick(window.Image1(), Qt::LeftButton, {}, QPoint(x, 20));
}

}  // namespace

TEST_F(MainWindowTest, ClosesWithoutAQuestionAtStart) {
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, ExitClosesWithoutAQuestionAfterALoadWithNoEdit) {
    LoadThroughMenu(WriteRawFile("good.kiv", 64000));
    ActionOf(*window, "Exit1")->trigger();
    EXPECT_FALSE(window->isVisible());
}

// The question tells the truth: a save dialog that was cancelled changed nothing, so there is
// nothing to ask about.
TEST_F(MainWindowTest, ACancelledSaveImageOfAnUnchangedPictureAsksNothing) {
    LoadThroughMenu(WriteRawFile("good.kiv", 64000));
    prompts.expectSaveCancel();
    ActionOf(*window, "Saveas1")->trigger();
    EXPECT_FALSE(doc.ImageSaved());
    ActionOf(*window, "Exit1")->trigger();
    EXPECT_FALSE(window->isVisible());
}

// Enabled Undo or Redo items alone are no reason to ask: only changes since the save are.
TEST_F(MainWindowTest, EnabledUndoAndRedoAloneAskNothing) {
    LoadThroughMenu(WriteRawFile("good.kiv", 64000));
    Stroke(*window, 10);
    Stroke(*window, 40);
    ActionOf(*window, "Undo1")->trigger();
    SaveThroughMenu(dir.path("saved.kiv"));
    ASSERT_TRUE(ActionOf(*window, "Undo1")->isEnabled());
    ASSERT_TRUE(ActionOf(*window, "Redo1")->isEnabled());
    EXPECT_TRUE(window->close());
}

TEST_F(MainWindowTest, AnEditAsksAndACompletedSaveEndsTheQuestion) {
    LoadThroughMenu(WriteRawFile("good.kiv", 64000));
    Stroke(*window, 10);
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
    Stroke(*window, 10);
    ASSERT_NE(doc.Pixels(), original);
    switch (c.cause) {
        case Unsaved::EditThenCancelledSave:
            prompts.expectSaveCancel();
            ActionOf(*window, "Saveas1")->trigger();
            break;
        case Unsaved::Edit:
            break;
        case Unsaved::EditUndone:
            // The picture is the loaded one again, yet it is a change since the load.
            ActionOf(*window, "Undo1")->trigger();
            ASSERT_EQ(doc.Pixels(), original);
            break;
    }
    const UnsetBytes shown = doc.Pixels();

    prompts.expectClosingQuestion(c.answer);
    const std::string savePath = *c.savePath == '\0' ? std::string() : dir.path(c.savePath);
    if (c.answer == Answer::Yes) {
        if (savePath.empty()) {
            prompts.expectSaveCancel();
        } else {
            prompts.expectSave(savePath, 1);
            if (!QFileInfo(ToQString(savePath)).absoluteDir().exists()) prompts.expectAnyMessage();
        }
    }
    const bool closed = window->close();
    EXPECT_EQ(closed, !c.staysOpen);
    EXPECT_EQ(window->isVisible(), c.staysOpen);
    EXPECT_EQ(doc.ImageSaved(), c.imageSavedAfter);
    if (c.answer == Answer::Yes && closed) {
        const std::vector<std::uint8_t> saved = ReadBytes(savePath);
        EXPECT_TRUE(std::equal(saved.begin(), saved.end(), shown.begin(), shown.end()));
        if (c.cause == Unsaved::EditUndone) {
            EXPECT_EQ(saved, original);
        }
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
