#include "document/raw_format.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cstring>

#include "document/errors.h"
#include "document/file_io.h"
#include "document/image_document.h"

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

QString CompleteExtension(const QString& name, const QString& extension) {
    const qsizetype n = name.size();
    if (n == 0) return name + extension;
    // The fourth character from the end, or the first one of a shorter name.
    const QChar probe = n - 3 < 1 ? name.front() : name.at(n - 4);
    return probe == QLatin1Char('.') ? name : name + extension;
}

void ReadRawFile(ImageDocument& doc, const QString& path) {
    QFile file(path);
    QString reason;
    if (!OpenForReading(file, reason))
        throw EditorError(QStringLiteral("Cannot open \"%1\": %2").arg(DisplayName(path), reason));
    const std::int64_t size = file.size();
    const RawDimensions dims = DimensionsForSize(size);
    if (dims.width == 0) throw EditorError(QStringLiteral("Invalid file size."));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that shrinks while it is read ends early: that is a failed read, not a short picture.
    if (file.read(reinterpret_cast<char*>(bytes.data()), size) != size) {
        throw EditorError(
            QStringLiteral("Cannot read \"%1\": %2").arg(DisplayName(path), file.errorString()));
    }

    // Everything is read: only now does the document change.
    doc.ImageWidth = dims.width;
    doc.ImageHeight = dims.height;
    // Rendering fills every pixel, so nothing of the old picture is kept or converted.
    doc.WorkBitmap.reshape(dims.width, dims.height, PixelFormat::Indexed8);
    doc.Pixels = std::move(bytes);
    doc.CurrentFile = path;
}

void LoadRawImage(ImageDocument& doc, const QString& path) {
    ReadRawFile(doc, path);
    doc.RenderPixels(doc.Pixels);
    doc.PresentImage();
}

std::vector<std::uint8_t> RawFileBytes(const ImageDocument& doc) {
    const int size = SizeForWidth(doc.ImageWidth);
    if (size == 0) return {};
    std::vector<std::uint8_t> indices = doc.Pixels;
    doc.CopyIndicesTo(indices);
    // The file holds the first `size` bytes of the buffer; where the buffer is shorter (a picture
    // lower than the table's height, a new 512-wide picture without the trailing bytes) the rest
    // is zero. A loaded 512-wide picture keeps its trailing bytes this way.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size), 0);
    std::copy_n(indices.begin(), std::min(out.size(), indices.size()), out.begin());
    return out;
}

QString SaveRawImage(ImageDocument& doc, const QString& path) {
    const QString target = CompleteExtension(path, QStringLiteral(".kiv"));
    const int size = SizeForWidth(doc.ImageWidth);
    if (size == 0) {
        throw EditorError(QStringLiteral("A raw picture must be %1 pixels wide; this picture is %2 "
                                         "pixels wide. Nothing was saved.")
                              .arg(RawWidthsText())
                              .arg(doc.ImageWidth));
    }
    // The picture is written, and kept once saved, 8-bit indexed. A save that fails leaves the
    // document as it was: a true-colour picture keeps its colours, Pixels its bytes.
    Bitmap trueColour;
    const bool converted = !doc.WorkBitmap.isIndexed();
    if (converted) {
        trueColour = doc.WorkBitmap;
        doc.WorkBitmap.setFormat(PixelFormat::Indexed8);
    }
    const std::vector<std::uint8_t> out = RawFileBytes(doc);
    try {
        WriteFileAtomically(target, out.data(), out.size());
    } catch (...) {
        if (converted) doc.WorkBitmap = std::move(trueColour);
        throw;
    }
    doc.CopyIndicesTo(doc.Pixels);
    return target;
}
