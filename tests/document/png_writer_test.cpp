/*
 * Encodes generated palette pictures and checks the bytes chunk by chunk, then through each
 * reader. A WriterCase fixes both the picture that CasePicture builds and the file layout expected
 * of it; the parameterised test encodes it once and gives the same bytes to every check. Pillow
 * runs as a separate process, so its findings come back as one line of output and two files beside
 * the PNG. The single tests after it cover an index outside the claimed palette, chunk checksums,
 * pictures that are refused, and a write that fails near its end.
 */
#include "formats/png_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "core/errors.h"
#include "document/run_tool.h"
#include "formats/picture_codecs.h"
#include "formats/png_codec.h"
#include "support/failing_writes.h"
#include "support/temp_dir.h"

using namespace quarn;

// The palette PNG writer against three readers: ours (libpng), Pillow and pngcheck. Pillow and
// pngcheck come from scripts/install-deps; a machine without them fails here rather than passing
// unchecked.

namespace {

// Runs repeat an index over neighbouring pixels and compress well; Noise draws a new index for
// each pixel and hardly compresses.
enum class Content { Runs, Noise };

// One row of the table: what CasePicture needs to build the picture, and the bit depth its file
// must then have.
struct WriterCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    int width;
    int height;
    Content content;
    int entries;           // the PaletteExtent's count
    int transparentIndex;  // -1 for none
    bool alphaTable;       // a whole tRNS table of graded alphas as well
    int bits;              // the depth the file must have
};

// Every depth, a short and a whole palette with and without transparency, the smallest and a large
// picture, runs and noise. Odd widths leave unused bits at the end of sub-byte rows.
const WriterCase kCases[] = {
    {"OnePixel", 1, 1, Content::Noise, 256, -1, false, 8},
    {"OnePixelOneBit", 1, 1, Content::Noise, 2, 1, false, 1},
    {"Runs320x200", 320, 200, Content::Runs, 256, -1, false, 8},
    {"Runs320x200Transparent", 320, 200, Content::Runs, 256, 255, false, 8},
    {"Noise320x200", 320, 200, Content::Noise, 256, 0, false, 8},
    {"Noise4000x3000", 4000, 3000, Content::Noise, 256, -1, false, 8},
    {"TwoEntries", 37, 5, Content::Noise, 2, -1, false, 1},
    {"TwoEntriesTransparent", 37, 5, Content::Runs, 2, 0, false, 1},
    {"FourEntries", 33, 7, Content::Noise, 4, -1, false, 2},
    {"FourEntriesTransparent", 33, 7, Content::Runs, 4, 3, false, 2},
    {"SixteenEntries", 31, 9, Content::Noise, 16, -1, false, 4},
    {"SixteenEntriesTransparent", 31, 9, Content::Runs, 16, 9, false, 4},
    {"SixteenEntriesAlphaTable", 31, 9, Content::Noise, 16, 2, true, 4},
    {"ThreeEntriesAtTwoBits", 5, 3, Content::Noise, 3, -1, false, 2},
    {"HundredEntriesAtEightBits", 320, 200, Content::Runs, 100, 99, false, 8},
    {"WholePaletteAlphaTable", 320, 200, Content::Noise, 256, 7, true, 8},
};

// Indices below `entries`, in runs of 1 to 40 like a game picture's, or as noise.
Bitmap CasePicture(const WriterCase& c) {
    // A fixed seed gives the same picture on every run. Cases that share width and entry count
    // share their palette too: both 37-wide pictures of two entries start from 37 * 31 + 2 = 1149.
    std::mt19937 gen(static_cast<unsigned>(c.width * 31 + c.entries));
    Bitmap picture(c.width, c.height, PixelFormat::Indexed8);
    Palette palette{};
    // All 256 entries get a colour, even those past the case's count, and the mask keeps the top
    // byte of each clear.
    for (int i = 0; i < 256; ++i) palette[static_cast<std::size_t>(i)] = gen() & 0xFFFFFF;
    picture.setPalette(palette);
    // Declared outside the row loop, so a run carries on from the end of one row into the next.
    int left = 0;
    std::uint8_t index = 0;
    for (int y = 0; y < c.height; ++y) {
        std::uint8_t* row = picture.indexRow(y);
        for (int x = 0; x < c.width; ++x) {
            // The pixel that draws an index is the first of its run and `left` counts the ones
            // still to come: a draw of 3 gives four equal pixels, and 0 to 39 gives runs of 1 to
            // 40. In noise the count is drawn as well but not used.
            if (c.content == Content::Noise || left-- == 0) {
                index = static_cast<std::uint8_t>(gen() % static_cast<unsigned>(c.entries));
                left = static_cast<int>(gen() % 40);
            }
            row[x] = index;
        }
    }
    PaletteExtent extent;
    extent.count = c.entries;
    extent.transparentIndex = c.transparentIndex;
    if (c.alphaTable)
        for (int i = 0; i < c.entries; ++i)
            extent.alpha.push_back(static_cast<std::uint8_t>(255 - i * 255 / c.entries));
    picture.setPaletteExtent(extent);
    return picture;
}

std::uint32_t BigEndian32(const std::uint8_t* at) {
    // Each byte is widened before its shift, because a plain uint8_t becomes a signed int and a
    // high bit moved up by 24 would land on the sign.
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) |
           (std::uint32_t{at[2]} << 8) | at[3];
}

struct Chunk {
    std::string type;
    std::vector<std::uint8_t> data;
};

// Splits a PNG into its chunks, starting after the 8-byte signature. Around its data a chunk has
// 12 bytes: length, type and CRC, four each. The CRC is stepped over here. The file must be well
// formed, since the data is copied by its declared length.
std::vector<Chunk> ChunksOf(const std::vector<std::uint8_t>& png) {
    std::vector<Chunk> chunks;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = BigEndian32(&png[at]);
        chunks.push_back({std::string(reinterpret_cast<const char*>(&png[at + 4]), 4),
                          {png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                           png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length)}});
        at += 12 + length;
    }
    return chunks;
}

// What Pillow makes of a PNG: its mode, size and transparency on stdout, its indices and palette
// bytes into PATH.indices and PATH.palette.
constexpr char kPillowReader[] = R"(
import sys
from PIL import Image
path = sys.argv[1]
with Image.open(path) as image:
    image.load()
    open(path + ".indices", "wb").write(image.tobytes())
    open(path + ".palette", "wb").write(bytes(image.getpalette()))
    t = image.info.get("transparency")
    print(image.mode, image.size[0], image.size[1], t.hex() if isinstance(t, bytes) else t)
)";

// The tRNS table Pillow reports: an index alone when it is one transparent entry after opaque ones.
std::string PillowTransparency(const std::vector<std::uint8_t>& table) {
    // Without a tRNS chunk the script's lookup finds no entry, and Python prints that as None.
    if (table.empty()) return "None";
    int zeros = 0;
    int firstZero = -1;
    bool otherwiseOpaque = true;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] == 0) {
            if (firstZero < 0) firstZero = static_cast<int>(i);
            ++zeros;
        } else if (table[i] != 255) {
            otherwiseOpaque = false;
        }
    }
    // The index form needs exactly one zero with 255 everywhere else: {255, 0} gives "1", while
    // {255, 128, 0} gives "ff8000".
    if (zeros == 1 && otherwiseOpaque) return std::to_string(firstZero);
    std::string hex;
    for (const std::uint8_t byte : table) {
        hex += "0123456789abcdef"[byte >> 4];
        hex += "0123456789abcdef"[byte & 0xF];
    }
    return hex;
}

class PngWriterCases : public testing::TestWithParam<WriterCase> {};

TEST_P(PngWriterCases, WrittenFileIsReadBackExactlyByOurReaderPillowAndPngcheck) {
    const WriterCase& c = GetParam();
    const Bitmap picture = CasePicture(c);
    const std::vector<std::uint8_t> png = EncodePng(picture);

    // The chunks in their order, with the depth, palette length and alpha table chosen as before.
    const std::vector<Chunk> chunks = ChunksOf(png);
    // The expected table is worked out from the original picture, so an empty one means that no
    // tRNS chunk may appear.
    const std::vector<std::uint8_t> expectedAlpha =
        PngAlphaTableOf(picture.paletteExtent(), c.entries);
    std::vector<std::string> types;
    for (const Chunk& chunk : chunks) types.push_back(chunk.type);
    std::vector<std::string> expectedTypes{"IHDR", "PLTE"};
    if (!expectedAlpha.empty()) expectedTypes.push_back("tRNS");
    expectedTypes.insert(expectedTypes.end(), {"IDAT", "IEND"});
    // The whole list is compared, so a second IDAT or an extra chunk fails too. It has to be an
    // ASSERT, because the lines below index chunks by position.
    ASSERT_EQ(types, expectedTypes);
    // In IHDR the width and height take the first eight data bytes, so the depth is byte 8 and the
    // colour type byte 9.
    EXPECT_EQ(chunks[0].data[8], c.bits);
    EXPECT_EQ(chunks[0].data[9], 3);  // palette colour type
    EXPECT_EQ(chunks[1].data.size(), 3u * static_cast<unsigned>(c.entries));
    if (!expectedAlpha.empty()) {
        EXPECT_EQ(chunks[2].data, expectedAlpha);
    }

    // Our reader: the same indices, colours, entry count and transparency.
    const Bitmap back = DecodePng(png);
    ASSERT_TRUE(back.isIndexed());
    ASSERT_EQ(back.width(), c.width);
    ASSERT_EQ(back.height(), c.height);
    for (int y = 0; y < c.height; ++y)
        ASSERT_EQ(
            std::memcmp(back.indexRow(y), picture.indexRow(y), static_cast<std::size_t>(c.width)),
            0)
            << "row " << y;
    // Only the case's own entries are compared, since the file holds no colours past them.
    for (int i = 0; i < c.entries; ++i)
        EXPECT_EQ(back.palette()[static_cast<std::size_t>(i)],
                  picture.palette()[static_cast<std::size_t>(i)])
            << "entry " << i;
    EXPECT_EQ(back.paletteExtent().count, c.entries);
    EXPECT_EQ(back.paletteExtent().transparentIndex, c.transparentIndex);

    TempDir dir;
    const std::string path = dir.write("case.png", png);

    const ToolResult check = RunTool("pngcheck", {"-q", path});
    EXPECT_EQ(check.exitCode, 0) << check.output;

    // With -c, Python puts "-c" itself in sys.argv[0], so the path arrives as sys.argv[1], where
    // the script looks for it.
    const ToolResult pillow = RunTool("/usr/bin/python3", {"-c", kPillowReader, path});
    ASSERT_EQ(pillow.exitCode, 0) << pillow.output;
    EXPECT_EQ(pillow.output, "P " + std::to_string(c.width) + ' ' + std::to_string(c.height) + ' ' +
                                 PillowTransparency(expectedAlpha));
    const std::vector<std::uint8_t> indices = ReadBytes(path + ".indices");
    // Pillow unpacks mode P to one byte a pixel without row padding, whatever the file's depth:
    // the 37 x 5 picture gives 185 bytes.
    ASSERT_EQ(indices.size(),
              static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height));
    for (int y = 0; y < c.height; ++y)
        ASSERT_EQ(
            std::memcmp(&indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(c.width)],
                        picture.indexRow(y), static_cast<std::size_t>(c.width)),
            0)
            << "Pillow's row " << y;
    const std::vector<std::uint8_t> palette = ReadBytes(path + ".palette");
    // Pillow may return a longer palette than the file holds, so only a lower bound is required
    // and only the case's entries are compared.
    ASSERT_GE(palette.size(), 3u * static_cast<unsigned>(c.entries));
    for (int i = 0; i < c.entries; ++i) {
        const PackedColor colour = picture.palette()[static_cast<std::size_t>(i)];
        EXPECT_EQ(PackColor(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]), colour)
            << "Pillow's entry " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PngWriterCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<WriterCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PngWriter, AnIndexAtOrPastTheEntryCountWritesTheWholePalette) {
    // Sixteen entries claimed, but one pixel uses entry 200: a 4-bit file could not hold it.
    WriterCase c{"", 20, 4, Content::Noise, 16, -1, false, 4};
    Bitmap picture = CasePicture(c);
    // This is the last pixel of the 20 x 4 picture, so a search for the highest index that stopped
    // early would miss it.
    picture.indexRow(3)[19] = 200;
    const std::vector<std::uint8_t> png = EncodePng(picture);
    const std::vector<Chunk> chunks = ChunksOf(png);
    EXPECT_EQ(chunks[0].data[8], 8);
    // 256 entries of three bytes each, in place of the 48 bytes that the claimed sixteen would
    // take.
    EXPECT_EQ(chunks[1].data.size(), 768u);
    EXPECT_EQ(DecodePng(png).indexRow(3)[19], 200);
}

TEST(PngWriter, EveryChunkCarriesItsCrc) {
    // Sixteen entries with a transparent index, so the walk covers a sub-byte picture with
    // transparency.
    const std::vector<std::uint8_t> png = EncodePng(CasePicture(kCases[11]));
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::uint32_t length = BigEndian32(&png[at]);
        std::uint32_t crc = 0xFFFFFFFFu;
        // The sum runs over type and data, from at + 4 up to at + 8 + length; the length field is
        // left out, and the stored CRC follows directly.
        for (std::size_t i = at + 4; i < at + 8 + length; ++i) {
            crc ^= png[i];
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        EXPECT_EQ(BigEndian32(&png[at + 8 + length]), ~crc);
        at += 12 + length;
    }
    // The walk must end exactly on the last byte, which rules out stray bytes after IEND and a
    // wrong length.
    EXPECT_EQ(at, png.size());
}

TEST(PngWriter, OnlyNonEmptyIndexedPicturesAreTakenDirectly) {
    // The direct encoder reports an unsuitable bitmap as std::invalid_argument, whereas EncodePng
    // turns an empty one down with an EditorError.
    EXPECT_THROW(EncodeIndexedPng(Bitmap()), std::invalid_argument);
    EXPECT_THROW(EncodeIndexedPng(Bitmap(2, 2, PixelFormat::TrueColor)), std::invalid_argument);
    EXPECT_THROW(EncodePng(Bitmap()), EditorError);
}

// A write that fails at its last bytes, now or in a batch that syncs later, leaves the old file.
TEST(PngWriter, AWriteFailingAtItsEndKeepsTheOldFile) {
    const Bitmap picture = CasePicture(kCases[4]);
    // The size is taken from a trial encoding, so the limit below can fall one byte short of the
    // whole file.
    const std::size_t size = EncodePng(picture).size();
    for (const Durability durability : {Durability::Now, Durability::Later}) {
        TempDir dir;
        const std::vector<std::uint8_t> old(50, 7);
        const std::string path = dir.write("old.png", old);
        {
            // The limit lives in its own block, so it is gone before the folder is checked.
            FileSizeLimit limit(size - 1);
            ASSERT_TRUE(limit.set());
            EXPECT_THROW(WritePictureFile(path, PictureFormat::Png, picture, durability),
                         EditorError);
        }
        EXPECT_EQ(ReadBytes(path), old);
        // The old file must also be alone in the folder: a partly written file left beside it
        // would show up here.
        EXPECT_EQ(FolderEntries(dir.root()), std::vector<std::string>{"old.png"});
    }
}

}  // namespace
