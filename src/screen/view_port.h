#pragma once

namespace quarn {

// What the document needs of the screen's image view: the control's size in view pixels and,
// per scroll bar, its visibility, maximum, page step and position. The minimum is always 0.
//
// Setting a maximum below the bar's position pulls the position down to it, and the bar's change
// handler runs at once (it stores the new offset in the document and redraws), before the setter
// returns. The real view implements this on QScrollBar; tests use a fake.
class ViewPort {
public:
    enum class Bar { Horizontal, Vertical };

    virtual ~ViewPort() = default;
    virtual int viewWidth() const = 0;
    virtual int viewHeight() const = 0;
    virtual void setBarVisible(Bar bar, bool visible) = 0;
    virtual void setBarMaximum(Bar bar, int maximum) = 0;
    // The visible extent: the handle's length against the whole range, and a page's scroll.
    virtual void setBarPageStep(Bar bar, int pageStep) = 0;
    virtual int barPosition(Bar bar) const = 0;
    // The view's picture (ViewBitmap) changed and must be shown again.
    virtual void viewChanged() = 0;
};

}  // namespace quarn
