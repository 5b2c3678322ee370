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

TEST_F(MainWindowTest, ACancelledSaveImageMakesTheNextCloseAsk) {
    LoadThroughMenu(WriteRawFile("good.kiv", 64000));
    prompts.expectSaveCancel();
    window->Saveas1->trigger();
    EXPECT_FALSE(doc.ImageSaved());
    prompts.expectClosingQuestion(Answer::No);
    window->Exit1->trigger();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, AnEditAsksEvenAfterACompletedSave) {
    LoadThroughMenu(WriteRawFile("good.kiv", 64000));
    // What a tool stroke that records a snapshot leaves behind.
    window->ApplyMenuRule(Tfrm_Main::MenuEvent::ToolStroke);
    doc.MarkEdited();
    SaveThroughMenu(dir.path("saved.kiv"));
    ASSERT_TRUE(doc.ImageSaved());
    prompts.expectClosingQuestion(Answer::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
}

namespace {

// How the picture comes to need the question before the window is closed.
enum class Unsaved { CancelledSave, EnabledUndo, EnabledRedo };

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
    switch (c.cause) {
        case Unsaved::CancelledSave:
            prompts.expectSaveCancel();
            window->Saveas1->trigger();
            break;
        case Unsaved::EnabledUndo:
            SetMenuItem(*window, &MenuState::Undo, true);
            break;
        case Unsaved::EnabledRedo:
            SetMenuItem(*window, &MenuState::Redo, true);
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
        ClosingCase{"YesThenCancelledSaveStaysOpen", Unsaved::CancelledSave, Answer::Yes, "", true,
                    0},
        ClosingCase{"YesThenFailedSaveStaysOpen", Unsaved::EnabledUndo, Answer::Yes,
                    "missing/out.kiv", true, 0},
        ClosingCase{"YesThenSaveCloses", Unsaved::EnabledUndo, Answer::Yes, "out.kiv", false, 1},
        ClosingCase{"YesWithRedoThenSaveCloses", Unsaved::EnabledRedo, Answer::Yes, "out.kiv",
                    false, 1},
        ClosingCase{"NoCloses", Unsaved::CancelledSave, Answer::No, "", false, 0},
        ClosingCase{"NoClosesAnEditedPicture", Unsaved::EnabledUndo, Answer::No, "", false, 1},
        ClosingCase{"CancelStaysOpen", Unsaved::CancelledSave, Answer::Cancel, "", true, 0},
        ClosingCase{"CancelStaysOpenWithUndo", Unsaved::EnabledUndo, Answer::Cancel, "", true, 1}),
    [](const ::testing::TestParamInfo<ClosingCase>& info) { return std::string(info.param.name); });
