// The recovery copy's format: every kind of picture comes back exactly, and every damaged copy is
// refused by name and moved aside, never deleted.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/errors.h"
#include "core/picture_limits.h"
#include "document/recovery_copy.h"
#include "support/failing_writes.h"
#include "support/temp_dir.h"

namespace quarn {
namespace {

using ::testing::HasSubstr;

// The bytes go in with one copy starting at row 0, so this relies on the picture storing its rows
// one after another with no gap: 800 x 600 needs 480000 bytes in a single run. The seed differs
// from case to case, so a picture left over from another case would not pass for the right one.
Bitmap RandomPicture(int width, int height, unsigned seed) {
    Bitmap picture(width, height);
    const std::vector<std::uint8_t> bytes =
        RandomBytes(static_cast<std::size_t>(width) * height, seed);
    // A picture without pixels has no row 0 to point at, so the copy is skipped.
    if (!bytes.empty()) std::copy(bytes.begin(), bytes.end(), picture.indexRow(0));
    Palette palette{};
    // The multiplier is odd, so the low 24 bits differ for each of the palette's entries: entry 0
    // is 0 and entry 1 is 0x3779B1. A palette that came back shifted or reordered would therefore
    // not compare equal.
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<PackedColor>((i * 2654435761u) & 0xFFFFFF);
    picture.setPalette(palette);
    return picture;
}

struct RoundTripCase {
    const char* name;
    RecoveryContents contents;
};

std::vector<RoundTripCase> RoundTripCases() {
    std::vector<RoundTripCase> cases;
    {
        RecoveryContents c;
        c.picture = RandomPicture(800, 600, 1);
        RawPicture raw;
        // The numbers must agree with the parts below: 4 header bytes, and 3 padding bytes for
        // each of 600 rows, 1800 in all. The header itself holds the size in little-endian order,
        // 0x0320 = 800 and 0x0258 = 600.
        raw.layout = {800, 600, 4, 3};
        raw.header = {0x20, 0x03, 0x58, 0x02};
        raw.padding = RandomBytes(3 * 600, 2);
        raw.trailing = {9, 8, 7, 6, 5};
        c.origin.RawSource = std::move(raw);
        // The accented letter takes more than one byte in UTF-8, so a name cut or counted by
        // letters would come back wrong.
        c.file = "/home/modder/títle.dat";
        c.fileFormat = 0;
        // Too large for 32 bits and not a whole second, so a narrowed or rounded time fails the
        // comparison.
        c.takenAtMs = 1797000000123;
        cases.push_back({"raw import with header, padding and trailing bytes", std::move(c)});
    }
    {
        RecoveryContents c;
        c.picture = RandomPicture(512, 256, 3);
        // Here only the tail is set and RawSource stays empty, so the two must be stored
        // independently of each other.
        c.origin.RawTail = RandomBytes(812, 4);
        c.file = "map.kiv";
        c.fileFormat = 0;
        cases.push_back({"raw picture of the size table with trailing bytes", std::move(c)});
    }
    {
        RecoveryContents c;
        c.picture = RandomPicture(320, 200, 5);
        Palette six{};
        // Values stay within 0 to 63, the range of a 6-bit component; entry 64 starts again at 0.
        for (std::size_t i = 0; i < six.size(); ++i) six[i] = static_cast<PackedColor>(i % 64);
        c.picture.setPalette(six);
        PaletteExtent extent;
        extent.sixBit = true;
        c.picture.setPaletteExtent(extent);
        cases.push_back({"6-bit palette, no file", std::move(c)});
    }
    {
        RecoveryContents c;
        c.picture = RandomPicture(33, 17, 6);
        PaletteExtent extent;
        extent.count = 16;
        extent.transparentIndex = 7;
        // Four alpha values for a palette of 16: the table has a length of its own, which must
        // come back as 4 and not be filled up to 16.
        extent.alpha = {255, 0, 128, 64};
        c.picture.setPaletteExtent(extent);
        c.file = "sprite.png";
        c.fileFormat = 4;
        cases.push_back({"transparent index, short palette and alpha table", std::move(c)});
    }
    {
        RecoveryContents c;
        c.picture = RandomPicture(1, 1, 7);
        cases.push_back({"1 x 1", std::move(c)});
    }
    {
        RecoveryContents c;
        c.picture = Bitmap(3, 2, PixelFormat::TrueColor);
        // The factor runs from 1 to 6, so each pixel has its own colour, from 0x102030 to
        // 0x60C120, and swapped rows or columns would show.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) c.picture.colorRow(y)[x] = 0x102030u * (x + 3 * y + 1);
        cases.push_back({"true-colour picture", std::move(c)});
    }
    {
        RecoveryContents c;
        // A pattern, not random bytes: as telling for a copy, and far quicker to make.
        c.picture = Bitmap(kMaxPictureSide, 4096);
        // The x >> 8 term keeps the columns from repeating every 256: in row 0, column 0 holds 0
        // while column 256 holds 1. A block copied from the wrong place would otherwise look
        // right.
        for (int y = 0; y < 4096; ++y)
            for (int x = 0; x < kMaxPictureSide; ++x)
                c.picture.indexRow(y)[x] = static_cast<std::uint8_t>(x * 7 + y * 13 + (x >> 8));
        cases.push_back({"the largest picture", std::move(c)});
    }
    return cases;
}

TEST(RecoveryCopyTest, EveryKindOfPictureComesBackExactly) {
    TempDir dir;
    for (const RoundTripCase& c : RoundTripCases()) {
        SCOPED_TRACE(c.name);
        // The name is the same for each case, so from the second case on the write also has to
        // replace an existing copy.
        const std::string path = dir.path("copy.qkr");
        WriteRecoveryCopy(path, c.contents);
        const RecoveryContents back = ReadRecoveryCopy(path);
        EXPECT_TRUE(back.picture == c.contents.picture);
        EXPECT_EQ(back.picture.paletteExtent(), c.contents.picture.paletteExtent());
        EXPECT_EQ(back.file, c.contents.file);
        EXPECT_EQ(back.fileFormat, c.contents.fileFormat);
        EXPECT_EQ(back.takenAtMs, c.contents.takenAtMs);
        // Presence is compared by itself, because the block below is skipped when either side is
        // empty and would let a lost RawSource pass.
        EXPECT_EQ(back.origin.RawSource.has_value(), c.contents.origin.RawSource.has_value());
        if (back.origin.RawSource && c.contents.origin.RawSource) {
            EXPECT_TRUE(*back.origin.RawSource == *c.contents.origin.RawSource);
        }
        EXPECT_EQ(back.origin.RawTail, c.contents.origin.RawTail);
    }
}

// A copy damaged in each way the disk or a killed write can damage it.
struct DamageCase {
    const char* name;
    // Edits the encoded bytes in place, and may shorten them.
    std::function<void(std::vector<std::uint8_t>&)> damage;
    // A part of the message the refusal must contain, not the whole of it.
    const char* reason;
};

TEST(RecoveryCopyTest, DamagedCopiesAreRefusedByNameAndMovedAside) {
    RecoveryContents contents;
    contents.picture = RandomPicture(64, 48, 9);
    RawPicture raw;
    raw.layout = {64, 48, 2, 0};
    raw.header = {1, 2};
    contents.origin.RawSource = raw;
    const std::vector<std::uint8_t> good = EncodeRecoveryCopy(contents);
    // The inner lambda takes keep by value, since it runs long after this call has returned.
    const auto cut = [](std::size_t keep) {
        return [keep](std::vector<std::uint8_t>& b) { b.resize(keep); };
    };
    // With 12 bytes or fewer kept, the reason is the length; from 200 on it is the checksum. The
    // version starts at byte 8. No case recomputes the checksum after its damage, so a changed
    // version or magic must be reported as such and not as a checksum error.
    const std::vector<DamageCase> cases = {
        {"zero bytes", cut(0), "it is empty"},
        {"cut inside the magic", cut(5), "it ends early"},
        {"cut after the version", cut(12), "it ends early"},
        {"cut inside the palette", cut(200), "checksum"},
        {"cut inside the pixels", cut(good.size() / 2), "checksum"},
        {"last byte missing", cut(good.size() - 1), "checksum"},
        {"one pixel byte flipped", [](auto& b) { b[b.size() - 100] ^= 0x10; }, "checksum"},
        {"one palette byte flipped", [](auto& b) { b[40] ^= 0x01; }, "checksum"},
        {"a newer version", [](auto& b) { b[8] = 2; }, "newer version"},
        {"not a recovery copy", [](auto& b) { b[0] = 'X'; }, "not a recovery copy"},
    };
    TempDir dir;
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the intact bytes, so damage never adds up.
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        const std::string path = dir.write("editor-1.qkr", bytes);
        try {
            ReadRecoveryCopy(path);
            // A non-fatal failure: the loop goes on, and the move aside is still checked for this
            // case.
            ADD_FAILURE() << "a damaged copy was taken";
        } catch (const EditorError& e) {
            EXPECT_THAT(e.message(), HasSubstr("editor-1.qkr"));
            EXPECT_THAT(e.message(), HasSubstr(c.reason));
        }
        const std::string aside = MoveDamagedCopyAside(path);
        EXPECT_EQ(aside, path + ".damaged");
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(ReadBytes(aside), bytes);
        // The next case uses the same file name. Were this one left, that copy would be moved to
        // ".damaged2" and the name check above would fail.
        std::filesystem::remove(aside);
    }
}

TEST(RecoveryCopyTest, ACopyMovedAsideNeverReplacesAnEarlierOne) {
    TempDir dir;
    const std::string path = dir.write("c.qkr", {1});
    ASSERT_EQ(MoveDamagedCopyAside(path), path + ".damaged");
    // The first move freed the name, so a second copy with other content can take it; the contents
    // below tell which is which.
    dir.write("c.qkr", {2});
    EXPECT_EQ(MoveDamagedCopyAside(path), path + ".damaged2");
    EXPECT_EQ(ReadBytes(path + ".damaged"), std::vector<std::uint8_t>{1});
    EXPECT_EQ(ReadBytes(path + ".damaged2"), std::vector<std::uint8_t>{2});
}

// A write that fails at its end (a full disk) leaves the previous copy whole.
TEST(RecoveryCopyTest, AFailedWriteLeavesThePreviousCopyWhole) {
    TempDir dir;
    const std::string path = dir.path("copy.qkr");
    RecoveryContents first;
    first.picture = RandomPicture(16, 16, 10);
    WriteRecoveryCopy(path, first);
    const std::vector<std::uint8_t> before = ReadBytes(path);
    RecoveryContents bigger;
    bigger.picture = RandomPicture(640, 480, 11);
    {
        // The second picture has 307200 random bytes, which cannot be packed below the limit,
        // while the first has only 256 pixels. The inner block ends the limit's life before the
        // files are read back.
        const FileSizeLimit limit(100000);
        // Without a limit in force the write would succeed and the next check would fail for the
        // wrong reason.
        ASSERT_TRUE(limit.set());
        EXPECT_THROW(WriteRecoveryCopy(path, bigger), EditorError);
    }
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_TRUE(ReadRecoveryCopy(path).picture == first.picture);
    // The folder holds the copy alone, so the failed write left no partial file beside it.
    EXPECT_EQ(FolderEntries(dir.path(std::string())), std::vector<std::string>{"copy.qkr"});
}

}  // namespace
}  // namespace quarn
