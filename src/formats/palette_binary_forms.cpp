// The binary palette forms: plain red, green and blue triples (8- or 6-bit), ACT with its entry
// count and transparent index, and RIFF PAL; reading and writing them.

#include <algorithm>

#include "core/byte_order.h"
#include "core/text.h"
#include "formats/palette_forms.h"

namespace quarn {

namespace {

// 768 bytes of triples followed by two big-endian 16-bit numbers: the entry count at 768 and the
// transparent index at 770.
constexpr std::size_t kActWithCountBytes = 772;
constexpr std::uint32_t kActNoTransparent = 0xFFFF;
constexpr std::uint32_t kRiffPaletteVersion = 0x0300;
// "RIFF", its size, "PAL ", "data" and the data chunk's size.
constexpr std::size_t kRiffHeaderBytes = 20;

// The guess for a full binary palette: every component 0 to 63, and not all of them 0.
bool LooksSixBit(std::span<const std::uint8_t> bytes) {
    // One byte above 63 settles the answer as 8-bit, so the loop stops there; a palette that
    // passes still needs one non-zero byte. All zeros decode to black either way, but a true
    // result would be kept in PaletteFile::sixBit and make WritePlainPalette scale the components
    // down.
    bool anyNonZero = false;
    for (const std::uint8_t b : bytes) {
        if (b > 63) return false;
        anyNonZero = anyNonZero || b != 0;
    }
    return anyNonZero;
}

// Colours are held as 8 bits in memory, so only a 6-bit file needs scaling: 255 becomes (255 * 63
// + 127) / 255 = 63, and 128 becomes 32.
int ComponentForFile(int v, bool sixBit) {
    return sixBit ? ReduceToSixBit(v) : v;
}

// The first `count` entries as red, green, blue triples; entries from count on as zeros.
void PutTriples(std::vector<std::uint8_t>& out, const PaletteFile& palette, int count,
                bool sixBit) {
    // The loop runs to 256 whatever the count, so exactly 768 bytes are appended. WriteActPalette
    // depends on this: its trailer goes to the fixed positions 768 and 770.
    for (int i = 0; i < 256; ++i) {
        const PackedColor c = i < count ? palette.colors[static_cast<std::size_t>(i)] : kBlack;
        out.push_back(static_cast<std::uint8_t>(ComponentForFile(RedOf(c), sixBit)));
        out.push_back(static_cast<std::uint8_t>(ComponentForFile(GreenOf(c), sixBit)));
        out.push_back(static_cast<std::uint8_t>(ComponentForFile(BlueOf(c), sixBit)));
    }
}

// Keeps the count within what the readers accept and what the colour array can be indexed by: 0 is
// written as one entry, 300 as 256.
int ClampedCount(const PaletteFile& palette) {
    return std::clamp(palette.count, 1, 256);
}

}  // namespace

// An explicit choice wins before the bytes are looked at. guessAllowed is false for a file shorter
// than 768 bytes, which then stays 8-bit under Guess even if its components are all small.
bool ChooseSixBit(SixBitChoice choice, std::span<const std::uint8_t> bytes, bool guessAllowed) {
    switch (choice) {
        case SixBitChoice::Never:
            return false;
        case SixBitChoice::Always:
            return true;
        case SixBitChoice::Guess:
            break;
    }
    return guessAllowed && LooksSixBit(bytes);
}

// The count must not exceed 256, since it indexes the colours unchecked; callers make sure of that
// first. Form, offset and transparent index are left as they were, so callers set them afterwards.
void FillFromTriples(PaletteFile& palette, std::span<const std::uint8_t> bytes, int count,
                     bool sixBit) {
    palette.colors.fill(kBlack);
    palette.count = count;
    palette.sixBit = sixBit;
    const auto component = [&](std::size_t at) -> int {
        // A component past the end reads as 0. With 4 bytes and a count of 2, entry 1 takes its
        // red from byte 3 and gets zero green and blue.
        const int v = at < bytes.size() ? bytes[at] : 0;
        // SixBitChoice::Always can be applied to bytes above 63, so they are capped first.
        // Uncapped, 200 would expand to 809, which does not fit a component; capped, it gives 255.
        return sixBit ? ExpandSixBit(std::min(v, 63)) : v;
    };
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i) * 3;
        palette.colors[static_cast<std::size_t>(i)] =
            PackColor(component(at), component(at + 1), component(at + 2));
    }
}

bool IsRiffPalette(std::span<const std::uint8_t> bytes) {
    const std::string_view text = AsText(bytes);
    // The length test comes first because substr throws when its start lies past the end. It also
    // assures ReadRiff that the size field at byte 4 is there.
    return text.size() >= 12 && text.starts_with("RIFF") && text.substr(8, 4) == "PAL ";
}

PaletteFile ReadRiff(std::span<const std::uint8_t> bytes, const std::string& name) {
    // The chunks end where the RIFF size says, or at the file's end if that comes first.
    const std::size_t end = static_cast<std::size_t>(
        std::min<std::uint64_t>(bytes.size(), 8 + static_cast<std::uint64_t>(ReadLe32(bytes, 4))));
    // The first chunk follows "RIFF", the size and "PAL ", 12 bytes in all.
    std::size_t at = 12;
    // Testing at < end first keeps the unsigned subtraction from wrapping. A RIFF size of 0 puts
    // end at 8, so the loop is skipped and the file is refused below.
    while (at < end && end - at >= 8) {
        const std::string_view id = AsText(bytes.subspan(at, 4));
        const std::uint32_t size = ReadLe32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (id == "data") {
            // The loop condition left 8 bytes for the chunk header, so end - body cannot wrap. The
            // chunk needs at least 4 bytes for its version and count.
            if (size > end - body || size < 4) RefusePalette(name, "its data chunk is cut short");
            // The version in the first two bytes of the body is passed over without a check.
            const unsigned count = ReadLe16(bytes, body + 2);
            if (count < 1 || count > 256)
                RefusePalette(name,
                              Substitute("it holds %1 entries; a palette holds 1 to 256", {count}));
            // 256 entries need 4 + 4 * 256 = 1028 bytes. Since the chunk is already known to lie
            // within the file, this test keeps each entry read below in bounds.
            if (4 + 4 * static_cast<std::uint64_t>(count) > size)
                RefusePalette(name,
                              Substitute("its data chunk is too short for %1 entries", {count}));
            PaletteFile palette;
            palette.form = PaletteForm::Riff;
            palette.count = static_cast<int>(count);
            for (unsigned i = 0; i < count; ++i) {
                const std::size_t entry = body + 4 + 4 * static_cast<std::size_t>(i);
                palette.colors[i] = PackColor(bytes[entry], bytes[entry + 1], bytes[entry + 2]);
            }
            return palette;
        }
        // Chunks are padded to an even size; a size running past the end ends the walk.
        const std::uint64_t next = body + static_cast<std::uint64_t>(size) + (size & 1u);
        if (next >= end) break;
        // next is at least at + 8, so even chunks of size 0 move the walk forward and it ends.
        at = static_cast<std::size_t>(next);
    }
    RefusePalette(name, "its RIFF chunks hold no palette data");
}

bool IsActWithCount(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != kActWithCountBytes) return false;
    const unsigned count = ReadBe16(bytes, 768);
    const unsigned transparent = ReadBe16(bytes, 770);
    // Both numbers must make sense before the file is taken as Act. A 772-byte file that fails
    // here is not refused: ReadPaletteBytes goes on to ask where its palette starts.
    return count >= 1 && count <= 256 && (transparent < 256 || transparent == kActNoTransparent);
}

PaletteFile ReadActWithCount(std::span<const std::uint8_t> bytes) {
    PaletteFile palette;
    // Only the first 768 bytes are colours. Triples stored past the count are ignored and come out
    // black, and the 6-bit guess is not used for this form.
    FillFromTriples(palette, bytes.first(768), static_cast<int>(ReadBe16(bytes, 768)), false);
    palette.form = PaletteForm::Act;
    const unsigned transparent = ReadBe16(bytes, 770);
    palette.transparentIndex =
        transparent == kActNoTransparent ? -1 : static_cast<int>(transparent);
    return palette;
}

std::vector<std::uint8_t> WritePlainPalette(const PaletteFile& palette) {
    std::vector<std::uint8_t> out;
    out.reserve(kBinaryPaletteBytes);
    // This form has no place for a count, so all 256 entries go out and reading the file back
    // gives a count of 256.
    PutTriples(out, palette, 256, palette.sixBit);
    return out;
}

std::vector<std::uint8_t> WriteActPalette(const PaletteFile& palette) {
    const int count = ClampedCount(palette);
    const bool transparent = palette.transparentIndex >= 0 && palette.transparentIndex < 256;
    std::vector<std::uint8_t> out;
    out.reserve(kActWithCountBytes);
    PutTriples(out, palette, count, false);
    // The trailer is added only when it says something. 16 entries without a transparent one give
    // 772 bytes ending in 16 and 0xFFFF; 256 entries without one give the bare 768 bytes.
    if (count < 256 || transparent) {
        out.resize(out.size() + 4);
        WriteBe16(out, 768, static_cast<std::uint32_t>(count));
        WriteBe16(
            out, 770,
            transparent ? static_cast<std::uint32_t>(palette.transparentIndex) : kActNoTransparent);
    }
    return out;
}

std::vector<std::uint8_t> WriteRiffPalette(const PaletteFile& palette) {
    const int count = ClampedCount(palette);
    // The data chunk holds version, count and 4 bytes an entry, which is an even size for any
    // count, so no padding byte is needed.
    const auto dataBytes = static_cast<std::uint32_t>(4 + 4 * count);
    std::vector<std::uint8_t> out(kRiffHeaderBytes + dataBytes);
    std::copy_n("RIFF", 4, out.begin());
    // The RIFF size leaves out the first 8 bytes of the file. For 256 entries the data is 1028
    // bytes, this field 1040 and the whole file 1048.
    WriteLe32(out, 4, 4 + 8 + dataBytes);
    std::copy_n("PAL data", 8, out.begin() + 8);
    WriteLe32(out, 16, dataBytes);
    WriteLe16(out, 20, kRiffPaletteVersion);
    WriteLe16(out, 22, static_cast<std::uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        const PackedColor c = palette.colors[static_cast<std::size_t>(i)];
        // Entries start after the 20 header bytes and the 4 bytes of version and count, so entry 0
        // is at 24 and entry 1 at 28.
        const auto at = kRiffHeaderBytes + 4 + 4 * static_cast<std::size_t>(i);
        out[at] = static_cast<std::uint8_t>(RedOf(c));
        out[at + 1] = static_cast<std::uint8_t>(GreenOf(c));
        out[at + 2] = static_cast<std::uint8_t>(BlueOf(c));
        // out[at + 3], the entry's flags, stays 0
    }
    return out;
}

}  // namespace quarn
