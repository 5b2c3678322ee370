#include "document/image_document.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace quarn {

ImageDocument::ImageDocument() = default;

void ImageDocument::MarkSaved() {
    savedGeneration_ = editGeneration_;
    imageSaved_ = true;
}

void ImageDocument::MarkEdited() {
    CountEdit();
    imageSaved_ = false;
}

void ImageDocument::ForgetPictureOrigin() {
    Origin = {};
}

void ImageDocument::InstallPalette(const Palette& colors) {
    history_.KeepBeforeReplace(*this);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        paletteEntries_[i] = PaletteEntry::FromColor(colors[i]);
        paletteColors_[i] = paletteEntries_[i].Color;
    }
    workBitmap_.setPalette(paletteColors_);
    CountEdit();
}

void ImageDocument::InstallPalette(const std::array<PaletteEntry, 256>& entries) {
    Palette colors;
    for (std::size_t i = 0; i < entries.size(); ++i) colors[i] = entries[i].Color;
    InstallPalette(colors);
}

void ImageDocument::ReplacePicture(const Bitmap& picture) {
    if (!picture.isIndexed())
        throw std::invalid_argument("ReplacePicture takes an 8-bit indexed picture");
    history_.KeepBeforeReplace(*this);
    imageWidth_ = picture.width();
    imageHeight_ = picture.height();
    workBitmap_ = picture;
    pixels_.resize(static_cast<std::size_t>(imageWidth_) * static_cast<std::size_t>(imageHeight_));
    CapturePixels(pixels_);
    InstallPalette(picture.palette());
}

void ImageDocument::ReplacePicture(Bitmap&& picture) {
    if (!picture.isIndexed())
        throw std::invalid_argument("ReplacePicture takes an 8-bit indexed picture");
    history_.KeepBeforeReplace(*this);
    imageWidth_ = picture.width();
    imageHeight_ = picture.height();
    workBitmap_ = std::move(picture);
    CopyIndices(workBitmap_, pixels_);
    const Palette colors = workBitmap_.palette();
    InstallPalette(colors);
}

void ImageDocument::InstallPicture(Bitmap&& picture, UnsetBytes&& pixels) {
    history_.KeepBeforeReplace(*this);
    imageWidth_ = picture.width();
    imageHeight_ = picture.height();
    workBitmap_ = std::move(picture);
    pixels_.swap(pixels);
    const Palette colors = workBitmap_.palette();
    InstallPalette(colors);
}

void ImageDocument::InstallRawPicture(int width, int height, UnsetBytes&& bytes) {
    history_.KeepBeforeReplace(*this);
    imageWidth_ = width;
    imageHeight_ = height;
    // Rendering fills every pixel the bytes reach, so nothing of the old picture is kept or
    // converted; rows past a short buffer's end are 0.
    workBitmap_.reshape(width, height, PixelFormat::Indexed8);
    pixels_ = std::move(bytes);
    const std::size_t area = static_cast<std::size_t>(workBitmap_.width()) * workBitmap_.height();
    if (pixels_.size() < area) workBitmap_.fill(workBitmap_.palette()[0]);
    RenderPixels(pixels_);
    CountEdit();
}

void ImageDocument::StartPicture(int width, int height) {
    history_.KeepBeforeReplace(*this);
    imageWidth_ = width;
    imageHeight_ = height;
    workBitmap_.reshape(width, height, PixelFormat::Indexed8);
    // The bitmap's size: the requested one, never negative.
    pixels_.assign(static_cast<std::size_t>(workBitmap_.width()) * workBitmap_.height(), 0);
    CountEdit();
}

void ImageDocument::ConvertToIndexed() {
    if (workBitmap_.isIndexed()) return;
    history_.KeepBeforeReplace(*this);
    workBitmap_.setFormat(PixelFormat::Indexed8);
    CountEdit();
}

void ImageDocument::ClosePicture() {
    history_.KeepBeforeReplace(*this);
    workBitmap_.setSize(0, 0);
    CountEdit();
}

void ImageDocument::ChooseCurrentColor(int index) {
    Tools.CurrentColorIndex = index & 0xFF;
}

void ImageDocument::RenderPixels(std::span<const std::uint8_t> source) {
    if (imageWidth_ <= 0 || imageHeight_ <= 0) return;
    const int columns = std::min(imageWidth_, workBitmap_.width());
    const std::size_t stride = static_cast<std::size_t>(imageWidth_);
    for (int y = 0; y < std::min(imageHeight_, workBitmap_.height()); ++y) {
        const std::size_t start = y * stride;
        if (start >= source.size()) break;
        const int count = static_cast<int>(std::min<std::size_t>(columns, source.size() - start));
        const std::uint8_t* from = source.data() + start;
        if (workBitmap_.isIndexed()) {
            // PaletteColors matches WorkBitmap's palette, so each byte is its own index; moving
            // the bytes keeps them even where the palette repeats a colour.
            std::memmove(workBitmap_.indexRow(y), from, count);
        } else {
            PackedColor* to = workBitmap_.colorRow(y);
            for (int x = 0; x < count; ++x) to[x] = paletteColors_[from[x]];
        }
    }
}

void CopyIndices(const Bitmap& picture, int width, int height, std::span<std::uint8_t> target) {
    if (width <= 0 || height <= 0 || !picture.isIndexed()) return;
    const int columns = std::min(width, picture.width());
    const std::size_t stride = static_cast<std::size_t>(width);
    for (int y = 0; y < std::min(height, picture.height()); ++y) {
        const std::size_t start = y * stride;
        if (start >= target.size()) break;
        const std::size_t count = std::min<std::size_t>(columns, target.size() - start);
        std::memcpy(target.data() + start, picture.indexRow(y), count);
    }
}

void ImageDocument::CapturePixels(std::span<std::uint8_t> target) const {
    CopyIndices(workBitmap_, imageWidth_, imageHeight_, target);
}

void ImageDocument::CapturePixels() {
    CapturePixels(pixels_);
}

void ImageDocument::CapturePixels(const Rect& area) {
    const std::size_t stride = static_cast<std::size_t>(imageWidth_);
    for (int y = area.top; y < area.bottom; ++y)
        std::memcpy(pixels_.data() + y * stride + area.left, workBitmap_.indexRow(y) + area.left,
                    static_cast<std::size_t>(area.width()));
}

void ImageDocument::WriteIndices(const Rect& area, const std::uint8_t* rows) {
    const std::size_t stride = static_cast<std::size_t>(imageWidth_);
    const std::size_t count = static_cast<std::size_t>(area.width());
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint8_t* row = rows + static_cast<std::size_t>(y - area.top) * count;
        std::memcpy(workBitmap_.indexRow(y) + area.left, row, count);
        std::memcpy(pixels_.data() + y * stride + area.left, row, count);
    }
}

void ImageDocument::PresentImage() {
    // A fresh view picture starts with a new canvas's pen and brush.
    Screen.ViewCanvas.resetTools();
    RedrawView(Screen.ZoomFactor);
    if (Tools.HasSelection) {
        Screen.ViewCanvas.setPenColor(kBlack);
        Screen.ViewCanvas.setBrushStyle(BrushStyle::Clear);
        Screen.ViewCanvas.setPenStyle(PenStyle::Dot);
        Screen.ViewCanvas.rectangle(SelectionViewRect());
        Screen.ViewShowsPicture = false;
        if (Screen.Port) Screen.Port->viewChanged();
    }
}

void ImageDocument::RedrawView(int zoom) {
    using Bar = ViewPort::Bar;
    const std::int64_t shownWidth = std::int64_t{workBitmap_.width()} * zoom;
    const std::int64_t shownHeight = std::int64_t{workBitmap_.height()} * zoom;

    // The view picture is never larger than the view control. With no screen view (tests,
    // benchmarks) it is as large as the magnified picture.
    int viewWidth = static_cast<int>(shownWidth);
    int viewHeight = static_cast<int>(shownHeight);
    const bool wide = Screen.Port && shownWidth > Screen.Port->viewWidth();
    const bool tall = Screen.Port && shownHeight > Screen.Port->viewHeight();
    if (wide) viewWidth = Screen.Port->viewWidth();
    if (tall) viewHeight = Screen.Port->viewHeight();
    Screen.ViewBitmap.reshape(viewWidth, viewHeight, workBitmap_.format());
    Screen.ViewBitmap.setPalette(workBitmap_.palette());

    // The maxima come from the picture's own size; the bar's range must stay valid where that and
    // WorkBitmap's size differ (after a resize or a refused load), so they never fall below 0.
    // A bar that is hidden because the picture now fits goes back to 0, so a smaller picture is
    // not left drawn shifted by an offset that no visible bar can undo.
    // The visible extent leaves out the view's last column and row, which the other bar covers;
    // the handle's length shows it against the whole (page step = the visible extent).
    if (Screen.Port) {
        auto setBar = [this](Bar bar, bool shown, std::int64_t extent, int visible) {
            Screen.Port->setBarVisible(bar, shown);
            const std::int64_t maximum = extent - visible;
            Screen.Port->setBarMaximum(
                bar,
                shown ? static_cast<int>(std::clamp<std::int64_t>(maximum, 0, 2147483647)) : 0);
            Screen.Port->setBarPageStep(bar, shown ? std::max(0, visible) : 0);
        };
        setBar(Bar::Horizontal, wide, std::int64_t{imageWidth_} * zoom,
               Screen.Port->viewWidth() - 1);
        setBar(Bar::Vertical, tall, std::int64_t{imageHeight_} * zoom,
               Screen.Port->viewHeight() - 1);
    }

    // A bar's handler may have run a nested redraw above; the offsets are read only now.
    const Rect target = MagnifiedOnView({0, 0, workBitmap_.width(), workBitmap_.height()}, zoom);
    const bool coversView = target.left <= 0 && target.top <= 0 &&
                            target.right >= Screen.ViewBitmap.width() &&
                            target.bottom >= Screen.ViewBitmap.height();
    if (!coversView) Screen.ViewBitmap.fill(kBlack);
    Screen.ViewCanvas.stretchDraw(target, workBitmap_);
    Screen.ViewShowsPicture = true;
    if (Screen.Port) Screen.Port->viewChanged();
}

void ImageDocument::RedrawViewArea(const Rect& area) {
    const int z = Screen.ZoomFactor;
    const Rect target = MagnifiedOnView({0, 0, workBitmap_.width(), workBitmap_.height()}, z);
    // Each picture pixel of the area is z x z view pixels.
    Screen.ViewCanvas.stretchDraw(target, workBitmap_, MagnifiedOnView(area, z));
    if (Screen.Port) Screen.Port->viewChanged();
}

void ImageDocument::RefreshPalettePanel() {
    if (Screen.PalettePanelRepaint) Screen.PalettePanelRepaint();
}

Rect ImageDocument::SelectionViewRect() const {
    const SelectionRect& s = Tools.Selection;
    return MagnifiedOnView({s.X1, s.Y1, s.X2, s.Y2}, Screen.ZoomFactor);
}

Rect ImageDocument::MagnifiedOnView(const Rect& area, int zoom) const {
    const auto at = [zoom](int v, int offset) {
        return static_cast<int>(std::int64_t{v} * zoom) - offset;
    };
    return {at(area.left, Screen.ViewOffsetX), at(area.top, Screen.ViewOffsetY),
            at(area.right, Screen.ViewOffsetX), at(area.bottom, Screen.ViewOffsetY)};
}

int ImageDocument::ViewToPictureX(int x) const {
    return Screen.ZoomFactor > 0 ? (x + Screen.ViewOffsetX) / Screen.ZoomFactor
                                 : x + Screen.ViewOffsetX;
}

int ImageDocument::ViewToPictureY(int y) const {
    return Screen.ZoomFactor > 0 ? (y + Screen.ViewOffsetY) / Screen.ZoomFactor
                                 : y + Screen.ViewOffsetY;
}

}  // namespace quarn
