#include "document/image_document.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace quarn {

ImageDocument::ImageDocument() = default;

void ImageDocument::InstallPalette(const Palette& colors) {
    for (std::size_t i = 0; i < colors.size(); ++i) {
        PaletteEntries[i] = PaletteEntry::FromColor(colors[i]);
        PaletteColors[i] = PaletteEntries[i].Color;
    }
    WorkBitmap.setPalette(PaletteColors);
}

void ImageDocument::ReplacePicture(const Bitmap& picture) {
    if (!picture.isIndexed())
        throw std::invalid_argument("ReplacePicture takes an 8-bit indexed picture");
    ImageWidth = picture.width();
    ImageHeight = picture.height();
    WorkBitmap = picture;
    Pixels.resize(static_cast<std::size_t>(ImageWidth) * static_cast<std::size_t>(ImageHeight));
    CopyIndicesTo(Pixels);
    InstallPalette(picture.palette());
}

void ImageDocument::ChooseCurrentColor(int index) {
    CurrentColorIndex = index & 0xFF;
    CurrentColor = PaletteEntries[static_cast<std::size_t>(CurrentColorIndex)].Color;
}

void ImageDocument::RenderPixels(const std::vector<std::uint8_t>& source) {
    if (ImageWidth <= 0 || ImageHeight <= 0) return;
    const int columns = std::min(ImageWidth, WorkBitmap.width());
    const std::size_t stride = static_cast<std::size_t>(ImageWidth);
    for (int y = 0; y < std::min(ImageHeight, WorkBitmap.height()); ++y) {
        const std::size_t start = y * stride;
        if (start >= source.size()) break;
        const int count = static_cast<int>(std::min<std::size_t>(columns, source.size() - start));
        const std::uint8_t* from = source.data() + start;
        if (WorkBitmap.isIndexed()) {
            // PaletteColors matches WorkBitmap's palette, so each byte is its own index; moving
            // the bytes keeps them even where the palette repeats a colour.
            std::memcpy(WorkBitmap.indexRow(y), from, count);
        } else {
            PackedColor* to = WorkBitmap.colorRow(y);
            for (int x = 0; x < count; ++x) to[x] = PaletteColors[from[x]];
        }
    }
}

void ImageDocument::CapturePixels(std::vector<std::uint8_t>& target) const {
    if (!WorkBitmap.isIndexed()) return;
    CopyIndicesTo(target);
}

void ImageDocument::CopyIndicesTo(std::vector<std::uint8_t>& target) const {
    if (ImageWidth <= 0 || ImageHeight <= 0 || !WorkBitmap.isIndexed()) return;
    const int columns = std::min(ImageWidth, WorkBitmap.width());
    const std::size_t stride = static_cast<std::size_t>(ImageWidth);
    for (int y = 0; y < std::min(ImageHeight, WorkBitmap.height()); ++y) {
        const std::size_t start = y * stride;
        if (start >= target.size()) break;
        const std::size_t count = std::min<std::size_t>(columns, target.size() - start);
        std::memcpy(target.data() + start, WorkBitmap.indexRow(y), count);
    }
}

void ImageDocument::PresentImage() {
    // A fresh view picture starts with a new canvas's pen and brush.
    ViewCanvas.resetTools();
    RedrawView(ZoomFactor);
    if (HasSelection == 1) {
        ViewCanvas.setPenColor(kBlack);
        ViewCanvas.setBrushStyle(BrushStyle::Clear);
        ViewCanvas.setPenStyle(PenStyle::Dot);
        ViewCanvas.rectangle(SelectionViewRect());
        if (View) View->viewChanged();
    }
}

void ImageDocument::RedrawView(int zoom) {
    using Bar = ViewPort::Bar;
    const std::int64_t shownWidth = std::int64_t{WorkBitmap.width()} * zoom;
    const std::int64_t shownHeight = std::int64_t{WorkBitmap.height()} * zoom;

    // The view picture is never larger than the view control. With no screen view (tests,
    // benchmarks) it is as large as the magnified picture.
    int viewWidth = static_cast<int>(shownWidth);
    int viewHeight = static_cast<int>(shownHeight);
    const bool wide = View && shownWidth > View->viewWidth();
    const bool tall = View && shownHeight > View->viewHeight();
    if (wide) viewWidth = View->viewWidth();
    if (tall) viewHeight = View->viewHeight();
    ViewBitmap.reshape(viewWidth, viewHeight, WorkBitmap.format());
    ViewBitmap.setPalette(WorkBitmap.palette());

    // The maxima come from the picture's own size; the bar's range must stay valid where that and
    // WorkBitmap's size differ (after a resize or a refused load), so they never fall below 0.
    // A bar that is hidden because the picture now fits goes back to 0, so a smaller picture is
    // not left drawn shifted by an offset that no visible bar can undo.
    if (View) {
        auto setBar = [this](Bar bar, bool shown, std::int64_t maximum) {
            View->setBarVisible(bar, shown);
            View->setBarMaximum(
                bar,
                shown ? static_cast<int>(std::clamp<std::int64_t>(maximum, 0, 2147483647)) : 0);
        };
        setBar(Bar::Horizontal, wide, std::int64_t{ImageWidth} * zoom - View->viewWidth() + 1);
        setBar(Bar::Vertical, tall, std::int64_t{ImageHeight} * zoom - View->viewHeight() + 1);
    }

    // A bar's handler may have run a nested redraw above; the offsets are read only now.
    const Rect target{-ViewOffsetX, -ViewOffsetY, static_cast<int>(shownWidth) - ViewOffsetX,
                      static_cast<int>(shownHeight) - ViewOffsetY};
    const bool coversView = target.left <= 0 && target.top <= 0 &&
                            target.right >= ViewBitmap.width() &&
                            target.bottom >= ViewBitmap.height();
    if (!coversView) ViewBitmap.fill(kBlack);
    ViewCanvas.stretchDraw(target, WorkBitmap);
    if (View) View->viewChanged();
}

void ImageDocument::RefreshPalettePanel() {
    if (PalettePanelRepaint) PalettePanelRepaint();
}

Rect ImageDocument::SelectionViewRect() const {
    const int z = ZoomFactor;
    return {Selection.X1 * z - ViewOffsetX, Selection.Y1 * z - ViewOffsetY,
            Selection.X2 * z - ViewOffsetX, Selection.Y2 * z - ViewOffsetY};
}

int ImageDocument::ViewToPictureX(int x) const {
    return ZoomFactor > 0 ? (x + ViewOffsetX) / ZoomFactor : x + ViewOffsetX;
}

int ImageDocument::ViewToPictureY(int y) const {
    return ZoomFactor > 0 ? (y + ViewOffsetY) / ZoomFactor : y + ViewOffsetY;
}

}  // namespace quarn
