// Lines, rectangles, ellipses and arcs, with one-pixel and wide pens.
//
// Every figure is worked out row by row over the rows it shares with the bitmap, each row as a few
// spans that are written at once: a figure reaching far outside the bitmap costs no more than its
// visible rows.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "raster/canvas.h"
#include "raster/canvas_raster.h"

namespace quarn {

using namespace canvas_detail;

namespace {

// Decides inclusion of pixel centres lying on a figure's edge despite rounding.
constexpr double kEpsilon = 1e-7;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct Point {
    double x;
    double y;
};

// Real columns [lo, hi] of one row; empty when lo > hi.
struct Interval {
    double lo = kInfinity;
    double hi = -kInfinity;

    bool isEmpty() const { return lo > hi; }
    void hull(const Interval& other) {
        lo = std::min(lo, other.lo);
        hi = std::max(hi, other.hi);
    }
};

// The whole columns whose centres lie in a real interval, edges included.
struct Columns {
    long long first = 1;
    long long last = 0;

    bool isEmpty() const { return first > last; }
};

Columns ColumnsIn(const Interval& interval) {
    if (interval.isEmpty()) return {};
    return {static_cast<long long>(std::ceil(interval.lo - kEpsilon)),
            static_cast<long long>(std::floor(interval.hi + kEpsilon))};
}

// The rows of [top, bottom] (real, edges included) that lie in the bitmap.
struct RowRange {
    int first = 1;
    int last = 0;
};

RowRange RowsIn(double top, double bottom, int height) {
    const double first = std::max(std::ceil(top - kEpsilon), 0.0);
    const double last = std::min(std::floor(bottom + kEpsilon), height - 1.0);
    if (first > last) return {};
    return {static_cast<int>(first), static_cast<int>(last)};
}

// A pen wider than one pixel covers the pixel centres within half its width of the path, which
// gives it round ends and joins. An even width has no middle pixel: its path runs half a pixel
// above and left of the pixel centres, so that a dot is exactly `width` pixels across.
struct WidePen {
    double radius;
    double shift;
};

WidePen WidePenOf(int width) {
    return {width / 2.0, width % 2 == 0 ? -0.5 : 0.0};
}

Interval DiscRow(const Point& centre, double radius, double y) {
    const double dy = y - centre.y;
    const double square = radius * radius - dy * dy;
    if (square < 0) return {};
    const double half = std::sqrt(square);
    return {centre.x - half, centre.x + half};
}

// Narrows u to the values with lo <= a * u + c <= hi.
void Limit(Interval& u, double a, double c, double lo, double hi) {
    if (a == 0) {
        if (c < lo - kEpsilon || c > hi + kEpsilon) u = {};
        return;
    }
    double from = (lo - c) / a;
    double to = (hi - c) / a;
    if (from > to) std::swap(from, to);
    u.lo = std::max(u.lo, from);
    u.hi = std::min(u.hi, to);
}

// The row of the points within radius of the segment's inside: between the perpendiculars at
// its ends and at most radius from its line.
Interval BandRow(const Point& p, const Point& q, double radius, double y) {
    const double dx = q.x - p.x;
    const double dy = q.y - p.y;
    const double lengthSquared = dx * dx + dy * dy;
    if (lengthSquared == 0) return {};
    const double reach = radius * std::sqrt(lengthSquared);
    const double rise = y - p.y;
    Interval u{-kInfinity, kInfinity};
    Limit(u, dx, rise * dy, 0, lengthSquared);  // projection on the segment
    Limit(u, dy, -rise * dx, -reach, reach);    // distance from its line
    if (u.isEmpty()) return {};
    return {p.x + u.lo, p.x + u.hi};
}

// One piece of a wide stroke: the points within radius of a segment (a disc when its ends meet).
// Capsules are convex, so each row of one is a single interval.
struct Capsule {
    Point p;
    Point q;

    Interval row(double radius, double y) const {
        Interval result = DiscRow(p, radius, y);
        result.hull(DiscRow(q, radius, y));
        result.hull(BandRow(p, q, radius, y));
        return result;
    }
};

// Cuts the segment to the box [lo, hi] on both axes; false when nothing is left. Parts of a wide
// stroke beyond the bitmap by more than its radius cannot show, so far ends are brought near
// before any arithmetic that could lose precision.
bool ClipSegment(Point& p, Point& q, const Point& lo, const Point& hi) {
    double t0 = 0;
    double t1 = 1;
    const double dx = q.x - p.x;
    const double dy = q.y - p.y;
    auto edge = [&](double direction, double distance) {  // keeps direction * t <= distance
        if (direction == 0) return distance >= 0;
        const double t = distance / direction;
        if (direction < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    if (!edge(-dx, p.x - lo.x) || !edge(dx, hi.x - p.x) || !edge(-dy, p.y - lo.y) ||
        !edge(dy, hi.y - p.y))
        return false;
    const Point start = p;
    if (t1 < 1) q = {start.x + t1 * dx, start.y + t1 * dy};
    if (t0 > 0) p = {start.x + t0 * dx, start.y + t0 * dy};
    return true;
}

// A wide pen along a chain of segments (one for a line, four for a rectangle). Each row's
// intervals are merged so every pixel is written once.
class WideStroke {
public:
    WideStroke(const Bitmap& bitmap, int penWidth) : pen_(WidePenOf(penWidth)) {
        const double margin = pen_.radius + 2;
        lo_ = {-margin, -margin};
        hi_ = {bitmap.width() - 1 + margin, bitmap.height() - 1 + margin};
    }

    // A segment between pixel centres.
    void add(long long x0, long long y0, long long x1, long long y1) {
        Point p{static_cast<double>(x0) + pen_.shift, static_cast<double>(y0) + pen_.shift};
        Point q{static_cast<double>(x1) + pen_.shift, static_cast<double>(y1) + pen_.shift};
        if (!ClipSegment(p, q, lo_, hi_)) return;
        capsules_.push_back({p, q});
        top_ = std::min({top_, p.y, q.y});
        bottom_ = std::max({bottom_, p.y, q.y});
    }

    // Rows of the stroke, each as merged column spans, handed to write(y, first, last).
    template <typename Write>
    void rows(int height, Write&& write) const {
        if (capsules_.empty()) return;
        const RowRange range = RowsIn(top_ - pen_.radius, bottom_ + pen_.radius, height);
        std::vector<Columns> spans;
        for (int y = range.first; y <= range.last; ++y) {
            spans.clear();
            for (const Capsule& capsule : capsules_) {
                const Columns columns = ColumnsIn(capsule.row(pen_.radius, y));
                if (!columns.isEmpty()) spans.push_back(columns);
            }
            std::sort(spans.begin(), spans.end(),
                      [](const Columns& a, const Columns& b) { return a.first < b.first; });
            Columns current;
            for (const Columns& span : spans) {
                if (!current.isEmpty() && span.first <= current.last + 1) {
                    current.last = std::max(current.last, span.last);
                    continue;
                }
                if (!current.isEmpty()) write(y, current.first, current.last);
                current = span;
            }
            if (!current.isEmpty()) write(y, current.first, current.last);
        }
    }

private:
    WidePen pen_;
    Point lo_;
    Point hi_;
    std::vector<Capsule> capsules_;
    double top_ = kInfinity;
    double bottom_ = -kInfinity;
};

// The ellipse through the centres of the outermost pixels of a box, and the half-pixel-larger one
// through the box's edges whose covered pixel centres make a filled ellipse.
struct EllipseGeometry {
    Point centre;
    double radiusX;
    double radiusY;

    explicit EllipseGeometry(const Rect& box)
        : centre{(static_cast<double>(box.left) + box.right - 1) / 2,
                 (static_cast<double>(box.top) + box.bottom - 1) / 2},
          radiusX((static_cast<double>(box.right) - box.left - 1) / 2),
          radiusY((static_cast<double>(box.bottom) - box.top - 1) / 2) {}
};

// Row y of the ellipse (radii rx, ry about the centre) with its edge. A row that the ellipse
// crosses keeps at least minimumHalf either side of the centre.
Interval EllipseRow(const Point& centre, double rx, double ry, double y, double minimumHalf = 0) {
    if (rx < 0 || ry < 0) return {};
    const double dy = y - centre.y;
    if (ry == 0)
        return std::abs(dy) <= kEpsilon ? Interval{centre.x - rx, centre.x + rx} : Interval{};
    // Worked out from the distances to the ends, which keeps precision near the ends of huge
    // ellipses.
    const double ady = std::abs(dy);
    if (ady > ry + kEpsilon) return {};
    const double half =
        std::max(rx * std::sqrt(std::max(0.0, (ry - ady) * (ry + ady))) / ry, minimumHalf);
    return {centre.x - half, centre.x + half};
}

// The columns strictly inside row y of the ellipse, the edge left out.
Columns EllipseInsideRow(const Point& centre, double rx, double ry, double y) {
    if (rx <= 0 || ry <= 0) return {};
    const double ady = std::abs(y - centre.y);
    if (ady >= ry - kEpsilon) return {};
    const double half = rx * std::sqrt((ry - ady) * (ry + ady)) / ry;
    return {static_cast<long long>(std::floor(centre.x - half + kEpsilon)) + 1,
            static_cast<long long>(std::ceil(centre.x + half - kEpsilon)) - 1};
}

// Which outline pixels an arc keeps: those whose direction from the centre lies counter-clockwise
// (as seen on screen) from the start ray, no further round than the end ray.
class ArcSweep {
public:
    // A sweep of the whole outline.
    ArcSweep() = default;
    ArcSweep(const Point& centre, const Point& start, const Point& end)
        : centre_(centre), start_(angleOf(start)) {
        sweep_ = turnFromStart(end);
        whole_ = sweep_ <= kEpsilon;  // both rays alike: the whole outline
    }

    bool isWhole() const { return whole_; }
    bool covers(int x, int y) const {
        return whole_ || turnFromStart(Point{double(x), double(y)}) <= sweep_ + kEpsilon;
    }

private:
    double angleOf(const Point& point) const {
        const double dx = point.x - centre_.x;
        const double dy = centre_.y - point.y;  // rows grow downwards
        return dx == 0 && dy == 0 ? 0 : std::atan2(dy, dx);
    }
    double turnFromStart(const Point& point) const {
        double turn = angleOf(point) - start_;
        while (turn < 0) turn += 2 * std::numbers::pi;
        while (turn >= 2 * std::numbers::pi) turn -= 2 * std::numbers::pi;
        return turn;
    }

    Point centre_{0, 0};
    double start_ = 0;
    double sweep_ = 0;
    bool whole_ = true;
};

// Draws an ellipse's outline (kept to the sweep) and, when fill is set, its inside with the brush.
void DrawEllipse(SpanWriter& writer, const Rect& box, const Pen& pen, bool fill,
                 const ArcSweep& sweep) {
    Bitmap& bitmap = writer.bitmap();
    const EllipseGeometry path(box);
    const bool dotted = pen.width == 1 && pen.style == PenStyle::Dot;

    // Outline spans go straight to the bitmap unless an arc or a dotted pen keeps some pixels.
    auto outline = [&](int y, long long first, long long last, const Point& centre, double rx,
                       double ry) {
        if (sweep.isWhole() && !dotted) {
            writer.pen(y, first, last);
            return;
        }
        first = std::max(first, 0LL);
        last = std::min(last, bitmap.width() - 1LL);
        for (long long x = first; x <= last; ++x) {
            if (!sweep.covers(static_cast<int>(x), y)) continue;
            if (dotted) {
                // Counted along the axis the outline runs along here.
                const double dx = std::abs(x - centre.x);
                const double dy = std::abs(y - centre.y);
                const bool runsAlongX = dy * rx * rx >= dx * ry * ry;
                if (!PenCovers(PenStyle::Dot, runsAlongX ? x : y)) continue;
            }
            writer.penPixel(static_cast<int>(x), y);
        }
    };

    if (pen.width == 1) {
        // The filled ellipse's rows; a pixel of it is outline when a side neighbour or the pixel
        // above or below lies outside, which keeps the outline one pixel thin and unbroken.
        const Point& c = path.centre;
        const double rx = path.radiusX + 0.5;
        const double ry = path.radiusY + 0.5;
        // Every row it crosses keeps its middle pixel and the middle row(s) reach both sides, so
        // thin ellipses reach all four sides of their box.
        auto region = [&](int y) {
            if (std::abs(y - c.y) <= 0.5 + kEpsilon) return ColumnsIn({c.x - rx, c.x + rx});
            return ColumnsIn(EllipseRow(c, rx, ry, y, 0.5));
        };
        const RowRange rows = RowsIn(c.y - ry, c.y + ry, bitmap.height());
        for (int y = rows.first; y <= rows.last; ++y) {
            const Columns here = region(y);
            if (here.isEmpty()) continue;
            const Columns above = region(y - 1);
            const Columns below = region(y + 1);
            Columns inside;
            if (!above.isEmpty() && !below.isEmpty())
                inside = {std::max({here.first + 1, above.first, below.first}),
                          std::min({here.last - 1, above.last, below.last})};
            if (inside.isEmpty()) {
                outline(y, here.first, here.last, c, rx, ry);
                continue;
            }
            if (fill) writer.brush(y, inside.first, inside.last);
            outline(y, here.first, inside.first - 1, c, rx, ry);
            outline(y, inside.last + 1, here.last, c, rx, ry);
        }
        return;
    }

    // A wide pen covers the ring between the path's ellipse grown and shrunk by its radius.
    const WidePen wide = WidePenOf(pen.width);
    const Point c{path.centre.x + wide.shift, path.centre.y + wide.shift};
    const double outerX = path.radiusX + wide.radius;
    const double outerY = path.radiusY + wide.radius;
    const double innerX = path.radiusX - wide.radius;
    const double innerY = path.radiusY - wide.radius;
    const RowRange rows = RowsIn(c.y - outerY, c.y + outerY, bitmap.height());
    for (int y = rows.first; y <= rows.last; ++y) {
        const Columns outer = ColumnsIn(EllipseRow(c, outerX, outerY, y));
        if (outer.isEmpty()) continue;
        const Columns inside = EllipseInsideRow(c, innerX, innerY, y);
        if (inside.isEmpty()) {
            outline(y, outer.first, outer.last, c, outerX, outerY);
            continue;
        }
        if (fill) writer.brush(y, inside.first, inside.last);
        outline(y, outer.first, inside.first - 1, c, outerX, outerY);
        outline(y, inside.last + 1, outer.last, c, outerX, outerY);
    }
}

// The steps i in [first, end) of a walk start + i * direction (direction -1 or 1, i below
// length) whose coordinate falls in [0, limit). Lets figures that reach far outside the bitmap
// walk only their visible part.
std::pair<long long, long long> VisibleSteps(long long start, int direction, long long limit,
                                             long long length) {
    const long long lo = direction > 0 ? -start : start - limit + 1;
    const long long hi = direction > 0 ? limit - start : start + 1;
    return {std::max(lo, 0LL), std::min(hi, length)};
}

}  // namespace

void Canvas::rectangle(const Rect& r) {
    const Rect box = Normalized(r);
    if (box.isEmpty()) return;
    guard(penReach(box));
    SpanWriter writer(*bitmap_, pen_, brush_);
    const long long left = box.left;
    const long long top = box.top;
    const long long right = static_cast<long long>(box.right) - 1;  // last column of the outline
    const long long bottom = static_cast<long long>(box.bottom) - 1;
    if (writer.brushPaints() && right - left > 1 && bottom - top > 1) {
        const RowRange rows = RowsIn(static_cast<double>(top + 1), static_cast<double>(bottom - 1),
                                     bitmap_->height());
        for (int y = rows.first; y <= rows.last; ++y) writer.brush(y, left + 1, right - 1);
    }

    if (pen_.width > 1) {
        WideStroke stroke(*bitmap_, pen_.width);
        stroke.add(left, top, right, top);
        stroke.add(right, top, right, bottom);
        stroke.add(right, bottom, left, bottom);
        stroke.add(left, bottom, left, top);
        stroke.rows(bitmap_->height(),
                    [&](int y, long long first, long long last) { writer.pen(y, first, last); });
        return;
    }

    // The outline runs clockwise from the top-left corner, each pixel once, so a dotted pen's
    // pattern continues around the corners.
    long long step = 0;
    auto run = [&](long long x, long long y, int dx, int dy, long long length) {
        if (length <= 0) return;
        const bool alongX = dx != 0;
        const long long fixed = alongX ? y : x;
        const long long fixedLimit = alongX ? bitmap_->height() : bitmap_->width();
        if (fixed >= 0 && fixed < fixedLimit) {
            const auto [first, end] =
                VisibleSteps(alongX ? x : y, alongX ? dx : dy,
                             alongX ? bitmap_->width() : bitmap_->height(), length);
            for (long long i = first; i < end; ++i)
                if (PenCovers(pen_.style, step + i))
                    writer.penPixel(static_cast<int>(x + i * dx), static_cast<int>(y + i * dy));
        }
        step += length;
    };
    run(left, top, 1, 0, right - left + 1);
    run(right, top + 1, 0, 1, bottom - top);
    if (bottom > top) run(right - 1, bottom, -1, 0, right - left);
    if (right > left) run(left, bottom - 1, 0, -1, bottom - top - 1);
}

void Canvas::ellipse(const Rect& r) {
    const Rect box = Normalized(r);
    if (box.isEmpty()) return;
    guard(penReach(box));
    SpanWriter writer(*bitmap_, pen_, brush_);
    DrawEllipse(writer, box, pen_, writer.brushPaints(), ArcSweep());
}

void Canvas::arc(const Rect& r, int startX, int startY, int endX, int endY) {
    const Rect box = Normalized(r);
    if (box.isEmpty()) return;
    guard(penReach(box));
    SpanWriter writer(*bitmap_, pen_, brush_);
    const EllipseGeometry path(box);
    const ArcSweep sweep = startX == endX && startY == endY
                               ? ArcSweep()
                               : ArcSweep(path.centre, Point{double(startX), double(startY)},
                                          Point{double(endX), double(endY)});
    DrawEllipse(writer, box, pen_, false, sweep);
}

void Canvas::lineTo(int x, int y) {
    const long long x0 = penX_;
    const long long y0 = penY_;
    penX_ = x;
    penY_ = y;
    guard(penReach({static_cast<int>(x0), static_cast<int>(y0), x, y}));
    if (pen_.width > 1) {
        // Round ends: the end point is covered, and a line of no length is a dot.
        SpanWriter writer(*bitmap_, pen_, brush_);
        WideStroke stroke(*bitmap_, pen_.width);
        stroke.add(x0, y0, x, y);
        stroke.rows(bitmap_->height(), [&](int row, long long first, long long last) {
            writer.pen(row, first, last);
        });
        return;
    }

    const long long dx = x - x0;
    const long long dy = y - y0;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    // Step i (0 <= i < major) moves one pixel along the longer axis and round(i * minor / major)
    // along the other, halves away from the start: the start is drawn, the end left out.
    const long long major = xMajor ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy);
    const long long minor = xMajor ? (dy < 0 ? -dy : dy) : (dx < 0 ? -dx : dx);
    if (major == 0) return;
    const int majorDir = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorDir = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const long long majorStart = xMajor ? x0 : y0;
    const long long minorStart = xMajor ? y0 : x0;
    const long long majorLimit = xMajor ? bitmap_->width() : bitmap_->height();
    const long long minorLimit = xMajor ? bitmap_->height() : bitmap_->width();
    const auto [first, end] = VisibleSteps(majorStart, majorDir, majorLimit, major);
    if (first >= end) return;

    // Start the error term at the first visible step: i * minor = q * major + r. Both factors are
    // below 2^32, so the product fits unsigned 64 bits.
    const unsigned long long umajor = static_cast<unsigned long long>(major);
    const unsigned long long product =
        static_cast<unsigned long long>(first) * static_cast<unsigned long long>(minor);
    long long q = static_cast<long long>(product / umajor);
    long long r = static_cast<long long>(product % umajor);
    const Ink ink = InkFor(*bitmap_, pen_.paint);
    for (long long i = first; i < end; ++i) {
        const long long along = majorStart + i * majorDir;
        const long long across = minorStart + (q + (2 * r >= major ? 1 : 0)) * minorDir;
        if (across >= 0 && across < minorLimit && PenCovers(pen_.style, i)) {
            if (xMajor)
                Plot(*bitmap_, static_cast<int>(along), static_cast<int>(across), ink);
            else
                Plot(*bitmap_, static_cast<int>(across), static_cast<int>(along), ink);
        }
        r += minor;
        if (r >= major) {
            r -= major;
            ++q;
        }
    }
}

}  // namespace quarn
