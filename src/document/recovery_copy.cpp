// The recovery copy's bytes: written in one buffer, read back only after the checksum and every
// length have been checked against the bytes that are there.

#include "document/recovery_copy.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/errors.h"
#include "core/picture_limits.h"
#include "core/text.h"
#include "document/file_moves.h"
#include "io/file_io.h"
#include "io/file_names.h"

namespace quarn {

namespace {

// The largest copy read: a true-colour picture at the picture bound with a raw file's layout of
// the largest raw file beside it, and room to spare.
constexpr std::int64_t kMaxRecoveryCopyBytes = 1LL << 30;

// zlib's crc32 takes lengths of at most 4 GB - 1 a call; a copy never comes near, but go in
// pieces anyway.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        const uInt part = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        // The running crc goes back in on every pass, so the pieces give the same value as one
        // call over the whole buffer.
        crc = crc32(crc, data, part);
        data += part;
        size -= part;
    }
    return static_cast<std::uint32_t>(crc);
}

// Appends fields to one growing buffer, and Reader takes them back in the same widths. Integers
// are split by shifting, not copied from memory, so their bytes come out lowest first whatever the
// machine's own order.
class Writer {
public:
    void Reserve(std::size_t size) { bytes_.reserve(size); }
    void Put(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    void U8(unsigned v) { bytes_.push_back(static_cast<std::uint8_t>(v)); }
    void U32(std::uint32_t v) {
        // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i) U8((v >> (8 * i)) & 0xFF);
    }
    void U64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) U8(static_cast<unsigned>((v >> (8 * i)) & 0xFF));
    }
    // Negative values keep their two's complement bits: -1 goes out as FF FF FF FF, and Reader's
    // I32 casts it back to -1.
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void I64(std::int64_t v) { U64(static_cast<std::uint64_t>(v)); }
    template <typename Bytes>
    void Block(const Bytes& b) {
        // The length is always eight bytes, so an empty block still takes eight zero bytes. It
        // counts elements, so the container must hold single bytes.
        U64(b.size());
        Put(b.data(), b.size());
    }
    std::vector<std::uint8_t>& Bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Reads fields from the checked body; running past its end is a truncated copy.
class Reader {
public:
    // Only the pointer is kept, so the buffer must outlive the reader and every pointer Take
    // returns.
    Reader(const std::uint8_t* data, std::size_t size, std::string name)
        : data_(data), size_(size), name_(std::move(name)) {}

    [[noreturn]] void Fail(const std::string& reason) const {
        throw EditorError(
            Substitute("The recovery copy \"%1\" cannot be used: %2.", {name_, reason}));
    }
    const std::uint8_t* Take(std::uint64_t count) {
        // at_ never passes size_, so the subtraction cannot wrap. Comparing with what is left, not
        // adding count to at_, keeps a huge stored length from overflowing past the check.
        if (count > size_ - at_) Fail("it ends early");
        const std::uint8_t* p = data_ + at_;
        at_ += static_cast<std::size_t>(count);
        return p;
    }
    std::uint64_t Unsigned(int bytes) {
        const std::uint8_t* p = Take(static_cast<std::uint64_t>(bytes));
        std::uint64_t v = 0;
        // Goes from the highest byte down, undoing Writer's order: 04 03 02 01 becomes 0x01020304.
        for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
        return v;
    }
    unsigned U8() { return static_cast<unsigned>(Unsigned(1)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Unsigned(4)); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::int64_t I64() { return static_cast<std::int64_t>(Unsigned(8)); }
    template <typename Bytes>
    Bytes Block() {
        const std::uint64_t count = Unsigned(8);
        // Take checks the count before the container is built, so a nonsense length ends in an
        // error and not in a huge allocation.
        const std::uint8_t* p = Take(count);
        return Bytes(p, p + count);
    }
    bool AtEnd() const { return at_ == size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    std::string name_;
};

std::size_t PixelBytes(const Bitmap& picture) {
    // The width is widened before multiplying, so the product is worked out in size_t and not in
    // int.
    const std::size_t count = static_cast<std::size_t>(picture.width()) * picture.height();
    return picture.isIndexed() ? count : count * sizeof(PackedColor);
}

// The caller reads PixelBytes bytes from this one address, so the rows must lie one after another
// without gaps. An empty picture has no first row to point at.
const std::uint8_t* PixelData(const Bitmap& picture) {
    if (picture.isEmpty()) return nullptr;
    return picture.isIndexed() ? picture.indexRow(0)
                               : reinterpret_cast<const std::uint8_t*>(picture.colorRow(0));
}

}  // namespace

// The order and width of the writes here are the format itself. DecodeRecoveryCopy reads them back
// one for one, so a change on either side needs the same change on the other.
std::vector<std::uint8_t> EncodeRecoveryCopy(const RecoveryContents& c) {
    const Bitmap& picture = c.picture;
    const PaletteExtent& extent = picture.paletteExtent();
    Writer w;
    // Only an estimate to avoid regrowing the buffer: the big parts are counted, and 4096 stands
    // for the small fields and lengths. Too low a figure costs a reallocation, not correctness.
    w.Reserve(PixelBytes(picture) + 4096 +
              (c.origin.RawSource
                   ? c.origin.RawSource->header.size() + c.origin.RawSource->padding.size() +
                         c.origin.RawSource->trailing.size()
                   : 0) +
              c.origin.RawTail.size() + c.file.size());
    w.Put(kRecoveryMagic, sizeof kRecoveryMagic);
    w.U32(kRecoveryVersion);
    w.I64(c.takenAtMs);
    w.I32(picture.width());
    w.I32(picture.height());
    w.U8(picture.isIndexed() ? 0 : 1);
    for (const PackedColor color : picture.palette()) w.U32(color);
    w.I32(extent.count);
    w.I32(extent.transparentIndex);
    w.Block(extent.alpha);
    w.U8(extent.sixBit ? 1 : 0);
    // The file's name as the system spells it, UTF-8 where the system's names are: the bytes the
    // copies have always held.
    w.Block(c.file);
    // Stored in one byte, so the value must lie in 0 to 255; kNoFileFormat, 255, just fits.
    w.U8(static_cast<unsigned>(c.fileFormat));
    w.U8(c.origin.RawSource ? 1 : 0);
    if (c.origin.RawSource) {
        const RawPicture& raw = *c.origin.RawSource;
        w.I32(raw.layout.width);
        w.I32(raw.layout.height);
        w.I64(raw.layout.headerBytes);
        w.I32(raw.layout.rowPadding);
        w.Block(raw.header);
        w.Block(raw.padding);
        w.Block(raw.trailing);
    }
    w.Block(c.origin.RawTail);
    // Length then bytes, the same shape Block writes; the pixels are not in a container Block
    // could take.
    w.U64(PixelBytes(picture));
    w.Put(PixelData(picture), PixelBytes(picture));
    // The sum is worked out before U32 appends anything, so it covers every byte before itself and
    // not its own four.
    w.U32(Crc32(w.Bytes().data(), w.Bytes().size()));
    return std::move(w.Bytes());
}

RecoveryContents DecodeRecoveryCopy(const std::vector<std::uint8_t>& bytes,
                                    const std::string& nameForMessages) {
    // Spans the whole buffer and serves for the magic, the version and the early refusals; the
    // fields are read by a second reader that stops before the checksum.
    Reader whole(bytes.data(), bytes.size(), nameForMessages);
    if (bytes.empty()) whole.Fail("it is empty");
    if (bytes.size() < sizeof kRecoveryMagic + 4 ||
        std::memcmp(bytes.data(), kRecoveryMagic, sizeof kRecoveryMagic) != 0) {
        // A copy cut inside its magic is still a copy that ends early.
        const std::size_t n = std::min(bytes.size(), sizeof kRecoveryMagic);
        if (std::memcmp(bytes.data(), kRecoveryMagic, n) == 0) whole.Fail("it ends early");
        whole.Fail("it is not a recovery copy");
    }
    // The version first: a later editor may have changed everything after it, the checksum too.
    whole.Take(sizeof kRecoveryMagic);
    const std::uint32_t version = whole.U32();
    if (version > kRecoveryVersion)
        whole.Fail(
            Substitute("it was written by a newer version of the editor (copy version "
                       "%1, this editor reads up to %2)",
                       {version, kRecoveryVersion}));
    if (version == 0) whole.Fail("its version is 0");
    const std::size_t headLength = sizeof kRecoveryMagic + 4;
    // Magic, version and checksum need 8 + 4 + 4 = 16 bytes. Without this check the body length
    // below could wrap around.
    if (bytes.size() < headLength + 4) whole.Fail("it ends early");
    const std::size_t bodyEnd = bytes.size() - 4;
    const std::uint32_t stored = static_cast<std::uint32_t>(bytes[bodyEnd]) |
                                 static_cast<std::uint32_t>(bytes[bodyEnd + 1]) << 8 |
                                 static_cast<std::uint32_t>(bytes[bodyEnd + 2]) << 16 |
                                 static_cast<std::uint32_t>(bytes[bodyEnd + 3]) << 24;
    if (Crc32(bytes.data(), bodyEnd) != stored)
        whole.Fail("its checksum does not match (it is damaged or ends early)");

    // The body runs from after the version up to the checksum, so no field can be read out of the
    // checksum's bytes.
    Reader r(bytes.data() + headLength, bodyEnd - headLength, nameForMessages);
    RecoveryContents c;
    c.takenAtMs = r.I64();
    const std::int32_t width = r.I32();
    const std::int32_t height = r.I32();
    const unsigned format = r.U8();
    if (!PictureSizeAllowed(width, height) || format > 1)
        r.Fail("its picture size or format is impossible");
    Palette palette{};
    for (PackedColor& color : palette) color = r.U32();
    PaletteExtent extent;
    extent.count = r.I32();
    extent.transparentIndex = r.I32();
    extent.alpha = r.Block<std::vector<std::uint8_t>>();
    extent.sixBit = r.U8() != 0;
    if (extent.count < 1 || extent.count > 256 || extent.transparentIndex < -1 ||
        extent.transparentIndex > 255 || extent.alpha.size() > 256)
        r.Fail("its palette is impossible");
    c.file = r.Block<std::string>();
    c.fileFormat = static_cast<int>(r.U8());
    if (r.U8() != 0) {
        RawPicture raw;
        raw.layout.width = r.I32();
        raw.layout.height = r.I32();
        raw.layout.headerBytes = r.I64();
        raw.layout.rowPadding = r.I32();
        raw.header = r.Block<std::vector<std::uint8_t>>();
        raw.padding = r.Block<std::vector<std::uint8_t>>();
        raw.trailing = r.Block<std::vector<std::uint8_t>>();
        // The layout is tested against the byte count it implies itself, then the blocks against
        // the layout: 2 bytes of row padding over 100 rows must come with exactly 200 padding
        // bytes. The trailing block may have any length.
        if (!RawLayoutProblem(raw.layout, LayoutBytes(raw.layout)).empty() ||
            static_cast<std::int64_t>(raw.header.size()) != raw.layout.headerBytes ||
            static_cast<std::int64_t>(raw.padding.size()) !=
                static_cast<std::int64_t>(raw.layout.rowPadding) * raw.layout.height)
            r.Fail("its raw layout is impossible");
        c.origin.RawSource = std::move(raw);
    }
    c.origin.RawTail = r.Block<std::vector<std::uint8_t>>();

    // Starts at 0 x 0; the real size is set only once the pixel length and the end of the body
    // have been checked, so a bad copy is refused before the pixels get their memory.
    Bitmap picture(0, 0, format == 0 ? PixelFormat::Indexed8 : PixelFormat::TrueColor);
    picture.setPalette(palette);
    picture.setPaletteExtent(std::move(extent));
    const std::uint64_t pixelBytes = r.Unsigned(8);
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    // A 320 x 200 Indexed8 picture must come with exactly 64000 bytes. The copy into the bitmap
    // further down relies on this match to stay inside it.
    if (pixelBytes != (format == 0 ? pixels : pixels * sizeof(PackedColor)))
        r.Fail("its pixels do not match its size");
    const std::uint8_t* data = r.Take(pixelBytes);
    if (!r.AtEnd()) r.Fail("it holds bytes past its end");
    picture.reshape(width, height, format == 0 ? PixelFormat::Indexed8 : PixelFormat::TrueColor);
    if (pixelBytes != 0) {
        std::uint8_t* target = format == 0 ? picture.indexRow(0)
                                           : reinterpret_cast<std::uint8_t*>(picture.colorRow(0));
        std::memcpy(target, data, pixelBytes);
    }
    c.picture = std::move(picture);
    return c;
}

void WriteRecoveryCopy(const std::string& path, const RecoveryContents& contents) {
    const std::vector<std::uint8_t> bytes = EncodeRecoveryCopy(contents);
    WriteFileAtomically(path, bytes.data(), bytes.size());
}

RecoveryContents ReadRecoveryCopy(const std::string& path) {
    return DecodeRecoveryCopy(ReadWholeFile(path, kMaxRecoveryCopyBytes), DisplayName(path));
}

std::string MoveDamagedCopyAside(const std::string& path) {
    std::string target = path + kDamagedSuffix;
    // Tries ".damaged", then ".damaged2" up to ".damaged999". The name may still be taken when the
    // loop gives up, or by the time of the move, which is why the move itself must not replace a
    // file.
    for (int n = 2; PathExists(target) && n < 1000; ++n)
        target = path + kDamagedSuffix + std::to_string(n);
    if (!MoveWithoutReplacing(path, target)) return {};
    return target;
}

}  // namespace quarn
