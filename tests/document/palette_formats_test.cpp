/*
 * Builds palettes in memory in plain, JASC, GIMP, .act and RIFF form from one shared set of test
 * colours, then checks that the readers get those colours back and that the writers produce bytes
 * the readers accept. The builders assemble their bytes by hand rather than through the writers,
 * so a mistake shared by a reader and its writer would still show. Damaged or ambiguous input is
 * made by altering a built file at fixed positions, which ties those tests to the exact layout the
 * builders produce. The rest covers files with no known layout, the choice of an offset, and the
 * conversion between 6-bit and 8-bit components.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "formats/palette_formats.h"
#include "support/temp_dir.h"

using namespace quarn;
using ::testing::HasSubstr;

namespace {

// 256 distinct colours with components up to 255, so that no 6-bit guess applies.
Palette TestColors() {
    // Red equals the index, which alone keeps the entries distinct: entry 0 is 0, 255, 0 and entry
    // 1 is 1, 254, 7. A swapped component or a shifted entry therefore changes the result.
    Palette p{};
    for (int i = 0; i < 256; ++i)
        p[static_cast<std::size_t>(i)] = PackColor(i, 255 - i, (i * 7) & 0xFF);
    return p;
}

// The first `count` test colours, the rest black.
Palette FirstColors(int count) {
    // No test colour is black (entry 0 has green 255), so a blackened entry can't be mistaken for
    // one that was kept.
    Palette p = TestColors();
    for (int i = count; i < 256; ++i) p[static_cast<std::size_t>(i)] = kBlack;
    return p;
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Appends to what is already in the buffer. The count must stay within 256, because it indexes the
// palette directly.
void PutTriplesOf(std::vector<std::uint8_t>& out, const Palette& p, int count) {
    for (int i = 0; i < count; ++i) {
        const PackedColor c = p[static_cast<std::size_t>(i)];
        out.push_back(static_cast<std::uint8_t>(RedOf(c)));
        out.push_back(static_cast<std::uint8_t>(GreenOf(c)));
        out.push_back(static_cast<std::uint8_t>(BlueOf(c)));
    }
}

// Gives 3 bytes per entry and nothing else, so the default is the full 768 bytes and 16 entries
// make 48.
std::vector<std::uint8_t> PlainFile(int count = 256) {
    std::vector<std::uint8_t> out;
    PutTriplesOf(out, TestColors(), count);
    return out;
}

// Decimal text of one test colour, such as "1 254 7" for entry 1, so that the text forms carry the
// same colours as the binary ones.
std::string Triple(int i) {
    const PackedColor c = TestColors()[static_cast<std::size_t>(i)];
    return std::to_string(RedOf(c)) + " " + std::to_string(GreenOf(c)) + " " +
           std::to_string(BlueOf(c));
}

std::vector<std::uint8_t> JascFile(int count, const char* eol) {
    std::string text = std::string("JASC-PAL") + eol + "0100" + eol + std::to_string(count) + eol;
    for (int i = 0; i < count; ++i) text += Triple(i) + eol;
    return Bytes(text);
}

std::vector<std::uint8_t> GimpFile(int count) {
    std::string text = "GIMP Palette\nName: Test colours\nColumns: 8\n# a comment\n#\n";
    for (int i = 0; i < count; ++i) {
        const PackedColor c = TestColors()[static_cast<std::size_t>(i)];
        char line[64];
        // Aligned columns, a tab and an entry name, an empty line and a comment in between.
        std::snprintf(line, sizeof line, "%3d %3d\t%3d\tcolour %d\n", RedOf(c), GreenOf(c),
                      BlueOf(c), i);
        text += line;
        // Comes after the eleventh entry, so the 256-entry file has this interruption among its
        // colours while the files of 3 and 4 entries don't.
        if (i == 10) text += "\n# halfway\n";
    }
    return Bytes(text);
}

// A negative transparent index means none and is stored as FF FF.
std::vector<std::uint8_t> ActFile(int count, int transparent) {
    std::vector<std::uint8_t> out = PlainFile(count);
    // Bytes past the count are left over from elsewhere: not colours of this palette.
    out.resize(768, 0x55);
    // Both trailing numbers are stored high byte first: a count of 256 becomes 01 00 and a count
    // of 3 becomes 00 03.
    out.push_back(static_cast<std::uint8_t>(count >> 8));
    out.push_back(static_cast<std::uint8_t>(count & 0xFF));
    out.push_back(static_cast<std::uint8_t>(transparent < 0 ? 0xFF : transparent >> 8));
    out.push_back(static_cast<std::uint8_t>(transparent < 0 ? 0xFF : transparent & 0xFF));
    return out;
}

// Lowest byte first, so 0x0300 in 2 bytes is written as 00 03. At most 4 bytes may be asked for,
// since a shift by 32 on a 32-bit value is undefined.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A RIFF palette with an odd-sized chunk (and its pad byte) before the data chunk.
std::vector<std::uint8_t> RiffFile(int count) {
    std::vector<std::uint8_t> body = Bytes("PAL ");
    const std::vector<std::uint8_t> info = Bytes("INFO");
    body.insert(body.end(), info.begin(), info.end());
    // The size says 3 although 4 bytes follow: the pad byte isn't counted. A reader that forgets
    // to skip it looks for the next chunk one byte too early.
    PutLe(body, 3, 4);
    body.insert(body.end(), {'a', 'b', 'c', 0});
    const std::vector<std::uint8_t> data = Bytes("data");
    body.insert(body.end(), data.begin(), data.end());
    // The chunk holds a 2-byte version, a 2-byte count and 4 bytes per entry, so 4 entries give a
    // size of 20.
    PutLe(body, static_cast<std::uint32_t>(4 + 4 * count), 4);
    PutLe(body, 0x0300, 2);
    PutLe(body, static_cast<std::uint32_t>(count), 2);
    for (int i = 0; i < count; ++i) {
        const PackedColor c = TestColors()[static_cast<std::size_t>(i)];
        // The fourth byte is a flag, not a colour. It is set to 1 so that a reader stepping by 3
        // bytes gets visibly wrong colours.
        body.insert(body.end(),
                    {static_cast<std::uint8_t>(RedOf(c)), static_cast<std::uint8_t>(GreenOf(c)),
                     static_cast<std::uint8_t>(BlueOf(c)), 0x01});
    }
    std::vector<std::uint8_t> out = Bytes("RIFF");
    // The outer size covers what follows it, so the 8 bytes of "RIFF" and the size itself are left
    // out.
    PutLe(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::string ReadFailure(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    try {
        ReadPaletteBytes(bytes, name);
    } catch (const EditorError& e) {
        return e.message();
    }
    // A read that succeeds gives an empty text, which fails the callers' checks for a particular
    // message.
    return {};
}

TEST(PaletteForms, EveryFormReadsToTheSameColours) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        PaletteForm form;
    };
    std::vector<std::uint8_t> withBom = JascFile(256, "\n");
    // The three bytes of a UTF-8 byte order mark hide the magic word unless the reader skips them
    // first.
    withBom.insert(withBom.begin(), {0xEF, 0xBB, 0xBF});
    const Case cases[] = {
        {"plain", PlainFile(), PaletteForm::Plain},
        {"jasc crlf", JascFile(256, "\r\n"), PaletteForm::Jasc},
        {"jasc lf", JascFile(256, "\n"), PaletteForm::Jasc},
        {"jasc with byte order mark", withBom, PaletteForm::Jasc},
        {"gimp", GimpFile(256), PaletteForm::Gimp},
        {"act 772", ActFile(256, -1), PaletteForm::Act},
        {"riff", RiffFile(256), PaletteForm::Riff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PaletteFile read = ReadPaletteBytes(c.bytes, "colours.pal");
        EXPECT_EQ(read.colors, TestColors());
        EXPECT_EQ(read.count, 256);
        EXPECT_EQ(read.form, c.form);
        EXPECT_FALSE(read.sixBit);
        EXPECT_EQ(read.transparentIndex, -1);
    }
    EXPECT_EQ(ReadPaletteBytes(GimpFile(4), "x").name, "Test colours");
}

TEST(PaletteForms, FewerEntriesKeepTheirCountAndTheRestIsBlack) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int count;
    };
    std::vector<std::uint8_t> shortFile = PlainFile(5);
    // Makes 5 * 3 + 1 = 16 bytes. The started entry counts, hence the 6 expected below, and its
    // missing green and blue read as 0.
    shortFile.push_back(0x77);  // a last partial entry: red only
    const Case cases[] = {
        {"jasc", JascFile(3, "\r\n"), 3},   {"gimp", GimpFile(3), 3},
        {"act", ActFile(3, 1), 3},          {"riff", RiffFile(3), 3},
        {"short plain", PlainFile(16), 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PaletteFile read = ReadPaletteBytes(c.bytes, "few.pal");
        EXPECT_EQ(read.count, c.count);
        EXPECT_EQ(read.colors, FirstColors(c.count));
    }
    // The index must survive in a file of few entries too; 1 lies within the 3 that are counted.
    EXPECT_EQ(ReadPaletteBytes(ActFile(3, 1), "x").transparentIndex, 1);

    const PaletteFile partial = ReadPaletteBytes(shortFile, "short.pal");
    EXPECT_EQ(partial.count, 6);
    Palette expected = FirstColors(5);
    expected[5] = PackColor(0x77, 0, 0);
    EXPECT_EQ(partial.colors, expected);
    EXPECT_EQ(partial.form, PaletteForm::Plain);
}

TEST(PaletteForms, AnUnknownSizeAsksWhereThePaletteStarts) {
    TempDir dir;
    // An 8-byte header, then the 768 palette bytes.
    std::vector<std::uint8_t> file = {'P', 'A', 'L', 0, 1, 2, 3, 4};
    const std::vector<std::uint8_t> plain = PlainFile();
    file.insert(file.end(), plain.begin(), plain.end());
    ASSERT_EQ(file.size(), 776u);

    try {
        ReadPaletteBytes(file, "game.pal");
        FAIL() << "a 776-byte file was read without a layout";
    } catch (const PaletteLayoutNeeded& e) {
        EXPECT_EQ(e.fileSize(), 776);
        EXPECT_THAT(e.message(), HasSubstr("\"game.pal\""));
        const std::vector<std::int64_t> guesses = e.offsetGuesses();
        // The first guess is 776 - 768 = 8, a palette at the end behind a header; the second is
        // the start of the file.
        ASSERT_EQ(guesses, (std::vector<std::int64_t>{8, 0}));
        const PaletteFile read = ReadPaletteAt(file, guesses.front());
        EXPECT_EQ(read.colors, TestColors());
        EXPECT_EQ(read.form, PaletteForm::Offset);
        EXPECT_EQ(read.offset, 8);
    }
    // This file stays in the folder, and the loop over bad offsets below opens it again by its
    // path.
    EXPECT_THROW(ReadPaletteFile(dir.write("game.pal", file)), PaletteLayoutNeeded);

    // The path reader reads the 768 bytes at the offset, in a file of any size.
    std::vector<std::uint8_t> big(200000, 0xEE);
    std::copy(plain.begin(), plain.end(), big.begin() + 150000);
    const PaletteFile inside = ReadPaletteFileAt(dir.write("data.bin", big), 150000);
    EXPECT_EQ(inside.colors, TestColors());
    EXPECT_EQ(inside.offset, 150000);

    // The last offset that fits is 8, as 8 + 768 = 776; 9 runs one byte over. The largest 64-bit
    // value would overflow if 768 were added to it before the comparison.
    for (const std::int64_t bad :
         {std::int64_t{-1}, std::int64_t{9}, std::int64_t{776}, std::int64_t{INT64_MAX}}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ReadPaletteAt(file, bad, SixBitChoice::Guess, "g"), EditorError);
        EXPECT_THROW(ReadPaletteFileAt(dir.path("game.pal"), bad), EditorError);
    }
    EXPECT_EQ(PaletteOffsetGuesses(768), (std::vector<std::int64_t>{0}));
    // Whole multiples of 768 are files of several palettes, offered in file order; a raw picture
    // size or a size past the bound is not one.
    struct Several {
        std::int64_t size;
        int palettes;
    };
    // The upper limit lies between 85 * 768 = 65280, which is accepted, and 86 * 768 = 66048.
    // 19200 is 25 * 768 but counts as a raw picture, and a single palette of 768 bytes isn't a
    // file of several.
    for (const Several c :
         {Several{1536, 2}, Several{10752, 14}, Several{65536 - 256, 85}, Several{777, 0},
          Several{768, 0}, Several{19200, 0}, Several{86 * 768, 0}}) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(PalettesInFile(c.size), c.palettes);
        if (c.palettes > 0) {
            const std::vector<std::int64_t> guesses = PaletteOffsetGuesses(c.size);
            ASSERT_EQ(guesses.size(), static_cast<std::size_t>(c.palettes));
            for (std::size_t i = 0; i < guesses.size(); ++i)
                EXPECT_EQ(guesses[i], static_cast<std::int64_t>(i) * 768);
        }
    }
    EXPECT_EQ(PaletteGuessText(768, 10752), "palette 2 of 14 (byte 768)");
    EXPECT_EQ(PaletteGuessText(8, 776), "8 (at the end)");
    EXPECT_EQ(PaletteGuessText(0, 776), "0 (at the start)");
    // Random content is enough here, because the size alone decides that there are 10752 / 768 =
    // 14 palettes.
    const std::vector<std::uint8_t> fourteen = RandomBytes(10752, 7);
    try {
        ReadPaletteBytes(fourteen, "playpal.lmp");
        FAIL() << "a file of fourteen palettes was read without a choice";
    } catch (const PaletteLayoutNeeded& e) {
        EXPECT_THAT(e.message(), HasSubstr("holds 14 palettes"));
        EXPECT_EQ(ReadPaletteAt(fourteen, e.offsetGuesses()[1]).offset, 768);
    }
    EXPECT_TRUE(PaletteOffsetGuesses(767).empty());
    // 772 bytes whose last four are no count and index: a layout question too.
    std::vector<std::uint8_t> notAct = PlainFile();
    // Taken high byte first, 02 00 would be a count of 512, more than a palette can hold.
    notAct.insert(notAct.end(), {0x02, 0x00, 0x00, 0x00});
    EXPECT_THROW(ReadPaletteBytes(notAct, "x"), PaletteLayoutNeeded);
}

TEST(PaletteForms, RefusesWhatIsNoPaletteNamingTheFile) {
    TempDir dir;
    const std::string large = dir.write("large.bin", std::vector<std::uint8_t>(100000, 1));
    try {
        ReadPaletteFile(large);
        FAIL() << "a 100000-byte file was read as a palette";
    } catch (const EditorError& e) {
        EXPECT_THAT(e.message(), HasSubstr("large.bin\" is not a palette (100000 bytes)"));
    }
    // These sizes must be refused outright with this exact message, even 19200, which is a whole
    // multiple of 768.
    for (const std::size_t rawSize : {19200u, 64000u, 65536u}) {
        SCOPED_TRACE(rawSize);
        EXPECT_EQ(ReadFailure(std::vector<std::uint8_t>(rawSize, 9), "pic.kiv"),
                  "\"pic.kiv\" is not a palette (" + std::to_string(rawSize) + " bytes).");
    }
    EXPECT_THROW(ReadPaletteFile(dir.path("missing.pal")), EditorError);
    // Empty input is a failure as well, not a palette of no entries, and its message still names
    // the file.
    EXPECT_THAT(ReadFailure({}, "empty.pal"), HasSubstr("empty.pal"));
}

TEST(PaletteForms, BrokenTextAndRiffPalettesSayWhat) {
    std::vector<std::uint8_t> riffCut = RiffFile(4);
    // Takes 3 of the last entry's 4 bytes, while the sizes stored in the file still promise all of
    // them.
    riffCut.resize(riffCut.size() - 3);
    std::vector<std::uint8_t> riffHuge = RiffFile(4);
    // Bytes 16 to 19 are the first chunk's size: "RIFF", the outer size, "PAL " and "INFO" take 4
    // bytes each before it.
    riffHuge[16] = 0xFF;  // the INFO chunk claims 4 GiB: the walk stops at the file's end
    riffHuge[17] = 0xFF;
    riffHuge[18] = 0xFF;
    riffHuge[19] = 0xFF;
    std::vector<std::uint8_t> riffCount = RiffFile(4);
    // The 4 entries fill the last 16 bytes, and the 2-byte count sits just before them with its
    // low byte first. The chunk size is left as it was, so it contradicts the new count.
    riffCount[riffCount.size() - 4 * 4 - 2] = 5;  // 5 entries claimed, 4 present
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* why;
    };
    const Case cases[] = {
        {"jasc version", Bytes("JASC-PAL\n0200\n1\n0 0 0\n"), "line 2"},
        {"jasc count", Bytes("JASC-PAL\n0100\n300\n"), "300 entries"},
        {"jasc no entries", Bytes("JASC-PAL\n0100\n0\n"), "0 entries"},
        {"jasc count text", Bytes("JASC-PAL\n0100\nmany\n"), "line 3"},
        {"jasc missing", Bytes("JASC-PAL\n0100\n3\n1 2 3\n4 5 6\n"), "after 2 of its 3"},
        {"jasc component", Bytes("JASC-PAL\n0100\n1\n1 256 3\n"), "line 4"},
        {"jasc four numbers", Bytes("JASC-PAL\n0100\n1\n1 2 3 4\n"), "line 4"},
        {"jasc extra", Bytes("JASC-PAL\n0100\n1\n1 2 3\n4 5 6\n"), "more entries"},
        {"jasc magic", Bytes("JASC-PALETTE\n0100\n1\n1 2 3\n"), "line 1"},
        {"gimp bad line", Bytes("GIMP Palette\n1 2 3\nred 0 0\n"), "line 3"},
        {"gimp empty", Bytes("GIMP Palette\nName: x\n# nothing\n"), "no entries"},
        {"gimp negative", Bytes("GIMP Palette\n-1 2 3\n"), "line 2"},
        {"riff cut", riffCut, "cut short"},
        {"riff huge chunk", riffHuge, "no palette data"},
        {"riff count", riffCount, "too short for 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = ReadFailure(c.bytes, "broken.pal");
        EXPECT_THAT(message, HasSubstr("\"broken.pal\""));
        EXPECT_THAT(message, HasSubstr(c.why));
    }
    std::string many = "GIMP Palette\n";
    // One entry more than a palette holds. GIMP text states no count, so the excess shows only
    // while the entries are being read.
    for (int i = 0; i < 257; ++i) many += "1 2 3\n";
    EXPECT_THAT(ReadFailure(Bytes(many), "x"), HasSubstr("more than 256"));
}

TEST(PaletteSixBit, ExpandsAndReducesExactly) {
    // The pairs fit six * 4 + six / 16 in whole numbers: 31 gives 124 + 1 = 125, and 63 gives 252
    // + 3 = 255, so full brightness stays full.
    const std::pair<int, int> table[] = {{0, 0}, {1, 4}, {31, 125}, {62, 251}, {63, 255}};
    for (const auto& [six, eight] : table) {
        EXPECT_EQ(ExpandSixBit(six), eight) << six;
        EXPECT_EQ(ReduceToSixBit(eight), six) << eight;
    }
    // Expanding and then reducing must lose nothing for any 6-bit value; the byte-exact round trip
    // in the next test rests on this.
    for (int v = 0; v <= 63; ++v) EXPECT_EQ(ReduceToSixBit(ExpandSixBit(v)), v) << v;
}

TEST(PaletteSixBit, VgaPalettesRoundTripByteExact) {
    // Every 6-bit value, three times over.
    std::vector<std::uint8_t> vga(768);
    // 5 shares no factor with 64, so any 64 bytes in a row take every value from 0 to 63, and
    // neighbouring components differ.
    for (std::size_t i = 0; i < vga.size(); ++i) vga[i] = static_cast<std::uint8_t>((i * 5) % 64);

    const PaletteFile read = ReadPaletteBytes(vga, "vga.pal");
    EXPECT_TRUE(read.sixBit);
    for (int i = 0; i < 256; ++i) {
        const auto at = static_cast<std::size_t>(i) * 3;
        EXPECT_EQ(
            read.colors[static_cast<std::size_t>(i)],
            PackColor(ExpandSixBit(vga[at]), ExpandSixBit(vga[at + 1]), ExpandSixBit(vga[at + 2])));
    }
    // The 6-bit state travels with the palette, and the writer reduces the components again
    // because of it.
    EXPECT_EQ(WritePlainPalette(read), vga);

    // The guess overridden: the same bytes as 8-bit components, written back as they were.
    const PaletteFile asEight = ReadPaletteBytes(vga, "vga.pal", SixBitChoice::Never);
    EXPECT_FALSE(asEight.sixBit);
    EXPECT_EQ(asEight.colors[1], PackColor(vga[3], vga[4], vga[5]));
    EXPECT_EQ(WritePlainPalette(asEight), vga);

    // The same at an offset, and in a short file only when asked for.
    std::vector<std::uint8_t> withHeader(10, 0);
    withHeader.insert(withHeader.end(), vga.begin(), vga.end());
    EXPECT_EQ(ReadPaletteAt(withHeader, 10).colors, read.colors);
    EXPECT_FALSE(ReadPaletteAt(withHeader, 10, SixBitChoice::Never).sixBit);
    // 48 bytes are 16 entries. Every value is below 64, yet a file this short isn't guessed to be
    // 6-bit.
    const std::vector<std::uint8_t> shortVga(vga.begin(), vga.begin() + 48);
    EXPECT_FALSE(ReadPaletteBytes(shortVga, "s").sixBit);
    const PaletteFile forced = ReadPaletteBytes(shortVga, "s", SixBitChoice::Always);
    EXPECT_TRUE(forced.sixBit);
    EXPECT_EQ(forced.colors[1], read.colors[1]);

    // All black is no evidence of 6 bits; a single byte above 63 rules them out.
    EXPECT_FALSE(ReadPaletteBytes(std::vector<std::uint8_t>(768, 0), "b").sixBit);
    std::vector<std::uint8_t> oneHigh = vga;
    // The very last byte is the one raised, so a guess that looks at only part of the palette
    // would miss it.
    oneHigh[767] = 64;
    EXPECT_FALSE(ReadPaletteBytes(oneHigh, "h").sixBit);
}

TEST(PaletteWriters, EachReaderReadsBackWhatItsWriterWrote) {
    PaletteFile full;
    full.colors = TestColors();
    PaletteFile few;
    few.colors = FirstColors(5);
    few.count = 5;

    for (const PaletteFile& base : {full, few}) {
        SCOPED_TRACE(base.count);
        struct Case {
            PaletteForm form;
            std::vector<std::uint8_t> (*write)(const PaletteFile&);
        };
        for (const Case c :
             {Case{PaletteForm::Jasc, WriteJascPalette}, Case{PaletteForm::Gimp, WriteGimpPalette},
              Case{PaletteForm::Riff, WriteRiffPalette}}) {
            // The form is set to the one being written, so that the palette read back can equal
            // this one as a whole.
            PaletteFile palette = base;
            palette.form = c.form;
            // Only the GIMP case is given a name to carry. The letter outside ASCII checks that
            // the name's bytes pass through unchanged.
            if (c.form == PaletteForm::Gimp) palette.name = "Sunset über Quarn";
            const std::vector<std::uint8_t> bytes = c.write(palette);
            EXPECT_EQ(ReadPaletteBytes(bytes, "w"), palette);
            EXPECT_EQ(WritePalette(palette, c.form), bytes);
        }
        // .act with a transparent entry: the 772-byte form, whatever the count.
        PaletteFile act = base;
        act.form = PaletteForm::Act;
        // Index 2 lies within both palettes, the one of 256 entries and the one of 5.
        act.transparentIndex = 2;
        const std::vector<std::uint8_t> actBytes = WriteActPalette(act);
        EXPECT_EQ(actBytes.size(), 772u);
        EXPECT_EQ(ReadPaletteBytes(actBytes, "w"), act);
    }

    // The plain form and a full .act without a transparent entry are the same 768 bytes.
    EXPECT_EQ(WritePlainPalette(full), PlainFile());
    // Also shows that a PaletteFile with nothing but its colours set stands for a full plain
    // palette of 256 entries.
    EXPECT_EQ(ReadPaletteBytes(WritePlainPalette(full), "w"), full);
    EXPECT_EQ(WriteActPalette(full), PlainFile());
    // A .act of fewer entries carries its count, with no transparent entry.
    const std::vector<std::uint8_t> fewAct = WriteActPalette(few);
    ASSERT_EQ(fewAct.size(), 772u);
    // The count follows the 768 colour bytes: its high byte is at 768 and its low byte here. The
    // transparent index takes the last two.
    EXPECT_EQ(fewAct[769], 5);
    EXPECT_EQ(fewAct[770], 0xFF);
    EXPECT_EQ(fewAct[771], 0xFF);

    // The JASC and GIMP text as other programs expect it.
    const std::vector<std::uint8_t> jasc = WriteJascPalette(few);
    // The 19 characters are three lines of 10, 6 and 3, each with its CR LF.
    EXPECT_EQ(std::string(jasc.begin(), jasc.begin() + 19), "JASC-PAL\r\n0100\r\n5\r\n");
    const std::vector<std::uint8_t> gimp = WriteGimpPalette(few);
    EXPECT_EQ(std::string(gimp.begin(), gimp.begin() + 13), "GIMP Palette\n");
}

TEST(PaletteFiles, PathReaderTakesEveryFormWhateverItsExtension) {
    TempDir dir;
    // The extensions contradict the contents on purpose: JASC text named .act, RIFF named .gpl and
    // plain bytes with no extension. The form has to come from the bytes.
    EXPECT_EQ(ReadPaletteFile(dir.write("colours.act", JascFile(256, "\n"))).colors, TestColors());
    EXPECT_EQ(ReadPaletteFile(dir.write("colours.gpl", RiffFile(256))).form, PaletteForm::Riff);
    EXPECT_EQ(ReadPaletteFile(dir.write("colours", PlainFile())).colors, TestColors());
}

}  // namespace
