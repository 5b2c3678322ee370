/*
 * Reads and writes single-image GIF pictures in memory, with giflib doing the compression and two
 * callbacks standing in for file access. Decoding skips to the first image, takes its rows in
 * stored order, then attaches the palette and its extent. Encoding runs in the order of the file's
 * blocks: screen descriptor with the colour table, optional graphic control block, image
 * descriptor, rows, trailer. giflib handles are held by small closers, so an exception at any step
 * still releases them.
 */
#include "formats/gif_codec.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "core/errors.h"
#include "core/picture_limits.h"
#include "core/text.h"
#include "formats/to_indexed.h"

namespace quarn {

namespace {

// Read position over bytes owned by the caller. at never passes size, which keeps the subtraction
// in GifReadFromMemory from wrapping around.
struct MemoryReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

// giflib treats a short count as a failed read.
extern "C" int GifReadFromMemory(GifFileType* gif, GifByteType* out, int count) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    if (count <= 0) return 0;
    // Asked for 256 bytes with 10 left, this copies 10 and returns 10; at the end of the data it
    // returns 0.
    const std::size_t n = std::min(static_cast<std::size_t>(count), reader->size - reader->at);
    if (n > 0) std::memcpy(out, reader->data + reader->at, n);
    reader->at += n;
    return static_cast<int>(n);
}

extern "C" int GifWriteToMemory(GifFileType* gif, const GifByteType* data, int count) {
    // UserData is the vector that EncodeGif passed to EGifOpen; the file grows at its end.
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    // No exception may cross giflib's frames: a failed append is a short write, which giflib
    // reports as an error.
    try {
        out->insert(out->end(), data, data + count);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return count;
}

// giflib's own words for an error code (plain ASCII).
const char* GifReason(int code) {
    const char* text = GifErrorString(code);
    // GifErrorString returns null for a code it does not know, and the message needs some text.
    return text ? text : "unknown error";
}

std::string ReadError(int code) {
    return Substitute("The GIF picture cannot be read: %1", {GifReason(code)});
}

std::string WriteError(int code) {
    return Substitute("The GIF picture cannot be written: %1", {GifReason(code)});
}

// Closes the decoder on every way out of DecodeGif, thrown errors included. A close error is
// dropped, since a destructor must not throw and the picture is already read or refused by then.
struct DecoderCloser {
    GifFileType* gif;
    ~DecoderCloser() {
        int ignored = 0;
        if (gif) DGifCloseFile(gif, &ignored);
    }
};

// Skips the records before the first image, taking the transparent index of the last graphic
// control block before it; throws at the trailer or on an error.
void SkipToFirstImage(GifFileType* gif, int& transparentIndex) {
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) throw EditorError(ReadError(gif->Error));
        if (type == IMAGE_DESC_RECORD_TYPE) return;
        if (type == TERMINATE_RECORD_TYPE) throw EditorError("The GIF file holds no picture.");
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                throw EditorError(ReadError(gif->Error));
            GraphicsControlBlock control{};
            // block[0] is the length of the data that starts at block + 1; a control block has 4
            // bytes. A later control block without transparency sets the index back to
            // NO_TRANSPARENT_COLOR, so the last one decides.
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4 &&
                DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                transparentIndex = control.TransparentColor;
            // Every sub-block has to be consumed, up to the terminator that makes block null, or
            // the next record type would be read from the middle of the extension.
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    throw EditorError(ReadError(gif->Error));
            }
        }
    }
}

Palette PaletteOf(const ColorMapObject* map) {
    Palette palette{};
    if (map == nullptr) {
        for (int i = 0; i < 256; ++i) palette[i] = PackColor(i, i, i);
        return palette;
    }
    const int count = std::clamp(map->ColorCount, 0, 256);
    for (int i = 0; i < count; ++i)
        palette[i] = PackColor(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
    return palette;
}

// The rows of an interlaced image arrive in four passes: every 8th row from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1.
std::vector<int> RowOrder(int height, bool interlaced) {
    // Position i holds the picture row for the i-th stored row. An interlaced height of 10 gives
    // 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9: each row exactly once.
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) order.push_back(y);
        return order;
    }
    constexpr int kStart[4] = {0, 4, 2, 1};
    constexpr int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
    return order;
}

}  // namespace

Bitmap DecodeGif(std::span<const std::uint8_t> bytes) {
    // Declared before closer and so destroyed after it, because the decoder keeps a pointer to
    // reader until it is closed.
    MemoryReader reader{bytes.data(), bytes.size(), 0};
    int error = 0;
    DecoderCloser closer{DGifOpen(&reader, GifReadFromMemory, &error)};
    GifFileType* gif = closer.gif;
    // Without a handle there is no gif->Error to ask, so the code comes from the variable given to
    // DGifOpen.
    if (!gif) throw EditorError(ReadError(error));

    int transparentIndex = NO_TRANSPARENT_COLOR;
    SkipToFirstImage(gif, transparentIndex);
    if (DGifGetImageDesc(gif) == GIF_ERROR) throw EditorError(ReadError(gif->Error));
    const GifImageDesc& desc = gif->Image;
    // The size comes from the file, so it is bounded before reshape allocates for it.
    CheckPictureSize(desc.Width, desc.Height);
    if (desc.Width <= 0 || desc.Height <= 0)
        throw EditorError(Substitute("The GIF file's picture is empty (%1 x %2 pixels).",
                                     {desc.Width, desc.Height}));

    Bitmap picture;
    picture.reshape(desc.Width, desc.Height, PixelFormat::Indexed8);
    for (int y : RowOrder(desc.Height, desc.Interlace)) {
        // Lines arrive in stored order and are written straight to their final row, so no second
        // de-interlacing pass is needed.
        if (DGifGetLine(gif, picture.indexRow(y), desc.Width) == GIF_ERROR)
            throw EditorError(ReadError(gif->Error));
    }
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    picture.setPalette(PaletteOf(map));
    PaletteExtent extent;
    if (map != nullptr) extent.count = std::clamp(map->ColorCount, 1, 256);
    // NO_TRANSPARENT_COLOR is -1 and fails this test, which leaves the extent's own default in
    // place.
    if (transparentIndex >= 0 && transparentIndex < 256) extent.transparentIndex = transparentIndex;
    picture.setPaletteExtent(std::move(extent));
    return picture;
}

std::vector<std::uint8_t> EncodeGif(const Bitmap& picture) {
    if (picture.isEmpty()) throw EditorError("An empty picture cannot be written as GIF.");
    // GIF stores width and height in 16 bits.
    if (picture.width() > 65535 || picture.height() > 65535)
        throw EditorError("The picture is too large for a GIF file.");
    if (!picture.isIndexed()) return EncodeGif(ToIndexed(picture));

    // A picture whose file had a smaller table, every index inside it, gets a table of that size
    // (a power of two, as GIF tables are).
    const int entries = EntriesToWrite(picture, picture.paletteExtent());
    // Starts at 1 because the smallest GIF table has 2 entries. With 5 entries the loop stops at 3
    // bits, a table of 8; with 256 it stops at 8 bits.
    int tableBits = 1;
    while ((1 << tableBits) < entries) ++tableBits;
    const int tableSize = 1 << tableBits;
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) {
        const PackedColor c = picture.palette()[i];
        colours[i] = {static_cast<GifByteType>(RedOf(c)), static_cast<GifByteType>(GreenOf(c)),
                      static_cast<GifByteType>(BlueOf(c))};
    }
    // giflib takes its own copy of the map in EGifPutScreenDesc, so this one stays ours to free.
    struct MapFree {
        ColorMapObject* map;
        ~MapFree() { GifFreeMapObject(map); }
    } map{GifMakeMapObject(tableSize, colours)};
    if (!map.map) throw std::bad_alloc();

    // Must outlive closer, whose EGifCloseFile still writes the trailer through the callback when
    // an error unwinds.
    std::vector<std::uint8_t> out;
    std::vector<GifPixelType> line(static_cast<std::size_t>(picture.width()));
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWriteToMemory, &error);
    if (!gif) throw EditorError(WriteError(error));
    struct EncoderCloser {
        GifFileType* gif;
        ~EncoderCloser() {
            int ignored = 0;
            if (gif) EGifCloseFile(gif, &ignored);
        }
    } closer{gif};

    // Has to precede the screen descriptor, because that call writes the version stamp at the head
    // of the file.
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, picture.width(), picture.height(), tableBits, 0, map.map) ==
        GIF_ERROR)
        throw EditorError(WriteError(gif->Error));
    const int transparent = picture.paletteExtent().transparentIndex;
    // An index outside the written table is dropped: with a table of 8, index 200 gets no control
    // block.
    if (transparent >= 0 && transparent < tableSize) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.UserInputFlag = false;
        control.DelayTime = 0;
        control.TransparentColor = transparent;
        GifByteType block[4];
        const std::size_t length = EGifGCBToExtension(&control, block);
        // A graphic control block applies to the image that follows it, so it goes before the
        // image descriptor.
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block) ==
            GIF_ERROR)
            throw EditorError(WriteError(gif->Error));
    }
    // The null map makes the image use the global table, and false means not interlaced, so rows
    // follow from the top down.
    if (EGifPutImageDesc(gif, 0, 0, picture.width(), picture.height(), false, nullptr) == GIF_ERROR)
        throw EditorError(WriteError(gif->Error));
    for (int y = 0; y < picture.height(); ++y) {
        // giflib masks the line it is given in place, so it gets a copy.
        std::memcpy(line.data(), picture.indexRow(y), line.size());
        if (EGifPutLine(gif, line.data(), picture.width()) == GIF_ERROR)
            throw EditorError(WriteError(gif->Error));
    }
    // The explicit close below frees gif; leaving it in closer would close it a second time.
    closer.gif = nullptr;
    // giflib does not check its write of the trailer byte, so we look for it ourselves.
    if (EGifCloseFile(gif, &error) == GIF_ERROR) throw EditorError(WriteError(error));
    if (out.empty() || out.back() != ';') throw EditorError(WriteError(E_GIF_ERR_WRITE_FAILED));
    return out;
}

}  // namespace quarn
