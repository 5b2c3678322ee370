// Fuzzes the clipboard picture readers from memory, as the clipboard hands its data over.
//
// Every input is first taken as a block of our own clipboard format: DecodeClipboardPicture must
// return a picture within the picture bound that encodes back to exactly the bytes given (so its
// size, palette and indices are the block's own), or refuse with a message.
//
// The same bytes then describe the picture a standard image on the clipboard becomes before the
// editor brings it to indices, built directly in memory (no image decoder): the first byte picks
// Indexed8 (0, as the recipes in make-seeds write it) or TrueColor (any other), the next two its
// size (1 to 64 a side), the next two how many colours a TrueColor picture draws from (1 to 512,
// past the 256 a palette holds), and the rest fill the palette or the colours and the pixels,
// repeating when short. ToIndexed, the reduction the clipboard's standard image goes through, must
// give a sound Indexed8 picture of the same size: an Indexed8 one unchanged, one of at most 256
// distinct colours with exactly its colours. (The QImage side of that reader lives with the
// widgets, which link Qt; no fuzz target does.)
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <set>
#include <span>
#include <vector>

#include "core/errors.h"
#include "formats/clipboard_picture.h"
#include "formats/to_indexed.h"
#include "fuzz_support.h"

using namespace quarn;

namespace {

void FuzzClipboardBlock(std::span<const std::uint8_t> bytes) {
    try {
        const Bitmap picture = DecodeClipboardPicture(bytes);
        CheckReturnedPicture(picture, /*trueColorAllowed=*/false);
        const std::vector<std::uint8_t> again = EncodeClipboardPicture(picture);
        if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()))
            Finding("a decoded clipboard picture does not encode back to its block");
    } catch (const EditorError& e) {
        CheckRefusalMessage(e.message());
    } catch (const std::bad_alloc&) {
        Finding("std::bad_alloc escaped the clipboard decoder");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "exception: %s\n", e.what());
        Finding("an exception other than EditorError escaped the clipboard decoder");
    } catch (...) {
        Finding("a non-standard exception escaped the clipboard decoder");
    }
}

constexpr std::size_t kImageHeaderBytes = 5;

// The bytes after the header, repeated as often as needed; zeros when there are none.
class RepeatingBytes {
public:
    explicit RepeatingBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint8_t next() {
        if (bytes_.empty()) return 0;
        const std::uint8_t b = bytes_[at_];
        at_ = (at_ + 1) % bytes_.size();
        return b;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

void FuzzClipboardReduction(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kImageHeaderBytes) return;
    const bool indexed = bytes[0] == 0;
    const int width = bytes[1] % 64 + 1;
    const int height = bytes[2] % 64 + 1;
    const int colourCount = (bytes[3] | (bytes[4] & 1) << 8) + 1;
    RepeatingBytes fill(bytes.subspan(kImageHeaderBytes));

    Bitmap source(width, height, indexed ? PixelFormat::Indexed8 : PixelFormat::TrueColor);
    std::set<PackedColor> distinct;
    if (indexed) {
        Palette palette{};
        for (PackedColor& entry : palette) entry = PackColor(fill.next(), fill.next(), fill.next());
        source.setPalette(palette);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) source.indexRow(y)[x] = fill.next();
    } else {
        std::vector<PackedColor> colours(static_cast<std::size_t>(colourCount));
        for (PackedColor& c : colours) c = PackColor(fill.next(), fill.next(), fill.next());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t pick = (fill.next() | fill.next() << 8) % colours.size();
                source.colorRow(y)[x] = colours[pick];
                distinct.insert(colours[pick]);
            }
    }

    try {
        const Bitmap picture = ToIndexed(source);
        CheckReturnedPicture(picture, /*trueColorAllowed=*/false);
        if (picture.width() != width || picture.height() != height)
            Finding("the reduced picture is not the source's size");
        if (indexed && !(picture == source))
            Finding("an Indexed8 picture did not come back as it was");
        if (!indexed && distinct.size() <= 256) {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (picture.colorAt(x, y) != source.colorAt(x, y))
                        Finding("a picture of at most 256 colours lost one of them");
        }
    } catch (const EditorError& e) {
        CheckRefusalMessage(e.message());
    } catch (const std::bad_alloc&) {
        Finding("std::bad_alloc escaped ToIndexed");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "exception: %s\n", e.what());
        Finding("an exception other than EditorError escaped ToIndexed");
    } catch (...) {
        Finding("a non-standard exception escaped ToIndexed");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    FuzzClipboardBlock(bytes);
    FuzzClipboardReduction(bytes);
    return 0;
}
