// Picture > Change depth on the real main window, the New Depth dialog answered on its real
// controls: when the picture is reduced, with which depth, and what Load palette shows afterwards.

#include <QComboBox>

#include "dialogs/depth_dialog.h"
#include "picture_dialogs.h"
#include "support/palette_bytes.h"

using namespace quarn;

namespace {

// The byte a channel byte v becomes at depth n: q = L (253 v + 254) div (255 * 254), then
// (510 q + L - 1) div (2 (L - 1)), with L = 2^n.
int ReducedByte(int v, int n) {
    const int levels = 1 << n;
    const int q = levels * (253 * v + 254) / (255 * 254);
    return (510 * q + levels - 1) / (2 * (levels - 1));
}

class DepthCommandTest : public MainWindowTest {
protected:
    // A 160 x 120 picture of seeded indices under the grey palette (entry i is grey i), so a
    // reduced grey is exactly the entry of its byte.
    void LoadPicture() {
        InstallGreyPalette();
        LoadThroughMenu(WriteRawFile("start.kiv", 19200, 11));
        original.assign(doc.Pixels().begin(), doc.Pixels().end());
    }
    // The indices the picture holds after a reduction with depth n of the original.
    std::vector<std::uint8_t> ReducedOriginal(int n) const {
        std::vector<std::uint8_t> out = original;
        for (auto& index : out) index = static_cast<std::uint8_t>(ReducedByte(index, n));
        return out;
    }
    std::vector<std::uint8_t> BitmapIndices() const { return IndicesOf(doc.WorkBitmap()); }
    QComboBox* List() const { return window->Pictures().ChangeDepthDialog()->ComboBox1; }

    std::vector<std::uint8_t> original;
};

TEST_F(DepthCommandTest, FirstUseAndCancelFollowTheSavedDepth) {
    LoadPicture();
    struct Step {
        const char* choice;  // "" chooses nothing
        const char* button;
        int depthAfter;   // NewDepth once the dialog has closed
        int reducedWith;  // 0: the picture is as it was
    };
    // OK with nothing chosen, then "3" with Cancel: nothing happens, NewDepth stays 0. Cancel
    // again: still nothing. OK: the list's "3" is used. Then "2" with Cancel puts back 3, and the
    // picture is reduced with 3 again (which maps its own output onto itself). The list keeps
    // "2", so the next showing takes 2.
    const Step steps[] = {{"", "Button1", 0, 0}, {"3", "Cancel", 0, 0}, {"", "Cancel", 0, 0},
                          {"", "Button1", 3, 3}, {"2", "Cancel", 3, 3}, {"", "Button1", 2, 2}};
    std::vector<std::uint8_t> expected = original;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.choice) + " " + s.button);
        RunDepth(ActionOf(*window, "ChangeDepth"), QString::fromLatin1(s.choice), s.button);
        EXPECT_EQ(window->Pictures().ChangeDepthDialog()->NewDepth, s.depthAfter);
        if (s.reducedWith != 0) {
            for (auto& index : expected)
                index = static_cast<std::uint8_t>(ReducedByte(index, s.reducedWith));
        }
        EXPECT_EQ(doc.Pixels(), expected);
        EXPECT_EQ(BitmapIndices(), expected);
        EXPECT_EQ(doc.ImageSaved(), s.reducedWith == 0 && expected == original ? 1 : 0);
    }
    EXPECT_EQ(List()->currentText(), "2");
}

TEST_F(DepthCommandTest, TheCloseBoxKeepsTheChoiceAndEscapeCancelsIt) {
    LoadPicture();
    RunWithDialog(ActionOf(*window, "ChangeDepth"), [](QWidget* dialog) {
        auto* list = dialog->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        list->setCurrentIndex(list->findText("4"));
        dialog->close();  // the title bar's close box
    });
    EXPECT_EQ(window->Pictures().ChangeDepthDialog()->NewDepth, 4);
    EXPECT_EQ(doc.Pixels(), ReducedOriginal(4));

    const UnsetBytes afterFour = doc.Pixels();
    RunWithDialog(ActionOf(*window, "ChangeDepth"), [](QWidget* dialog) {
        auto* list = dialog->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        list->setCurrentIndex(list->findText("1"));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Escape put back 4; depth 4 again leaves its own output as it is.
    EXPECT_EQ(window->Pictures().ChangeDepthDialog()->NewDepth, 4);
    EXPECT_EQ(doc.Pixels(), afterFour);
}

TEST_F(DepthCommandTest, TypedTextThatNamesNoItemLeavesTheDepth) {
    LoadPicture();
    RunDepth(ActionOf(*window, "ChangeDepth"), QStringLiteral("5"), "Button1");
    ASSERT_EQ(window->Pictures().ChangeDepthDialog()->NewDepth, 5);
    RunWithDialog(ActionOf(*window, "ChangeDepth"), [](QWidget* dialog) {
        auto* list = dialog->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        list->lineEdit()->selectAll();
        QTest::keyClicks(list->lineEdit(), QStringLiteral("9"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Button1")),
                          Qt::LeftButton);
    });
    EXPECT_EQ(window->Pictures().ChangeDepthDialog()->NewDepth, 5);
}

TEST_F(DepthCommandTest, TheDialogRemembersTheDepthAtEachShowingNotAtEachFocus) {
    LoadPicture();
    RunDepth(ActionOf(*window, "ChangeDepth"), QStringLiteral("6"), "Button1");
    RunWithDialog(ActionOf(*window, "ChangeDepth"), [this](QWidget* dialog) {
        EXPECT_EQ(window->Pictures().ChangeDepthDialog()->SavedDepth, 6);
        // Focus going away and back (as to a message box) is not a new showing.
        window->Pictures().ChangeDepthDialog()->NewDepth = 2;
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(dialog, &deactivate);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(dialog, &activate);
        EXPECT_EQ(window->Pictures().ChangeDepthDialog()->SavedDepth, 6);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Cancel")),
                          Qt::LeftButton);
    });
    EXPECT_EQ(window->Pictures().ChangeDepthDialog()->NewDepth, 6);
}

TEST_F(DepthCommandTest, LoadPaletteAfterADepthChangeShowsTheChangedPicture) {
    LoadPicture();
    RunDepth(ActionOf(*window, "ChangeDepth"), QStringLiteral("2"), "Button1");
    const std::vector<std::uint8_t> reduced = ReducedOriginal(2);
    ASSERT_EQ(doc.Pixels(), reduced);

    // A palette of other colours: the picture is painted again from the index buffer.
    Palette inverse{};
    for (int i = 0; i < 256; ++i) inverse[i] = PackColor(255 - i, 255 - i, 255 - i);
    prompts.expectOpen(dir.write("inverse.pal", FileBytesOf(inverse)), 1);
    ActionOf(*window, "Loadpalette1")->trigger();

    EXPECT_EQ(BitmapIndices(), reduced);
    EXPECT_EQ(Screen().ViewBitmap.colorAt(3, 4), inverse[reduced[4 * 160 + 3]]);
}

TEST_F(DepthCommandTest, TheDialogStartsWithNothingChosenAndNoPictureMeansNoDialog) {
    EXPECT_EQ(List()->currentIndex(), -1);
    EXPECT_EQ(List()->currentText(), "");
    ASSERT_EQ(List()->count(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(List()->itemText(i), QString::number(i + 1));

    NoModalWindow guard;
    // Forced on: the command itself refuses to run without a picture.
    ActionOf(*window, "ChangeDepth")->setEnabled(true);
    ActionOf(*window, "ChangeDepth")->trigger();
    EXPECT_EQ(window->Pictures().ChangeDepthDialog()->NewDepth, 0);
}

}  // namespace
