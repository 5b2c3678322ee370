#pragma once

#include "document/image_document.h"
#include "screen/view_port.h"

namespace quarn {

// A screen view of a fixed size whose bars keep their positions at 0: the benchmarks measure the
// screen's drawing, not a widget's.
class BenchView : public ViewPort {
public:
    BenchView(int width, int height) : width_(width), height_(height) {}
    int viewWidth() const override { return width_; }
    int viewHeight() const override { return height_; }
    void setBarVisible(Bar, bool) override {}
    void setBarMaximum(Bar, int) override {}
    void setBarPageStep(Bar, int) override {}
    int barPosition(Bar) const override { return 0; }
    void viewChanged() override {}

private:
    int width_;
    int height_;
};

// A 640 x 480 picture of varied indices under a palette of distinct colours.
inline void LoadBenchPicture(ImageDocument& doc) {
    Palette palette;
    for (int i = 0; i < 256; ++i) palette[i] = PackColor(i, 255 - i, i / 2);
    Bitmap bitmap(640, 480);
    bitmap.setPalette(palette);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * 640 + x;
            bitmap.indexRow(y)[x] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
        }
    doc.InstallPicture(std::move(bitmap));
}

}  // namespace quarn
