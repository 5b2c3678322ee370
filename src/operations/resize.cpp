#include "operations/resize.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "core/checked_division.h"
#include "core/errors.h"
#include "core/picture_limits.h"
#include "core/text.h"
#include "document/image_document.h"

namespace quarn {

namespace {

// A stretch of target columns that all take the same source column. An enlargement gives long
// runs, so a row is written as a few fills instead of one look-up per pixel.
struct Run {
    int from;
    int length;
};

void CheckNewSize(int width, int height) {
    if (width < 0 || height < 0) {
        throw EditorError(
            Substitute("A picture cannot be %1 x %2 pixels: the width and the "
                       "height must be 0 or more.",
                       {width, height}));
    }
    CheckPictureSize(width, height);
}

// The runs of the first `columns` target columns, column i taking source column sourceOf(i).
template <typename SourceOf>
std::vector<Run> ColumnRuns(int columns, SourceOf sourceOf) {
    std::vector<Run> runs;
    for (int i = 0; i < columns; ++i) {
        const int from = sourceOf(i);
        if (!runs.empty() && runs.back().from == from)
            ++runs.back().length;
        else
            runs.push_back({from, 1});
    }
    return runs;
}

template <typename Pixel>
void WriteRuns(const Pixel* source, const std::vector<Run>& runs, Pixel* to) {
    for (const Run& run : runs) {
        const Pixel value = source[run.from];
        if (run.length == 1) {
            *to++ = value;
        } else {
            std::fill_n(to, run.length, value);
            to += run.length;
        }
    }
}

// Fills an out of width x height pixels: rows 0 to sampledRows - 1 take source row sourceRowOf(j)
// through the column runs (which cover the sampled columns), the rest of each row and every
// further row are white. A row taking the same source row as the one above is a copy of it.
template <typename Pixel, typename SourceRowOf>
void FillSampled(const Pixel* source, int sourceWidth, const std::vector<Run>& runs,
                 int sampledColumns, int sampledRows, SourceRowOf sourceRowOf, Pixel* out,
                 int width, int height, Pixel white) {
    const std::size_t stride = static_cast<std::size_t>(width);
    int previous = -1;
    for (int j = 0; j < sampledRows; ++j) {
        Pixel* row = out + j * stride;
        const int from = sourceRowOf(j);
        if (from == previous) {
            std::memcpy(row, row - stride, stride * sizeof(Pixel));
            continue;
        }
        WriteRuns(source + static_cast<std::size_t>(from) * sourceWidth, runs, row);
        std::fill(row + sampledColumns, row + width, white);
        previous = from;
    }
    for (int j = sampledRows; j < height; ++j) std::fill_n(out + j * stride, width, white);
}

// Runs fill(source pixels, out pixels, white) on the pixel type of the source's format, after
// making `out` a width x height bitmap of that format with the source's palette.
template <typename Fill>
void SampleInto(const Bitmap& source, int width, int height, Bitmap& out, Fill fill) {
    out.reshape(width, height, source.format());
    out.setPalette(source.palette());
    if (out.isEmpty()) return;
    if (source.isIndexed())
        fill(source.indexRow(0), out.indexRow(0),
             static_cast<std::uint8_t>(source.nearestIndex(kWhite)));
    else
        fill(source.colorRow(0), out.colorRow(0), kWhite);
}

int Clamp(double position, int size) {
    return std::clamp(static_cast<int>(position), 0, size - 1);
}

}  // namespace

void SampleNearest(const Bitmap& source, int newWidth, int newHeight, Bitmap& out) {
    if (&out == &source) {
        Bitmap resized;
        SampleNearest(source, newWidth, newHeight, resized);
        out = std::move(resized);
        return;
    }
    CheckNewSize(newWidth, newHeight);
    const int w0 = source.width();
    const int h0 = source.height();
    const double rx = CheckedDivide(newWidth, w0);
    const double ry = CheckedDivide(newHeight, h0);
    // With the scales known, w0 and h0 are above 0. The rounding may land one past the edge when
    // enlarging; the edge's pixel stands in for it.
    const auto sourceColumn = [&](int i) { return Clamp(std::floor(i / rx + 0.5), w0); };
    const auto sourceRow = [&](int j) { return Clamp(std::floor(j / ry + 0.5), h0); };
    const std::vector<Run> runs = ColumnRuns(newWidth, sourceColumn);
    SampleInto(source, newWidth, newHeight, out, [&](const auto* from, auto* to, auto white) {
        FillSampled(from, w0, runs, newWidth, newHeight, sourceRow, to, newWidth, newHeight, white);
    });
}

void SampleTruncated(const Bitmap& source, int newWidth, int newHeight, Bitmap& out) {
    if (&out == &source) {
        Bitmap resized;
        SampleTruncated(source, newWidth, newHeight, resized);
        out = std::move(resized);
        return;
    }
    CheckNewSize(newWidth, newHeight);
    const int w0 = source.width();
    const int h0 = source.height();
    const double fx = CheckedDivide(w0 - 1, newWidth - 1);
    const double fy = CheckedDivide(h0 - 1, newHeight - 1);
    // A source with no pixels leaves nothing to sample (and fx or fy would be negative).
    const int sampledColumns = source.isEmpty() ? 0 : std::max(newWidth - 1, 0);
    const int sampledRows = source.isEmpty() ? 0 : std::max(newHeight - 1, 0);
    // i * fx stays below w0 - 1 for every sampled column; the clamp only guards the bounds.
    const auto sourceColumn = [&](int i) { return Clamp(i * fx, w0); };
    const auto sourceRow = [&](int j) { return Clamp(j * fy, h0); };
    const std::vector<Run> runs = ColumnRuns(sampledColumns, sourceColumn);
    SampleInto(source, newWidth, newHeight, out, [&](const auto* from, auto* to, auto white) {
        FillSampled(from, w0, runs, sampledColumns, sampledRows, sourceRow, to, newWidth, newHeight,
                    white);
    });
}

namespace {

bool ResizeDocument(ImageDocument& doc, int newWidth, int newHeight,
                    void (*sample)(const Bitmap&, int, int, Bitmap&)) {
    if (newWidth == 0 && newHeight == 0) return false;
    Bitmap resized;
    sample(doc.WorkBitmap(), newWidth, newHeight, resized);
    if (!resized.isIndexed()) {
        resized.setPalette(doc.PaletteColors());
        resized.setFormat(PixelFormat::Indexed8);
    }
    // Everything is allocated: the document changes only from here on.
    doc.InstallPicture(std::move(resized));
    return true;
}

}  // namespace

bool ResizeNearest(ImageDocument& doc, int newWidth, int newHeight) {
    return ResizeDocument(doc, newWidth, newHeight, SampleNearest);
}

bool ResizeTruncated(ImageDocument& doc, int newWidth, int newHeight) {
    return ResizeDocument(doc, newWidth, newHeight, SampleTruncated);
}

}  // namespace quarn
