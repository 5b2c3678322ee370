// Load image, Save image and Save palette in every format through the real menus.

#include <QImage>
#include <filesystem>
#include <set>
#include <string>

#include "formats/bmp_codec.h"
#include "formats/gif_codec.h"
#include "formats/jpeg_codec.h"
#include "formats/pcx_codec.h"
#include "formats/picture_codecs.h"
#include "formats/png_codec.h"
#include "main_window_fixture.h"
#include "raster/palette_grid.h"
#include "support/distinct_palette.h"
#include "support/history_steps.h"
#include "support/palette_bytes.h"
#include "ui/file_commands.h"
#include "ui/image_view.h"
#include "ui/palette_panel.h"
#include "widgets/command.h"
#include "widgets/std_text.h"
#include "window_items.h"

using namespace quarn;

namespace {

// Four distinct colours repeated over the 256 entries, none of them white: a writer or reader
// that goes through colours instead of indices loses indices, and the separator lines of an
// indexed palette picture must take the entry nearest white (entry 3).
Palette RepeatedPalette() {
    Palette p{};
    const PackedColor colours[] = {PackColor(0, 0, 0), PackColor(0, 0, 255), PackColor(0, 255, 0),
                                   PackColor(240, 240, 240)};
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = colours[i % 4];
    return p;
}

// The enabled state of every menu item, to compare before and after a command.
std::vector<bool> MenuStates(const Tfrm_Main& w) {
    std::vector<bool> states;
    for (QAction* a :
         {ActionOf(w, "Saveas1"), ActionOf(w, "Closeimage1"), ActionOf(w, "Savepalette1"),
          w.Palettes().Exportpalette1(), ActionOf(w, "Undo1"), ActionOf(w, "Redo1"),
          ActionOf(w, "CopyImage1"), ActionOf(w, "PasteImage1"), ActionOf(w, "Resize1"),
          ActionOf(w, "Resize2"), ActionOf(w, "Histogram1"), ActionOf(w, "ChangeDepth")})
        states.push_back(a->isEnabled());
    return states;
}

class PictureFormatsTest : public MainWindowTest {
protected:
    // A 320 x 200 picture of seeded indices (a raw size too) under palette, put in the document.
    void PutRandomPicture(const Palette& palette, unsigned seed) {
        doc.InstallPalette(palette);
        PutPicture(320, 200, RandomBytes(320 * 200, seed));
    }
    // Edited after loading: Undo on, history in use, unsaved.
    void MarkEdited() {
        RecordHistory(doc, 3, 4);
        doc.MarkEdited();
        window->ShowDocumentState();
    }
    void ExpectLoadedState() {
        EXPECT_TRUE(window->Image1()->isVisible());
        EXPECT_TRUE(ActionOf(*window, "Saveas1")->isEnabled());
        EXPECT_TRUE(ActionOf(*window, "CopyImage1")->isEnabled());
        EXPECT_TRUE(ActionOf(*window, "Closeimage1")->isEnabled());
        EXPECT_FALSE(ActionOf(*window, "Undo1")->isEnabled());
        EXPECT_EQ(doc.History().Top(), 0);
        EXPECT_TRUE(doc.ImageSaved());
    }
};

const char* const kExtensions[] = {".kiv", ".bmp", ".jpg", ".gif", ".png", ".pcx"};

}  // namespace

// Saved under a name without extension (completed with the format's own), closed, loaded back.
TEST_F(PictureFormatsTest, EveryFilterIndexSavesAndLoadsBackThroughTheMenus) {
    for (int index = 1; index <= 6; ++index) {
        SCOPED_TRACE(index);
        PutRandomPicture(RepeatedPalette(), static_cast<unsigned>(index));
        const UnsetBytes saved = doc.Pixels();
        const Palette savedPalette = doc.PaletteColors();
        SaveThroughMenu(dir.path("picture" + std::to_string(index)), index);
        const std::string written =
            dir.path("picture" + std::to_string(index) + kExtensions[index - 1]);
        ASSERT_TRUE(std::filesystem::is_regular_file(written));
        EXPECT_TRUE(doc.ImageSaved());

        ActionOf(*window, "Closeimage1")->trigger();
        PutRandomPicture(DistinctPalette(), 1000);  // something else in the document
        MarkEdited();
        // The edit is unsaved: the closing question comes first, and No gives it up.
        prompts.expectClosingQuestion(Prompts::Answer::No);
        LoadThroughMenu(written, index);
        ExpectLoadedState();
        EXPECT_EQ(doc.ImageWidth(), 320);
        EXPECT_EQ(doc.ImageHeight(), 200);
        ASSERT_TRUE(doc.WorkBitmap().isIndexed());
        if (index == 3) {
            const std::set<std::uint8_t> used(doc.Pixels().begin(), doc.Pixels().end());
            EXPECT_LE(used.size(), 236u);
        } else {
            EXPECT_EQ(doc.Pixels(), saved);
            if (index != 1) {  // a raw file holds no palette
                EXPECT_EQ(doc.PaletteColors(), savedPalette);
                EXPECT_EQ(doc.WorkBitmap().palette(), savedPalette);
            }
        }
        // The panel shows the loaded palette at the current index (a raw file brings none).
        if (index != 1) {
            EXPECT_EQ(window->Panel2()->pb_color->color(),
                      doc.PaletteColors()[static_cast<std::size_t>(doc.Tools.CurrentColorIndex)]);
        }
    }
}

// A refused file changes nothing: not the document, not the view, not the menus.
TEST_F(PictureFormatsTest, RefusedFilesChangeNothing) {
    Bitmap deep(10, 10, PixelFormat::TrueColor);
    deep.fill(PackColor(9, 8, 7));
    const std::vector<std::uint8_t> png = EncodePng(Bitmap(30, 30));
    const struct {
        const char* what;
        std::string path;
        int index;
        QString message;
    } cases[] = {
        {"24-bit BMP", dir.write("deep.bmp", EncodeBmp(deep)), 2, "Error! Only 8 bit"},
        {"cut PNG", dir.write("cut.png", {png.begin(), png.end() - 20}), 5, ""},
        {"raw file of a wrong size", dir.write("odd.kiv", RandomBytes(1000, 2)), 1, ""},
    };
    PutRandomPicture(DistinctPalette(), 3);
    MarkEdited();
    doc.CurrentFile = "before.kiv";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto menus = MenuStates(*window);
        const auto palette = doc.PaletteEntries();
        const Bitmap view = Screen().ViewBitmap;
        const UnsetBytes pixels = doc.Pixels();
        const Bitmap work = doc.WorkBitmap();
        // No gives the edit up, but a refused file replaces nothing: the edit stays.
        prompts.expectClosingQuestion(Prompts::Answer::No);
        prompts.expectOpen(c.path, c.index);
        if (c.message.isEmpty())
            prompts.expectAnyMessage();
        else
            prompts.expectMessage(c.message);
        ActionOf(*window, "Loadfile1")->trigger();
        EXPECT_EQ(doc.Pixels(), pixels);
        EXPECT_TRUE(doc.WorkBitmap() == work);
        EXPECT_TRUE(Screen().ViewBitmap == view);
        EXPECT_EQ(doc.PaletteEntries(), palette);
        EXPECT_EQ(doc.ImageWidth(), 320);
        EXPECT_EQ(MenuStates(*window), menus);
        EXPECT_EQ(doc.History().Top(), 3);
        EXPECT_FALSE(doc.ImageSaved());
        EXPECT_EQ(doc.CurrentFile, "before.kiv");
    }
}

// A picture that cannot be written leaves the picture unsaved and an existing file whole.
TEST_F(PictureFormatsTest, AFailedSaveIsReportedAndKeepsTheOldFile) {
    PutRandomPicture(DistinctPalette(), 4);
    const std::string existing = dir.write("old.png", {1, 2, 3});
    prompts.expectSave(dir.path("missing/folder/p"), 5);
    prompts.expectAnyMessage();
    ActionOf(*window, "Saveas1")->trigger();
    EXPECT_FALSE(doc.ImageSaved());

    ActionOf(*window, "Closeimage1")
        ->trigger();  // WorkBitmap is 0 x 0: there is no picture to write
    prompts.expectSave(existing, 5);
    prompts.expectAnyMessage();
    RunCommand(prompts, window.get(), [&] {
        window->Files().Saveas1Click();
    });  // the item itself is off after Close image
    EXPECT_EQ(ReadBytes(existing), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(doc.ImageSaved());
}

// Each of the six formats of Save palette, read back with the editor's own decoders (Qt's for
// the true-colour BMP, which the editor does not import).
TEST_F(PictureFormatsTest, SavePaletteWritesEveryFormat) {
    const Palette palette = RepeatedPalette();
    doc.InstallPalette(palette);
    window->ShowDocumentState();
    const auto cellColour = [&](int x, int y) { return palette[16 * (y / 8) + x / 8]; };
    const auto onLine = [](int x, int y) { return x % 8 == 0 || y % 8 == 0; };

    for (int index = 1; index <= 6; ++index) {
        SCOPED_TRACE(index);
        prompts.expectSave(dir.path("pal"), index);
        ActionOf(*window, "Savepalette1")->trigger();
        const std::string written =
            dir.path(std::string("pal") + (index == 1 ? ".pal" : kExtensions[index - 1]));
        ASSERT_TRUE(std::filesystem::is_regular_file(written));
        switch (index) {
            case 1:
                EXPECT_EQ(ReadBytes(written), FileBytesOf(palette));
                break;
            case 2: {  // the panel as the editor draws it: the background rows, then the grid
                const QImage panel(ToQString(written));
                ASSERT_EQ(panel.size(), window->Panel2()->PalImage->size());
                for (int y = 0; y < kPaletteGridSize; ++y)
                    for (int x = 0; x < kPaletteGridSize; ++x) {
                        const QRgb c = panel.pixel(x, y + kPaletteGridTop);
                        ASSERT_EQ(PackColor(qRed(c), qGreen(c), qBlue(c)),
                                  onLine(x, y) ? kWhite : cellColour(x, y))
                            << x << ", " << y;
                    }
                break;
            }
            case 3: {
                const Bitmap jpeg = ReadPictureFile(written, PictureFormat::Jpeg);
                EXPECT_EQ(jpeg.width(), kPaletteGridSize);
                EXPECT_EQ(jpeg.height(), kPaletteGridSize);
                break;
            }
            default: {
                const Bitmap grid = index == 4   ? ReadPictureFile(written, PictureFormat::Gif)
                                    : index == 5 ? ReadPictureFile(written, PictureFormat::Png)
                                                 : ReadPictureFile(written, PictureFormat::Pcx);
                ASSERT_EQ(grid.width(), kPaletteGridSize);
                ASSERT_EQ(grid.height(), kPaletteGridSize);
                // PNG keeps the white lines; GIF and PCX take the entry nearest white.
                const PackedColor line = index == 5 ? kWhite : palette[3];
                for (int y = 0; y < kPaletteGridSize; ++y)
                    for (int x = 0; x < kPaletteGridSize; ++x)
                        ASSERT_EQ(grid.colorAt(x, y), onLine(x, y) ? line : cellColour(x, y))
                            << x << ", " << y;
                if (index != 5) {  // indexed with the palette itself: cell k holds index k
                    EXPECT_EQ(grid.palette(), palette);
                    EXPECT_EQ(grid.indexRow(9)[17], 16 + 2);
                }
            }
        }
    }
    // The pop-up command stores the completed name in the shared dialog.
    prompts.expectSave(dir.path("popup"), 4);
    window->Palettes().Exportpalette1()->trigger();
    EXPECT_EQ(window->SaveDialog1().FileName, ToQString(dir.path("popup.gif")));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path("popup.gif")));
}
