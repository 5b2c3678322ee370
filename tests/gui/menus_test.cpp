// The menu bar: its items as the item table gives them, the enabling rule at the moments of the
// file commands, and the access keys beside the tool keys.

#include <QApplication>
#include <QButtonGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <map>
#include <ostream>
#include <set>

#include "formats/raw_format.h"
#include "main_window_fixture.h"
#include "ui/image_view.h"
#include "widgets/std_text.h"

using namespace quarn;

namespace {

struct ItemRow {
    const char* menu;
    const char* name;  // the separators are "N1", "N2"
    const char* caption;
    const char* shortcut;
    bool enabledAtStart;
};

const std::vector<ItemRow> kItemTable{
    {"File1", "Newimage1", "&New image", "Ctrl+N", true},
    {"File1", "Loadfile1", "&Load image", "Ctrl+L", true},
    {"File1", "ImportRaw1", "Import ra&w picture\u2026", "Ctrl+Shift+L", true},
    {"File1", "Save1", "&Save", "Ctrl+S", false},
    {"File1", "Saveas1", "Save im&age\u2026", "Ctrl+Shift+S", false},
    {"File1", "Closeimage1", "&Close image", "", false},
    {"File1", "Recent1", "&Recent", "", false},  // nothing remembered in a clean start
    {"File1", "N1", "", "", true},
    {"File1", "Loadpalette1", "Load &palette", "Ctrl+Alt+L", true},
    {"File1", "Savepalette1", "Sa&ve palette", "Ctrl+Alt+S", false},
    {"File1", "ImportIntoPalette1", "&Import into palette\u2026", "", true},
    {"File1", "N2", "", "", true},
    {"File1", "Exit1", "&Exit", "Ctrl+Q", true},
    {"Edit1", "Undo1", "&Undo", "Ctrl+Z", false},
    {"Edit1", "Redo1", "&Redo", "Ctrl+R", false},
    {"Edit1", "Cut1", "Cu&t", "Ctrl+X", false},
    {"Edit1", "CopyImage1", "&Copy Image", "Ctrl+C", false},
    {"Edit1", "PasteImage1", "&Paste Image", "Ctrl+V", false},
    {"Edit1", "PasteIntoPicture1", "Paste int&o picture", "Ctrl+Shift+V", false},
    {"Edit1", "PasteIntoPalette1", "Paste &into palette", "", true},
    {"Edit1", "N3", "", "", true},
    {"Edit1", "SelectAll1", "Select &all", "Ctrl+A", false},
    {"Edit1", "SelectNone1", "Select &none", "Ctrl+Shift+A", false},
    {"View1", "TileGrid1", "&Tile grid\u2026", "", false},
    {"View1", "ShowTileGrid1", "&Show tile grid", "Shift+G", false},
    {"Picture1", "Resize1", "&Resize", "", false},
    {"Picture1", "Resize2", "Resize &2", "", false},
    {"Picture1", "Histogram1", "&Histogram", "", false},
    {"Picture1", "ChangeDepth", "Change &depth", "", false},
    {"Picture1", "N4", "", "", true},
    {"Picture1", "FlipHorizontal1", "&Flip horizontal", "", false},
    {"Picture1", "FlipVertical1", "Flip &vertical", "", false},
    {"Picture1", "RotateRight1", "Rotate 90\u00B0 r&ight", "", false},
    {"Picture1", "RotateLeft1", "Rotate 90\u00B0 &left", "", false},
    {"Picture1", "Rotate1801", "Rotate 18&0\u00B0", "", false},
    {"Picture1", "CropToSelection1", "&Crop to selection", "", false},
    {"Help1", "about1", "&About...", "", true},
};

}  // namespace

TEST_F(MainWindowTest, MenuBarHoldsEveryItemWithItsCaptionShortcutAndStartState) {
    QMenuBar* bar = window->menuBar();
    EXPECT_EQ(bar->objectName(), "MainMenu1");
    QStringList menus;
    for (QAction* top : bar->actions()) menus << top->menu()->objectName() + "=" + top->text();
    EXPECT_EQ(menus, QStringList({"File1=&File", "Edit1=&Edit", "View1=&View", "Picture1=&Picture",
                                  "Help1=&Help"}));

    std::map<QString, QStringList> order;
    for (const ItemRow& row : kItemTable) {
        SCOPED_TRACE(row.name);
        order[row.menu] << row.name;
        auto* action = window->findChild<QAction*>(row.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->isSeparator(), QString(row.caption).isEmpty());
        EXPECT_EQ(action->text(), row.caption);
        EXPECT_EQ(action->shortcut(), QKeySequence(row.shortcut));
        EXPECT_EQ(action->isEnabled(), row.enabledAtStart);
        EXPECT_TRUE(action->isVisible());
    }
    for (const auto& [menuName, names] : order) {
        auto* menu = window->findChild<QMenu*>(menuName);
        ASSERT_NE(menu, nullptr) << menuName.toStdString();
        QStringList actual;
        for (QAction* a : menu->actions()) actual << a->objectName();
        EXPECT_EQ(actual, names) << menuName.toStdString();
    }
}

class MenuRuleTest;

namespace {

// Everything that is not listed for a state must be disabled.
// Paste into palette and Import into palette bring a new picture in when none is open.
const std::set<QString> kAlwaysOn{"Newimage1",         "Loadfile1", "ImportRaw1",
                                  "Loadpalette1",      "Exit1",     "ImportIntoPalette1",
                                  "PasteIntoPalette1", "about1"};
std::set<QString> With(std::initializer_list<const char*> extra) {
    std::set<QString> on = kAlwaysOn;
    for (const char* name : extra) on.insert(name);
    return on;
}
// A picture brings its palette: Save palette is on while the editor holds one.
const std::set<QString> kPictureOpen = With(
    {"Save1", "Saveas1", "Closeimage1", "CopyImage1", "PasteImage1", "Resize1", "Resize2",
     "Histogram1", "ChangeDepth", "Savepalette1", "SelectAll1", "FlipHorizontal1", "FlipVertical1",
     "RotateRight1", "RotateLeft1", "Rotate1801", "TileGrid1", "ShowTileGrid1"});
std::set<QString> PictureOpenWith(std::initializer_list<const char*> extra) {
    std::set<QString> on = kPictureOpen;
    for (const char* name : extra) on.insert(name);
    return on;
}

struct RuleCase {
    const char* moment;
    std::function<void(MenuRuleTest&)> steps;
    std::set<QString> enabled;
};
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.moment;
}

}  // namespace

// Real commands on the real window; the items then show what the document allows.
class MenuRuleTest : public MainWindowTest, public ::testing::WithParamInterface<RuleCase> {
public:
    // A 320 x 200 raw picture under the palette in force (all black at a clean start). A picture
    // with unsaved strokes is given up (No) first.
    void LoadGood() {
        if (doc.HasUnsavedChanges() && !doc.WorkBitmap().isEmpty())
            prompts.expectClosingQuestion(Prompts::Answer::No);
        LoadThroughMenu(WriteRawFile("good.kiv", 64000));
    }
    void LoadRefused() {
        if (doc.HasUnsavedChanges() && !doc.WorkBitmap().isEmpty())
            prompts.expectClosingQuestion(Prompts::Answer::No);
        prompts.expectOpen(WriteRawFile("bad.kiv", 64001), 1);
        prompts.expectMessage(ToQString(InvalidRawSizeMessage(dir.path("bad.kiv"), 64001)));
        ActionOf(*window, "Loadfile1")->trigger();
    }
    void LoadUnopenable() {
        prompts.expectOpen(dir.path("no-such-file.kiv"), 1);
        prompts.expectAnyMessage();
        ActionOf(*window, "Loadfile1")->trigger();
    }
    void LoadGreyPalette() {
        std::vector<std::uint8_t> grey;
        for (int i = 0; i < 256; ++i) grey.insert(grey.end(), 3, static_cast<std::uint8_t>(i));
        prompts.expectOpen(dir.write("grey.pal", grey), 1);
        ActionOf(*window, "Loadpalette1")->trigger();
    }
    void CloseImage() {
        if (doc.HasUnsavedChanges()) prompts.expectClosingQuestion(Prompts::Answer::No);
        ActionOf(*window, "Closeimage1")->trigger();
    }
    // A brush click on the picture: one step of the history.
    void Stroke(int x) {
        window->Drawing().DrawButton()->click();
        QTest::mouseClick(window->Image1(), Qt::LeftButton, {}, QPoint(x, 20));
    }
    // A press of Pick Color on the picture, which records nothing.
    void Pick() {
        window->Drawing().PickButton()->click();
        QTest::mouseClick(window->Image1(), Qt::LeftButton, {}, QPoint(5, 5));
    }
    void Undo() { ActionOf(*window, "Undo1")->trigger(); }
    void Redo() { ActionOf(*window, "Redo1")->trigger(); }
    void CopyAndPaste() {
        ActionOf(*window, "CopyImage1")->trigger();
        ActionOf(*window, "PasteImage1")->trigger();
    }
};

TEST_P(MenuRuleTest, ItemsFollowTheDocument) {
    GetParam().steps(*this);
    prompts.verifyAllUsed();
    for (const ItemRow& row : kItemTable) {
        if (QString(row.caption).isEmpty()) continue;
        EXPECT_EQ(ActionOf(*window, row.name)->isEnabled(), GetParam().enabled.count(row.name) == 1)
            << row.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, MenuRuleTest,
    ::testing::Values(
        RuleCase{"Start", [](MenuRuleTest&) {}, kAlwaysOn},
        RuleCase{"GoodLoad", [](MenuRuleTest& t) { t.LoadGood(); }, kPictureOpen},
        RuleCase{"RefusedSizeAtStart", [](MenuRuleTest& t) { t.LoadRefused(); }, kAlwaysOn},
        RuleCase{"UnopenableFileAtStart", [](MenuRuleTest& t) { t.LoadUnopenable(); }, kAlwaysOn},
        RuleCase{"PaletteAtStart", [](MenuRuleTest& t) { t.LoadGreyPalette(); },
                 With({"Savepalette1"})},
        RuleCase{"StrokeCanBeUndone",
                 [](MenuRuleTest& t) {
                     t.LoadGood();
                     t.Stroke(10);
                 },
                 PictureOpenWith({"Undo1"})},
        RuleCase{"UndoOfTheOnlyStrokeCanBeRedone",
                 [](MenuRuleTest& t) {
                     t.LoadGood();
                     t.Stroke(10);
                     t.Undo();
                 },
                 PictureOpenWith({"Redo1"})},
        RuleCase{"UndoBetweenTwoStrokes",
                 [](MenuRuleTest& t) {
                     t.LoadGood();
                     t.Stroke(10);
                     t.Stroke(30);
                     t.Undo();
                 },
                 PictureOpenWith({"Undo1", "Redo1"})},
        RuleCase{"RedoToTheNewestStep",
                 [](MenuRuleTest& t) {
                     t.LoadGood();
                     t.Stroke(10);
                     t.Undo();
                     t.Redo();
                 },
                 PictureOpenWith({"Undo1"})},
        // Nothing is left to redo after a new edit: Redo is off.
        RuleCase{"NewStrokeAfterUndoLeavesNothingToRedo",
                 [](MenuRuleTest& t) {
                     t.LoadGood();
                     t.Stroke(10);
                     t.Undo();
                     t.Stroke(30);
                 },
                 PictureOpenWith({"Undo1"})},
        // Back at the start of the history a press takes the picture as its base again: the undone
        // steps are gone, and Redo with them.
        RuleCase{"PressAtTheStartOfTheHistoryLeavesNothingToRedo",
                 [](MenuRuleTest& t) {
                     t.LoadGood();
                     t.Stroke(10);
                     t.Undo();
                     t.Pick();
                 },
                 kPictureOpen},
        RuleCase{"PasteIsAStep",
                 [](MenuRuleTest& t) {
                     t.LoadGood();
                     t.CopyAndPaste();
                 },
                 // The copied picture is on the clipboard: it can be pasted into place.
                 PictureOpenWith({"Undo1", "PasteIntoPicture1"})},
        RuleCase{"RefusedSizeAfterEditedPicture",
                 [](MenuRuleTest& t) {
                     t.LoadGood();
                     t.Stroke(10);
                     t.Stroke(30);
                     t.Undo();
                     t.LoadRefused();
                 },
                 PictureOpenWith({"Undo1", "Redo1"})},
        RuleCase{"GoodLoadAfterUndoStartsAFreshHistory",
                 [](MenuRuleTest& t) {
                     t.LoadGood();
                     t.Stroke(10);
                     t.Stroke(30);
                     t.Undo();
                     t.LoadGood();
                 },
                 kPictureOpen},
        // The start palette is all black: with the picture closed nothing is left to save.
        RuleCase{"CloseImage",
                 [](MenuRuleTest& t) {
                     t.LoadGood();
                     t.Stroke(10);
                     t.Undo();
                     t.CloseImage();
                 },
                 kAlwaysOn},
        RuleCase{"CloseImageKeepsALoadedPalette",
                 [](MenuRuleTest& t) {
                     t.LoadGreyPalette();
                     t.LoadGood();
                     t.CloseImage();
                 },
                 With({"Savepalette1"})}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.moment); });

TEST_F(MainWindowTest, ShortcutsReachOnlyEnabledItems) {
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Save is disabled at start: Ctrl+S asks nothing (the script would fail on a prompt).
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    prompts.expectOpenCancel();
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(prompts.pendingCount(), 0u);
}

// ---- Access keys ----------------------------------------------------------------------------

namespace {

// The access key of a caption ("&File" gives F), or nothing.
QChar AccessKeyOf(const QString& caption) {
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
    if (mnemonic.isEmpty()) return {};
    return QChar(static_cast<int>(mnemonic[0].key())).toUpper();
}

}  // namespace

TEST_F(MainWindowTest, EveryMenuAndItemHasAnAccessKeyOfItsOwnWithinItsMenu) {
    const auto expectKeys = [](const QString& what, const QList<QAction*>& actions) {
        std::set<QChar> taken;
        for (QAction* action : actions) {
            if (action->isSeparator()) continue;
            const QChar key = AccessKeyOf(action->text());
            EXPECT_FALSE(key.isNull())
                << what.toStdString() << ": " << action->text().toStdString();
            EXPECT_TRUE(taken.insert(key).second)
                << what.toStdString() << ": " << action->text().toStdString() << " repeats "
                << QString(key).toStdString();
        }
    };
    expectKeys("menu bar", window->menuBar()->actions());
    expectKeys("File", MenuOf(*window, "File1")->actions());
    for (QMenu* menu :
         {MenuOf(*window, "Edit1"), MenuOf(*window, "Picture1"), MenuOf(*window, "Help1")})
        expectKeys(menu->objectName(), menu->actions());
    QMenu* paletteMenu = window->Palettes().PalMenu();
    // The stock palettes, Save and Load palette, the usage view, Merge duplicates, then after a
    // separator the 6-bit and transparent index toggles.
    ASSERT_EQ(paletteMenu->actions().size(), 10);
    expectKeys("palette pop-up", paletteMenu->actions());
}

// The tool and zoom keys choose their tool or zoom whatever the menu bar did before: leaving a
// menu with Escape once (the bar keeps the keyboard, File marked) or twice (the bar lets it go)
// must not let F open File, nor E open Edit. Keys go where the platform sends them: to an open
// menu, else to the control with the focus, else to the window.
TEST_F(MainWindowTest, ToolAndZoomKeysAfterLeavingAMenuWithEscapeOpenNoMenu) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const auto press = [this](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* target = QApplication::activePopupWidget();
        if (!target) target = QApplication::focusWidget();
        if (!target) target = window.get();
        QTest::keyClick(target, key, modifiers);
    };
    const auto anyMenuOpen = [this] {
        for (QMenu* menu : {MenuOf(*window, "File1"), MenuOf(*window, "Edit1"),
                            MenuOf(*window, "Picture1"), MenuOf(*window, "Help1")})
            if (menu->isVisible()) return true;
        return false;
    };
    for (int escapes : {1, 2, 1}) {
        SCOPED_TRACE(escapes);
        window->Drawing().LineButton()->click();
        press(Qt::Key_F, Qt::AltModifier);
        ASSERT_TRUE(MenuOf(*window, "File1")->isVisible()) << "Alt+F did not open File";
        for (int i = 0; i < escapes; ++i) press(Qt::Key_Escape);
        ASSERT_FALSE(anyMenuOpen());

        press(Qt::Key_F);
        EXPECT_FALSE(anyMenuOpen()) << "F opened a menu";
        EXPECT_TRUE(window->Drawing().FloodFill()->isChecked());
        press(Qt::Key_E);
        EXPECT_FALSE(anyMenuOpen()) << "E opened a menu";
        EXPECT_TRUE(window->Drawing().CircleButton()->isChecked());
        EXPECT_NE(QApplication::focusWidget(), window->menuBar());
        if (anyMenuOpen()) QApplication::activePopupWidget()->close();
    }
    // The zoom keys alike.
    press(Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(MenuOf(*window, "File1")->isVisible());
    press(Qt::Key_Escape);
    press(Qt::Key_Plus);
    EXPECT_FALSE(anyMenuOpen());
    EXPECT_EQ(window->View().ZoomGroup()->checkedId(), 2);
    // Alt with the letter still opens the menu.
    press(Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(MenuOf(*window, "Edit1")->isVisible());
    press(Qt::Key_Escape);
    press(Qt::Key_Escape);
}
