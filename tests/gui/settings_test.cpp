// What the editor remembers between runs: two windows one after the other over the same settings
// file stand for two runs. The tests' own windows start with no store, as --no-settings does.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <memory>

#include "document/palette_file.h"
#include "main_window_fixture.h"
#include "support/palette_bytes.h"

using namespace quarn;

namespace {

using Answer = Prompts::Answer;

Palette RampPalette() {
    Palette p{};
    for (int i = 0; i < 256; ++i) p[i] = PackColor(i, 255 - i, (i * 5) & 0xFF);
    return p;
}

// One run of the editor: its own document and window over the settings file at path, shown.
struct EditorRun {
    EditorRun(ScriptedPrompts& prompts, const QString& settingsPath) {
        window = std::make_unique<Tfrm_Main>(doc, prompts);
        window->UseSettings(std::make_unique<QSettings>(settingsPath, QSettings::IniFormat));
        window->show();
    }
    // Quits as the user would: through the window's close.
    void Quit() { EXPECT_TRUE(window->close()); }
    QStringList RecentMenu() {
        window->ShowRecentPictures();
        QStringList shown;
        for (QAction* item : MenuOf(*window, "RecentMenu")->actions()) shown << item->text();
        return shown;
    }

    ImageDocument doc;
    std::unique_ptr<Tfrm_Main> window;
};

class SettingsTest : public ::testing::Test {
protected:
    void TearDown() override { prompts.verifyAllUsed(); }
    QString SettingsFile() const { return dir.path("settings.ini"); }

    ScriptedPrompts prompts;
    TempDir dir;
};

}  // namespace

// A palette loaded in one run is in force at the next start: a raw picture named on the command
// line shows its colours, Save palette is on. The dialogs' folders and the window's size come
// back too.
TEST_F(SettingsTest, APaletteUsedInOneRunIsInForceAtTheNextStart) {
    const QString palette = dir.write("ramp.pal", FileBytesOf(RampPalette()));
    ASSERT_TRUE(QDir(dir.path("")).mkpath("pictures"));
    const auto bytes = RandomBytes(64000, 41);
    const QString picture = dir.write("pictures/level.kiv", bytes);
    {
        EditorRun first(prompts, SettingsFile());
        EXPECT_EQ(first.doc.PaletteColors()[200], PackColor(0, 0, 0));  // clean: black
        prompts.expectOpen(palette, 1);
        ActionOf(*first.window, "Loadpalette1")->trigger();
        prompts.expectOpen(picture, 1);
        ActionOf(*first.window, "Loadfile1")->trigger();
        first.window->resize(900, 750);
        first.Quit();
    }
    EditorRun second(prompts, SettingsFile());
    EXPECT_EQ(second.doc.PaletteColors(), RampPalette());
    EXPECT_EQ(second.doc.Tools.CurrentColor, RampPalette()[0]);
    EXPECT_TRUE(ActionOf(*second.window, "Savepalette1")->isEnabled());
    EXPECT_EQ(second.window->OpenDialog1().Folder, QFileInfo(picture).absolutePath());
    EXPECT_EQ(second.window->size(), QSize(900, 750));

    second.window->OpenStartFiles({picture});
    ASSERT_EQ(second.doc.ImageWidth(), 320);
    EXPECT_EQ(second.doc.Screen.ViewBitmap.colorAt(5, 0), RampPalette()[bytes[5]]);
    EXPECT_EQ(second.doc.Pixels(), bytes);
}

// The stock palettes and a dropped palette file are palettes used as well.
TEST_F(SettingsTest, AStockPaletteChosenIsTheNextStartsPalette) {
    {
        EditorRun first(prompts, SettingsFile());
        first.doc.ProgramDir = QStringLiteral(QUARN_DATA_DIR);
        first.window->Palettes().PalettefromQuarn21()->trigger();
        first.Quit();
    }
    EditorRun second(prompts, SettingsFile());
    std::array<PaletteEntry, 256> expected{};
    ASSERT_TRUE(ReadPaletteFile(QStringLiteral(QUARN_DATA_DIR "Quarn2.dat"), expected));
    EXPECT_EQ(second.doc.PaletteEntries(), expected);
}

// A remembered palette that can no longer be read leaves the start palette black, says nothing
// (the script fails on any message) and is forgotten.
TEST_F(SettingsTest, ARememberedPaletteThatIsGoneIsForgottenSilently) {
    {
        QSettings settings(SettingsFile(), QSettings::IniFormat);
        settings.setValue("palette/last", dir.path("gone.pal"));
    }
    EditorRun run(prompts, SettingsFile());
    EXPECT_EQ(run.doc.PaletteColors(), Palette{});
    EXPECT_FALSE(ActionOf(*run.window, "Savepalette1")->isEnabled());
    EXPECT_TRUE(run.window->Settings().LastPalette().isEmpty());
    EXPECT_FALSE(QSettings(SettingsFile(), QSettings::IniFormat).contains("palette/last"));
}

// File > Recent: the pictures opened or saved, newest first, each once, at most eight; a file
// that is gone leaves the list without a word when the menu is shown or the item chosen.
TEST_F(SettingsTest, RecentPicturesAreListedNewestFirstAndTheMissingOnesDropped) {
    QStringList paths;
    for (int i = 0; i < 10; ++i)
        paths << dir.write(QString("p%1.kiv").arg(i), RandomBytes(19200, 50 + i));
    {
        EditorRun first(prompts, SettingsFile());
        EXPECT_FALSE(MenuOf(*first.window, "RecentMenu")->menuAction()->isEnabled());
        for (int i = 0; i < 10; ++i) {
            prompts.expectOpen(paths[i], 1);
            ActionOf(*first.window, "Loadfile1")->trigger();
        }
        // Opened again: moved to the top, not listed twice.
        prompts.expectOpen(paths[5], 1);
        ActionOf(*first.window, "Loadfile1")->trigger();
        // Saved under a new name: that name is first.
        prompts.expectSave(dir.path("saved.png"), 1);
        ActionOf(*first.window, "Saveas1")->trigger();
        EXPECT_TRUE(MenuOf(*first.window, "RecentMenu")->menuAction()->isEnabled());
        first.Quit();
    }
    EditorRun second(prompts, SettingsFile());
    const QStringList expected{dir.path("saved.png"),
                               paths[5],
                               paths[9],
                               paths[8],
                               paths[7],
                               paths[6],
                               paths[4],
                               paths[3]};
    QStringList shown = second.RecentMenu();
    ASSERT_EQ(shown.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(shown[i],
                  QString("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(expected[i])));

    // Gone before the menu is shown.
    ASSERT_TRUE(QFile::remove(paths[9]));
    shown = second.RecentMenu();
    EXPECT_EQ(shown.size(), 7);
    EXPECT_FALSE(shown.join("\n").contains("p9.kiv"));

    // Chosen: the picture opens as a drop of it would (the window's title names it).
    QAction* third = second.window->findChild<QAction*>("RecentPicture3");
    ASSERT_NE(third, nullptr);
    third->trigger();
    EXPECT_EQ(second.doc.Pixels(), ReadBytes(paths[8]));
    EXPECT_TRUE(second.window->windowTitle().startsWith("p8.kiv"));
    EXPECT_EQ(second.window->Settings().RecentPictures().front(), paths[8]);

    // Gone after the menu was shown: choosing it does nothing and drops it, without a word.
    second.RecentMenu();
    const auto before = second.doc.Pixels();
    ASSERT_TRUE(QFile::remove(paths[7]));
    QAction* gone = nullptr;
    for (QAction* item : MenuOf(*second.window, "RecentMenu")->actions())
        if (item->text().endsWith("p7.kiv")) gone = item;
    ASSERT_NE(gone, nullptr);
    gone->trigger();
    EXPECT_EQ(second.doc.Pixels(), before);
    EXPECT_FALSE(second.window->Settings().RecentPictures().contains(paths[7]));
}

// A settings file that cannot be read or written (a folder in its place, or bytes that are no
// settings) changes nothing else: the editor starts clean, works and quits without a word.
TEST_F(SettingsTest, ASettingsFileThatCannotBeReadOrWrittenStopsNothing) {
    const QString palette = dir.write("ramp.pal", FileBytesOf(RampPalette()));
    ASSERT_TRUE(QDir(dir.path("")).mkpath("folder.ini"));
    const QString junk = dir.write("junk.ini", {0xFF, 0x00, '[', 0xFE, '=', '\n', 0x01});
    for (const QString& path : {dir.path("folder.ini"), junk}) {
        SCOPED_TRACE(path.toStdString());
        EditorRun run(prompts, path);
        EXPECT_EQ(run.doc.PaletteColors(), Palette{});
        prompts.expectOpen(palette, 1);
        ActionOf(*run.window, "Loadpalette1")->trigger();
        EXPECT_EQ(run.doc.PaletteColors(), RampPalette());
        prompts.expectOpen(dir.write("pic.kiv", RandomBytes(19200, 3)), 1);
        ActionOf(*run.window, "Loadfile1")->trigger();
        EXPECT_EQ(run.doc.ImageWidth(), 160);
        run.Quit();
    }
    EXPECT_TRUE(QFileInfo(dir.path("folder.ini")).isDir());
}

// --no-settings is taken out of the arguments and gives no store: nothing is remembered and
// nothing stored. Without it the desktop's usual place is used.
TEST(SettingsOption, NoSettingsStartsCleanAndStoresNothing) {
    QStringList arguments{"--no-settings", "picture.kiv"};
    EXPECT_EQ(SettingsForArguments(arguments), nullptr);
    EXPECT_EQ(arguments, QStringList{"picture.kiv"});

    QStringList plain{"picture.kiv"};
    const std::unique_ptr<QSettings> usual = SettingsForArguments(plain);
    ASSERT_NE(usual, nullptr);
    EXPECT_EQ(usual->scope(), QSettings::UserScope);
    EXPECT_EQ(plain, QStringList{"picture.kiv"});

    EditorSettings none;
    none.UseStore(nullptr);
    none.SetLastPalette("/p/ramp.pal");
    none.AddRecentPicture("/p/level.kiv");
    none.SetLastFolder("open", "/p");
    EXPECT_TRUE(none.LastPalette().isEmpty());
    EXPECT_TRUE(none.RecentPictures().isEmpty());
    EXPECT_TRUE(none.LastFolder("open").isEmpty());
}

// A recent picture that can no longer be read: the reader's error is shown as a message from the
// menu item's slot, and the picture being edited stays as it was.
TEST_F(SettingsTest, ARecentPictureThatCannotBeReadIsShownAsAMessage) {
    const QString good = dir.write("good.kiv", RandomBytes(19200, 8));
    const QString broken = dir.write("broken.png", RandomBytes(64000, 9));
    {
        EditorRun first(prompts, SettingsFile());
        prompts.expectOpen(good, 1);
        ActionOf(*first.window, "Loadfile1")->trigger();
        // Opened in an earlier run, and damaged since.
        first.window->Settings().AddRecentPicture(broken);
        first.Quit();
    }
    EditorRun second(prompts, SettingsFile());
    prompts.expectOpen(good, 1);
    ActionOf(*second.window, "Loadfile1")->trigger();
    const auto before = second.doc.Pixels();
    second.RecentMenu();
    QAction* item = nullptr;
    for (QAction* shown : MenuOf(*second.window, "RecentMenu")->actions())
        if (shown->text().endsWith("broken.png")) item = shown;
    ASSERT_NE(item, nullptr);
    prompts.expectAnyMessage();  // the PNG reader's reason
    item->trigger();
    EXPECT_EQ(second.doc.Pixels(), before);
    EXPECT_TRUE(second.window->windowTitle().startsWith("good.kiv"));
    second.Quit();
}
