// Raw layouts as numbers and text: the bytes a layout occupies, why it does not fit a file, its
// text form and parsing it.

#include "formats/raw_layout.h"

#include <climits>

#include "core/errors.h"
#include "core/picture_limits.h"

namespace quarn {

namespace {

constexpr std::int64_t kSaturated = INT64_MAX;

QString BoundText(std::int64_t width, std::int64_t height) {
    return QStringLiteral(
               "a picture of %1 x %2 pixels is outside the bound of %3 pixels a side "
               "and %4 million pixels in all")
        .arg(width)
        .arg(height)
        .arg(kMaxPictureSide)
        .arg(kMaxPicturePixels / (1024 * 1024));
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

}  // namespace quarn
