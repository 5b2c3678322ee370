#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/current_color.h"
#include "document/image_document.h"
#include "document/undo_history.h"
#include "fake_view.h"
#include "screen/screen_view.h"
#include "support/distinct_palette.h"
#include "tools/tool_machine.h"

namespace quarn {

// A document with a patterned picture on a fake 705 x 662 view, the tool machine over it, and the
// Edit menu as the window keeps it from the machine's hooks and the history's results.
struct ToolFixture : ::testing::Test {
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 200;
    // Drawing colours lie above every index of the pattern, so drawn pixels stand out.
    static constexpr int kDrawIndex = 250;

    ImageDocument doc;
    ScreenView screen{doc};
    FakeView view{screen, 705, 662};
    ToolMachine machine{doc, screen};
    bool undoEnabled = false;
    bool redoEnabled = false;
    int pushes = 0;
    int picks = 0;
    // The raw file's bytes as loaded.
    std::vector<std::uint8_t> loaded;

    static std::uint8_t PatternAt(int x, int y) {
        return static_cast<std::uint8_t>((x * 7 + y * 13) % 100);
    }
    void SetUp() override {
        Bitmap picture(kWidth, kHeight);
        picture.setPalette(DistinctPalette());
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) picture.indexRow(y)[x] = PatternAt(x, y);
        doc.ReplacePicture(picture);
        screen.ZoomFactor = 1;
        screen.PresentImage();
        doc.MarkSaved();
        doc.ChooseCurrentColor(kDrawIndex);
        loaded.assign(doc.Pixels().begin(), doc.Pixels().end());
        machine.hooks.SnapshotPushed = [this] {
            ++pushes;
            undoEnabled = true;
        };
        machine.hooks.CurrentColorPicked = [this] { ++picks; };
    }

    // The window's Undo and Redo: the document half, then the menu as it asks.
    void Undo() { Apply(doc.History().Undo(doc)); }
    void Redo() { Apply(doc.History().Redo(doc)); }
    void Apply(const HistoryStep& step) {
        if (!step.restored) return;
        undoEnabled = step.undoEnabled;
        redoEnabled = step.redoEnabled;
    }

    // A press at the first point, moves through the others, the release at the last.
    void Drag(Tool tool, std::initializer_list<std::pair<int, int>> points) {
        machine.CurrentTool = tool;
        const auto first = *points.begin();
        machine.Press(PointerButton::Left, first.first, first.second);
        std::pair<int, int> last = first;
        for (auto it = points.begin() + 1; it != points.end(); ++it) {
            machine.Move(it->first, it->second);
            last = *it;
        }
        machine.Release(PointerButton::Left, last.first, last.second);
    }
    void Click(Tool tool, int x, int y) { Drag(tool, {{x, y}}); }

    std::uint8_t PixelAt(int x, int y) const {
        return doc.Pixels()[static_cast<std::size_t>(y) * doc.ImageWidth() + x];
    }
    std::uint8_t WorkAt(int x, int y) const { return doc.WorkBitmap().indexRow(y)[x]; }
    std::uint8_t LoadedAt(int x, int y) const {
        return loaded[static_cast<std::size_t>(y) * kWidth + x];
    }
    // How many picture pixels of row y, or of column x, hold the drawing colour.
    int DrawnInRow(int y) const {
        int n = 0;
        for (int x = 0; x < doc.ImageWidth(); ++x) n += PixelAt(x, y) == kDrawIndex;
        return n;
    }
    int DrawnInColumn(int x) const {
        int n = 0;
        for (int y = 0; y < doc.ImageHeight(); ++y) n += PixelAt(x, y) == kDrawIndex;
        return n;
    }
};

}  // namespace quarn
