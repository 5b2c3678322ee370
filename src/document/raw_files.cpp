#include "document/raw_files.h"

#include <QFile>
#include <algorithm>

#include "core/errors.h"
#include "document/image_document.h"
#include "formats/raw_format.h"
#include "io/file_io.h"
#include "io/file_names.h"

namespace quarn {

void ReadRawFile(ImageDocument& doc, const QString& path) {
    QFile file(path);
    QString reason;
    if (!OpenForReading(file, reason))
        throw EditorError(QStringLiteral("Cannot open \"%1\": %2").arg(DisplayName(path), reason));
    const std::int64_t size = file.size();
    const RawDimensions dims = DimensionsForSize(size);
    if (dims.width == 0) throw EditorError(InvalidRawSizeMessage(DisplayName(path), size));
    UnsetBytes bytes(static_cast<std::size_t>(size));
    // A file that shrinks while it is read ends early: that is a failed read, not a short picture.
    if (file.read(reinterpret_cast<char*>(bytes.data()), size) != size) {
        throw EditorError(
            QStringLiteral("Cannot read \"%1\": %2").arg(DisplayName(path), file.errorString()));
    }

    // Everything is read: only now does the document change.
    doc.ForgetPictureOrigin();
    doc.InstallRawPicture(dims.width, dims.height, std::move(bytes));
    doc.CurrentFile = path;
}

void TakeInRawPicture(ImageDocument& doc, RawPicture raw, const QString& path) {
    const Bitmap& picture = raw.picture;
    UnsetBytes indices;
    CopyIndices(picture, indices);  // the layout reader's picture is Indexed8
    doc.ForgetPictureOrigin();
    doc.InstallRawPicture(picture.width(), picture.height(), std::move(indices));
    // The pixels are the document's from now on: only what the layout skipped is kept.
    raw.picture = Bitmap();
    doc.Origin.RawSource = std::move(raw);
    doc.CurrentFile = path;
    doc.PresentImage();
}

void ImportRawPicture(ImageDocument& doc, const QString& path, const RawLayout& layout) {
    TakeInRawPicture(doc, ReadRawLayoutFile(path, layout), path);
}

bool RawLayoutSizeChanged(const ImageDocument& doc) {
    return doc.Origin.RawSource && RawSizeChanged(*doc.Origin.RawSource, doc.WorkBitmap());
}

void LoadRawImage(ImageDocument& doc, const QString& path) {
    ReadRawFile(doc, path);
    doc.RenderPixels(doc.Pixels());
    doc.PresentImage();
}

namespace {

// The bytes of the raw file of width SizeForWidth(doc.ImageWidth()): Pixels with picture's
// indices (an Indexed8 form of WorkBitmap) over them.
std::vector<std::uint8_t> RawBytesOf(const ImageDocument& doc, const Bitmap& picture) {
    const int size = SizeForWidth(doc.ImageWidth());
    if (size == 0) return {};
    UnsetBytes indices = doc.Pixels();
    CopyIndices(picture, doc.ImageWidth(), doc.ImageHeight(), indices);
    // The file holds the first `size` bytes of the buffer; where the buffer is shorter (a picture
    // lower than the table's height, a new 512-wide picture without the trailing bytes) the rest
    // is zero. A loaded 512-wide picture keeps its trailing bytes this way.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size), 0);
    std::copy_n(indices.begin(), std::min(out.size(), indices.size()), out.begin());
    return out;
}

}  // namespace

std::vector<std::uint8_t> RawFileBytes(const ImageDocument& doc) {
    return RawBytesOf(doc, doc.WorkBitmap());
}

namespace {

// Writes the picture in its raw import's layout; the layout written is remembered afterwards, so
// a picture whose size changed is asked about once.
QString SaveInRawLayout(ImageDocument& doc, const QString& target) {
    Bitmap indexed = doc.WorkBitmap();
    if (!indexed.isIndexed()) indexed.setFormat(PixelFormat::Indexed8);
    const std::vector<std::uint8_t> out = WriteRawLayout(*doc.Origin.RawSource, indexed);
    WriteFileAtomically(target, out.data(), out.size());
    RawPicture written = ReadRawLayout(out, WrittenLayout(*doc.Origin.RawSource, indexed));
    written.picture = Bitmap();
    doc.Origin.RawSource = std::move(written);
    doc.ConvertToIndexed();
    doc.CapturePixels();
    return target;
}

}  // namespace

QString SaveRawImage(ImageDocument& doc, const QString& path) {
    const QString target = CompleteExtension(path, QStringLiteral(".kiv"));
    if (doc.Origin.RawSource) return SaveInRawLayout(doc, target);
    const int size = SizeForWidth(doc.ImageWidth());
    if (size == 0) {
        throw EditorError(QStringLiteral("A raw picture must be %1 pixels wide; this picture is %2 "
                                         "pixels wide. Nothing was saved.")
                              .arg(RawWidthsText())
                              .arg(doc.ImageWidth()));
    }
    // The picture is written, and kept once saved, 8-bit indexed. A save that fails leaves the
    // document as it was: a true-colour picture keeps its colours, Pixels its bytes.
    std::vector<std::uint8_t> out;
    if (doc.WorkBitmap().isIndexed()) {
        out = RawBytesOf(doc, doc.WorkBitmap());
    } else {
        Bitmap indexed = doc.WorkBitmap();
        indexed.setFormat(PixelFormat::Indexed8);
        out = RawBytesOf(doc, indexed);
    }
    WriteFileAtomically(target, out.data(), out.size());
    doc.ConvertToIndexed();
    doc.CapturePixels();
    return target;
}

}  // namespace quarn
