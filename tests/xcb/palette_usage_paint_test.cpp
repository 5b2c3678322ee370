// The palette usage view on a real X server: shown beside the main window it must sit still once
// settled, and its list must stand on the screen with the entries' colours. With
// QUARN_XCB_SCREENSHOT_DIR set it leaves palette_usage.png there (the README's picture).

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

#include "dialogs/palette_usage_window.h"
#include "operations/index_set.h"
#include "operations/palette_ops.h"
#include "ui/palette_edit_commands.h"
#include "xcb_main_window_fixture.h"

using namespace quarn;

namespace {

TEST_F(XcbMainWindowTest, PaletteUsageViewStandsStillAndShowsTheEntries) {
    ASSERT_NO_FATAL_FAILURE(LoadPictureUnderStockPalette());
    // Entries 16 to 175 used, in diagonal bands, the rest free: the view has both kinds to show.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kRawWidth) * kRawHeight);
    for (int y = 0; y < kRawHeight; ++y)
        for (int x = 0; x < kRawWidth; ++x)
            pixels[static_cast<std::size_t>(y * kRawWidth + x)] =
                static_cast<std::uint8_t>(16 + (x / 2 + y) % 160);
    PutPicture(kRawWidth, kRawHeight, pixels);

    PaletteUsageWindow* view = window->PaletteEdits().UsageWindow();
    const UsageCounts counts = CountUsage(doc.WorkBitmap());
    view->Fill(counts, doc.PaletteColors());
    // The unused entries selected on the grid, as "Select unused" leaves them, at 2X.
    IndexSet unused;
    for (const int index : UnusedEntries(counts)) unused.set(static_cast<std::size_t>(index));
    window->Panel2()->SetSelection(unused);
    ASSERT_NO_FATAL_FAILURE(ZoomWithButton(2));
    // The main window at the screen's left edge and the view beside it, both whole on the screen.
    window->move(0, 0);
    view->move(window->frameGeometry().right() + 8, 0);
    view->resize(view->width(), window->height());
    ASSERT_NO_FATAL_FAILURE(ShowExposedAndActive(view));
    EXPECT_EQ(view->Summary->text(), "96 entries unused");
    ExpectIdleThenProbeCounted(view);
    SettleUntilQuiet(300);
    KeepScreenshot(view, QStringLiteral("palette_usage.png"));
    KeepScreenArea(window->frameGeometry().united(view->frameGeometry()),
                   QStringLiteral("palette_usage_beside_editor.png"));

    // The swatch of the sixth row (entry 5) on the screen is the entry's colour.
    QTreeWidget* list = view->UsageList;
    const QRect row = list->visualItemRect(list->topLevelItem(5));
    const int swatchX = list->header()->sectionPosition(1) + 10;
    const QImage screen = ScreenPixelsOf(list->viewport());
    const QRgb shown = screen.pixel(swatchX, row.center().y());
    EXPECT_EQ(Hex(shown), Hex(EntryColor(palette, 5)));
    view->hide();
}

}  // namespace
