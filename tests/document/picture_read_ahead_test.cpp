// The start file's read-ahead: the open of that very file takes the picture read on the side;
// another file, another format, a file changed since, or a second open read the file themselves;
// a failed read-ahead fails the open with the reader's own message.

#include <gtest/gtest.h>

#include "core/errors.h"
#include "document/image_document.h"
#include "document/picture_formats.h"
#include "formats/picture_codecs.h"
#include "formats/picture_read_ahead.h"
#include "support/random_pictures.h"
#include "support/temp_dir.h"

using namespace quarn;

namespace {

std::vector<std::uint8_t> IndicesOf(const Bitmap& picture) {
    std::vector<std::uint8_t> indices;
    for (int y = 0; y < picture.height(); ++y)
        indices.insert(indices.end(), picture.indexRow(y), picture.indexRow(y) + picture.width());
    return indices;
}

class PictureReadAheadTest : public ::testing::Test {
protected:
    void TearDown() override { DropPictureReadAhead(); }

    TempDir dir;
};

TEST_F(PictureReadAheadTest, TheOpenOfThatFileTakesItOnce) {
    const Bitmap picture = RandomIndexedPicture(64, 40, 3);
    const std::string path = dir.path("start.png");
    WritePictureFile(path, PictureFormat::Png, picture);

    StartPictureReadAhead(path, PictureFormat::Png);
    const std::optional<Bitmap> taken = TakePictureReadAhead(path, PictureFormat::Png);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(*taken, picture);
    EXPECT_FALSE(TakePictureReadAhead(path, PictureFormat::Png).has_value()) << "given out once";
}

// The open of the start file through its read-ahead leaves the document as reading the file
// would: the picture, its indices as Pixels, its palette.
TEST_F(PictureReadAheadTest, AnOpenThroughTheReadAheadKeepsThePicturesIndices) {
    const Bitmap picture = RandomIndexedPicture(50, 31, 8);
    const std::string path = dir.path("start.bmp");
    WritePictureFile(path, PictureFormat::Bmp, picture);
    ImageDocument read;
    OpenPicture(read, path, PictureFormat::Bmp);

    StartPictureReadAhead(path, PictureFormat::Bmp);
    ImageDocument ahead;
    OpenPicture(ahead, path, PictureFormat::Bmp);
    ASSERT_FALSE(TakePictureReadAhead(path, PictureFormat::Bmp).has_value()) << "the open took it";
    EXPECT_EQ(ahead.Pixels(), IndicesOf(picture));
    EXPECT_EQ(ahead.Pixels(), read.Pixels());
    EXPECT_EQ(ahead.WorkBitmap(), read.WorkBitmap());
    EXPECT_EQ(ahead.PaletteColors(), read.PaletteColors());
}

// Anything but the file and format it read finds nothing, and leaves the read-ahead waiting.
TEST_F(PictureReadAheadTest, AnotherFileOrFormatFindsNothing) {
    const std::string path = dir.path("start.bmp");
    WritePictureFile(path, PictureFormat::Bmp, RandomIndexedPicture(16, 16, 4));
    StartPictureReadAhead(path, PictureFormat::Bmp);

    EXPECT_FALSE(TakePictureReadAhead(dir.path("other.bmp"), PictureFormat::Bmp));
    EXPECT_FALSE(TakePictureReadAhead(path, PictureFormat::Pcx));
    EXPECT_TRUE(TakePictureReadAhead(path, PictureFormat::Bmp).has_value());
}

// A file written again after the read-ahead began is read afresh by the open, so the picture
// shown is the file as it is.
TEST_F(PictureReadAheadTest, AFileChangedSinceIsReadAgain) {
    const std::string path = dir.path("start.pcx");
    WritePictureFile(path, PictureFormat::Pcx, RandomIndexedPicture(32, 20, 5));
    StartPictureReadAhead(path, PictureFormat::Pcx);

    const Bitmap newer = RandomIndexedPicture(48, 30, 6);  // another size: another file size
    WritePictureFile(path, PictureFormat::Pcx, newer);
    EXPECT_FALSE(TakePictureReadAhead(path, PictureFormat::Pcx).has_value());
    EXPECT_EQ(ReadPictureFile(path, PictureFormat::Pcx), newer);
}

TEST_F(PictureReadAheadTest, AFailedReadFailsTheOpenWithTheReadersMessage) {
    const std::string path = dir.write("broken.gif", {'G', 'I', 'F', '8', '9', 'a'});
    std::string expected;
    try {
        ReadPictureFile(path, PictureFormat::Gif);
    } catch (const EditorError& e) {
        expected = e.message();
    }
    ASSERT_FALSE(expected.empty());

    StartPictureReadAhead(path, PictureFormat::Gif);
    try {
        TakePictureReadAhead(path, PictureFormat::Gif);
        ADD_FAILURE() << "a broken file was taken";
    } catch (const EditorError& e) {
        EXPECT_EQ(e.message(), expected);
    }
}

// Dropped unused, the read-ahead is gone: a later open reads the file.
TEST_F(PictureReadAheadTest, ADroppedReadAheadIsNotTaken) {
    const std::string path = dir.path("start.png");
    WritePictureFile(path, PictureFormat::Png, RandomIndexedPicture(8, 8, 7));
    StartPictureReadAhead(path, PictureFormat::Png);
    DropPictureReadAhead();
    EXPECT_FALSE(TakePictureReadAhead(path, PictureFormat::Png).has_value());
}

}  // namespace
