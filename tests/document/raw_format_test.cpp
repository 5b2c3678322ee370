/*
 * Checks opening and saving pictures in the five fixed raw sizes, where the file length alone
 * decides width and height. The table lookups and the name completion are tested by themselves;
 * the other tests follow one path: bytes go into a temporary folder or a picture straight into a
 * document, the document is perhaps edited, then saved, and the result is compared byte for byte.
 * The lookup test and the round-trip suite share one size table. Further tests check that a
 * refused load leaves the document as it was and that a refused or failed save leaves the folder
 * as it was.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "core/errors.h"
#include "document/image_document.h"
#include "document/raw_files.h"
#include "formats/raw_format.h"
#include "io/file_names.h"
#include "support/failing_writes.h"
#include "support/indexed_picture.h"
#include "support/temp_dir.h"

using namespace quarn;
using ::testing::HasSubstr;

namespace {

// Pairs a file length with the picture it stands for. The length is stored, not computed from the
// sides, because it can exceed width * height.
struct SizeCase {
    std::int64_t fileSize;
    int width;
    int height;
};

// Four lengths are exactly width * height, such as 160 * 120 = 19200. The 512 x 256 picture has
// 131072 pixels but a file of 131884 bytes, so 812 bytes follow its pixels.
const SizeCase kStockSizes[] = {
    {19200, 160, 120}, {64000, 320, 200}, {65536, 256, 256}, {131884, 512, 256}, {307200, 640, 480},
};

struct RecordingDocument : ImageDocument {
    RecordingDocument() = default;
};

// The message of the EditorError that loading path throws; empty when it loads.
std::string LoadFailure(ImageDocument& doc, const std::string& path) {
    // Catches EditorError alone: another exception type escapes and fails the calling test instead
    // of passing for a refusal.
    try {
        LoadRawImage(doc, path);
    } catch (const EditorError& e) {
        return e.message();
    }
    return {};
}

// Integer division gives indices 0 to 3 the grey 0 and indices 252 to 255 the grey 63. A colour
// therefore does not tell which of its four indices a pixel had, and a save that went through
// colours could change bytes.
Palette PaletteWithRepeats() {
    Palette p{};
    for (int i = 0; i < 256; ++i) p[i] = PackColor(i / 4, i / 4, i / 4);  // each colour four times
    return p;
}

TEST(RawSizeTable, MapsFileSizesAndWidthsBothWays) {
    for (const SizeCase& c : kStockSizes) {
        SCOPED_TRACE(c.fileSize);
        RawDimensions d = DimensionsForSize(c.fileSize);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        EXPECT_EQ(SizeForWidth(c.width), c.fileSize);
        EXPECT_EQ(RawRowsCut(c.width, c.height), 0);
    }
    // Near misses: 131072 is the 512 x 256 picture without its 812 extra bytes, 320 * 240 has a
    // listed width with an unlisted height, and the last two are one byte off a listed length. A
    // refusal comes back as 0 x 0, not as an exception.
    for (std::int64_t refused : {0LL, -1LL, 131072LL, 320LL * 240, 19201LL, 307199LL}) {
        EXPECT_EQ(DimensionsForSize(refused).width, 0) << refused;
        EXPECT_EQ(DimensionsForSize(refused).height, 0) << refused;
    }
    // 480 is in the table as a height, not as a width, so it is refused like the others.
    for (int width : {0, 100, 161, 480, 1280}) EXPECT_EQ(SizeForWidth(width), 0) << width;
    // The table gives a 320-wide picture 200 rows, so 240 - 200 = 40 are lost. A 100-row picture
    // is shorter than the 256 rows of its entry and loses none: the count stops at 0 instead of
    // going negative.
    EXPECT_EQ(RawRowsCut(320, 240), 40);
    EXPECT_EQ(RawRowsCut(256, 100), 0);
    EXPECT_EQ(RawRowsCut(100, 900), 0);  // not a raw width at all: the save refuses it whole
}

// In "/pics/a.b.c" the fourth character from the end is a dot, so the name stays; in "/pics/ab.c"
// it is the "a", so the extension is appended although the name has a dot.
TEST(CompleteExtension, LooksOnlyAtTheFourthCharacterFromTheEnd) {
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"/pics/title", "/pics/title.kiv"},
        {"/pics/title.raw", "/pics/title.raw"},
        {"/pics/title.bmp", "/pics/title.bmp"},        // any three-letter extension stays
        {"/pics/title.jpeg", "/pics/title.jpeg.kiv"},  // four letters: appended
        {"/pics/a.b.c", "/pics/a.b.c"},                // only the dot's position counts
        {"/pics/ab.c", "/pics/ab.c.kiv"},
        {"", ".kiv"},
        {"ab", "ab.kiv"},
        {".ab", ".ab"},  // shorter than four: the first character decides
        {"a.b", "a.b.kiv"},
        {"x.kiv", "x.kiv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompleteExtension(c.name, ".kiv"), std::string(c.expected)) << c.name;
}

class RawRoundTrip : public ::testing::TestWithParam<SizeCase> {};

// Every stock size opens with its size and saves back byte for byte, under the all-black start
// palette and under a palette that repeats each colour: indices are moved, never re-matched.
TEST_P(RawRoundTrip, SavesEveryByteBackUnchanged) {
    const SizeCase c = GetParam();
    for (bool repeats : {false, true}) {
        SCOPED_TRACE(repeats ? "palette with repeated colours" : "all-black palette");
        // Made anew for each palette. Both passes use the same seed and so the same bytes; an
        // out.kiv left by the first pass would satisfy the last comparison even if the second save
        // wrote nothing.
        TempDir dir;
        const auto original = RandomBytes(static_cast<std::size_t>(c.fileSize), 7 + c.width);
        const std::string in = dir.write("in.kiv", original);

        RecordingDocument doc;
        if (repeats) {
            doc.InstallPalette(PaletteWithRepeats());
        }
        // The pixel lookup below needs a loaded picture, so a failed load ends the test here.
        ASSERT_NO_THROW(LoadRawImage(doc, in));
        EXPECT_EQ(doc.ImageWidth(), c.width);
        EXPECT_EQ(doc.ImageHeight(), c.height);
        EXPECT_EQ(doc.WorkBitmap().width(), c.width);
        EXPECT_EQ(doc.WorkBitmap().height(), c.height);
        EXPECT_EQ(doc.CurrentFile, in);
        // The last pixel is byte width * height - 1 of the file. For 512 x 256 that is byte
        // 131071, not the end of the file, since the extra bytes come after it.
        EXPECT_EQ(doc.WorkBitmap().indexRow(c.height - 1)[c.width - 1],
                  original[static_cast<std::size_t>(c.width) * c.height - 1]);

        // The name has no extension, so the save completes it and returns the path it really
        // wrote; reading back must use that path.
        const std::string written = SaveRawImage(doc, dir.path("out"));
        EXPECT_EQ(written, dir.path("out.kiv"));
        EXPECT_EQ(ReadBytes(written), original);
    }
}

INSTANTIATE_TEST_SUITE_P(StockSizes, RawRoundTrip, ::testing::ValuesIn(kStockSizes),
                         [](const auto& info) {
                             // Gives names such as "160x120". GoogleTest needs them unique within
                             // the suite, which holds while no two table rows have the same sides.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST(RawLoad, ReadingAFileKeepsThePalette) {
    TempDir dir;
    RecordingDocument doc;
    Palette p = PaletteWithRepeats();
    doc.InstallPalette(p);
    ASSERT_NO_THROW(LoadRawImage(doc, dir.write("a.raw", RandomBytes(64000, 3))));
    // The file holds indices without colours, so the palette installed before the load must still
    // be in force, both in the bitmap and in the document.
    EXPECT_EQ(doc.WorkBitmap().palette(), p);
    EXPECT_EQ(doc.PaletteColors(), p);
}

std::string MakeFifo(const std::string& path) {
    // EXPECT and not ASSERT: the fatal form returns without a value, which does not compile in a
    // function returning a string.
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
}

// A refused or unreadable file changes nothing: the picture being edited stays as it was.
TEST(RawLoad, RefusedFilesLeaveTheDocumentUntouched) {
    TempDir dir;
    RecordingDocument doc;
    const std::string good = dir.write("good.kiv", RandomBytes(19200, 1));
    // This 160 x 120 picture is the state that the refusals below are measured against.
    ASSERT_NO_THROW(LoadRawImage(doc, good));

    struct Case {
        std::string path;
        const char* sizeRefused;  // the size named by "Invalid file size."; nullptr: another error
    } cases[] = {
        {dir.write("512-without-tail.kiv", RandomBytes(131072, 2)), "131072"},
        {dir.write("320x240.raw", RandomBytes(320 * 240, 2)), "76800"},
        {dir.write("empty.kiv", {}), "0"},
        {dir.path("missing.kiv"), nullptr},
        {dir.root(), nullptr},                      // the folder itself
        {MakeFifo(dir.path("pipe.kiv")), nullptr},  // opening it for reading would block forever
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Taken before the attempt, so the checks after it compare with the state just ahead of
        // this refusal.
        const UnsetBytes pixels = doc.Pixels();
        const Bitmap bitmap = doc.WorkBitmap();
        const std::string message = LoadFailure(doc, c.path);
        ASSERT_FALSE(message.empty());
        // A wrong size must give the complete message, with the path and the actual byte count.
        // For the other failures it is enough that the message names the file.
        if (c.sizeRefused)
            EXPECT_EQ(message,
                      "Invalid file size. \"" + c.path + "\" has " + c.sizeRefused +
                          " bytes; a raw picture has 19200, 64000, 65536, 131884 or 307200 "
                          "bytes (use File > Import raw picture\u2026 for other layouts).");
        else
            EXPECT_THAT(message, HasSubstr(std::filesystem::path(c.path).filename().string()));
        EXPECT_EQ(doc.ImageWidth(), 160);
        EXPECT_EQ(doc.ImageHeight(), 120);
        EXPECT_EQ(doc.Pixels(), pixels);
        EXPECT_EQ(doc.WorkBitmap(), bitmap);
        EXPECT_EQ(doc.CurrentFile, good);
    }
}

TEST(RawLoad, KeepsTheTrailingBytesOfA512WidePicture) {
    TempDir dir;
    RecordingDocument doc;
    const auto original = RandomBytes(131884, 5);
    ASSERT_NO_THROW(LoadRawImage(doc, dir.write("wide.kiv", original)));
    // The document's pixels stop at 512 * 256 = 131072; the remaining 812 bytes are kept apart in
    // the origin data.
    ASSERT_EQ(doc.Pixels().size(), 131072u);
    EXPECT_EQ(doc.Origin.RawTail,
              std::vector<std::uint8_t>(original.begin() + 131072, original.end()));
    // Edit one pixel: the tail still comes back as it was read.
    Bitmap edited = doc.WorkBitmap();
    // XOR with 0xFF flips all eight bits, so the new value differs from the old one whatever the
    // random byte was.
    edited.indexRow(0)[0] = static_cast<std::uint8_t>(original[0] ^ 0xFF);
    // Installing an edited picture must not drop the stored tail, or the saved file would lose its
    // last 812 original bytes.
    doc.InstallPicture(std::move(edited));
    auto expected = original;
    expected[0] ^= 0xFF;
    EXPECT_EQ(ReadBytes(SaveRawImage(doc, dir.path("wide2.kiv"))), expected);
}

// A document holding a picture of any size, as an import or New image leaves it.
void SetPicture(ImageDocument& doc, int width, int height, unsigned seed) {
    // Passes on the palette already in the document. A test that needs particular colours must
    // therefore install its palette before calling this.
    doc.InstallPicture(IndexedPicture(width, height,
                                      RandomIndices(static_cast<std::size_t>(width) * height, seed),
                                      doc.WorkBitmap().palette()));
}

TEST(RawSave, PicturesOfOtherHeightsFillTheTableSize) {
    TempDir dir;
    {
        SCOPED_TRACE("320 x 240 keeps its top 200 rows");
        RecordingDocument doc;
        SetPicture(doc, 320, 240, 11);
        const UnsetBytes pixels = doc.Pixels();
        const auto bytes = ReadBytes(SaveRawImage(doc, dir.path("tall.raw")));
        ASSERT_EQ(bytes.size(), 64000u);
        // The file is the shorter side here, 64000 bytes against 76800 pixels, so its length
        // bounds the comparison.
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), pixels.begin()));

        RecordingDocument again;
        ASSERT_NO_THROW(LoadRawImage(again, dir.path("tall.raw")));
        EXPECT_EQ(again.ImageHeight(), 200);
    }
    {
        SCOPED_TRACE("256 x 100 is padded to 65536 bytes");
        RecordingDocument doc;
        SetPicture(doc, 256, 100, 12);
        const auto bytes = ReadBytes(SaveRawImage(doc, dir.path("low.kiv")));
        ASSERT_EQ(bytes.size(), 65536u);
        // Now the pixels are the shorter side: 256 * 100 = 25600 of them, followed in the file by
        // 39936 bytes of padding whose values are not checked.
        EXPECT_TRUE(std::equal(doc.Pixels().begin(), doc.Pixels().end(), bytes.begin()));
    }
    {
        SCOPED_TRACE("a new 512-wide picture gets the tail of the file size");
        RecordingDocument doc;
        SetPicture(doc, 512, 256, 13);
        // No tail was ever read for this picture, yet the file must reach 131072 + 812 bytes, or
        // the size table would refuse it on loading.
        EXPECT_EQ(ReadBytes(SaveRawImage(doc, dir.path("new512"))).size(), 131884u);
    }
}

TEST(RawSave, SavesWhatWasDrawnOnTheBitmap) {
    TempDir dir;
    RecordingDocument doc;
    Palette grey{};
    // 256 distinct greys make colour and index convertible both ways, which the drawing by colour
    // and the trip through true colour below depend on.
    for (int i = 0; i < 256; ++i) grey[i] = PackColor(i, i, i);
    doc.InstallPalette(grey);
    SetPicture(doc, 160, 120, 4);
    // Copied before the drawing, then changed by hand: pixel (159, 119) is byte 119 * 160 + 159 =
    // 19199.
    UnsetBytes expected = doc.Pixels();
    doc.WorkCanvas.setPixel(159, 119, grey[42]);
    expected[19199] = 42;
    Bitmap trueColour = doc.WorkBitmap();
    trueColour.setFormat(PixelFormat::TrueColor);  // the save brings it back to indices
    doc.InstallPicture(std::move(trueColour));
    EXPECT_EQ(ReadBytes(SaveRawImage(doc, dir.path("p.kiv"))), expected);
    // The save converts the document's own bitmap, so the document is indexed again afterwards.
    EXPECT_EQ(doc.WorkBitmap().format(), PixelFormat::Indexed8);
}

TEST(RawSave, RefusesAWidthNotInTheTableAndWritesNothing) {
    TempDir dir;
    RecordingDocument doc;
    SetPicture(doc, 300, 200, 9);
    const auto before = RandomBytes(64000, 21);
    // The target exists beforehand, to show that the width is refused before the file is touched.
    const std::string existing = dir.write("keep.kiv", before);
    try {
        SaveRawImage(doc, existing);
        FAIL() << "a 300-wide picture was saved";
    } catch (const EditorError& e) {
        EXPECT_THAT(e.message(), HasSubstr("160, 256, 320, 512 or 640"));
        EXPECT_THAT(e.message(), HasSubstr("300"));
    }
    EXPECT_EQ(ReadBytes(existing), before);
    // The exact listing also catches a temporary file left beside the target.
    EXPECT_EQ(FolderEntries(dir.root()), std::vector<std::string>{"keep.kiv"});
}

// Tests run as root in CI, so a failing write is made with paths no one can write, whatever the
// permissions: a missing folder, a folder that is a file, a target that is a folder.
TEST(RawSave, AFailedWriteRaisesAnErrorAndDamagesNothing) {
    TempDir dir;
    RecordingDocument doc;
    SetPicture(doc, 160, 120, 6);
    const auto fileBytes = RandomBytes(10, 1);
    const std::string aFile = dir.write("plain", fileBytes);
    ASSERT_TRUE(std::filesystem::create_directory(dir.path("folder.kiv")));

    // The targets already end in .kiv, so name completion leaves them alone and the failure comes
    // from the path itself.
    for (const std::string& target :
         {dir.path("missing/p.kiv"), aFile + "/p.kiv", dir.path("folder.kiv")}) {
        SCOPED_TRACE(target);
        EXPECT_THROW(SaveRawImage(doc, target), EditorError);
    }
    EXPECT_EQ(ReadBytes(aFile), fileBytes);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path("folder.kiv")));
    // Neither a partial file nor a newly created "missing" folder may show up here.
    EXPECT_EQ(FolderEntries(dir.root()), (std::vector<std::string>{"folder.kiv", "plain"}));
}

TEST(RawSave, ReplacesAnExistingFileWhole) {
    TempDir dir;
    RecordingDocument doc;
    SetPicture(doc, 160, 120, 8);
    // The old file is longer than the new one, 307200 bytes against 19200. Writing over its start
    // without cutting it would leave old bytes at the end.
    const std::string target = dir.write("p.kiv", RandomBytes(307200, 2));
    SaveRawImage(doc, target);
    EXPECT_EQ(ReadBytes(target), doc.Pixels());
}

}  // namespace
