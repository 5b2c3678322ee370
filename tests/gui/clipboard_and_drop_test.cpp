// Copy Image, Paste Image and files dropped on the main window, with real clipboard data and
// real drop events.

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <string>

#include "formats/bmp_codec.h"
#include "formats/clipboard_picture.h"
#include "formats/jpeg_codec.h"
#include "main_window_fixture.h"
#include "support/distinct_palette.h"
#include "support/history_steps.h"
#include "support/palette_bytes.h"
#include "ui/image_view.h"
#include "ui/palette_panel.h"
#include "widgets/std_text.h"
#include "window_items.h"

using namespace quarn;

namespace {

// Two colours over the 256 entries: only the indices themselves tell the entries apart.
Palette TwoColourPalette() {
    Palette p{};
    // Even entries get the near-black and odd ones the red, so indices 7 and 201 show the same
    // colour. A paste that looked each pixel up by colour could give 1 for both: the picture would
    // look right, but the comparison of indices would fail.
    for (std::size_t i = 0; i < p.size(); ++i)
        p[i] = i % 2 ? PackColor(200, 30, 30) : PackColor(5, 5, 5);
    return p;
}

// Adds two kinds of step to the main window fixture: putting a picture straight into the document,
// and sending the window a drop. Copy and paste need no helper, as the tests trigger the menu
// actions and work on the real clipboard.
class ClipboardAndDropTest : public MainWindowTest {
protected:
    void PutRandomPicture(const Palette& palette, int width, int height, unsigned seed) {
        doc.InstallPalette(palette);
        // One byte per pixel, without row padding; the width is widened first so that the product
        // is computed as std::size_t.
        PutPicture(width, height, RandomBytes(static_cast<std::size_t>(width) * height, seed));
    }
    // A drag that enters the window and drops these URLs on it, as the platform sends them.
    void Drop(const QList<QUrl>& urls) {
        // Both events hold only a pointer to this object. sendEvent returns after the window has
        // handled the event, so a local that outlives the two calls is enough.
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &enter);
        // Qt delivers a drop only to a widget that accepted the drag. Sending the drop by hand
        // skips that rule, so it is checked here; without it the tests could pass on a window that
        // real drags never reach.
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &drop);
    }
    void DropFile(const std::string& path) { Drop({QUrl::fromLocalFile(ToQString(path))}); }
};

}  // namespace

TEST_F(ClipboardAndDropTest, CopyThenPasteKeepsEveryIndexAndThePalette) {
    PutRandomPicture(TwoColourPalette(), 160, 120, 21);
    // Kept by value, because another picture takes the document's place before the paste.
    const UnsetBytes copied = doc.Pixels();
    ActionOf(*window, "CopyImage1")->trigger();

    // Other programs are offered a standard 8-bit image with the palette as its colour table.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasImage());
    // A variant that holds no image gives a null QImage, which the format check below then
    // reports.
    const QImage offered = qvariant_cast<QImage>(data->imageData());
    EXPECT_EQ(offered.format(), QImage::Format_Indexed8);
    EXPECT_EQ(offered.size(), QSize(160, 120));

    // Size, palette and pixels all differ from the copied picture, so whatever matches it
    // afterwards came from the clipboard.
    PutRandomPicture(DistinctPalette(), 320, 200, 22);
    // Step 2 of 5 leaves three steps to redo. The paste becomes step 3 and also the newest, which
    // is why both numbers are 3 at the end.
    RecordHistory(doc, 2, 5);
    doc.MarkEdited();
    window->ShowDocumentState();
    // The edited picture is replaced: asked first, and given up.
    prompts.expectClosingQuestion(Prompts::Answer::No);
    ActionOf(*window, "PasteImage1")->trigger();

    EXPECT_EQ(doc.ImageWidth(), 160);
    EXPECT_EQ(doc.ImageHeight(), 120);
    EXPECT_EQ(doc.Pixels(), copied);
    EXPECT_EQ(doc.PaletteColors(), TwoColourPalette());
    EXPECT_EQ(doc.WorkBitmap().palette(), TwoColourPalette());
    EXPECT_EQ(Screen().ViewBitmap.width(), 160);
    // Both sides follow the current colour index, so this holds whichever entry is selected: the
    // panel must show that entry's colour from the pasted palette.
    EXPECT_EQ(window->Panel2()->pb_color->color(),
              doc.PaletteColors()[static_cast<std::size_t>(doc.Tools.CurrentColorIndex)]);
    // The paste is one more step of the history: the redo steps above are dropped and Undo is
    // on; the picture is unsaved.
    EXPECT_EQ(doc.History().Top(), 3);
    EXPECT_EQ(doc.History().Newest(), 3);
    EXPECT_TRUE(ActionOf(*window, "Undo1")->isEnabled());
    EXPECT_FALSE(doc.ImageSaved());
}

TEST_F(ClipboardAndDropTest, ATrueColourImageFromAnotherProgramComesInWithItsColours) {
    PutRandomPicture(DistinctPalette(), 160, 120, 1);
    QImage image(40, 30, QImage::Format_RGB32);
    const QRgb shades[] = {qRgb(255, 128, 0), qRgb(0, 64, 128), qRgb(10, 200, 90)};
    // Stripes five pixels wide that move on by one shade per row: x = 7, y = 1 gives (1 + 1) % 3 =
    // 2, the green. Swapped axes or a shifted row would therefore show.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) image.setPixel(x, y, shades[(x / 5 + y) % 3]);
    QGuiApplication::clipboard()->setImage(image);
    ActionOf(*window, "PasteImage1")->trigger();
    ASSERT_EQ(doc.ImageWidth(), 40);
    ASSERT_EQ(doc.ImageHeight(), 30);
    ASSERT_TRUE(doc.WorkBitmap().isIndexed());
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const QRgb c = shades[(x / 5 + y) % 3];
            // Compared through the palette, since the paste may give the three colours any
            // indices; only the resulting colour is fixed.
            ASSERT_EQ(doc.PaletteColors()[doc.Pixels()[static_cast<std::size_t>(y) * 40 + x]],
                      PackColor(qRed(c), qGreen(c), qBlue(c)));
        }
}

// Text, a damaged picture of ours, a picture past the size bound: a message, nothing changes.
TEST_F(ClipboardAndDropTest, PasteRefusesWhatItCannotTakeAndChangesNothing) {
    PutRandomPicture(DistinctPalette(), 160, 120, 3);
    RecordHistory(doc, 2, 2);
    const UnsetBytes pixels = doc.Pixels();
    const Bitmap work = doc.WorkBitmap();

    QGuiApplication::clipboard()->setText(QStringLiteral("not a picture"));
    prompts.expectMessage(QStringLiteral("Unknown Clipboard format"));
    ActionOf(*window, "PasteImage1")->trigger();

    std::vector<std::uint8_t> ours = EncodeClipboardPicture(Bitmap(4, 4));
    // One byte less keeps our own format's type and start, so the paste takes it for our picture
    // and fails on its length.
    ours.pop_back();
    // The clipboard takes ownership in setMimeData, so this is allocated with new and not deleted
    // here.
    auto* cut = new QMimeData;
    cut->setData(kClipboardPictureMimeType, QByteArray(reinterpret_cast<const char*>(ours.data()),
                                                       static_cast<qsizetype>(ours.size())));
    QGuiApplication::clipboard()->setMimeData(cut);
    prompts.expectMessageContaining(QStringLiteral("cut short"));
    ActionOf(*window, "PasteImage1")->trigger();

    // Only the width is excessive; two rows keep the image near 128 KB. Its pixels are never set,
    // as the size alone has to cause the refusal.
    QGuiApplication::clipboard()->setImage(QImage(16385, 2, QImage::Format_RGB32));
    prompts.expectMessageContaining(QStringLiteral("at most"));
    ActionOf(*window, "PasteImage1")->trigger();

    EXPECT_EQ(doc.Pixels(), pixels);
    EXPECT_TRUE(doc.WorkBitmap() == work);
    EXPECT_EQ(doc.History().Top(), 2);
}

// The drop table, case by case: which reader the path chooses, and what the window shows after.
TEST_F(ClipboardAndDropTest, DroppedFilesGoToTheReaderTheirPathNames) {
    Bitmap bmpPicture(24, 16);
    bmpPicture.setPalette(DistinctPalette());
    bmpPicture.fill(PackColor(40, 215, 120));
    const std::vector<std::uint8_t> bmp = EncodeBmp(bmpPicture);
    Bitmap colour(33, 17, PixelFormat::TrueColor);
    colour.fill(PackColor(30, 60, 90));
    const std::vector<std::uint8_t> jpeg = EncodeJpeg(colour);
    ASSERT_TRUE(std::filesystem::create_directories(dir.path("holiday.bmp.old")));
    // A path far past 255 characters, used whole.
    std::string deep = "deep";
    // Three folders of 100 characters, each with its slash, after "deep" make 4 + 3 * 101 = 307
    // characters, while each single name stays within the usual limit of 255.
    for (int i = 0; i < 3; ++i) deep += "/" + std::string(100, static_cast<char>('a' + i));
    ASSERT_TRUE(std::filesystem::create_directories(dir.path(deep)));

    enum class Outcome { Loaded, Palette, Message };
    const struct {
        std::string name;
        std::vector<std::uint8_t> bytes;
        Outcome outcome;
        // Tells which bytes were read: 24 for the BMP, 33 for the JPEG. The headerless files get
        // theirs from the reader: 64000 bytes are 320 x 200, and 19200 are 160 x 120.
        int width;  // loaded pictures
        // Empty in a Message case means that some message must appear, whatever its words.
        QString message;
    } cases[] = {
        {"holiday.bmp.old/scan.png", bmp, Outcome::Loaded, 24, ""},  // the folder names BMP
        {"SHOT.BMP", bmp, Outcome::Loaded, 24, ""},
        {"photo.JPEG", jpeg, Outcome::Loaded, 33, ""},
        {"photo.jpg", jpeg, Outcome::Loaded, 33, ""},
        {"level.raw", RandomBytes(64000, 5), Outcome::Loaded, 320, ""},
        {"level.KIV", RandomBytes(19200, 6), Outcome::Loaded, 160, ""},
        {deep + "/picture.bmp", bmp, Outcome::Loaded, 24, ""},
        {"colours.PAL", FileBytesOf(TwoColourPalette()), Outcome::Palette, 0, ""},
        {"notes.txt", {1, 2, 3}, Outcome::Message, 0, "Invalid file type!"},
        {"photo.png", jpeg, Outcome::Message, 0, ""},  // the reader refuses it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Closed: the view hidden, the picture's items off.
        PutRandomPicture(DistinctPalette(), 160, 120, 9);
        RecordHistory(doc, 1, 1);
        doc.MarkSaved();  // Close image asks nothing
        window->ShowDocumentState();
        ActionOf(*window, "Closeimage1")->trigger();
        // The history must stand at 1 before the drop: a loaded picture then shows it going to 0,
        // and a refused file shows it staying.
        RecordHistory(doc, 1, 1);
        doc.CurrentFile = "before";
        const std::string path = dir.write(c.name, c.bytes);
        ASSERT_GT(path.size(), 0);
        // Taken after closing, so the comparison covers the drop alone.
        const UnsetBytes pixels = doc.Pixels();

        // Registered before the drop, because the message comes up while DropFile is still
        // running.
        if (c.outcome == Outcome::Message) {
            if (c.message.isEmpty())
                prompts.expectAnyMessage();
            else
                prompts.expectMessage(c.message);
        }
        DropFile(path);

        switch (c.outcome) {
            case Outcome::Loaded:
                EXPECT_EQ(doc.ImageWidth(), c.width);
                EXPECT_EQ(doc.WorkBitmap().width(), c.width);
                EXPECT_EQ(doc.CurrentFile, path);
                EXPECT_TRUE(window->Image1()->isVisible());
                EXPECT_TRUE(ActionOf(*window, "Saveas1")->isEnabled());
                EXPECT_TRUE(ActionOf(*window, "PasteImage1")->isEnabled());
                EXPECT_EQ(doc.History().Top(), 0);
                EXPECT_TRUE(doc.ImageSaved());
                break;
            case Outcome::Palette:
                EXPECT_EQ(doc.PaletteColors(), TwoColourPalette());
                // A palette file changes the colours only; the indices stay.
                EXPECT_EQ(doc.Pixels(), pixels);
                // The editor holds this palette now: it can be saved.
                EXPECT_TRUE(ActionOf(*window, "Savepalette1")->isEnabled());
                EXPECT_EQ(doc.CurrentFile, "before");  // the title names pictures only
                EXPECT_FALSE(window->Image1()->isVisible());
                break;
            case Outcome::Message:
                EXPECT_EQ(doc.Pixels(), pixels);
                EXPECT_EQ(doc.PaletteColors(), DistinctPalette());
                EXPECT_EQ(doc.CurrentFile, "before");
                EXPECT_FALSE(window->Image1()->isVisible());
                EXPECT_FALSE(ActionOf(*window, "Saveas1")->isEnabled());
                EXPECT_EQ(doc.History().Top(), 1);
                break;
        }
    }
}

TEST_F(ClipboardAndDropTest, TwoFilesAtOnceAreRefused) {
    PutRandomPicture(DistinctPalette(), 160, 120, 4);
    const UnsetBytes pixels = doc.Pixels();
    // Each file has the size that loads in the table above, so only their number can be the reason
    // for the refusal.
    const QString a = ToQString(dir.write("a.kiv", RandomBytes(19200, 1)));
    const QString b = ToQString(dir.write("b.kiv", RandomBytes(19200, 2)));
    prompts.expectMessage(QStringLiteral("Only one file"));
    // The drag itself is still accepted, as Drop checks; the refusal comes with the drop.
    Drop({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    EXPECT_EQ(doc.Pixels(), pixels);
}
