// The menu bar: its items as the item table gives them, and the enabling rule at the moments of
// the file commands.

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <functional>
#include <map>
#include <ostream>
#include <set>

#include "main_window_fixture.h"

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
    {"File1", "Newimage1", "New image", "Ctrl+N", true},
    {"File1", "Loadfile1", "Load image", "Ctrl+L", true},
    {"File1", "Saveas1", "Save image", "Ctrl+S", false},
    {"File1", "Closeimage1", "Close image", "", false},
    {"File1", "Recent1", "Recent", "", false},  // nothing remembered in a clean start
    {"File1", "N1", "", "", true},
    {"File1", "Loadpalette1", "Load palette", "Ctrl+Alt+L", true},
    {"File1", "Savepalette1", "Save palette", "Ctrl+Alt+S", false},
    {"File1", "N2", "", "", true},
    {"File1", "Exit1", "&Exit", "Ctrl+Q", true},
    {"Edit1", "Undo1", "Undo", "Ctrl+Z", false},
    {"Edit1", "Redo1", "Redo", "Ctrl+R", false},
    {"Edit1", "CopyImage1", "Copy Image", "Ctrl+C", false},
    {"Edit1", "PasteImage1", "Paste Image", "Ctrl+V", false},
    {"Picture1", "Resize1", "Resize", "", false},
    {"Picture1", "Resize2", "Resize 2", "", false},
    {"Picture1", "Histogram1", "Histogram", "", false},
    {"Picture1", "ChangeDepth", "Change depth", "", false},
    {"Help1", "about1", "About...", "", true},
};

}  // namespace

TEST_F(MainWindowTest, MenuBarHoldsEveryItemWithItsCaptionShortcutAndStartState) {
    QMenuBar* bar = window->menuBar();
    EXPECT_EQ(bar->objectName(), "MainMenu1");
    QStringList menus;
    for (QAction* top : bar->actions()) menus << top->menu()->objectName() + "=" + top->text();
    EXPECT_EQ(menus, QStringList({"File1=&File", "Edit1=Edit", "Picture1=Picture", "Help1=Help"}));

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
const std::set<QString> kAlwaysOn{"Newimage1", "Loadfile1", "Loadpalette1", "Exit1", "about1"};
std::set<QString> With(std::initializer_list<const char*> extra) {
    std::set<QString> on = kAlwaysOn;
    for (const char* name : extra) on.insert(name);
    return on;
}
// A picture brings its palette: Save palette is on while the editor holds one.
const std::set<QString> kPictureOpen =
    With({"Saveas1", "Closeimage1", "CopyImage1", "PasteImage1", "Resize1", "Resize2", "Histogram1",
          "ChangeDepth", "Savepalette1"});

struct RuleCase {
    const char* moment;
    std::function<void(MenuRuleTest&)> steps;
    std::set<QString> enabled;
};
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.moment;
}

}  // namespace

class MenuRuleTest : public MainWindowTest, public ::testing::WithParamInterface<RuleCase> {
public:
    void LoadGood() { LoadThroughMenu(WriteRawFile("good.kiv", 64000)); }
    void LoadRefused() {
        prompts.expectOpen(WriteRawFile("bad.kiv", 64001), 1);
        prompts.expectMessage("Invalid file size.");
        window->Loadfile1->trigger();
    }
    void LoadUnopenable() {
        prompts.expectOpen(dir.path("no-such-file.kiv"), 1);
        prompts.expectAnyMessage();
        window->Loadfile1->trigger();
    }
    void CloseImage() { window->Closeimage1->trigger(); }
    // What a tool stroke and an Undo leave: both history items on.
    void SimulateEdit() {
        SetMenuItem(*window, &MenuState::Undo, true);
        SetMenuItem(*window, &MenuState::Redo, true);
    }
    void ChangePalette() { window->ApplyMenuRule(Tfrm_Main::MenuEvent::PaletteChanged); }
};

TEST_P(MenuRuleTest, ItemsFollowTheEnablingRule) {
    GetParam().steps(*this);
    prompts.verifyAllUsed();
    for (const ItemRow& row : kItemTable) {
        if (QString(row.caption).isEmpty()) continue;
        EXPECT_EQ(window->findChild<QAction*>(row.name)->isEnabled(),
                  GetParam().enabled.count(row.name) == 1)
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
        RuleCase{"RefusedSizeAfterEditedPicture",
                 [](MenuRuleTest& t) {
                     t.LoadGood();
                     t.SimulateEdit();
                     t.LoadRefused();
                 },
                 With({"Saveas1", "Closeimage1", "CopyImage1", "PasteImage1", "Resize1", "Resize2",
                       "Histogram1", "ChangeDepth", "Undo1", "Redo1", "Savepalette1"})},
        RuleCase{"GoodLoadAfterEditTurnsHistoryOff",
                 [](MenuRuleTest& t) {
                     t.SimulateEdit();
                     t.LoadGood();
                 },
                 kPictureOpen},
        RuleCase{"CloseImage",
                 [](MenuRuleTest& t) {
                     t.LoadGood();
                     t.SimulateEdit();
                     t.CloseImage();
                 },
                 With({"Savepalette1"})},
        RuleCase{"CloseImageLeavesSavePaletteAlone",
                 [](MenuRuleTest& t) {
                     t.LoadGood();
                     t.ChangePalette();
                     t.CloseImage();
                 },
                 With({"Savepalette1"})}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.moment); });

TEST_F(MainWindowTest, ShortcutsReachOnlyEnabledItems) {
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Save image is disabled at start: Ctrl+S asks nothing (the script would fail on a prompt).
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    prompts.expectOpenCancel();
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(prompts.pendingCount(), 0u);
}
