#pragma once

#include <cstdint>

#include "core/bitmap.h"

namespace quarn {

// A rectangle in pixels; right and bottom are exclusive, as in every canvas call.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Where a width x height picture placed with its top-left corner at (x, y) meets a bound of
// boundWidth x boundHeight. The corners are worked out in 64 bits, so a picture placed far out
// never wraps around into the bound. Empty when they do not meet.
Rect PlacedWithin(int x, int y, int width, int height, int boundWidth, int boundHeight);

// Told of every area a canvas is about to write, before it writes there: whoever must keep the
// pixels as they were (the undo history's before-image of a stroke) copies them then.
class PaintGuard {
public:
    virtual ~PaintGuard() = default;
    // area lies inside the bitmap and is not empty; it may be larger than what is written.
    virtual void aboutToPaint(const Rect& area) = 0;
};

enum class PenStyle { Solid, Dot };
enum class BrushStyle { Solid, Clear, DiagCross };

// What a pen or a brush puts down: a palette index, or a colour.
//
// The picture is painted with indices: on an Indexed8 bitmap the index is written as it is, even
// where a lower entry repeats its colour; a TrueColor bitmap takes its palette's colour of that
// index. Colours are for what is drawn beside the picture (the screen's selection outline and the
// white of a fresh or clear brush, the palette grid, the option samples): a TrueColor bitmap takes
// the colour as it is, an Indexed8 one the index of its nearest palette entry.
class Paint {
public:
    static constexpr Paint Index(int index) {
        return Paint(true, static_cast<std::uint32_t>(index & 0xFF));
    }
    static constexpr Paint Color(PackedColor color) { return Paint(false, color); }

    constexpr bool isIndex() const { return isIndex_; }
    // The index of an index paint (0 to 255).
    constexpr int index() const { return static_cast<int>(value_); }
    // The colour of a colour paint.
    constexpr PackedColor color() const { return value_; }

    friend constexpr bool operator==(const Paint&, const Paint&) = default;

private:
    constexpr Paint(bool isIndex, std::uint32_t value) : isIndex_(isIndex), value_(value) {}

    bool isIndex_;
    std::uint32_t value_;
};

struct Pen {
    Paint paint = Paint::Color(kBlack);
    int width = 1;
    PenStyle style = PenStyle::Solid;
};

struct Brush {
    Paint paint = Paint::Color(kWhite);
    BrushStyle style = BrushStyle::Solid;
};

// Drawing on one Bitmap, with the pen and brush the editor's tools rely on. The canvas refers to
// its bitmap (it does not own it) and lives as long as the document that owns both: replacing the
// bitmap's pixels keeps the pen and brush.
//
// Every figure is clipped to the bitmap. The tools give the pen and the brush palette indices
// (setPenIndex, setBrushIndex), which are written as they are; colours (setPenColor,
// setBrushColor) are the screen's, stored on an Indexed8 bitmap as the index of their nearest
// palette entry (NearestIndex). Copies between bitmaps move indices, not colours, whenever both
// palettes agree.
class Canvas {
public:
    explicit Canvas(Bitmap& bitmap) : bitmap_(&bitmap) {}

    Bitmap& bitmap() { return *bitmap_; }
    const Bitmap& bitmap() const { return *bitmap_; }

    // Every drawing call first tells guard the area it may write (none: nobody is told).
    void setGuard(PaintGuard* guard) { guard_ = guard; }

    const Pen& pen() const { return pen_; }
    void setPenIndex(int index) { pen_.paint = Paint::Index(index); }
    void setPenColor(PackedColor color) { pen_.paint = Paint::Color(color); }
    void setPenWidth(int width) { pen_.width = width < 1 ? 1 : width; }
    void setPenStyle(PenStyle style) { pen_.style = style; }

    const Brush& brush() const { return brush_; }
    // Giving a brush an index or a colour makes a clear brush solid.
    void setBrushIndex(int index) { setBrushPaint(Paint::Index(index)); }
    void setBrushColor(PackedColor color) { setBrushPaint(Paint::Color(color)); }
    // Making a brush clear makes it white: the colour white, which an Indexed8 bitmap stores as
    // its entry nearest to white should the brush be made hatched and drawn with.
    void setBrushStyle(BrushStyle style);

    // Back to a new canvas's pen and brush: black solid pen one pixel wide, white solid brush.
    void resetTools() {
        pen_ = Pen{};
        brush_ = Brush{};
    }

    // The colour at (x, y), or kInvalidColor outside the bitmap.
    static constexpr PackedColor kInvalidColor = 0xFFFFFFFF;
    PackedColor pixel(int x, int y) const;
    // The palette index at (x, y): the index itself on an Indexed8 bitmap, the nearest entry of
    // the colour on a TrueColor one; -1 outside the bitmap.
    int pixelIndex(int x, int y) const;
    void setPixel(int x, int y, PackedColor color);

    // Fills r with the brush; a clear brush fills nothing, a hatched brush paints only its hatch
    // lines and leaves the pixels between them as they were.
    void fillRect(const Rect& r);
    // Outline with the pen (columns left..right-1, rows top..bottom-1), interior with the brush.
    // A pen wider than one pixel is centred on that outline with round corners, so a one-pixel
    // rectangle drawn with pen width w is a dot w pixels across.
    void rectangle(const Rect& r);
    // The ellipse inscribed in r (right column and bottom row outside): outline with the pen,
    // inside with the brush. An empty r draws nothing.
    void ellipse(const Rect& r);
    // The part of the outline of the ellipse inscribed in r that runs counter-clockwise (as seen
    // on the bitmap, rows growing downwards) from the ray from its centre towards (startX, startY)
    // to the ray towards (endX, endY); the whole outline when both rays are alike.
    void arc(const Rect& r, int startX, int startY, int endX, int endY);

    // Fills with the brush the area of pixels 4-connected to (x, y) that hold what it holds: the
    // same index on an Indexed8 bitmap (an entry that repeats another's colour bounds the area),
    // the same colour on a TrueColor one. A hatched brush paints the area's hatch lines only.
    // Returns the rectangle round the area (empty when nothing was filled: (x, y) outside, a
    // clear brush, or an area that holds the solid brush already).
    Rect floodFill(int x, int y);

    void moveTo(int x, int y) {
        penX_ = x;
        penY_ = y;
    }
    // A line from the pen position to (x, y); the pen moves to (x, y). A one-pixel pen covers the
    // start and stops before (x, y) (a dotted one three pixels on, three off); a wider pen is
    // centred on the line with round ends, so even a line of no length is a dot.
    void lineTo(int x, int y);
    int penX() const { return penX_; }
    int penY() const { return penY_; }

    // Copies source unscaled with its top-left pixel at (x, y).
    void draw(int x, int y, const Bitmap& source);
    // Copies source into dest, each pixel becoming a block of dest.width() / source.width() by
    // dest.height() / source.height() pixels when those are whole factors (nearest pixel
    // otherwise).
    void stretchDraw(const Rect& dest, const Bitmap& source);
    // The same drawing, only the part of it inside clip: every pixel there as the whole drawing
    // puts it, every pixel outside as it was.
    void stretchDraw(const Rect& dest, const Bitmap& source, const Rect& clip);
    // The same drawing of an Indexed8 source, leaving out its pixels of index leaveOut: the
    // canvas keeps what it shows there (a floating region placed without its background).
    void stretchDrawLeavingOut(const Rect& dest, const Bitmap& source, const Rect& clip,
                               int leaveOut);

private:
    void setBrushPaint(Paint paint);
    // Tells the guard of area, clipped to the bitmap, when there is a guard and anything is left.
    void guard(const Rect& area) const;
    // The area a figure on r may touch with the pen: r grown by the pen's reach on every side.
    Rect penReach(const Rect& r) const;

    Bitmap* bitmap_;
    PaintGuard* guard_ = nullptr;
    Pen pen_;
    Brush brush_;
    int penX_ = 0;
    int penY_ = 0;
};

}  // namespace quarn
