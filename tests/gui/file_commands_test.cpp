// Load image, Save image and Close image through the real menu items and the scripted dialogs.

#include <QScrollBar>
#include <filesystem>
#include <string>

#include "core/text.h"
#include "formats/raw_format.h"
#include "main_window_fixture.h"
#include "ui/image_view.h"
#include "widgets/std_text.h"
#include "window_items.h"

using namespace quarn;

namespace {

// Each entry is a label, a bar and its patterns, and the dialog's filter index counts the entries
// from 1: raw is 1, BMP 2, JPEG 3, GIF 4, PNG 5 and PCX 6. The reader test below passes these
// numbers, so a new order here means new numbers there.
const QString kLoadFilter =
    "Quarn1 Images (*.kiv, *.raw)|*.kiv;*.raw|BMP Images|*.bmp|JPEG Images|*.jpg;*.jpeg|"
    "GIF Images|*.gif|PNG Images|*.png|PCX Images|*.pcx";
// Compared as one exact string, so the trailing bar, the uneven spacing and the labels that differ
// from the load filter are all part of what is expected.
const QString kSaveFilter =
    "Quarn1 Images (*.kiv, *.raw)|*.kiv;*.raw|Bitmaps (*.bmp)|*.bmp|"
    "Jpeg Images (*.jpg, *.jpeg)|*.jpg;*.jpeg|Gif Images(*.gif)|*.gif|PNG Images(*.png)|*.png|"
    "PCX Images(*.pcx)|*.pcx|";

// The document's picture and everything a load or save could touch, to compare before and after.
struct Snapshot {
    UnsetBytes pixels;
    int width;
    int height;
    // The document's bitmap and the one on screen are kept apart, so a refused load that repainted
    // just one of them is still noticed.
    Bitmap work;
    Bitmap view;
    int imageSaved;
    std::string currentFile;
    bool viewShown;

    // The values fill the fields by position. Width and height are both int, so swapping them here
    // would compile without complaint; a new field needs its value at the same place in this list
    // and a check in expectSame.
    static Snapshot Of(const ImageDocument& doc, const Tfrm_Main& window) {
        return {doc.Pixels(),
                doc.ImageWidth(),
                doc.ImageHeight(),
                doc.WorkBitmap(),
                window.Image1()->screen().ViewBitmap,
                doc.ImageSaved(),
                doc.CurrentFile,
                window.Image1()->isVisible()};
    }
    // Uses EXPECT rather than ASSERT, so one run reports everything that changed instead of
    // stopping at the first difference.
    void expectSame(const ImageDocument& doc, const Tfrm_Main& window) const {
        EXPECT_EQ(doc.Pixels(), pixels);
        EXPECT_EQ(doc.ImageWidth(), width);
        EXPECT_EQ(doc.ImageHeight(), height);
        EXPECT_TRUE(doc.WorkBitmap() == work);
        EXPECT_TRUE(window.Image1()->screen().ViewBitmap == view);
        EXPECT_EQ(doc.ImageSaved(), imageSaved);
        EXPECT_EQ(doc.CurrentFile, currentFile);
        EXPECT_EQ(window.Image1()->isVisible(), viewShown);
    }
};

}  // namespace

TEST_F(MainWindowTest, EachRawSizeLoadsAndSavesBackByteExact) {
    // Index 123 is chosen first and the pen and brush are then painted white. The checks after the
    // first load can pass only if that load puts index 123 back on both.
    doc.ChooseCurrentColor(123);
    doc.WorkCanvas.setPenColor(kWhite);
    doc.WorkCanvas.setBrushColor(kWhite);
    for (const RawSize& size : kRawSizes) {
        SCOPED_TRACE(size.width);
        // The width doubles as the seed and as part of the file names, so each size has its own
        // bytes and its own files, and a stale picture from the previous pass cannot match.
        const auto original = RandomBytes(size.fileBytes, static_cast<unsigned>(size.width));
        const std::string source = dir.write("in" + std::to_string(size.width) + ".kiv", original);
        LoadThroughMenu(source);
        EXPECT_EQ(doc.ImageWidth(), size.width);
        EXPECT_EQ(doc.ImageHeight(), size.height);
        EXPECT_EQ(doc.WorkBitmap().width(), size.width);
        EXPECT_EQ(doc.WorkBitmap().height(), size.height);
        EXPECT_TRUE(window->Image1()->isVisible());
        EXPECT_TRUE(doc.ImageSaved());
        EXPECT_EQ(doc.History().Top(), 0);
        EXPECT_EQ(doc.WorkCanvas.pen().paint, Paint::Index(123));
        EXPECT_EQ(doc.WorkCanvas.brush().paint, Paint::Index(123));

        const std::string target = dir.path("out" + std::to_string(size.width) + ".raw");
        SaveThroughMenu(target);
        EXPECT_TRUE(doc.ImageSaved());
        // The whole file is compared, not just the pixels, so anything else a file of this size
        // holds must come back too.
        EXPECT_EQ(ReadBytes(target), original);
    }
}

TEST_F(MainWindowTest, DialogsGetTheirFiltersAndRememberTheirChoiceBetweenUses) {
    const std::string first = WriteRawFile("first.kiv", 19200);
    LoadThroughMenu(first);
    // The answer is queued before the menu item is triggered, because the dialog is opened and
    // answered inside trigger().
    prompts.expectOpenCancel();
    ActionOf(*window, "Loadfile1")->trigger();
    SaveThroughMenu(dir.path("saved.kiv"));
    prompts.expectSaveCancel();
    ActionOf(*window, "Saveas1")->trigger();

    const auto& calls = prompts.calls();
    // Four dialogs in order: load, cancelled load, save, cancelled save. This is an ASSERT because
    // the lines below index into the list.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].filter, kLoadFilter);
    EXPECT_EQ(calls[0].stateBefore.FilterIndex, 1);
    EXPECT_TRUE(calls[0].stateBefore.FileName.isEmpty());
    EXPECT_EQ(calls[1].stateBefore.FileName, ToQString(first));
    EXPECT_EQ(calls[2].filter, kSaveFilter);
    // The save dialog is a dialog of its own, which opens on the picture's current file.
    EXPECT_EQ(calls[2].stateBefore.FileName, ToQString(first));
    EXPECT_EQ(calls[3].stateBefore.FileName, ToQString(dir.path("saved.kiv")));
    // A cancelled dialog keeps what it remembered.
    EXPECT_EQ(window->OpenDialog1().FileName, ToQString(first));
    EXPECT_EQ(window->SaveDialog1().FileName, ToQString(dir.path("saved.kiv")));
}

TEST_F(MainWindowTest, SaveNamesAFileWithoutExtensionAsKiv) {
    const auto original = RandomBytes(64000, 3);
    LoadThroughMenu(dir.write("p.kiv", original));
    SaveThroughMenu(dir.path("picture"));
    EXPECT_EQ(ReadBytes(dir.path("picture.kiv")), original);
    EXPECT_FALSE(std::filesystem::exists(dir.path("picture")));
}

TEST_F(MainWindowTest, RefusedOrCancelledLoadChangesNothing) {
    InstallGreyPalette();
    LoadThroughMenu(WriteRawFile("good.kiv", 65536));
    prompts.expectSaveCancel();  // leaves ImageSaved 0, which a failed load must keep
    ActionOf(*window, "Saveas1")->trigger();
    ASSERT_FALSE(doc.ImageSaved());
    // One snapshot serves all four attempts below, so a small change left by any of them also
    // fails the checks that follow it.
    const Snapshot before = Snapshot::Of(doc, *window);

    // 131072 bytes is 812 short of 131884, an accepted size, so a near miss must be refused and
    // not padded or rounded to fit.
    prompts.expectOpen(WriteRawFile("short.kiv", 131072), 1);
    // The text is written out in full here, while the later checks build it with
    // InvalidRawSizeMessage; this is the one that notices a change in the wording itself.
    prompts.expectMessage(
        QStringLiteral("Invalid file size. \"%1\" has 131072 bytes; a raw picture has 19200, "
                       "64000, 65536, 131884 or 307200 bytes (use File > Import raw picture\u2026 "
                       "for other layouts).")
            .arg(ToQString(dir.path("short.kiv"))));
    ActionOf(*window, "Loadfile1")->trigger();
    before.expectSame(doc, *window);

    prompts.expectOpen(WriteRawFile("empty.kiv", 0), 1);
    prompts.expectMessage(ToQString(InvalidRawSizeMessage(dir.path("empty.kiv"), 0)));
    ActionOf(*window, "Loadfile1")->trigger();
    before.expectSame(doc, *window);

    prompts.expectOpen(dir.path("missing.kiv"), 1);
    prompts.expectAnyMessage();
    ActionOf(*window, "Loadfile1")->trigger();
    before.expectSame(doc, *window);

    prompts.expectOpenCancel();
    ActionOf(*window, "Loadfile1")->trigger();
    before.expectSame(doc, *window);
}

TEST_F(MainWindowTest, RefusedLoadAfterCloseImageKeepsTheViewHidden) {
    LoadThroughMenu(WriteRawFile("good.kiv", 64000));
    ActionOf(*window, "Closeimage1")->trigger();
    // Taken after the close, so the state to keep is the empty work bitmap and the hidden view,
    // not the loaded picture.
    const Snapshot before = Snapshot::Of(doc, *window);
    prompts.expectOpen(WriteRawFile("bad.kiv", 3), 1);
    prompts.expectMessage(ToQString(InvalidRawSizeMessage(dir.path("bad.kiv"), 3)));
    ActionOf(*window, "Loadfile1")->trigger();
    before.expectSame(doc, *window);
    // Checked on its own as well, since the snapshot would agree with a view that the close had
    // failed to hide.
    EXPECT_FALSE(window->Image1()->isVisible());
}

// Each picture reader refuses bytes that are no picture of its format, and nothing changes.
TEST_F(MainWindowTest, PictureReadersRefuseARawFileAndChangeNothing) {
    const std::vector<std::pair<int, std::string>> formats{
        {2, "BMP"}, {3, "JPEG"}, {4, "GIF"}, {5, "PNG"}, {6, "PCX"}};
    LoadThroughMenu(WriteRawFile("good.kiv", 19200));
    for (const auto& [index, name] : formats) {
        SCOPED_TRACE(name);
        // 64000 bytes is a valid raw size, so falling back to the raw reader would load the file
        // and fail the test. The name also gives the extension, for example picture.jpeg.
        const std::string path = WriteRawFile("picture." + ToLowerAscii(name), 64000);
        const Snapshot before = Snapshot::Of(doc, *window);
        prompts.expectOpen(path, index);
        prompts.expectAnyMessage();
        ActionOf(*window, "Loadfile1")->trigger();
        before.expectSame(doc, *window);
    }
}

TEST_F(MainWindowTest, SavingATallerPictureSaysHowManyRowsAreCutFirst) {
    // A 320 x 240 picture, as an import leaves it; a raw file 320 wide holds 200 rows.
    const auto pixels = RandomBytes(320 * 240, 11);
    PutPicture(320, 240, pixels);
    const std::string target = dir.path("tall.kiv");

    for (Prompts::Answer refusal : {Prompts::Answer::No, Prompts::Answer::Cancel}) {
        SCOPED_TRACE(ToString(refusal));
        // A refused save clears the flag, so it is set again for each answer; otherwise the second
        // pass would start at 0 and its check would prove nothing.
        doc.MarkSaved();
        prompts.expectSave(target, 1);
        // The picture has 240 rows and the file holds 200, so 240 - 200 = 40 rows would be lost.
        // The question comes after the file is chosen and before anything is written.
        prompts.expectQuestion("Save image", "the bottom 40 rows", refusal);
        ActionOf(*window, "Saveas1")->trigger();
        EXPECT_FALSE(doc.ImageSaved());
        EXPECT_FALSE(std::filesystem::exists(target));
    }

    prompts.expectSave(target, 1);
    prompts.expectQuestion("Save image", "the bottom 40 rows", Prompts::Answer::Yes);
    ActionOf(*window, "Saveas1")->trigger();
    EXPECT_TRUE(doc.ImageSaved());
    // Rows are stored from the top, so the 200 that are kept are the first 320 * 200 = 64000
    // bytes.
    EXPECT_EQ(ReadBytes(target), std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + 64000));

    // The file opens again as 320 x 200.
    LoadThroughMenu(target);
    EXPECT_EQ(doc.ImageHeight(), 200);
}

TEST_F(MainWindowTest, SavingAPictureOfAWidthNotInTheTableNamesThePossibleWidths) {
    // Only the width is wrong here: 200 rows would suit a picture 320 wide. There is no question
    // to answer, just a message, and the flag set by MarkSaved must still end up cleared.
    PutPicture(300, 200, RandomBytes(300 * 200, 5));
    doc.MarkSaved();
    prompts.expectSave(dir.path("odd.kiv"), 1);
    prompts.expectMessageContaining("160, 256, 320, 512 or 640");
    ActionOf(*window, "Saveas1")->trigger();
    EXPECT_FALSE(doc.ImageSaved());
    EXPECT_FALSE(std::filesystem::exists(dir.path("odd.kiv")));
}

TEST_F(MainWindowTest, FailedSaveShowsTheReasonAndKeepsThePictureUnsaved) {
    LoadThroughMenu(WriteRawFile("good.kiv", 64000));
    // An unsaved change, as a picture command leaves it.
    doc.MarkEdited();
    window->ShowDocumentState();
    // Tests run as root: a missing folder is what makes the write fail.
    const std::string target = dir.path("no-such-folder/picture.kiv");
    prompts.expectSave(target, 1);
    // Only the file name is required, as the rest of the text may depend on the reason for the
    // failure.
    prompts.expectMessageContaining("picture.kiv");
    ActionOf(*window, "Saveas1")->trigger();
    EXPECT_FALSE(doc.ImageSaved());
    EXPECT_FALSE(std::filesystem::exists(target));

    // So the closing question still protects the picture.
    prompts.expectClosingQuestion(Prompts::Answer::Cancel);
    // Had the failed save counted as a save, no question would be asked and close() would return
    // true.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, FailedSaveLeavesTheExistingFileAsItWas) {
    LoadThroughMenu(WriteRawFile("good.kiv", 64000));
    // The target is a folder: nothing can be written there, and nothing of it is lost.
    const std::string folder = dir.path("taken.kiv");
    // The folder's name already ends in .kiv, so the save aims at the folder itself and not at a
    // new file beside it.
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string inside = dir.write("taken.kiv/keep.bin", {1, 2, 3});
    prompts.expectSave(folder, 1);
    prompts.expectAnyMessage();
    ActionOf(*window, "Saveas1")->trigger();
    EXPECT_FALSE(doc.ImageSaved());
    EXPECT_EQ(ReadBytes(inside), std::vector<std::uint8_t>({1, 2, 3}));
}

TEST_F(MainWindowTest, CloseImageEmptiesTheWorkBitmapAndHidesTheView) {
    InstallGreyPalette();
    // Set before the load, so that the picture is first shown at this zoom and there is something
    // to scroll when the bar is moved to 100.
    Screen().ZoomFactor = 2;  // 640 x 480 at 2X shows both bars
    LoadThroughMenu(WriteRawFile("big.kiv", 307200, 9));
    window->Image1()->horizontalBar()->setValue(100);
    const Palette palette = doc.PaletteColors();

    ActionOf(*window, "Closeimage1")->trigger();
    EXPECT_EQ(doc.WorkBitmap().width(), 0);
    EXPECT_EQ(doc.WorkBitmap().height(), 0);
    EXPECT_FALSE(window->Image1()->isVisible());
    // The palette stays; so do the saved flag and the scroll state.
    EXPECT_EQ(doc.PaletteColors(), palette);
    EXPECT_TRUE(doc.ImageSaved());
    EXPECT_EQ(doc.History().Top(), 0);
    // Nothing is left to scroll: the bars go with the view (their positions stay).
    EXPECT_FALSE(window->Image1()->horizontalBar()->isVisible());
    EXPECT_FALSE(window->Image1()->verticalBar()->isVisible());
    EXPECT_EQ(window->Image1()->horizontalBar()->value(), 100);
    EXPECT_EQ(Screen().ViewOffsetX, 100);
    // The view picture is black, and both canvases keep black as their brush colour.
    for (int y = 0; y < Screen().ViewBitmap.height(); y += 37)
        for (int x = 0; x < Screen().ViewBitmap.width(); x += 41)
            ASSERT_EQ(Screen().ViewBitmap.colorAt(x, y), kBlack) << x << "," << y;
    // A plain colour is expected here, unlike the palette index that a load leaves on the brush.
    EXPECT_EQ(Screen().ViewCanvas.brush().paint, Paint::Color(kBlack));
    EXPECT_EQ(doc.WorkCanvas.brush().paint, Paint::Color(kBlack));
}
