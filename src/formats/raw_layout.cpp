#include "formats/raw_layout.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "core/errors.h"
#include "core/picture_limits.h"
#include "formats/raw_format.h"
#include "io/file_io.h"

namespace quarn {

namespace {

constexpr std::int64_t kSaturated = INT64_MAX;

// The headers the factorisation guesses try, most likely first: none, then the common sizes of a
// small header block.
constexpr std::array<std::int64_t, 11> kGuessedHeaders{0,   4,   8,   16,  32,  64,
                                                       128, 256, 512, 768, 1024};

// Aspect ratios pictures usually have: 4:3, 16:10, 1:1, 2:1, 1:2.
constexpr std::array<double, 5> kUsualAspects{4.0 / 3.0, 16.0 / 10.0, 1.0, 2.0, 0.5};

// How far width:height is from the nearest usual aspect ratio, on a log scale so that 2:1 and 1:2
// are equally far from 1:1.
double AspectDistance(int width, int height) {
    const double aspect = std::log(static_cast<double>(width) / static_cast<double>(height));
    double best = INFINITY;
    for (const double usual : kUsualAspects)
        best = std::min(best, std::abs(aspect - std::log(usual)));
    return best;
}

unsigned Le16At(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<unsigned>(bytes[at]) | static_cast<unsigned>(bytes[at + 1]) << 8;
}

std::uint32_t Le32At(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(Le16At(bytes, at)) |
           static_cast<std::uint32_t>(Le16At(bytes, at + 2)) << 16;
}

// Collects the guesses in order, dropping repeats and stopping at the limit.
class GuessList {
public:
    bool full() const { return layouts_.size() >= kMaxRawLayoutGuesses; }
    void add(const RawLayout& layout) {
        if (full() || std::find(layouts_.begin(), layouts_.end(), layout) != layouts_.end()) return;
        layouts_.push_back(layout);
    }
    std::vector<RawLayout> take() { return std::move(layouts_); }

private:
    std::vector<RawLayout> layouts_;
};

// A width and height stored in the header: taken when they are a picture within the bound that,
// after a header of headerBytes, fills the file exactly.
void AddStoredSize(GuessList& guesses, std::int64_t fileSize, std::int64_t width,
                   std::int64_t height, std::int64_t headerBytes) {
    if (width < 1 || height < 1 || !PictureSizeAllowed(width, height)) return;
    if (width * height + headerBytes != fileSize) return;
    guesses.add({static_cast<int>(width), static_cast<int>(height), headerBytes, 0});
}

// Every width that is a multiple of 8 and divides fileSize - headerBytes into a picture within the
// bound, the usual aspect ratios first, then the narrower.
void AddFactorisations(GuessList& guesses, std::int64_t fileSize, std::int64_t headerBytes) {
    const std::int64_t pixels = fileSize - headerBytes;
    // Widths are multiples of 8, so the pixel count must be one too; above the pixel bound no
    // width fits. Both checks skip most headers of most files at once.
    if (pixels < 8 || pixels > kMaxPicturePixels || pixels % 8 != 0) return;
    const auto eighths = static_cast<std::uint32_t>(pixels / 8);  // at most 8 Mi: 32-bit division
    // height = eighths / (width / 8) must stay within the side bound: width / 8 >= eighths / 16384.
    const std::uint32_t firstStep =
        std::max<std::uint32_t>(1, (eighths + kMaxPictureSide - 1) / kMaxPictureSide);
    const std::uint32_t lastStep = std::min<std::uint32_t>(kMaxPictureSide / 8, eighths);

    struct Candidate {
        double distance;
        int width;
        int height;
    };
    std::vector<Candidate> found;
    for (std::uint32_t step = firstStep; step <= lastStep; ++step) {
        if (eighths % step != 0) continue;
        const int width = static_cast<int>(step * 8);
        const int height = static_cast<int>(eighths / step);
        found.push_back({AspectDistance(width, height), width, height});
    }
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.width < b.width;
    });
    for (const Candidate& c : found) guesses.add({c.width, c.height, headerBytes, 0});
}

QString BoundText(std::int64_t width, std::int64_t height) {
    return QStringLiteral(
               "a picture of %1 x %2 pixels is outside the bound of %3 pixels a side "
               "and %4 million pixels in all")
        .arg(width)
        .arg(height)
        .arg(kMaxPictureSide)
        .arg(kMaxPicturePixels / (1024 * 1024));
}

[[noreturn]] void FailRead(const QString& name, const QString& reason) {
    if (name.isEmpty())
        throw EditorError(QStringLiteral("Cannot read the raw picture: %1.").arg(reason));
    throw EditorError(QStringLiteral("Cannot read \"%1\" as a raw picture: %2.").arg(name, reason));
}

// Reads exactly count bytes into target; a short read is a file that ended or changed under us.
void ReadExactly(QFile& file, std::uint8_t* target, std::int64_t count, const QString& path) {
    while (count > 0) {
        const qint64 got = file.read(reinterpret_cast<char*>(target), count);
        if (got < 0)
            throw EditorError(QStringLiteral("Cannot read \"%1\": %2")
                                  .arg(DisplayName(path), file.errorString()));
        if (got == 0)
            throw EditorError(
                QStringLiteral("Cannot read \"%1\": the file ended early").arg(DisplayName(path)));
        target += got;
        count -= got;
    }
}

QFile& OpenOrFail(QFile& file, const QString& path) {
    QString reason;
    if (!OpenForReading(file, reason))
        throw EditorError(QStringLiteral("Cannot open \"%1\": %2").arg(DisplayName(path), reason));
    return file;
}

}  // namespace

std::int64_t LayoutBytes(const RawLayout& layout) {
    if (layout.width < 0 || layout.height < 0 || layout.headerBytes < 0 || layout.rowPadding < 0)
        return kSaturated;  // a layout with a negative field fits no file
    const std::int64_t stride = static_cast<std::int64_t>(layout.width) + layout.rowPadding;
    if (layout.height > 0 && stride > kSaturated / layout.height) return kSaturated;
    const std::int64_t rows = stride * layout.height;
    if (layout.headerBytes > kSaturated - rows) return kSaturated;
    return layout.headerBytes + rows;
}

std::int64_t TrailingBytes(const RawLayout& layout, std::int64_t fileSize) {
    return fileSize - LayoutBytes(layout);
}

QString RawLayoutProblem(const RawLayout& layout, std::int64_t fileSize) {
    if (layout.width < 1 || layout.height < 1)
        return QStringLiteral("a picture of %1 x %2 pixels has no pixels")
            .arg(layout.width)
            .arg(layout.height);
    if (!PictureSizeAllowed(layout.width, layout.height))
        return BoundText(layout.width, layout.height);
    if (layout.headerBytes < 0) return QStringLiteral("the header cannot be shorter than 0 bytes");
    if (layout.rowPadding < 0)
        return QStringLiteral("the row padding cannot be shorter than 0 bytes");
    const std::int64_t needed = LayoutBytes(layout);
    if (needed > fileSize) {
        return QStringLiteral("the layout %1 needs %2 bytes and the file has %3")
            .arg(RawLayoutText(layout))
            .arg(needed == kSaturated ? QStringLiteral("more than %1").arg(fileSize)
                                      : QString::number(needed))
            .arg(fileSize);
    }
    return {};
}

QString RawLayoutText(const RawLayout& layout) {
    QString text =
        QStringLiteral("%1x%2+%3").arg(layout.width).arg(layout.height).arg(layout.headerBytes);
    if (layout.rowPadding != 0) text += QStringLiteral(",pad=%1").arg(layout.rowPadding);
    return text;
}

RawLayout ParseRawLayout(const QString& text) {
    const auto refuse = [&text]() -> EditorError {
        return EditorError(
            QStringLiteral("\"%1\" is not a raw layout: write WIDTHxHEIGHT, followed "
                           "by +HEADER and ,pad=N where needed (800x600+4, "
                           "320x200+0,pad=3).")
                .arg(text));
    };
    qsizetype at = 0;
    // A run of decimal digits at `at`, no sign; 15 digits at most, far above any sensible value
    // and far below the 64-bit range.
    const auto number = [&]() -> std::int64_t {
        const qsizetype start = at;
        std::int64_t value = 0;
        while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
            if (at - start >= 15) throw refuse();
            value = value * 10 + (text[at].unicode() - u'0');
            ++at;
        }
        if (at == start) throw refuse();
        return value;
    };
    const auto takes = [&](QStringView word) {
        if (QStringView(text).mid(at).startsWith(word)) {
            at += word.size();
            return true;
        }
        return false;
    };

    const std::int64_t width = number();
    if (!takes(u"x") && !takes(u"X")) throw refuse();
    const std::int64_t height = number();
    std::int64_t header = 0;
    std::int64_t padding = 0;
    if (takes(u"+")) header = number();
    if (takes(u",pad=")) padding = number();
    if (at != text.size()) throw refuse();

    if (width < 1 || height < 1 || !PictureSizeAllowed(width, height))
        throw EditorError(QStringLiteral("\"%1\" is not a raw layout: %2.")
                              .arg(text, width < 1 || height < 1
                                             ? QStringLiteral("a side of 0 pixels")
                                             : BoundText(width, height)));
    if (padding > INT_MAX)
        throw EditorError(
            QStringLiteral("\"%1\" is not a raw layout: the padding is too large.").arg(text));
    return {static_cast<int>(width), static_cast<int>(height), header, static_cast<int>(padding)};
}

std::vector<RawLayout> GuessRawLayouts(std::int64_t fileSize,
                                       std::span<const std::uint8_t> firstBytes) {
    GuessList guesses;
    if (fileSize <= 0) return guesses.take();

    if (firstBytes.size() >= 4) {
        const unsigned width = Le16At(firstBytes, 0);
        const unsigned height = Le16At(firstBytes, 2);
        AddStoredSize(guesses, fileSize, width, height, 4);
        AddStoredSize(guesses, fileSize, width, height, 8);
    }
    if (firstBytes.size() >= 8)
        AddStoredSize(guesses, fileSize, Le32At(firstBytes, 0), Le32At(firstBytes, 4), 8);

    const RawDimensions table = DimensionsForSize(fileSize);
    if (table.width != 0) guesses.add({table.width, table.height, 0, 0});

    for (const std::int64_t header : kGuessedHeaders) {
        if (guesses.full()) break;
        AddFactorisations(guesses, fileSize, header);
    }
    return guesses.take();
}

std::vector<RawLayout> GuessRawLayoutsForFile(const QString& path) {
    QFile file(path);
    OpenOrFail(file, path);
    const std::int64_t size = file.size();
    std::array<std::uint8_t, 16> start{};
    const std::int64_t count =
        std::min<std::int64_t>(size, static_cast<std::int64_t>(start.size()));
    ReadExactly(file, start.data(), count, path);
    return GuessRawLayouts(size, std::span(start.data(), static_cast<std::size_t>(count)));
}

RawPicture ReadRawLayout(std::span<const std::uint8_t> file, const RawLayout& layout,
                         const QString& nameForMessages) {
    const auto fileSize = static_cast<std::int64_t>(file.size());
    const QString problem = RawLayoutProblem(layout, fileSize);
    if (!problem.isEmpty()) FailRead(nameForMessages, problem);

    RawPicture raw;
    raw.layout = layout;
    const auto headerBytes = static_cast<std::size_t>(layout.headerBytes);
    const auto width = static_cast<std::size_t>(layout.width);
    const auto padding = static_cast<std::size_t>(layout.rowPadding);
    raw.header.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(headerBytes));
    raw.picture.reshape(layout.width, layout.height, PixelFormat::Indexed8);
    raw.padding.resize(padding * static_cast<std::size_t>(layout.height));
    std::size_t at = headerBytes;
    for (int y = 0; y < layout.height; ++y) {
        std::memcpy(raw.picture.indexRow(y), file.data() + at, width);
        at += width;
        // An empty padding vector may have no storage at all: memcpy must not see its null.
        if (padding > 0)
            std::memcpy(raw.padding.data() + padding * static_cast<std::size_t>(y),
                        file.data() + at, padding);
        at += padding;
    }
    raw.trailing.assign(file.begin() + static_cast<std::ptrdiff_t>(at), file.end());
    return raw;
}

RawPicture ReadRawLayoutFile(const QString& path, const RawLayout& layout) {
    QFile file(path);
    OpenOrFail(file, path);
    const std::int64_t fileSize = file.size();
    if (fileSize > kMaxRawLayoutFileBytes) {
        throw EditorError(QStringLiteral("Cannot open \"%1\": the file is too large (%2 bytes).")
                              .arg(DisplayName(path))
                              .arg(fileSize));
    }
    const QString problem = RawLayoutProblem(layout, fileSize);
    if (!problem.isEmpty()) FailRead(DisplayName(path), problem);

    RawPicture raw;
    raw.layout = layout;
    raw.header.resize(static_cast<std::size_t>(layout.headerBytes));
    ReadExactly(file, raw.header.data(), layout.headerBytes, path);
    raw.picture.reshape(layout.width, layout.height, PixelFormat::Indexed8);
    const auto padding = static_cast<std::size_t>(layout.rowPadding);
    raw.padding.resize(padding * static_cast<std::size_t>(layout.height));
    for (int y = 0; y < layout.height; ++y) {
        ReadExactly(file, raw.picture.indexRow(y), layout.width, path);
        ReadExactly(file, raw.padding.data() + padding * static_cast<std::size_t>(y),
                    layout.rowPadding, path);
    }
    raw.trailing.resize(static_cast<std::size_t>(TrailingBytes(layout, fileSize)));
    ReadExactly(file, raw.trailing.data(), static_cast<std::int64_t>(raw.trailing.size()), path);
    // A file that grew while it was read would be written back without its new end: refuse it.
    char extra = 0;
    if (file.read(&extra, 1) != 0)
        throw EditorError(QStringLiteral("Cannot read \"%1\": the file changed while it was read")
                              .arg(DisplayName(path)));
    return raw;
}

bool RawSizeChanged(const RawPicture& raw, const Bitmap& current) {
    return current.width() != raw.layout.width || current.height() != raw.layout.height;
}

RawLayout WrittenLayout(const RawPicture& raw, const Bitmap& current) {
    return {current.width(), current.height(), static_cast<std::int64_t>(raw.header.size()),
            std::max(raw.layout.rowPadding, 0)};
}

std::vector<std::uint8_t> WriteRawLayout(const RawPicture& raw, const Bitmap& current) {
    if (!current.isIndexed())
        throw std::invalid_argument("WriteRawLayout needs an Indexed8 picture");
    const auto width = static_cast<std::size_t>(current.width());
    const auto padding = static_cast<std::size_t>(std::max(raw.layout.rowPadding, 0));
    std::vector<std::uint8_t> out;
    out.reserve(raw.header.size() + (width + padding) * static_cast<std::size_t>(current.height()) +
                raw.trailing.size());
    out.insert(out.end(), raw.header.begin(), raw.header.end());
    for (int y = 0; y < current.height(); ++y) {
        const std::uint8_t* row = current.indexRow(y);
        out.insert(out.end(), row, row + width);
        // The row's own padding where the file had that row; zeros for rows the file never had.
        const std::size_t from = padding * static_cast<std::size_t>(y);
        if (from + padding <= raw.padding.size()) {
            const auto first = raw.padding.begin() + static_cast<std::ptrdiff_t>(from);
            out.insert(out.end(), first, first + static_cast<std::ptrdiff_t>(padding));
        } else {
            out.insert(out.end(), padding, 0);
        }
    }
    out.insert(out.end(), raw.trailing.begin(), raw.trailing.end());
    return out;
}

}  // namespace quarn
