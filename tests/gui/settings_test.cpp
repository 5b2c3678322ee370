// What the editor remembers between runs: two windows one after the other over the same settings
// file stand for two runs. The tests' own windows start with no store, as --no-settings does.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "dialogs/palette_layout_dialog.h"
#include "document/current_color.h"
#include "formats/picture_codecs.h"
#include "main_window_fixture.h"
#include "modal_answerer.h"
#include "support/palette_bytes.h"
#include "ui/palette_form_commands.h"
#include "widgets/std_text.h"
#include "window_items.h"

using namespace quarn;

namespace {

using Answer = Prompts::Answer;

// The colours of a stock palette file, straight from its bytes.
Palette StockColours(int game) {
    return PaletteFromRgbBytes(ReadBytes(QUARN_DATA_DIR "Quarn" + std::to_string(game) + ".dat"));
}

Palette RampPalette() {
    Palette p{};
    for (int i = 0; i < 256; ++i) p[i] = PackColor(i, 255 - i, (i * 5) & 0xFF);
    return p;
}

// One run of the editor: its own document and window over the settings file at path, shown.
struct EditorRun {
    EditorRun(ScriptedPrompts& prompts, const std::string& settingsPath) {
        window = std::make_unique<Tfrm_Main>(doc, prompts);
        window->UseSettings(
            std::make_unique<QSettings>(ToQString(settingsPath), QSettings::IniFormat));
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
    std::string SettingsFile() const { return dir.path("settings.ini"); }

    ScriptedPrompts prompts;
    TempDir dir;
};

}  // namespace

// A palette loaded in one run is in force at the next start: a raw picture named on the command
// line shows its colours, Save palette is on. The dialogs' folders and the window's size come
// back too.
TEST_F(SettingsTest, APaletteUsedInOneRunIsInForceAtTheNextStart) {
    const std::string palette = dir.write("ramp.pal", FileBytesOf(RampPalette()));
    ASSERT_TRUE(std::filesystem::create_directories(dir.path("pictures")));
    const auto bytes = RandomBytes(64000, 41);
    const std::string picture = dir.write("pictures/level.kiv", bytes);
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
    EXPECT_EQ(CurrentColor(second.doc), RampPalette()[0]);
    EXPECT_TRUE(ActionOf(*second.window, "Savepalette1")->isEnabled());
    EXPECT_EQ(second.window->OpenDialog1().Folder, QFileInfo(ToQString(picture)).absolutePath());
    EXPECT_EQ(second.window->size(), QSize(900, 750));

    second.window->OpenStartFiles({ToQString(picture)});
    ASSERT_EQ(second.doc.ImageWidth(), 320);
    EXPECT_EQ(second.window->Image1()->screen().ViewBitmap.colorAt(5, 0), RampPalette()[bytes[5]]);
    EXPECT_EQ(second.doc.Pixels(), bytes);
}

// The stock palettes and a dropped palette file are palettes used as well.
TEST_F(SettingsTest, AStockPaletteChosenIsTheNextStartsPalette) {
    {
        EditorRun first(prompts, SettingsFile());
        first.doc.ProgramDir = QUARN_DATA_DIR;
        first.window->Palettes().PalettefromQuarn21()->trigger();
        first.Quit();
    }
    EditorRun second(prompts, SettingsFile());
    EXPECT_EQ(second.doc.PaletteColors(), StockColours(2));
    EXPECT_FALSE(second.doc.PaletteSixBit());
}

// A palette file in every form, loaded in one run, is in force at the next start exactly as it was
// loaded: its colours and its 6-bit state, a palette at an offset read there again, a 6-bit
// palette expanded (not a quarter as bright), a text palette by its numbers (not its bytes). The
// binary ones are saved back as the very bytes they came from.
TEST_F(SettingsTest, ARememberedPaletteComesBackExactlyInEveryForm) {
    const Palette colours = RampPalette();
    PaletteFile few;
    few.colors = colours;
    few.count = 40;
    Palette fewColours{};
    std::copy_n(colours.begin(), 40, fewColours.begin());
    std::vector<std::uint8_t> vga(768);
    Palette vgaColours{};
    for (std::size_t i = 0; i < vga.size(); ++i) vga[i] = static_cast<std::uint8_t>((i * 7) % 64);
    for (std::size_t i = 0; i < 256; ++i)
        vgaColours[i] = PackColor(ExpandSixBit(vga[3 * i]), ExpandSixBit(vga[3 * i + 1]),
                                  ExpandSixBit(vga[3 * i + 2]));
    // A game's data file: a 6-bit palette 100 bytes in, more data after it.
    std::vector<std::uint8_t> data(100, 0xE0);
    data.insert(data.end(), vga.begin(), vga.end());
    data.insert(data.end(), 300, 0xF1);
    PaletteFile full;
    full.colors = colours;

    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::optional<std::int64_t> offset;  // the answer to the layout dialog
        Palette expected;
        bool sixBit;
        bool savedBack;  // Save palette as .pal gives the file's bytes back
    } cases[] = {
        {"plain.pal", FileBytesOf(colours), {}, colours, false, true},
        {"vga.pal", vga, {}, vgaColours, true, true},
        {"jasc.pal", WriteJascPalette(few), {}, fewColours, false, false},
        {"colours.gpl", WriteGimpPalette(few), {}, fewColours, false, false},
        {"colours.act", WriteActPalette(few), {}, fewColours, false, false},
        {"riff.pal", WriteRiffPalette(full), {}, colours, false, false},
        {"game.dat", data, 100, vgaColours, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string settings = dir.path(std::string(c.name) + ".ini");
        const std::string palette = dir.write(c.name, c.bytes);
        {
            EditorRun first(prompts, settings);
            prompts.expectOpen(palette, 3);
            if (c.offset) {
                ModalAnswerer answer([&c](QWidget* modal) {
                    auto* layout = qobject_cast<PaletteLayoutDialog*>(modal);
                    ASSERT_NE(layout, nullptr);
                    layout->OffsetBox->setValue(static_cast<int>(*c.offset));
                    QTest::keyClick(layout->OffsetBox, Qt::Key_Return);
                });
                ActionOf(*first.window, "Loadpalette1")->trigger();
            } else {
                ActionOf(*first.window, "Loadpalette1")->trigger();
            }
            ASSERT_EQ(first.doc.PaletteColors(), c.expected);
            first.Quit();
        }
        EditorRun second(prompts, settings);
        EXPECT_EQ(second.doc.PaletteColors(), c.expected);
        EXPECT_EQ(second.doc.PaletteSixBit(), c.sixBit);
        EXPECT_EQ(CurrentColor(second.doc), c.expected[0]);
        EXPECT_TRUE(ActionOf(*second.window, "Savepalette1")->isEnabled());
        if (c.savedBack) {
            const std::string saved = dir.path(std::string("saved-") + c.name);
            prompts.expectSave(saved, 1);
            ActionOf(*second.window, "Savepalette1")->trigger();
            EXPECT_EQ(ReadBytes(saved), c.bytes);
        }
        second.Quit();
    }
}

// A settings file written before the offset and the 6-bit state were kept names the file alone:
// it is read by its content, as it was loaded then (a 6-bit palette expanded).
TEST_F(SettingsTest, ARememberedPaletteOfAnOlderSettingsFileIsReadByItsContent) {
    std::vector<std::uint8_t> vga(768);
    for (std::size_t i = 0; i < vga.size(); ++i) vga[i] = static_cast<std::uint8_t>((i * 5) % 64);
    const std::string palette = dir.write("vga.pal", vga);
    {
        QSettings settings(ToQString(SettingsFile()), QSettings::IniFormat);
        settings.setValue("palette/last", ToQString(palette));
    }
    EditorRun run(prompts, SettingsFile());
    EXPECT_TRUE(run.doc.PaletteSixBit());
    EXPECT_EQ(run.doc.PaletteColors()[1],
              PackColor(ExpandSixBit(vga[3]), ExpandSixBit(vga[4]), ExpandSixBit(vga[5])));
}

// A remembered palette that can no longer be read leaves the start palette black, says nothing
// (the script fails on any message) and is forgotten.
TEST_F(SettingsTest, ARememberedPaletteThatIsGoneIsForgottenSilently) {
    {
        QSettings settings(ToQString(SettingsFile()), QSettings::IniFormat);
        settings.setValue("palette/last", ToQString(dir.path("gone.pal")));
    }
    EditorRun run(prompts, SettingsFile());
    EXPECT_EQ(run.doc.PaletteColors(), Palette{});
    EXPECT_FALSE(ActionOf(*run.window, "Savepalette1")->isEnabled());
    EXPECT_TRUE(run.window->Settings().LastPalette().path.empty());
    EXPECT_FALSE(
        QSettings(ToQString(SettingsFile()), QSettings::IniFormat).contains("palette/last"));
}

// File > Recent: the pictures opened or saved, newest first, each once, at most eight; a file
// that is gone leaves the list without a word when the menu is shown or the item chosen.
TEST_F(SettingsTest, RecentPicturesAreListedNewestFirstAndTheMissingOnesDropped) {
    QStringList paths;
    for (int i = 0; i < 10; ++i)
        paths << ToQString(dir.write("p" + std::to_string(i) + ".kiv", RandomBytes(19200, 50 + i)));
    {
        EditorRun first(prompts, SettingsFile());
        EXPECT_FALSE(MenuOf(*first.window, "RecentMenu")->menuAction()->isEnabled());
        for (int i = 0; i < 10; ++i) {
            prompts.expectOpen(ToStdString(paths[i]), 1);
            ActionOf(*first.window, "Loadfile1")->trigger();
        }
        // Opened again: moved to the top, not listed twice.
        prompts.expectOpen(ToStdString(paths[5]), 1);
        ActionOf(*first.window, "Loadfile1")->trigger();
        // Saved under a new name: that name is first.
        prompts.expectSave(dir.path("saved.png"), 1);
        ActionOf(*first.window, "Saveas1")->trigger();
        EXPECT_TRUE(MenuOf(*first.window, "RecentMenu")->menuAction()->isEnabled());
        first.Quit();
    }
    EditorRun second(prompts, SettingsFile());
    const QStringList expected{ToQString(dir.path("saved.png")),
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
    EXPECT_EQ(second.doc.Pixels(), ReadBytes(ToStdString(paths[8])));
    EXPECT_TRUE(second.window->windowTitle().startsWith("p8.kiv"));
    EXPECT_EQ(second.window->Settings().RecentPictures().front(), paths[8]);

    // Gone after the menu was shown: choosing it does nothing and drops it, without a word.
    second.RecentMenu();
    const UnsetBytes before = second.doc.Pixels();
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
    const std::string palette = dir.write("ramp.pal", FileBytesOf(RampPalette()));
    ASSERT_TRUE(std::filesystem::create_directories(dir.path("folder.ini")));
    const std::string junk = dir.write("junk.ini", {0xFF, 0x00, '[', 0xFE, '=', '\n', 0x01});
    for (const std::string& path : {dir.path("folder.ini"), junk}) {
        SCOPED_TRACE(path);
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
    EXPECT_TRUE(std::filesystem::is_directory(dir.path("folder.ini")));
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
    none.SetLastPalette({"/p/ramp.pal", 8, SixBitChoice::Always});
    none.AddRecentPicture("/p/level.kiv");
    none.SetLastFolder("open", "/p");
    EXPECT_EQ(none.LastPalette(), PaletteSource{});
    EXPECT_TRUE(none.RecentPictures().isEmpty());
    EXPECT_TRUE(none.LastFolder("open").isEmpty());
}

// "6-bit palette" chosen in the pop-up for the remembered palette is the state the next start reads
// it in; chosen for a picture's own palette, it leaves the remembered one as it was.
TEST_F(SettingsTest, TheSixBitStateChosenInThePopUpIsRemembered) {
    std::vector<std::uint8_t> dark(768);  // every byte at most 63: guessed 6-bit
    for (std::size_t i = 0; i < dark.size(); ++i)
        dark[i] = static_cast<std::uint8_t>((i * 11) % 64);
    const std::string palette = dir.write("dark.pal", dark);
    const auto toggleSixBit = [](EditorRun& run) {
        emit run.window->Palettes().PalMenu()->aboutToShow();
        run.window->PaletteForms().SixBitPalette()->trigger();
    };
    {
        EditorRun first(prompts, SettingsFile());
        prompts.expectOpen(palette, 1);
        ActionOf(*first.window, "Loadpalette1")->trigger();
        ASSERT_TRUE(first.doc.PaletteSixBit());
        toggleSixBit(first);  // the user says: these are 8-bit colours
        ASSERT_FALSE(first.doc.PaletteSixBit());
        first.Quit();
    }
    {
        EditorRun second(prompts, SettingsFile());
        EXPECT_FALSE(second.doc.PaletteSixBit());
        EXPECT_EQ(second.doc.PaletteColors(), PaletteFromRgbBytes(dark));
        // A picture brings its own palette; its 6-bit state is its own business.
        Palette own{};
        for (int i = 0; i < 256; ++i) own[i] = PackColor(i % 64, 63 - i % 64, 7);
        Bitmap picture(16, 16);
        picture.setPalette(own);
        prompts.expectOpen(dir.path("own.bmp"), 2);
        WritePictureFile(dir.path("own.bmp"), PictureFormat::Bmp, picture);
        ActionOf(*second.window, "Loadfile1")->trigger();
        ASSERT_EQ(second.doc.PaletteColors(), own);
        toggleSixBit(second);
        ASSERT_TRUE(second.doc.PaletteSixBit());
        // The picture's colours changed: quitting asks, and the change is given up.
        prompts.expectClosingQuestion(Answer::No);
        second.Quit();
    }
    EditorRun third(prompts, SettingsFile());
    EXPECT_FALSE(third.doc.PaletteSixBit());
    EXPECT_EQ(third.doc.PaletteColors(), PaletteFromRgbBytes(dark));
}

// The undo history's budget is "History/BudgetMB" megabytes of the store; a value that is no
// whole number of megabytes, or none, leaves the default of 512.
TEST_F(SettingsTest, TheHistoryBudgetComesFromTheStore) {
    struct Case {
        const char* stored;  // nullptr: no such key
        std::size_t budget;
    } cases[] = {
        {nullptr, UndoHistory::kDefaultBudget},
        {"64", std::size_t{64} << 20},
        {"1", std::size_t{1} << 20},
        {"0", UndoHistory::kDefaultBudget},
        {"-5", UndoHistory::kDefaultBudget},
        {"lots", UndoHistory::kDefaultBudget},
        {"99999999999", UndoHistory::kDefaultBudget},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "no key");
        QFile::remove(ToQString(SettingsFile()));
        if (c.stored) {
            QSettings settings(ToQString(SettingsFile()), QSettings::IniFormat);
            settings.setValue("History/BudgetMB", QString::fromLatin1(c.stored));
        }
        EditorRun run(prompts, SettingsFile());
        EXPECT_EQ(run.doc.History().Budget(), c.budget);
        run.Quit();
    }
}
