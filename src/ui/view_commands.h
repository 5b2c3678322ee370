#pragma once

#include <QPoint>
#include <Qt>
#include <array>
#include <cstdint>
#include <optional>

class QButtonGroup;
class QLabel;
class QWidget;

namespace quarn {

class CommandRunner;
class ImageDocument;
class ImageView;

// The view and its zoom: the six zoom buttons (1X to 10X) with their magnifier, the scroll bars,
// the wheel over the view (scroll; Ctrl: zoom about the pointer), the "+" and "-" keys, which like
// Ctrl + wheel also reach 12X to 32X, and the pixel grid (G), drawn on the screen only.
class ViewCommands {
public:
    // Creates the zoom buttons and the magnifier in panel and the window's zoom and grid keys,
    // connects the view's bars and wheel and gives the view its pixel grid. Everything runs
    // through runner; the keys belong to its window.
    ViewCommands(ImageDocument& doc, CommandRunner& runner, ImageView* view, QWidget* panel);
    ~ViewCommands();

    // A zoom button: back to the top-left corner, then the picture at the button's factor.
    void ZoomButtonClick(int factor);
    // Change handlers of the view's scroll bars: the offset follows the bar, then a redraw.
    void HorzScrollBarChange();
    void VertScrollBarChange();
    void Image1Wheel(QPoint angleDelta, Qt::KeyboardModifiers modifiers, QPoint at);
    // The zoom factor next to the current one (direction +1 or -1), keeping the picture pixel
    // under view point at where it is as far as the bars allow; nothing at either end.
    void ZoomAbout(int direction, QPoint at);
    // "+", "=" and "-" step the zoom as ZoomAbout does, about the pointer when it is over the view
    // and about the view's middle otherwise; G turns the pixel grid on or off (from 6X).
    // True when the key was one of them and acted.
    bool ZoomKeyDown(int key);

    // The zoom buttons, one down for a factor that has a button, none past 10X; the group's id is
    // the factor.
    QButtonGroup* ZoomGroup() const { return zoomGroup_; }
    bool PixelGridOn() const { return pixelGridOn_; }

private:
    // The button of factor down, or none when factor has no button.
    void ShowZoomButtonDown(int factor);
    // The pixel grid's colour for the part of the picture in sight, sampled again only when the
    // picture, the palette or what is in sight changed: every paint asks, and a paint follows
    // each pointer move of a tool's figure.
    std::uint32_t GridLineColour();

    ImageDocument& doc_;
    CommandRunner& runner_;
    QWidget* window_;
    ImageView* view_;
    QButtonGroup* zoomGroup_ = nullptr;
    QLabel* magnifier_ = nullptr;  // Image2
    bool pixelGridOn_ = false;
    int wheelZoomTurn_ = 0;  // Ctrl + wheel eighths of a degree not yet used for a zoom step
    // What GridLineColour last sampled: the document's edit generation and the part in sight
    // (left, top, right, bottom in picture pixels), and the colour it gave.
    struct GridColourSample {
        std::uint64_t generation = 0;
        std::array<int, 4> inSight{};
        std::uint32_t colour = 0;
    };
    std::optional<GridColourSample> gridColour_;
};

}  // namespace quarn
