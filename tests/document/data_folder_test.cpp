// Where the programs find the stock palettes: beside the executable in a build tree, in
// share/quarn-kiv-editor/ of an installed prefix. Each layout is laid out in a temporary folder.

#include "io/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "document/image_document.h"
#include "document/palette_file.h"
#include "support/temp_dir.h"

using namespace quarn;

namespace {

struct Layout {
    const char* name;
    std::vector<const char*> folders;  // made under the temporary folder
    const char* programDir;            // given to DataFolder (trailing separator or not)
    const char* expected;              // the result, under the temporary folder
    const char* file = nullptr;        // a plain file made under the temporary folder
};

TEST(DataFolder, InstalledPrefixOrBuildTree) {
    const std::vector<Layout> layouts = {
        {"build tree: beside the executable", {"build"}, "build", "build/"},
        {"build tree, separator given", {"build"}, "build/", "build/"},
        {"installed: the package's data folder",
         {"usr/bin", "usr/share/quarn-kiv-editor"},
         "usr/bin/",
         "usr/share/quarn-kiv-editor/"},
        {"installed, no separator",
         {"usr/bin", "usr/share/quarn-kiv-editor"},
         "usr/bin",
         "usr/share/quarn-kiv-editor/"},
        {"a share folder without the package's",
         {"opt/bin", "opt/share/other"},
         "opt/bin/",
         "opt/bin/"},
        {"a file where the data folder would be",
         {"srv/bin", "srv/share"},
         "srv/bin/",
         "srv/bin/",
         "srv/share/quarn-kiv-editor"},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        TempDir dir;
        for (const char* folder : layout.folders)
            ASSERT_TRUE(std::filesystem::create_directories(dir.path(folder)));
        if (layout.file != nullptr) dir.write(layout.file, {1, 2, 3});
        EXPECT_EQ(DataFolder(dir.path(layout.programDir)), dir.path(layout.expected));
    }
    // A document never given its program's folder keeps relative names.
    EXPECT_EQ(DataFolder(std::string()), std::string());
}

// The editor's stock palette commands read through the same decision: an installed layout is read
// from share/, a build tree's from beside the executable, each the file that lies there.
TEST(DataFolder, StockPalettesAreReadFromWhereTheyLie) {
    TempDir dir;
    ASSERT_TRUE(std::filesystem::create_directories(dir.path("usr/bin")));
    ASSERT_TRUE(std::filesystem::create_directories(dir.path("usr/share/quarn-kiv-editor")));
    ASSERT_TRUE(std::filesystem::create_directories(dir.path("build")));
    const std::vector<std::uint8_t> installed = RandomBytes(768, 11);
    const std::vector<std::uint8_t> built = RandomBytes(768, 12);
    dir.write("usr/share/quarn-kiv-editor/Quarn2.dat", installed);
    dir.write("build/Quarn2.dat", built);

    for (const auto& [programDir, bytes] :
         {std::pair{dir.path("usr/bin/"), installed}, std::pair{dir.path("build/"), built}}) {
        SCOPED_TRACE(programDir);
        ImageDocument doc;
        doc.ProgramDir = programDir;
        const PaletteFile read = ReadPaletteFile(StockPalettePath(doc, 2), SixBitChoice::Never);
        for (std::size_t i = 0; i < 256; ++i) {
            ASSERT_EQ(RedOf(read.colors[i]), bytes[3 * i]) << i;
            ASSERT_EQ(GreenOf(read.colors[i]), bytes[3 * i + 1]) << i;
            ASSERT_EQ(BlueOf(read.colors[i]), bytes[3 * i + 2]) << i;
        }
    }
}

}  // namespace
