#include "formats/raw_format.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cstring>

#include "core/errors.h"
#include "io/file_io.h"

namespace quarn {

namespace {

struct RawSizeRow {
    std::int64_t fileSize;
    int width;
    int height;
};

// The raw size table; the 512-wide pictures carry 812 bytes after their 131072 pixel bytes.
constexpr std::array<RawSizeRow, 5> kRawSizes{{
    {19200, 160, 120},
    {64000, 320, 200},
    {65536, 256, 256},
    {131884, 512, 256},
    {307200, 640, 480},
}};

const RawSizeRow* RowForWidth(int width) {
    auto it = std::find_if(kRawSizes.begin(), kRawSizes.end(),
                           [width](const RawSizeRow& row) { return row.width == width; });
    return it == kRawSizes.end() ? nullptr : &*it;
}

}  // namespace

RawDimensions DimensionsForSize(std::int64_t byteCount) {
    for (const RawSizeRow& row : kRawSizes)
        if (row.fileSize == byteCount) return {row.width, row.height};
    return {};
}

int SizeForWidth(int width) {
    const RawSizeRow* row = RowForWidth(width);
    return row ? static_cast<int>(row->fileSize) : 0;
}

int RawRowsCut(int width, int height) {
    const RawSizeRow* row = RowForWidth(width);
    return row ? std::max(0, height - row->height) : 0;
}

QString RawWidthsText() {
    // The table's widths in rising order: "160, 256, 320, 512 or 640".
    std::array<int, kRawSizes.size()> widths{};
    std::transform(kRawSizes.begin(), kRawSizes.end(), widths.begin(),
                   [](const RawSizeRow& row) { return row.width; });
    std::sort(widths.begin(), widths.end());
    QString text;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (i > 0) text += i + 1 == widths.size() ? QStringLiteral(" or ") : QStringLiteral(", ");
        text += QString::number(widths[i]);
    }
    return text;
}

QString InvalidRawSizeMessage(const QString& fileName, std::int64_t size) {
    std::array<std::int64_t, kRawSizes.size()> sizes{};
    std::transform(kRawSizes.begin(), kRawSizes.end(), sizes.begin(),
                   [](const RawSizeRow& row) { return row.fileSize; });
    std::sort(sizes.begin(), sizes.end());
    QString list;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (i > 0) list += i + 1 == sizes.size() ? QStringLiteral(" or ") : QStringLiteral(", ");
        list += QString::number(sizes[i]);
    }
    return QStringLiteral(
               "Invalid file size. \"%1\" has %2 bytes; a raw picture has %3 bytes (use File > "
               "Import raw picture\u2026 for other layouts).")
        .arg(fileName)
        .arg(size)
        .arg(list);
}

}  // namespace quarn
