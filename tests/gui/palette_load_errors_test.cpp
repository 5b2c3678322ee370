// A palette file the user chose that cannot be loaded is reported and changes nothing.

#include <sys/stat.h>
#include <QAction>
#include <QFileInfo>
#include <filesystem>
#include <string>

#include "main_window_fixture.h"
#include "support/palette_bytes.h"
#include "widgets/std_text.h"

using namespace quarn;

namespace {

// Gives each test a picture under a known palette, so that after a refused load the document, its
// bitmap and the view can all be compared with that palette.
class PaletteLoadErrorTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        for (int i = 0; i < 256; ++i) before[i] = PackColor(i, 0, 255 - i);
        PutPicture(320, 200, RandomBytes(64000, 5));
        doc.InstallPalette(before);
        // Comes after the palette is installed, so that the view is drawn in the colours
        // ExpectNothingChanged looks for.
        Screen().PresentImage();
    }

    // Every file the user might choose that holds no palette to load.
    std::vector<std::pair<const char*, std::string>> UnloadableFiles() {
        std::vector<std::pair<const char*, std::string>> files{
            {"a folder", dir.path("folder.pal")},
            {"a missing file", dir.path("missing.pal")},
            {"an empty file", dir.write("empty.pal", {})},
        };
        // files[0] must stay the folder's entry. The missing file is deliberately never made. A
        // second call in one test would fail here, as the folder would already exist.
        EXPECT_TRUE(std::filesystem::create_directory(files[0].second));
        const std::string pipe = dir.path("pipe.pal");
        // Opening a pipe to read normally waits for a writer, and there is none: a load that
        // simply opened it would hang the test.
        EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        files.emplace_back("a pipe", pipe);
        return files;
    }

    void ExpectNothingChanged(const UnsetBytes& pixels) {
        EXPECT_EQ(doc.PaletteColors(), before);
        EXPECT_EQ(doc.WorkBitmap().palette(), before);
        EXPECT_EQ(doc.Pixels(), pixels);
        EXPECT_EQ(Screen().ViewBitmap.colorAt(0, 0), before[pixels[0]]);
    }

    Palette before{};
};

TEST_F(PaletteLoadErrorTest, LoadPaletteAndThePanelsLoadSayWhyAndChangeNothing) {
    const UnsetBytes pixels = doc.Pixels();
    for (const auto& [what, path] : UnloadableFiles()) {
        SCOPED_TRACE(what);
        for (QAction* command :
             {ActionOf(*window, "Loadpalette1"), window->Palettes().Importpalette1()}) {
            // Both prompts are queued anew for each command, since each command asks for a file
            // and reports on it.
            prompts.expectOpen(path, 1);
            prompts.expectMessageContaining(QFileInfo(ToQString(path)).fileName());
            command->trigger();
            ExpectNothingChanged(pixels);
        }
    }
}

TEST_F(PaletteLoadErrorTest, AShortFileStillLoadsWithTheRestBlack) {
    Palette ramp{};
    for (int i = 0; i < 256; ++i) ramp[i] = PackColor(i, i, 0);
    auto bytes = FileBytesOf(ramp);
    // 30 bytes fill entries 0 to 9, so entry 10 is the first black one. The values are all below
    // 64, yet entry 9 is expected as written, (9, 9, 0), not expanded from 6 bits.
    bytes.resize(30);  // ten entries
    prompts.expectOpen(dir.write("short.pal", bytes), 1);
    ActionOf(*window, "Loadpalette1")->trigger();
    EXPECT_EQ(doc.PaletteColors()[9], PackColor(9, 9, 0));
    EXPECT_EQ(doc.PaletteColors()[10], kBlack);
}

}  // namespace
