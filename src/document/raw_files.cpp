#include "document/raw_files.h"

#include <algorithm>

#include "core/errors.h"
#include "core/text.h"
#include "document/image_document.h"
#include "formats/raw_format.h"
#include "io/file_io.h"
#include "io/file_names.h"
#include "io/file_reader.h"

namespace quarn {

void ReadRawFile(ImageDocument& doc, const std::string& path) {
    FileReader file(path);
    const std::int64_t size = file.size();
    const RawDimensions dims = DimensionsForSize(size);
    if (dims.width == 0) throw EditorError(InvalidRawSizeMessage(DisplayName(path), size));
    UnsetBytes bytes(static_cast<std::size_t>(size));
    // A file that shrinks while it is read ends early: that is a failed read, not a short picture.
    file.read(bytes.data(), size);

    // Everything is read: only now does the document change.
    const ChangeBatch batch(doc);
    doc.ForgetPictureOrigin();
    doc.InstallRawPicture(dims.width, dims.height, std::move(bytes));
    doc.CurrentFile = path;
    doc.CurrentFormat = PictureFormat::Raw;
}

void TakeInRawPicture(ImageDocument& doc, RawPicture raw, const std::string& path) {
    const ChangeBatch batch(doc);
    doc.ForgetPictureOrigin();
    // The layout reader's picture (Indexed8) becomes the document's under the palette in force;
    // only what the layout skipped is kept beside it.
    Bitmap picture = std::move(raw.picture);
    raw.picture = Bitmap();
    picture.setPalette(doc.PaletteColors());
    picture.setPaletteExtent(doc.PaletteInfo());
    doc.ReplacePicture(std::move(picture));
    doc.Origin.RawSource = std::move(raw);
    doc.CurrentFile = path;
    doc.CurrentFormat = PictureFormat::Raw;
}

void ImportRawPicture(ImageDocument& doc, const std::string& path, const RawLayout& layout) {
    TakeInRawPicture(doc, ReadRawLayoutFile(path, layout), path);
}

bool RawLayoutSizeChanged(const ImageDocument& doc) {
    return doc.Origin.RawSource && RawSizeChanged(*doc.Origin.RawSource, doc.WorkBitmap());
}

void LoadRawImage(ImageDocument& doc, const std::string& path) {
    ReadRawFile(doc, path);
}

namespace {

// The bytes of the raw file of width SizeForWidth(picture.width()): picture's indices (an Indexed8
// form of the document's picture), then the trailing bytes its file had.
std::vector<std::uint8_t> RawBytesOf(const ImageDocument& doc, const Bitmap& picture) {
    const int size = SizeForWidth(picture.width());
    if (size == 0) return {};
    // Where the picture and its trailing bytes are shorter than the file (a picture lower than the
    // table's height, a new 512-wide picture without the trailing bytes) the rest is zero; a
    // longer picture is cut at the file's size.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size), 0);
    CopyIndices(picture, picture.width(), picture.height(), out);
    const std::size_t pictureBytes = static_cast<std::size_t>(picture.width()) * picture.height();
    if (pictureBytes < out.size()) {
        const std::vector<std::uint8_t>& tail = doc.Origin.RawTail;
        std::copy_n(tail.begin(), std::min(tail.size(), out.size() - pictureBytes),
                    out.begin() + static_cast<std::ptrdiff_t>(pictureBytes));
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> RawFileBytes(const ImageDocument& doc) {
    return RawBytesOf(doc, doc.WorkBitmap());
}

namespace {

// Writes the picture in its raw import's layout; the layout written is remembered afterwards, so
// a picture whose size changed is asked about once.
std::string SaveInRawLayout(ImageDocument& doc, const std::string& target) {
    Bitmap indexed = doc.WorkBitmap();
    if (!indexed.isIndexed()) indexed.setFormat(PixelFormat::Indexed8);
    const std::vector<std::uint8_t> out = WriteRawLayout(*doc.Origin.RawSource, indexed);
    WriteFileAtomically(target, out.data(), out.size());
    RawPicture written = ReadRawLayout(out, WrittenLayout(*doc.Origin.RawSource, indexed));
    written.picture = Bitmap();
    doc.Origin.RawSource = std::move(written);
    doc.ConvertToIndexed();
    return target;
}

}  // namespace

std::string SaveRawImage(ImageDocument& doc, const std::string& path) {
    const std::string target = CompleteExtension(path, ".kiv");
    if (doc.Origin.RawSource) return SaveInRawLayout(doc, target);
    if (SizeForWidth(doc.ImageWidth()) == 0) {
        throw EditorError(
            Substitute("A raw picture must be %1 pixels wide; this picture is %2 pixels wide. "
                       "Nothing was saved.",
                       {RawWidthsText(), doc.ImageWidth()}));
    }
    // The picture is written, and kept once saved, 8-bit indexed. A save that fails leaves the
    // document as it was: a true-colour picture keeps its colours.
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
    return target;
}

}  // namespace quarn
