// The picture commands that change the picture leave it unsaved: quitting afterwards asks the
// closing question, and the picture can be saved from the menu.

#include "picture_dialogs.h"

using namespace quarn;

namespace {

TEST_F(MainWindowTest, QuittingAfterAResizeOrADepthChangeAsksTheClosingQuestion) {
    struct Case {
        const char* name;
        std::function<void(Tfrm_Main&)> change;
    };
    const Case cases[] = {{"Resize",
                           [](Tfrm_Main& w) {
                               RunResize(ActionOf(w, "Resize1"), {"160", "100"});
                           }},
                          {"Resize 2",
                           [](Tfrm_Main& w) {
                               RunResize(ActionOf(w, "Resize2"), {"640", "480"});
                           }},
                          {"Change depth", [](Tfrm_Main& w) {
                               RunDepth(ActionOf(w, "ChangeDepth"), "1", "Button1");
                           }}};
    bool changed = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's change is still unsaved: given up before the next load.
        if (changed) prompts.expectClosingQuestion(Prompts::Answer::No);
        LoadThroughMenu(WriteRawFile("start.kiv", 64000));
        ASSERT_TRUE(doc.ImageSaved());
        c.change(*window);
        changed = true;
        EXPECT_FALSE(doc.ImageSaved());
        EXPECT_TRUE(ActionOf(*window, "Saveas1")->isEnabled());
        EXPECT_TRUE(ActionOf(*window, "Undo1")->isEnabled()) << "each command is an undo step";

        prompts.expectClosingQuestion(Prompts::Answer::Cancel);
        window->close();
        EXPECT_TRUE(window->isVisible());
        prompts.verifyAllUsed();
    }
}

}  // namespace
