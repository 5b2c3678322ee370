#include "screen/screen_view.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "document/image_document.h"

namespace quarn {

ScreenView::ScreenView(ImageDocument& doc) : doc_(doc) {
    doc_.AddObserver(this);
}

ScreenView::~ScreenView() {
    doc_.RemoveObserver(this);
}

void ScreenView::DocumentChanged(const DocumentChanges& changes) {
    // Before the window is first shown there is no zoom, and nothing is on the screen to follow.
    if (ZoomFactor == 0) return;
    // No picture (closed, or resized to nothing): nothing is shown, and the scroll state stays as
    // it was for the next picture.
    if (doc_.WorkBitmap().isEmpty()) {
        if (!changes.picture && !changes.palette) return;
        ViewCanvas.resetTools();
        ViewBitmap.reshape(0, 0, ViewBitmap.format());
        ViewShowsPicture = true;
        if (Port) Port->viewChanged();
        return;
    }
    if (changes.picture || changes.palette) {
        PresentImage();
    } else if (!changes.area.isEmpty() || changes.region) {
        // Only indices or the floating region changed. While the screen picture is exactly what
        // the document shows, those parts alone are drawn again; a selection outline or a tool's
        // drawing may lie elsewhere on it, and then the whole picture is presented again.
        if (ViewShowsPicture && !doc_.Tools.HasSelection) {
            ViewCanvas.resetTools();  // as presenting the picture leaves it
            // A short move redraws the two places as one: they overlap, and each would be most
            // of the other.
            Rect before = changes.regionBefore;
            Rect after = changes.regionAfter;
            const Rect both{std::min(before.left, after.left), std::min(before.top, after.top),
                            std::max(before.right, after.right),
                            std::max(before.bottom, after.bottom)};
            const auto pixels = [](const Rect& r) {
                return r.isEmpty() ? 0 : std::int64_t{r.width()} * r.height();
            };
            if (!before.isEmpty() && !after.isEmpty() &&
                pixels(both) <= pixels(before) + pixels(after)) {
                before = both;
                after = {};
            }
            for (const Rect& area : {changes.area, before, after})
                if (!area.isEmpty()) RedrawViewArea(area);
        } else {
            PresentImage();
        }
    }
}

void ScreenView::PresentImage() {
    // A fresh view picture starts with a new canvas's pen and brush.
    ViewCanvas.resetTools();
    RedrawView(ZoomFactor);
    if (doc_.Tools.HasSelection) {
        ViewCanvas.setPenColor(kBlack);
        ViewCanvas.setBrushStyle(BrushStyle::Clear);
        ViewCanvas.setPenStyle(PenStyle::Dot);
        ViewCanvas.rectangle(SelectionViewRect());
        ViewShowsPicture = false;
        if (Port) Port->viewChanged();
    }
}

void ScreenView::RedrawView(int zoom) {
    using Bar = ViewPort::Bar;
    const Bitmap& picture = doc_.WorkBitmap();
    const std::int64_t shownWidth = std::int64_t{picture.width()} * zoom;
    const std::int64_t shownHeight = std::int64_t{picture.height()} * zoom;

    // The view picture is never larger than the view control. With no screen view (tests,
    // benchmarks) it is as large as the magnified picture.
    int viewWidth = static_cast<int>(shownWidth);
    int viewHeight = static_cast<int>(shownHeight);
    const bool wide = Port && shownWidth > Port->viewWidth();
    const bool tall = Port && shownHeight > Port->viewHeight();
    if (wide) viewWidth = Port->viewWidth();
    if (tall) viewHeight = Port->viewHeight();
    ViewBitmap.reshape(viewWidth, viewHeight, picture.format());
    ViewBitmap.setPalette(picture.palette());

    // The bars never get a maximum below 0. A bar that is hidden because the picture now fits goes
    // back to 0, so a smaller picture is not left drawn shifted by an offset that no visible bar
    // can undo. The visible extent leaves out the view's last column and row, which the other bar
    // covers; the handle's length shows it against the whole (page step = the visible extent).
    if (Port) {
        auto setBar = [this](Bar bar, bool shown, std::int64_t extent, int visible) {
            Port->setBarVisible(bar, shown);
            const std::int64_t maximum = extent - visible;
            Port->setBarMaximum(
                bar,
                shown ? static_cast<int>(std::clamp<std::int64_t>(maximum, 0, 2147483647)) : 0);
            Port->setBarPageStep(bar, shown ? std::max(0, visible) : 0);
        };
        setBar(Bar::Horizontal, wide, shownWidth, Port->viewWidth() - 1);
        setBar(Bar::Vertical, tall, shownHeight, Port->viewHeight() - 1);
    }

    // A bar's handler may have run a nested redraw above; the offsets are read only now.
    const Rect target = MagnifiedOnView({0, 0, picture.width(), picture.height()}, zoom);
    const bool coversView = target.left <= 0 && target.top <= 0 &&
                            target.right >= ViewBitmap.width() &&
                            target.bottom >= ViewBitmap.height();
    if (!coversView) ViewBitmap.fill(kBlack);
    ViewCanvas.stretchDraw(target, picture);
    // A floating region is part of what the document shows: a scroll or a zoom keeps it.
    DrawFloating({0, 0, ViewBitmap.width(), ViewBitmap.height()});
    ViewShowsPicture = true;
    if (Port) Port->viewChanged();
}

void ScreenView::RedrawViewArea(const Rect& area) {
    const Bitmap& picture = doc_.WorkBitmap();
    const int z = ZoomFactor;
    const Rect target = MagnifiedOnView({0, 0, picture.width(), picture.height()}, z);
    // Each picture pixel of the area is z x z view pixels.
    const Rect clip = MagnifiedOnView(area, z);
    ViewCanvas.stretchDraw(target, picture, clip);
    DrawFloating(clip);
    if (Port) Port->viewChanged();
}

void ScreenView::DrawFloating(const Rect& clip) {
    const std::optional<FloatingRegion>& region = doc_.Floating();
    if (!region || ZoomFactor <= 0) return;
    const Bitmap& picture = doc_.WorkBitmap();
    const int z = ZoomFactor;
    // Nothing of the region is shown outside the picture: it is never written there.
    const Rect shown = MagnifiedOnView({0, 0, picture.width(), picture.height()}, z);
    const Rect inside{std::max(clip.left, shown.left), std::max(clip.top, shown.top),
                      std::min(clip.right, shown.right), std::min(clip.bottom, shown.bottom)};
    if (!inside.isEmpty()) {
        const Rect hole = MagnifiedOnView(region->Hole(), z);
        // A rectangle with its corners swapped would be filled the other way round.
        const Rect holeShown{std::max(hole.left, inside.left), std::max(hole.top, inside.top),
                             std::min(hole.right, inside.right),
                             std::min(hole.bottom, inside.bottom)};
        if (!region->Hole().isEmpty() && !holeShown.isEmpty()) {
            ViewCanvas.setBrushIndex(region->HoleIndex);
            ViewCanvas.fillRect(holeShown);
        }
        const Rect area = MagnifiedOnView(region->Area(), z);
        if (region->LeaveOut)
            ViewCanvas.stretchDrawLeavingOut(area, region->Pixels, inside, *region->LeaveOut);
        else
            ViewCanvas.stretchDraw(area, region->Pixels, inside);
    }
    // The outline is drawn whole, round the part of the region on the picture: where it passes
    // outside clip it lies on what it was before, and it never stands where no redraw of the
    // picture reaches.
    if (const Rect outline = FloatingOutlineViewRect(); !outline.isEmpty()) {
        ViewCanvas.setBrushStyle(BrushStyle::Clear);
        ViewCanvas.setPenWidth(1);
        ViewCanvas.setPenStyle(PenStyle::Solid);
        ViewCanvas.setPenColor(kWhite);
        ViewCanvas.rectangle(outline);
        ViewCanvas.setPenStyle(PenStyle::Dot);
        ViewCanvas.setPenColor(kBlack);
        ViewCanvas.rectangle(outline);
    }
    ViewCanvas.resetTools();
}

Rect ScreenView::FloatingOutlineViewRect() const {
    const std::optional<FloatingRegion>& region = doc_.Floating();
    if (!region) return {};
    const Bitmap& picture = doc_.WorkBitmap();
    const Rect area = region->Area();
    const Rect onPicture{std::max(area.left, 0), std::max(area.top, 0),
                         std::min(area.right, picture.width()),
                         std::min(area.bottom, picture.height())};
    return onPicture.isEmpty() ? Rect{} : MagnifiedOnView(onPicture, ZoomFactor);
}

Rect ScreenView::SelectionViewRect() const {
    const SelectionRect& s = doc_.Tools.Selection;
    return MagnifiedOnView({s.X1, s.Y1, s.X2, s.Y2}, ZoomFactor);
}

Rect ScreenView::MagnifiedOnView(const Rect& area, int zoom) const {
    const auto at = [zoom](int v, int offset) {
        return static_cast<int>(std::int64_t{v} * zoom) - offset;
    };
    return {at(area.left, ViewOffsetX), at(area.top, ViewOffsetY), at(area.right, ViewOffsetX),
            at(area.bottom, ViewOffsetY)};
}

int ScreenView::ViewToPictureX(int x) const {
    return ZoomFactor > 0 ? (x + ViewOffsetX) / ZoomFactor : x + ViewOffsetX;
}

int ScreenView::ViewToPictureY(int y) const {
    return ZoomFactor > 0 ? (y + ViewOffsetY) / ZoomFactor : y + ViewOffsetY;
}

}  // namespace quarn
