#pragma once

#include <algorithm>

#include "screen/screen_view.h"
#include "screen/view_port.h"

namespace quarn {

// A view control for tests: records what the screen sets and behaves like the real scroll bars:
// a maximum below the position pulls the position down and runs the bar's change handler at once,
// which stores the offset and redraws, as the main window's handlers do.
class FakeView : public ViewPort {
public:
    struct BarState {
        bool visible = false;
        int maximum = 0;
        int pageStep = 0;
        int position = 0;
    };

    FakeView(ScreenView& screen, int width, int height)
        : screen_(screen), width_(width), height_(height) {
        screen_.Port = this;
    }
    ~FakeView() override { screen_.Port = nullptr; }

    int viewWidth() const override { return width_; }
    int viewHeight() const override { return height_; }
    void setBarVisible(Bar bar, bool visible) override { state(bar).visible = visible; }
    void setBarMaximum(Bar bar, int maximum) override {
        state(bar).maximum = maximum;
        if (state(bar).position > maximum) moveBar(bar, maximum);
    }
    void setBarPageStep(Bar bar, int pageStep) override { state(bar).pageStep = pageStep; }
    int barPosition(Bar bar) const override {
        return bar == Bar::Horizontal ? horizontal.position : vertical.position;
    }
    void viewChanged() override { ++repaints; }

    // The user drags a bar to position (clamped to its range, as a real bar does).
    void moveBar(Bar bar, int position) {
        BarState& s = state(bar);
        s.position = std::clamp(position, 0, s.maximum);
        (bar == Bar::Horizontal ? screen_.ViewOffsetX : screen_.ViewOffsetY) = s.position;
        ++nestedRedraws;
        screen_.RedrawView(screen_.ZoomFactor);
    }

    BarState horizontal;
    BarState vertical;
    int repaints = 0;
    int nestedRedraws = 0;

private:
    BarState& state(Bar bar) { return bar == Bar::Horizontal ? horizontal : vertical; }

    ScreenView& screen_;
    int width_;
    int height_;
};

}  // namespace quarn
