// The palette edits on the real main window with real pointer events on the palette grid: the
// current entry's frame, the read-out while hovering, the double-click's colour dialog, drags that
// swap or move entries, the usage view, merging duplicates, and pictures brought into the palette
// in force. Every edit is one undo step that restores indices and palette byte for byte.

#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>

#include "core/picture_limits.h"
#include "dialogs/match_palette_dialog.h"
#include "dialogs/palette_usage_window.h"
#include "document/undo_history.h"
#include "picture_dialogs.h"
#include "raster/palette_grid.h"
#include "support/named_widgets.h"
#include "ui/image_view.h"
#include "ui/palette_edit_commands.h"
#include "ui/palette_panel.h"
#include "widgets/bitmap_image.h"
#include "widgets/std_text.h"

using namespace quarn;

namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 4;

// Every entry a colour of its own, none black or white: entry i is (i, 7i mod 256, 255 - i) with
// the top byte clear.
PackedColor TestColor(int i) {
    return PackColor(i, (7 * i) & 0xFF, 255 - i);
}

// The colours of an Indexed8 picture's pixels, rows from the top.
std::vector<PackedColor> ColoursOf(const Bitmap& picture) {
    std::vector<PackedColor> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) colours.push_back(picture.colorAt(x, y));
    return colours;
}

class PaletteEditingTest : public MainWindowTest {
protected:
    // A 16 x 4 picture whose pixels use entries 0 to 9 and 37 (entry 37 once) under the test
    // palette; every other entry is unused.
    void PutTestPicture() {
        Palette palette{};
        for (int i = 0; i < 256; ++i) palette[static_cast<std::size_t>(i)] = TestColor(i);
        doc.InstallPalette(palette);
        std::vector<std::uint8_t> pixels(kWidth * kHeight);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>(i % 10);
        pixels[5] = 37;
        PutPicture(kWidth, kHeight, pixels);
    }

    QWidget* Grid() const { return window->Panel2()->PalImage; }
    static QPoint Cell(int index) {
        return {PaletteCellLeft(index) + 4, PaletteCellTop(index) + 4};
    }
    void Click(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(Grid(), Qt::LeftButton, modifiers, Cell(index));
    }
    // The events of a real double-click: press, release, double-click, release.
    void DoubleClick(int index) {
        QTest::mousePress(Grid(), Qt::LeftButton, Qt::NoModifier, Cell(index));
        QTest::mouseRelease(Grid(), Qt::LeftButton, Qt::NoModifier, Cell(index));
        QTest::mouseDClick(Grid(), Qt::LeftButton, Qt::NoModifier, Cell(index));
        QTest::mouseRelease(Grid(), Qt::LeftButton, Qt::NoModifier, Cell(index));
    }
    // A press on from's cell, moves over the cells on the way, a release on to's cell.
    void Drag(int from, int to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mousePress(Grid(), Qt::LeftButton, modifiers, Cell(from));
        QTest::mouseMove(Grid(), (Cell(from) + Cell(to)) / 2);
        QTest::mouseMove(Grid(), Cell(to));
        QTest::mouseRelease(Grid(), Qt::LeftButton, modifiers, Cell(to));
    }
    // The match dialog answered on its real controls: the dithering's row, the avoid list, OK.
    static std::function<void(QWidget*)> AnswerMatch(int ditherRow, const QString& avoid) {
        return [ditherRow, avoid](QWidget* dialog) {
            auto* d = qobject_cast<MatchPaletteDialog*>(dialog);
            ASSERT_NE(d, nullptr) << dialog->objectName().toStdString();
            d->DitherBox->setCurrentIndex(ditherRow);
            d->AvoidEdit->setText(avoid);
            QTest::mouseClick(d->OkButton, Qt::LeftButton);
        };
    }
    void PutOnClipboard(const QImage& image) {
        auto* data = new QMimeData;
        data->setImageData(image);
        QGuiApplication::clipboard()->setMimeData(data);
    }
    // A true-colour 4 x 2 picture whose pixels are entries 1, 2, 3 and 240 of the test palette,
    // then four colours of no entry.
    static QImage TrueColourPicture() {
        QImage image(4, 2, QImage::Format_RGB32);
        const int exact[] = {1, 2, 3, 240};
        for (int x = 0; x < 4; ++x) {
            const PackedColor c = TestColor(exact[x]);
            image.setPixel(x, 0, qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
            image.setPixel(x, 1, qRgb(200, 10 * x, 90));
        }
        return image;
    }
    bool UndoEnabled() const { return ActionOf(*window, "Undo1")->isEnabled(); }
};

TEST_F(PaletteEditingTest, TheCurrentEntryIsFramedInBlackAndWhiteOnAnyColour) {
    for (const PackedColor fill : {kBlack, kWhite, PackColor(128, 128, 128)}) {
        SCOPED_TRACE(fill);
        Palette flat{};
        flat.fill(fill);
        doc.InstallPalette(flat);
        // Of equal colours a click chooses the lowest entry: entry 37 is made current directly.
        window->Panel2()->ShowCurrentColor(37);
        ASSERT_EQ(doc.Tools.CurrentColorIndex, 37);
        const QImage shown = Grid()->grab().toImage();
        const int left = PaletteCellLeft(37);
        const int top = PaletteCellTop(37);
        int black = 0;
        int white = 0;
        for (int d = 0; d <= 8; ++d)
            for (const QPoint p : {QPoint(left + d, top), QPoint(left + d, top + 8),
                                   QPoint(left, top + d), QPoint(left + 8, top + d)}) {
                const QColor c = shown.pixelColor(p);
                black += c == Qt::black;
                white += c == Qt::white;
            }
        EXPECT_GT(black, 8);
        EXPECT_GT(white, 8);
        // The cell itself keeps its colour, and the old frame (entry 0's) is gone.
        for (int d = 1; d <= 7; ++d)
            EXPECT_EQ(FromQColor(shown.pixelColor(left + d, top + d)), fill);
        EXPECT_EQ(shown.pixelColor(0, 2), Qt::white);
        EXPECT_EQ(shown.pixelColor(8, 6), Qt::white);
        // Choosing goes by what the grid holds, not by the marks.
        EXPECT_EQ(window->Panel2()->PalImageColorAt(left, top), kWhite);
    }
}

TEST_F(PaletteEditingTest, ThePalettePictureIsSavedWithoutTheMarks) {
    PutTestPicture();
    Click(37);
    Click(40, Qt::ShiftModifier);  // a selection of four, dotted; entry 40 framed
    const Bitmap picture = window->Palettes().PalettePanelPicture();
    const int left = PaletteCellLeft(38);
    const int top = PaletteCellTop(38);
    const int frameX = PaletteCellLeft(40) + 2;
    const int frameY = PaletteCellTop(40);
    EXPECT_EQ(picture.colorAt(frameX, frameY), kWhite);
    EXPECT_EQ(picture.colorAt(left + 3, top + 3), TestColor(38));
    EXPECT_EQ(picture.colorAt(left + 4, top + 4), TestColor(38));
    // The screen has them back.
    const QImage shown = Grid()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(frameX, frameY), Qt::black);
    EXPECT_EQ(shown.pixelColor(left + 3, top + 3), Qt::black);
    EXPECT_EQ(shown.pixelColor(left + 4, top + 4), Qt::white);
}

TEST_F(PaletteEditingTest, HoveringACellShowsItsEntryWithoutChoosingIt) {
    PutTestPicture();
    Click(2);
    // The harness's first synthetic move into a fresh window only enters it.
    QTest::mouseMove(Grid(), Cell(100));
    struct Case {
        int entry;
        QString place;
        QString pixel;
    } cases[] = {
        {37, "1 pixel", "#37  37 3 218"},
        {3, "7 pixels", "#3  3 21 252"},
        {200, "unused", "#200  200 120 55"},
    };
    for (const Case& c : cases) {
        QTest::mouseMove(Grid(), Cell(c.entry));
        EXPECT_EQ(FindNamed<QLabel>(*window, "PointerPlace")->text(), c.place);
        EXPECT_EQ(FindNamed<QLabel>(*window, "PointerPixel")->text(), c.pixel);
        EXPECT_EQ(doc.Tools.CurrentColorIndex, 2);
    }
    // Off the cells (a separator line), the read-out shows the picture again.
    QTest::mouseMove(Grid(), QPoint(8, 40));
    EXPECT_EQ(FindNamed<QLabel>(*window, "PointerPixel")->text(), QStringLiteral("16 \u00D7 4"));
}

TEST_F(PaletteEditingTest, ADoubleClickEditsTheEntryEverywhereAsOneUndoStep) {
    PutTestPicture();
    const Bitmap before = doc.WorkBitmap();
    doc.MarkSaved();
    const PackedColor brighter = PackColor(250, 40, 12);
    prompts.expectColor(brighter);
    DoubleClick(3);
    ASSERT_EQ(prompts.calls().back().kind, ScriptedPrompts::Kind::Color);
    EXPECT_EQ(prompts.calls().back().initialColor, TestColor(3));

    EXPECT_EQ(doc.PaletteColors()[3], brighter);
    EXPECT_EQ(doc.PaletteEntries()[3].Color, brighter);
    EXPECT_EQ(IndicesOf(doc.WorkBitmap()), IndicesOf(before));
    EXPECT_EQ(doc.WorkBitmap().colorAt(3, 0), brighter);
    EXPECT_EQ(Screen().ViewBitmap.colorAt(3, 0), brighter) << "the view shows it at once";
    EXPECT_EQ(window->Panel2()->PalImageColorAt(Cell(3).x(), Cell(3).y()), brighter);
    EXPECT_TRUE(doc.HasUnsavedChanges());
    EXPECT_TRUE(UndoEnabled());

    ActionOf(*window, "Undo1")->trigger();
    EXPECT_EQ(doc.WorkBitmap(), before);
    EXPECT_EQ(Screen().ViewBitmap.colorAt(3, 0), TestColor(3));

    // A cancelled dialog changes nothing and records nothing.
    prompts.expectColorCancel();
    DoubleClick(3);
    EXPECT_EQ(doc.WorkBitmap(), before);
    EXPECT_EQ(doc.History().Newest(), 1);
}

TEST_F(PaletteEditingTest, DragsSwapEntriesWithOrWithoutTheirPixels) {
    struct Case {
        const char* what;
        Qt::KeyboardModifiers modifiers;
        bool pixelsFollow;
    } cases[] = {{"plain drag: remap", Qt::NoModifier, true},
                 {"Ctrl-drag: indices kept", Qt::ControlModifier, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutTestPicture();
        Click(9);  // the drawing colour before the drag
        const Bitmap before = doc.WorkBitmap();
        Drag(2, 37, c.modifiers);

        EXPECT_EQ(doc.PaletteColors()[2], TestColor(37));
        EXPECT_EQ(doc.PaletteColors()[37], TestColor(2));
        std::vector<std::uint8_t> indices = IndicesOf(before);
        if (c.pixelsFollow) {
            for (auto& i : indices) i = i == 2 ? 37 : i == 37 ? 2 : i;
            EXPECT_EQ(ColoursOf(doc.WorkBitmap()), ColoursOf(before));
        }
        EXPECT_EQ(IndicesOf(doc.WorkBitmap()), indices);
        EXPECT_EQ(doc.Pixels(), indices);
        // The press chose entry 2; the drag put the drawing colour back.
        EXPECT_EQ(doc.Tools.CurrentColorIndex, 9);
        EXPECT_EQ(doc.WorkCanvas.pen().paint, Paint::Index(9));
        EXPECT_TRUE(UndoEnabled());

        ActionOf(*window, "Undo1")->trigger();
        EXPECT_EQ(doc.WorkBitmap(), before);
        EXPECT_EQ(doc.Pixels(), IndicesOf(before));
    }
}

TEST_F(PaletteEditingTest, AShiftRangeMovesAsABlock) {
    PutTestPicture();
    Click(2);
    Click(3, Qt::ShiftModifier);
    // Shift-click chooses as a click does, and the range is both entries.
    EXPECT_EQ(doc.Tools.CurrentColorIndex, 3);
    IndexSet range;
    range.set(2).set(3);
    EXPECT_EQ(window->Panel2()->Selection(), range);

    const Bitmap before = doc.WorkBitmap();
    Drag(2, 5);  // entry 2 lands on 5: on 0..7 the order becomes 0 1 4 5 6 2 3 7
    const int order[] = {0, 1, 4, 5, 6, 2, 3, 7};
    for (int p = 0; p < 8; ++p) EXPECT_EQ(doc.PaletteColors()[p], TestColor(order[p])) << p;
    EXPECT_EQ(ColoursOf(doc.WorkBitmap()), ColoursOf(before));
    EXPECT_EQ(doc.Tools.CurrentColorIndex, 6) << "the drawing colour (entry 3) follows its colour";
    IndexSet moved;
    moved.set(5).set(6);
    EXPECT_EQ(window->Panel2()->Selection(), moved);

    // Ctrl: the palette is reordered, the pixels keep their indices.
    Drag(5, 0, Qt::ControlModifier);
    std::vector<std::uint8_t> keptIndices = IndicesOf(before);
    const int firstMove[] = {0, 1, 5, 6, 2, 3, 4, 7};  // where the first move put entries 0..7
    for (auto& index : keptIndices)
        if (index < 8) index = static_cast<std::uint8_t>(firstMove[index]);
    EXPECT_EQ(IndicesOf(doc.WorkBitmap()), keptIndices);
    EXPECT_EQ(doc.PaletteColors()[0], TestColor(2));
    EXPECT_EQ(doc.PaletteColors()[1], TestColor(3));

    ActionOf(*window, "Undo1")->trigger();
    ActionOf(*window, "Undo1")->trigger();
    EXPECT_EQ(doc.WorkBitmap(), before);
}

TEST_F(PaletteEditingTest, ABlockThatWouldLeaveThePaletteIsNotMoved) {
    PutTestPicture();
    Click(250);
    Click(253, Qt::ShiftModifier);
    const Bitmap before = doc.WorkBitmap();
    Drag(250, 254);  // 250..253 would end at 257
    EXPECT_EQ(doc.WorkBitmap(), before);
    EXPECT_FALSE(UndoEnabled());
}

TEST_F(PaletteEditingTest, TheUsageViewListsCountsAndSelectsTheUnusedEntries) {
    PutTestPicture();
    PaletteUsageWindow* view = window->PaletteEdits().UsageWindow();
    IndexSet unused;
    unused.set();
    for (int i = 0; i < 10; ++i) unused.reset(static_cast<std::size_t>(i));
    unused.reset(37);
    RunWithDialog(window->PaletteEdits().PaletteUsage1(), [&](QWidget* dialog) {
        ASSERT_EQ(dialog, view);
        ASSERT_EQ(view->UsageList->topLevelItemCount(), 256);
        EXPECT_EQ(view->Summary->text(), "245 entries unused");
        struct Row {
            int entry;
            const char* count;
        } rows[] = {{0, "7"}, {3, "7"}, {5, "5"}, {37, "1"}, {38, "unused"}, {255, "unused"}};
        for (const Row& r : rows) {
            const QTreeWidgetItem* item = view->UsageList->topLevelItem(r.entry);
            EXPECT_EQ(item->text(0), QStringLiteral("#%1").arg(r.entry));
            EXPECT_EQ(item->text(2), QString::fromLatin1(r.count));
            EXPECT_EQ(item->font(2).italic(), QString::fromLatin1(r.count) == "unused");
        }
        QTest::mouseClick(view->SelectUnusedButton, Qt::LeftButton);
    });
    EXPECT_EQ(window->Panel2()->Selection(), unused);
}

TEST_F(PaletteEditingTest, MergeDuplicatesMovesPixelsToTheLowestEntryOnce) {
    PutTestPicture();
    Palette repeated = doc.PaletteColors();
    repeated[4] = repeated[7] = repeated[37] = TestColor(1);
    doc.InstallPalette(repeated);
    const Bitmap before = doc.WorkBitmap();

    window->PaletteEdits().MergeDuplicates1()->trigger();
    std::vector<std::uint8_t> expected = IndicesOf(before);
    for (auto& i : expected)
        if (i == 4 || i == 7 || i == 37) i = 1;
    EXPECT_EQ(IndicesOf(doc.WorkBitmap()), expected);
    EXPECT_EQ(doc.PaletteColors(), repeated) << "the freed entries keep their colours";
    EXPECT_EQ(ColoursOf(doc.WorkBitmap()), ColoursOf(before));
    EXPECT_EQ(doc.History().Newest(), 1);

    // A second merge has nothing to do and records nothing.
    window->PaletteEdits().MergeDuplicates1()->trigger();
    EXPECT_EQ(IndicesOf(doc.WorkBitmap()), expected);
    EXPECT_EQ(doc.History().Newest(), 1);
    ActionOf(*window, "Undo1")->trigger();
    EXPECT_EQ(doc.WorkBitmap(), before);
}

TEST_F(PaletteEditingTest, ImportIntoPaletteMatchesWithoutUsingTheAvoidedEntries) {
    PutTestPicture();
    const std::string path = dir.path("drawing.png");
    ASSERT_TRUE(TrueColourPicture().save(ToQString(path)));
    const Palette palette = doc.PaletteColors();
    prompts.expectOpen(path, 1);
    RunWithDialog(ActionOf(*window, "ImportIntoPalette1"),
                  AnswerMatch(0, QStringLiteral("0, 3, 240-255")));

    ASSERT_EQ(doc.ImageWidth(), 4);
    ASSERT_EQ(doc.ImageHeight(), 2);
    EXPECT_EQ(doc.PaletteColors(), palette) << "the palette in force stays";
    const Bitmap& result = doc.WorkBitmap();
    EXPECT_EQ(result.indexRow(0)[0], 1) << "an exact colour comes in exactly";
    EXPECT_EQ(result.indexRow(0)[1], 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const int index = result.indexRow(y)[x];
            EXPECT_TRUE(index != 0 && index != 3 && index < 240) << x << ", " << y << ": " << index;
            // The nearest allowed entry by the editor's distance, the lowest index winning a tie.
            const QRgb source = TrueColourPicture().pixel(x, y);
            const PackedColor colour = PackColor(qRed(source), qGreen(source), qBlue(source));
            int nearest = -1;
            for (int i = 0; i < 240; ++i) {
                if (i == 0 || i == 3) continue;
                if (nearest < 0 ||
                    ColorDistance(TestColor(i), colour) < ColorDistance(TestColor(nearest), colour))
                    nearest = i;
            }
            EXPECT_EQ(index, nearest) << x << ", " << y;
        }
    EXPECT_TRUE(UndoEnabled());
    EXPECT_TRUE(doc.HasUnsavedChanges());

    // The dialog remembers its choices within the run.
    EXPECT_EQ(window->PaletteEdits().MatchDialog()->AvoidEdit->text(), "0,3,240-255");
}

TEST_F(PaletteEditingTest, PasteIntoAnEmptyEditorStartsAnUnsavedPictureWithoutHistory) {
    Palette palette{};
    for (int i = 0; i < 256; ++i) palette[static_cast<std::size_t>(i)] = TestColor(i);
    doc.InstallPalette(palette);
    ASSERT_TRUE(doc.WorkBitmap().isEmpty());
    PutOnClipboard(TrueColourPicture());
    RunWithDialog(ActionOf(*window, "PasteIntoPalette1"), AnswerMatch(0, QString()));

    ASSERT_EQ(doc.WorkBitmap().width(), 4);
    EXPECT_EQ(IndicesOf(doc.WorkBitmap()).front(), 1);
    EXPECT_EQ(doc.Pixels(), IndicesOf(doc.WorkBitmap()));
    EXPECT_EQ(doc.PaletteColors(), palette);
    EXPECT_TRUE(window->Image1()->isVisible());
    EXPECT_TRUE(ActionOf(*window, "Saveas1")->isEnabled());
    EXPECT_TRUE(doc.HasUnsavedChanges());
    EXPECT_FALSE(UndoEnabled());
}

// Another program's image past the editor's picture bound is refused with the bound named, before
// the dialog asks anything, and the picture stays as it was.
TEST_F(PaletteEditingTest, PasteIntoPaletteRefusesAnImagePastThePictureBound) {
    PutTestPicture();
    const Bitmap before = doc.WorkBitmap();
    QImage wide(kMaxPictureSide + 1, 1, QImage::Format_RGB32);
    wide.fill(qRgb(10, 20, 30));
    QGuiApplication::clipboard()->setImage(wide);
    prompts.expectMessageContaining(QString::number(kMaxPictureSide + 1));
    ActionOf(*window, "PasteIntoPalette1")->trigger();
    EXPECT_EQ(doc.WorkBitmap(), before);
    EXPECT_FALSE(doc.HasUnsavedChanges());
}

// After a palette file was loaded, Import into palette opens on the pictures' filter with no
// name filled in, in that file's folder.
TEST_F(PaletteEditingTest, ImportIntoPaletteOpensOnThePicturesFilterWithNoNameFilledIn) {
    PutTestPicture();
    const std::string palette = dir.write("game.pal", std::vector<std::uint8_t>(768, 9));
    prompts.expectOpen(palette, 1);
    ActionOf(*window, "Loadpalette1")->trigger();
    ASSERT_FALSE(prompts.calls().empty());
    prompts.expectOpenCancel();
    ActionOf(*window, "ImportIntoPalette1")->trigger();
    const ScriptedPrompts::Call& asked = prompts.calls().back();
    EXPECT_EQ(asked.stateBefore.FilterIndex, 1);
    EXPECT_TRUE(asked.stateBefore.FileName.isEmpty());
    EXPECT_EQ(asked.stateBefore.Folder, QFileInfo(ToQString(palette)).absolutePath());
}

TEST_F(PaletteEditingTest, ImportIntoPaletteRefusesARawPicture) {
    PutTestPicture();
    const Bitmap before = doc.WorkBitmap();
    prompts.expectOpen(WriteRawFile("bare.kiv", 64000), 1);
    prompts.expectMessage(QStringLiteral("Invalid file type!"));
    ActionOf(*window, "ImportIntoPalette1")->trigger();
    EXPECT_EQ(doc.WorkBitmap(), before);
}

TEST_F(PaletteEditingTest, AnAvoidListThatDoesNotReadIsNamedAndTheDialogStaysOpen) {
    PutTestPicture();
    PutOnClipboard(TrueColourPicture());
    const Bitmap before = doc.WorkBitmap();
    prompts.expectMessageContaining(QStringLiteral("300"));
    RunWithDialog(ActionOf(*window, "PasteIntoPalette1"), [](QWidget* dialog) {
        auto* d = qobject_cast<MatchPaletteDialog*>(dialog);
        ASSERT_NE(d, nullptr);
        d->AvoidEdit->setText(QStringLiteral("0,300"));
        QTest::mouseClick(d->OkButton, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    EXPECT_EQ(doc.WorkBitmap(), before);
    EXPECT_FALSE(UndoEnabled());
}

// Every edit, undone, gives back the indices (bitmap and index buffer) and the palette byte for
// byte; redone, gives the edit's result again.
TEST_F(PaletteEditingTest, EveryEditUndoesToTheSameBytes) {
    struct Case {
        const char* what;
        std::function<void()> edit;
        std::function<void()> prepare = [] {};
    } cases[] = {
        {"entry edited",
         [&] {
             prompts.expectColor(PackColor(1, 2, 3));
             DoubleClick(37);
         }},
        {"swap with remap", [&] { Drag(1, 9); }},
        {"swap keeping indices", [&] { Drag(1, 9, Qt::ControlModifier); }},
        {"block move with remap",
         [&] {
             Click(3);
             Click(6, Qt::ShiftModifier);
             Drag(4, 1);  // entry 4 lands on 1: the block 3..6 starts at 0
         }},
        {"block move keeping indices",
         [&] {
             Click(3);
             Click(6, Qt::ShiftModifier);
             Drag(6, 8, Qt::ControlModifier);
         }},
        {"merge duplicates", [&] { window->PaletteEdits().MergeDuplicates1()->trigger(); },
         [&] {
             Palette repeated = doc.PaletteColors();
             repeated[8] = repeated[2];
             doc.InstallPalette(repeated);
         }},
        {"paste into palette, Floyd-Steinberg",
         [&] {
             PutOnClipboard(TrueColourPicture());
             RunWithDialog(ActionOf(*window, "PasteIntoPalette1"), AnswerMatch(1, QString()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutTestPicture();
        c.prepare();
        doc.History().Reset();  // as a loaded picture starts
        const Bitmap before = doc.WorkBitmap();
        const UnsetBytes pixels = doc.Pixels();
        const int top = doc.History().Top();
        c.edit();
        const Bitmap after = doc.WorkBitmap();
        ASSERT_NE(after, before);
        ASSERT_GT(doc.History().Top(), top);
        while (doc.History().Top() > top) ActionOf(*window, "Undo1")->trigger();
        EXPECT_EQ(IndicesOf(doc.WorkBitmap()), IndicesOf(before));
        EXPECT_EQ(doc.WorkBitmap().palette(), before.palette());
        EXPECT_EQ(doc.PaletteColors(), before.palette());
        EXPECT_EQ(doc.Pixels(), pixels);
        while (doc.History().Top() < doc.History().Newest()) ActionOf(*window, "Redo1")->trigger();
        EXPECT_EQ(doc.WorkBitmap(), after);
    }
}

}  // namespace
