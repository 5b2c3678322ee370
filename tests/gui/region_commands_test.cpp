// The region commands on the real window with real key and pointer events: select, copy, paste
// into the picture, move with the arrows, place with Enter, drop with Escape, drag-move and
// Ctrl+drag copy, each flip and turn of a region and of the whole picture, Cut, crop, and Undo and
// Redo of each back to the exact bytes; after each, the closing question is asked exactly when
// the picture changed.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <optional>

#include "dialogs/match_palette_dialog.h"
#include "formats/clipboard_picture.h"
#include "main_window_fixture.h"
#include "ui/palette_edit_commands.h"
#include "ui/region_commands.h"

using namespace quarn;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kBackground = 250;

// Entries i and i + 128 have the same colour: whatever goes by colour instead of by index shows.
PackedColor ColorOf(int i) {
    const int k = i % 128;
    return PackColor(k * 2, 255 - k * 2, (k * 5) & 255);
}
int OriginalAt(int x, int y) {
    return (x * 5 + y * 11) % 256;
}

// A picture position and what is expected there, read from the picture before the commands.
using Expected = std::function<int(int x, int y)>;

class RegionWindowTest : public MainWindowTest {
protected:
    // The keys are the window's own: they act while it is the active window, as for a user.
    void SetUp() override {
        MainWindowTest::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QGuiApplication::clipboard()->clear();
        LoadPicture();
    }
    void LoadPicture() {
        Palette palette{};
        for (int i = 0; i < 256; ++i) palette[i] = ColorOf(i);
        doc.InstallPalette(palette);
        std::vector<std::uint8_t> pixels(kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels[static_cast<std::size_t>(y * kWidth + x)] =
                    static_cast<std::uint8_t>(OriginalAt(x, y));
        PutPicture(kWidth, kHeight, pixels);
        doc.Tools.BackgroundIndex = kBackground;
        original = doc.WorkBitmap();
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(window.get(), key, modifiers);
    }
    void Press(QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mousePress(window->Image1(), Qt::LeftButton, modifiers, at);
    }
    void Move(QPoint to) { QTest::mouseMove(window->Image1(), to); }
    void Release(QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseRelease(window->Image1(), Qt::LeftButton, modifiers, at);
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}) {
        Press(from, modifiers);
        Move((from + to) / 2);
        Move(to);
        Release(to, modifiers);
    }
    // The Select tool (its key S), then a rectangle dragged over the picture at 1X. (QTest takes
    // the point 0, 0 for the widget's centre: no corner may be there.)
    void SelectRect(int left, int top, int right, int bottom) {
        Key(Qt::Key_S);
        Drag({left, top}, {right, bottom});
        ASSERT_TRUE(doc.Tools.HasSelection);
    }

    int At(int x, int y) const { return doc.WorkBitmap().indexRow(y)[x]; }
    int Was(int x, int y) const { return original.indexRow(y)[x]; }

    void ExpectPicture(const Expected& expected, int width = kWidth, int height = kHeight) {
        ASSERT_EQ(doc.ImageWidth(), width);
        ASSERT_EQ(doc.ImageHeight(), height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(At(x, y), expected(x, y)) << "at " << x << ", " << y;
        EXPECT_EQ(doc.PaletteColors(), original.palette());
    }
    // Undo gives the picture before back byte for byte, Redo the picture after: by the keys.
    void ExpectUndoAndRedo() {
        const Bitmap after = doc.WorkBitmap();
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(doc.WorkBitmap() == original) << "Undo";
        Key(Qt::Key_R, Qt::ControlModifier);
        EXPECT_TRUE(doc.WorkBitmap() == after) << "Redo";
    }
    // The closing question comes exactly when the picture changed (answered Cancel: the window
    // stays); without it the window closes and is shown again.
    void ExpectClosingQuestion(bool changed) {
        if (changed) {
            prompts.expectClosingQuestion(Prompts::Answer::Cancel);
            EXPECT_FALSE(window->close());
            EXPECT_EQ(prompts.pendingCount(), 0u) << "the closing question was asked";
        } else {
            EXPECT_TRUE(window->close()) << "closed without a question";
            window->show();
        }
    }
    // A line of the read-out with the pointer at `pointer` on the view (by default off the
    // picture); empty when the line is not shown.
    QString ReadoutLine(const char* name, QPoint pointer = {200, 200}) {
        // Qt drops a move to where the pointer already is: two moves, the second always one.
        QTest::mouseMove(window->Image1(), pointer + QPoint(1, 0));
        QTest::mouseMove(window->Image1(), pointer);
        const auto* line = window->findChild<QLabel*>(QString::fromLatin1(name));
        return line->isVisible() ? line->text() : QString();
    }

    Bitmap original;
};

// Select, Ctrl+C, Ctrl+Shift+V at the selection's corner, the arrows (one pixel, Shift eight),
// Enter: the copy lands by index where the arrows took it; one step of Undo.
TEST_F(RegionWindowTest, CopyPasteIntoPictureArrowsAndEnterPlaceACopyByIndex) {
    SelectRect(8, 8, 24, 16);
    EXPECT_EQ(ReadoutLine("RegionArea"), QStringLiteral("16 \u00D7 8 at 8, 8"));
    EXPECT_FALSE(ActionOf(*window, "PasteIntoPicture1")->isEnabled()) << "nothing copied yet";
    Key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(ActionOf(*window, "PasteIntoPicture1")->isEnabled());
    Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(doc.Floating());
    EXPECT_EQ(doc.Floating()->Area(), (Rect{8, 8, 24, 16}));
    EXPECT_FALSE(window->Regions().LeaveOutBackground()->isHidden()) << "the region's option";
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Left);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Up);
    EXPECT_TRUE(doc.WorkBitmap() == original) << "nothing is written while it floats";
    EXPECT_EQ(doc.Floating()->Area(), (Rect{9, 15, 25, 23}));
    Key(Qt::Key_Return);
    ASSERT_FALSE(doc.Floating());
    EXPECT_TRUE(window->Regions().LeaveOutBackground()->isHidden());
    ExpectPicture([&](int x, int y) {
        if (x >= 9 && x < 25 && y >= 15 && y < 23) return Was(x - 1, y - 7);
        return Was(x, y);
    });
    ExpectUndoAndRedo();
    ExpectClosingQuestion(true);
}

// Escape drops a pasted region and leaves the picture as it was; with nothing afloat Escape
// selects nothing.
TEST_F(RegionWindowTest, EscapeDropsTheRegionThenTheSelection) {
    SelectRect(4, 4, 12, 12);
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(doc.Floating());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(doc.Floating());
    EXPECT_TRUE(doc.WorkBitmap() == original);
    SelectRect(2, 2, 6, 6);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(doc.Tools.HasSelection);
    ExpectClosingQuestion(false);
}

// A drag from inside the selection lifts it and clears the hole to the background entry; a click
// outside places it. With Ctrl held at the press the original stays.
TEST_F(RegionWindowTest, DragMovesAndCtrlDragCopiesTheSelection) {
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool copy;
    };
    for (const Case& c : {Case{"drag", {}, false}, Case{"Ctrl+drag", Qt::ControlModifier, true}}) {
        SCOPED_TRACE(c.name);
        LoadPicture();
        SelectRect(10, 10, 20, 18);
        Drag({12, 12}, {32, 27}, c.modifiers);  // by (20, 15)
        ASSERT_TRUE(doc.Floating());
        EXPECT_EQ(window->Image1()->cursor().shape(), Qt::SizeAllCursor) << "over the region";
        EXPECT_TRUE(doc.WorkBitmap() == original);
        Press({60, 44});
        Release({60, 44});
        ASSERT_FALSE(doc.Floating());
        ExpectPicture([&](int x, int y) {
            if (x >= 30 && x < 40 && y >= 25 && y < 33) return Was(x - 20, y - 15);
            if (!c.copy && x >= 10 && x < 20 && y >= 10 && y < 18) return kBackground;
            return Was(x, y);
        });
        ExpectUndoAndRedo();
        ExpectClosingQuestion(true);
        doc.MarkSaved();
    }
}

// Each flip and turn of the selection (lifted, then placed with Enter) and of the whole picture
// (nothing selected) against the plain reference; one Undo gives the picture back.
TEST_F(RegionWindowTest, EachFlipAndTurnOfARegionAndOfTheWholePicture) {
    struct Case {
        const char* item;
        // Where a pixel of the result comes from in a w x h source: (u, v) -> source (x, y).
        std::function<QPoint(int u, int v, int w, int h)> from;
        bool swaps;
    };
    const Case cases[] = {
        {"FlipHorizontal1", [](int u, int v, int w, int) { return QPoint(w - 1 - u, v); }, false},
        {"FlipVertical1", [](int u, int v, int, int h) { return QPoint(u, h - 1 - v); }, false},
        {"RotateRight1", [](int u, int v, int, int h) { return QPoint(v, h - 1 - u); }, true},
        {"RotateLeft1", [](int u, int v, int w, int) { return QPoint(w - 1 - v, u); }, true},
        {"Rotate1801", [](int u, int v, int w, int h) { return QPoint(w - 1 - u, h - 1 - v); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The region: a 12 x 12 square, so a turn stays where it was.
        LoadPicture();
        SelectRect(20, 10, 32, 22);
        ActionOf(*window, c.item)->trigger();
        ASSERT_TRUE(doc.Floating()) << "the selection is lifted";
        EXPECT_TRUE(doc.WorkBitmap() == original) << "the rest is untouched until placed";
        Key(Qt::Key_Return);
        ExpectPicture([&](int x, int y) {
            if (x >= 20 && x < 32 && y >= 10 && y < 22) {
                const QPoint p = c.from(x - 20, y - 10, 12, 12);
                return Was(20 + p.x(), 10 + p.y());
            }
            return Was(x, y);
        });
        ExpectUndoAndRedo();
        ExpectClosingQuestion(true);

        // The whole picture: nothing selected.
        LoadPicture();
        Key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_FALSE(doc.Tools.HasSelection);
        ActionOf(*window, c.item)->trigger();
        ASSERT_FALSE(doc.Floating());
        const int w = c.swaps ? kHeight : kWidth, h = c.swaps ? kWidth : kHeight;
        ExpectPicture(
            [&](int x, int y) {
                const QPoint p = c.from(x, y, kWidth, kHeight);
                return Was(p.x(), p.y());
            },
            w, h);
        ExpectUndoAndRedo();
        ExpectClosingQuestion(true);
    }
}

// Crop to selection keeps the selected part; Select all and Cut clear it as Delete does and put it
// on the clipboard, from where Paste into picture with nothing selected puts it at the top-left of
// the part on screen.
TEST_F(RegionWindowTest, CropCutAndPasteAtTheViewsCorner) {
    SelectRect(40, 30, 64, 48);
    EXPECT_TRUE(ActionOf(*window, "CropToSelection1")->isEnabled());
    ActionOf(*window, "CropToSelection1")->trigger();
    ExpectPicture([&](int x, int y) { return Was(40 + x, 30 + y); }, 24, 18);
    ExpectUndoAndRedo();
    ExpectClosingQuestion(true);

    LoadPicture();
    SelectRect(1, 2, 6, 6);
    Key(Qt::Key_X, Qt::ControlModifier);
    const auto cut = [&](int x, int y) {
        return x >= 1 && x < 6 && y >= 2 && y < 6 ? kBackground : Was(x, y);
    };
    ExpectPicture(cut);
    ExpectUndoAndRedo();
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(ReadoutLine("RegionArea"), QStringLiteral("64 \u00D7 48 at 0, 0"));
    Key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(doc.Floating());
    EXPECT_EQ(doc.Floating()->Area(), (Rect{0, 0, 5, 4}));
    Key(Qt::Key_Right, Qt::ShiftModifier);
    // Any command on the picture places the region first: Undo places it, then undoes the placing.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(doc.Floating());
    ExpectPicture(cut);
    Key(Qt::Key_R, Qt::ControlModifier);
    ExpectPicture([&](int x, int y) {
        if (x >= 8 && x < 13 && y < 4) return Was(x - 7, y + 2);
        return cut(x, y);
    });
    ExpectClosingQuestion(true);
}

// The selection's and the floating region's size and place stay in the read-out while the pointer
// names the pixels under it, and go with them.
TEST_F(RegionWindowTest, ReadoutKeepsTheRegionsAreaBesideThePointersPixel) {
    SelectRect(8, 8, 24, 16);
    const QPoint overPicture(40, 30);
    EXPECT_EQ(ReadoutLine("RegionArea", overPicture), QStringLiteral("16 \u00D7 8 at 8, 8"));
    EXPECT_EQ(ReadoutLine("PointerPlace", overPicture), QStringLiteral("40, 30"));
    EXPECT_EQ(ReadoutLine("RegionNote", overPicture), QString());
    // Lifted and moved by the arrows: the floating region's place follows.
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Down);
    EXPECT_EQ(ReadoutLine("RegionArea", overPicture), QStringLiteral("16 \u00D7 8 at 16, 9"));
    EXPECT_EQ(ReadoutLine("RegionNote", overPicture), QString()) << "pasted by index";
    Key(Qt::Key_Return);
    Key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ReadoutLine("RegionArea", overPicture), QString());
    EXPECT_EQ(ReadoutLine("PointerPlace", overPicture), QStringLiteral("40, 30"));
}

// Another program's true-colour image pasted into place: each colour takes its nearest entry that
// the palette-matching commands may use, and the read-out says so. The leave-out option keeps
// the background entry's pixels out.
TEST_F(RegionWindowTest, AnotherProgramsImageIsPastedByNearestAllowedColour) {
    // Entries 0 to 9 (and their twins 128 to 137) are never to be used.
    MatchPaletteDialog* match = window->PaletteEdits().MatchDialog();
    match->AvoidEdit->setText(QStringLiteral("0-9,128-137"));
    match->accept();
    QImage image(4, 2, QImage::Format_RGB32);
    const int wanted[4] = {3, 40, 9, 77};  // two of them avoided
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) {
            const PackedColor c = ColorOf(wanted[x]);
            image.setPixel(x, y, qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
        }
    QGuiApplication::clipboard()->setImage(image);
    SelectRect(30, 30, 34, 32);
    Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(doc.Floating());
    EXPECT_TRUE(doc.Floating()->PastedByColour);
    EXPECT_EQ(ReadoutLine("RegionNote"), QStringLiteral("pasted by colour"));
    Key(Qt::Key_Return);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) {
            const int index = At(30 + x, 30 + y);
            EXPECT_FALSE(index <= 9 || (index >= 128 && index <= 137)) << "an avoided entry";
            if (wanted[x] > 9) {
                EXPECT_EQ(ColorOf(index), ColorOf(wanted[x])) << "the exact colour";
            }
        }
    ExpectClosingQuestion(true);
}

TEST_F(RegionWindowTest, LeaveOutTheBackgroundColourKeepsWhatLiesUnder) {
    // A sprite of background around one pixel, copied inside the editor and pasted beside.
    doc.WorkCanvas.setBrushIndex(kBackground);
    doc.WorkCanvas.fillRect({1, 1, 4, 4});
    doc.WorkCanvas.setBrushIndex(131);
    doc.WorkCanvas.fillRect({2, 2, 3, 3});
    doc.History().TakeBase(doc);
    doc.MarkSaved();
    original = doc.WorkBitmap();
    SelectRect(1, 1, 4, 4);
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    for (int k = 0; k < 10; ++k) Key(Qt::Key_Right);
    QCheckBox* leaveOut = window->Regions().LeaveOutBackground();
    ASSERT_FALSE(leaveOut->isHidden());
    QTest::mouseClick(leaveOut, Qt::LeftButton);
    ASSERT_TRUE(doc.Floating() && doc.Floating()->LeaveOut == kBackground);
    Key(Qt::Key_Return);
    ExpectPicture([&](int x, int y) { return x == 12 && y == 2 ? 131 : Was(x, y); });
    ExpectClosingQuestion(true);
}

}  // namespace
