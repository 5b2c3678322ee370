// Fuzzes the raw picture reader: LoadRawImage on a document that already holds a picture. A file
// whose size is in the raw size table must become the picture byte for byte; any other file must
// be refused with a message, leaving the old picture as it was.
#include <cstring>

#include "core/errors.h"
#include "document/image_document.h"
#include "document/raw_files.h"
#include "formats/raw_format.h"

#include "fuzz_support.h"

using namespace quarn;

namespace {

constexpr int kOldWidth = 3;
constexpr int kOldHeight = 2;

// A small picture the document holds before each input, so that a refusal can be seen to keep it.
void HoldOldPicture(ImageDocument& doc) {
    Bitmap old(kOldWidth, kOldHeight);
    for (int y = 0; y < kOldHeight; ++y)
        for (int x = 0; x < kOldWidth; ++x) old.indexRow(y)[x] = static_cast<std::uint8_t>(x + y);
    doc.ReplacePicture(old);
    doc.CurrentFile = "old.kiv";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzInputFile input;
    static ImageDocument doc;
    HoldOldPicture(doc);
    const std::string& path = input.hold(data, size);
    const RawDimensions expected = DimensionsForSize(static_cast<std::int64_t>(size));
    try {
        LoadRawImage(doc, path);
    } catch (const EditorError& e) {
        CheckRefusalMessage(e.message());
        if (expected.width != 0) Finding("a file of a size in the table was refused");
        if (doc.ImageWidth() != kOldWidth || doc.ImageHeight() != kOldHeight ||
            doc.Pixels().size() != static_cast<std::size_t>(kOldWidth * kOldHeight) ||
            doc.WorkBitmap().width() != kOldWidth || doc.WorkBitmap().height() != kOldHeight ||
            doc.CurrentFile != "old.kiv")
            Finding("a refused raw file changed the document");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "exception: %s\n", e.what());
        Finding("an exception other than EditorError escaped the raw reader");
    } catch (...) {
        Finding("a non-standard exception escaped the raw reader");
    }

    if (expected.width == 0) Finding("a file of a size not in the table was read");
    if (doc.ImageWidth() != expected.width || doc.ImageHeight() != expected.height)
        Finding("the picture's size does not match the raw size table");
    // The picture's indices, then what the table's size keeps past them: the file's bytes.
    const std::size_t pixelBytes = doc.Pixels().size();
    if (pixelBytes + doc.Origin.RawTail.size() != size ||
        (pixelBytes > 0 && std::memcmp(doc.Pixels().data(), data, pixelBytes) != 0) ||
        (!doc.Origin.RawTail.empty() &&
         std::memcmp(doc.Origin.RawTail.data(), data + pixelBytes, doc.Origin.RawTail.size()) != 0))
        Finding("the picture's bytes are not the file's bytes");
    if (doc.CurrentFile != path) Finding("CurrentFile does not name the file read");
    CheckReturnedPicture(doc.WorkBitmap(), /*trueColorAllowed=*/false);
    if (doc.WorkBitmap().width() != expected.width || doc.WorkBitmap().height() != expected.height)
        Finding("WorkBitmap's size does not match the picture");
    for (int y = 0; y < expected.height; ++y)
        if (std::memcmp(doc.WorkBitmap().indexRow(y),
                        data + static_cast<std::size_t>(y) * expected.width,
                        static_cast<std::size_t>(expected.width)) != 0)
            Finding("WorkBitmap does not show the file's indices");
    return 0;
}
