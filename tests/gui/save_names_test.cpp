// The save dialog asks about the name as typed; the editor completes it with an extension
// afterwards. A completed name that already exists is not replaced without asking.

#include <QAction>

#include "main_window_fixture.h"
#include "support/palette_bytes.h"

using namespace quarn;

namespace {

// Four bytes cannot be confused with the 64000-byte picture the test saves, so reading the file
// back afterwards tells whether it was replaced.
const std::vector<std::uint8_t> kOldBytes{9, 8, 7, 6};

// One answer to the question and its outcome. Only Yes replaces the file; No and Cancel must both
// leave it alone. The field what also ends up in the test's name, so it must be unique and made of
// letters, digits or underscores.
struct CompletedNameCase {
    const char* what;
    Prompts::Answer answer;
    bool replaced;
};

class CompletedNameTest : public MainWindowTest,
                          public ::testing::WithParamInterface<CompletedNameCase> {};

TEST_P(CompletedNameTest, SaveImageAsksBeforeReplacingTheCompletedName) {
    const CompletedNameCase c = GetParam();
    LoadThroughMenu(WriteRawFile("source.kiv", 64000, 4));
    // The file sits under the completed name while the dialog answers just "picture", so the clash
    // appears only once the extension is added.
    const std::string existing = dir.write("picture.kiv", kOldBytes);
    prompts.expectSave(dir.path("picture"), 1);
    // Queued after the save dialog because the script is consumed strictly in order.
    prompts.expectQuestion("Save image", "picture.kiv", c.answer);
    ActionOf(*window, "Saveas1")->trigger();
    if (c.replaced) {
        EXPECT_EQ(ReadBytes(existing), doc.Pixels());
        EXPECT_TRUE(doc.ImageSaved());
    } else {
        EXPECT_EQ(ReadBytes(existing), kOldBytes);
        EXPECT_FALSE(doc.ImageSaved());
    }
}

TEST_P(CompletedNameTest, BothSavePaletteCommandsAskBeforeReplacingTheCompletedName) {
    const CompletedNameCase c = GetParam();
    Palette grey{};
    for (int i = 0; i < 256; ++i) grey[i] = PackColor(i, i, i);
    doc.InstallPalette(grey);
    for (QAction* command :
         {ActionOf(*window, "Savepalette1"), window->Palettes().Exportpalette1()}) {
        SCOPED_TRACE(command->objectName().toStdString());
        // Written anew on each pass: after a Yes the first command has already replaced it, and
        // the second would then have no old bytes to overwrite.
        const std::string existing = dir.write("colours.pal", kOldBytes);
        prompts.expectSave(dir.path("colours"), 1);
        prompts.expectQuestion("Save palette", "colours.pal", c.answer);
        // A disabled QAction ignores trigger(), which would leave both queued prompts unused.
        command->setEnabled(true);
        command->trigger();
        EXPECT_EQ(ReadBytes(existing), c.replaced ? FileBytesOf(grey) : kOldBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CompletedNameTest,
                         ::testing::Values(CompletedNameCase{"yes", Prompts::Answer::Yes, true},
                                           CompletedNameCase{"no", Prompts::Answer::No, false},
                                           CompletedNameCase{"cancel", Prompts::Answer::Cancel,
                                                             false}),
                         [](const auto& info) { return std::string(info.param.what); });

// No question when the name chosen is the name written, or when nothing would be replaced.
TEST_F(MainWindowTest, NoQuestionWhenNothingUnaskedWouldBeReplaced) {
    LoadThroughMenu(WriteRawFile("source.kiv", 64000, 4));
    const std::string typedWhole = dir.write("whole.kiv", kOldBytes);
    prompts.expectSave(typedWhole, 1);  // the dialog itself asked about this one
    ActionOf(*window, "Saveas1")->trigger();
    EXPECT_EQ(ReadBytes(typedWhole), doc.Pixels());

    // No question is queued here either, so one that came would fail the test in the script.
    prompts.expectSave(dir.path("fresh"), 1);
    ActionOf(*window, "Saveas1")->trigger();
    EXPECT_EQ(ReadBytes(dir.path("fresh.kiv")), doc.Pixels());
}

}  // namespace
