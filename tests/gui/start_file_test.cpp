// The file named on the command line (OpenStartFiles, what main calls once the window is shown):
// it opens as a drop of that file would, refuses with the drop's own messages, and a name that
// is not there leaves the empty editor with a message.

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <string>

#include "formats/jpeg_codec.h"
#include "formats/png_codec.h"
#include "formats/raw_format.h"
#include "main_window_fixture.h"
#include "support/palette_bytes.h"
#include "ui/image_view.h"
#include "widgets/std_text.h"
#include "window_items.h"

using namespace quarn;

namespace {

class StartFileTest : public MainWindowTest {
protected:
    // Drops path on a second editor as the platform does; the message it gave, if any.
    QString MessageOfDrop(const QString& path) {
        ImageDocument dropDoc;
        Tfrm_Main dropWindow(dropDoc, prompts);
        dropWindow.show();
        prompts.expectAnyMessage();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(&dropWindow, &enter);
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&dropWindow, &drop);
        return LastMessage();
    }
    QString MessageOfStart(const QStringList& paths) {
        prompts.expectAnyMessage();
        window->OpenStartFiles(paths);
        return LastMessage();
    }
    QString LastMessage() const {
        const auto& calls = prompts.calls();
        if (calls.empty() || calls.back().kind != ScriptedPrompts::Kind::Message) return {};
        return calls.back().text;
    }
    // The editor as it starts: no picture, the picture's items off, no file.
    void ExpectEmptyEditor() {
        EXPECT_EQ(doc.ImageWidth(), 0);
        EXPECT_FALSE(ActionOf(*window, "Saveas1")->isEnabled());
        EXPECT_FALSE(ActionOf(*window, "Closeimage1")->isEnabled());
        EXPECT_TRUE(doc.CurrentFile.empty());
        EXPECT_TRUE(doc.Pixels().empty());
    }
};

}  // namespace

TEST_F(StartFileTest, ARawPictureIsShownUnderTheCurrentPalette) {
    InstallGreyPalette();
    const std::string path = WriteRawFile("level.kiv", 19200, 3);
    window->OpenStartFiles({ToQString(path)});

    EXPECT_EQ(doc.ImageWidth(), 160);
    EXPECT_EQ(doc.ImageHeight(), 120);
    EXPECT_EQ(doc.CurrentFile, path);
    EXPECT_EQ(Screen().ZoomFactor, 1);
    EXPECT_TRUE(window->Image1()->isVisible());
    EXPECT_TRUE(ActionOf(*window, "Saveas1")->isEnabled());
    EXPECT_TRUE(doc.ImageSaved());
    const QImage shown = window->Image1()->grab().toImage();
    for (const QPoint p : {QPoint(0, 0), QPoint(159, 119), QPoint(80, 61)}) {
        const int i = doc.Pixels()[static_cast<std::size_t>(p.y()) * 160 + p.x()];
        EXPECT_EQ(shown.pixel(p), qRgb(i, i, i)) << p.x() << "," << p.y();
    }
}

TEST_F(StartFileTest, ARelativeNameIsTakenFromTheCurrentFolder) {
    Bitmap picture(12, 7);
    Palette colours{};
    colours[0] = PackColor(200, 120, 40);
    picture.setPalette(colours);
    picture.fill(PackColor(200, 120, 40));
    dir.write("shot.png", EncodePng(picture));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(ToQString(dir.root())));
    window->OpenStartFiles({QStringLiteral("shot.png")});
    QDir::setCurrent(before);

    EXPECT_EQ(doc.ImageWidth(), 12);
    EXPECT_EQ(ToQString(doc.CurrentFile),
              QFileInfo(ToQString(dir.path("shot.png"))).absoluteFilePath());
    EXPECT_EQ(window->Image1()->grab().toImage().pixelColor(5, 3), QColor(200, 120, 40));
}

// As with a drop, the palette file becomes the current file.
TEST_F(StartFileTest, APaletteFileChangesThePaletteAlone) {
    Palette colours{};
    for (int i = 0; i < 256; ++i) colours[i] = PackColor(i, 255 - i, 7);
    const std::string path = dir.write("game.pal", FileBytesOf(colours));
    window->OpenStartFiles({ToQString(path)});
    EXPECT_EQ(doc.PaletteColors(), colours);
    // The title names pictures: a palette file is not the document's file.
    EXPECT_TRUE(doc.CurrentFile.empty());
    EXPECT_EQ(window->windowTitle(), "Quarn KIV Editor");
    EXPECT_TRUE(ActionOf(*window, "Savepalette1")->isEnabled());
    EXPECT_EQ(doc.ImageWidth(), 0);
    EXPECT_FALSE(ActionOf(*window, "Saveas1")->isEnabled());
}

// Each file is dropped on a second editor and named on the command line of the first: both give
// the same message, and the command line leaves the editor empty.
TEST_F(StartFileTest, RefusalsGiveTheDropsOwnMessages) {
    Bitmap colour(9, 5, PixelFormat::TrueColor);
    colour.fill(PackColor(30, 60, 90));
    ASSERT_TRUE(std::filesystem::create_directories(dir.path("folder.kiv")));
    const struct {
        std::string name;
        std::vector<std::uint8_t> bytes;
        QString expected;  // empty: the reader's own message
    } cases[] = {
        {"notes.txt", {1, 2, 3}, "Invalid file type!"},
        {"odd.kiv", RandomBytes(1000, 2),
         ToQString(InvalidRawSizeMessage(dir.path("odd.kiv"), 1000))},
        {"photo.png", EncodeJpeg(colour), ""},  // the PNG reader refuses a JPEG
        {"folder.kiv", {}, ""},                 // a folder, not a file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            ToQString(c.bytes.empty() ? dir.path(c.name) : dir.write(c.name, c.bytes));

        const QString dropped = MessageOfDrop(path);
        const QString started = MessageOfStart({path});

        EXPECT_FALSE(started.isEmpty());
        EXPECT_EQ(started, dropped);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(started, c.expected);
        }
        ExpectEmptyEditor();
    }
}

TEST_F(StartFileTest, AMissingFileIsNamedAndTheEditorStaysEmpty) {
    for (const char* name : {"gone.kiv", "gone.txt"}) {
        SCOPED_TRACE(name);
        const QString path = ToQString(dir.path(name));
        EXPECT_EQ(MessageOfStart({path}),
                  QStringLiteral("Cannot open \"%1\": No such file").arg(path));
        ExpectEmptyEditor();
    }
}

TEST_F(StartFileTest, TwoNamesAreRefusedAsTwoDroppedFilesAre) {
    const QString a = ToQString(WriteRawFile("a.kiv", 19200, 1));
    const QString b = ToQString(WriteRawFile("b.kiv", 19200, 2));
    EXPECT_EQ(MessageOfStart({a, b}), QStringLiteral("Only one file"));
    ExpectEmptyEditor();
}

TEST_F(StartFileTest, NoNameOpensNothingAndAsksNothing) {
    window->OpenStartFiles({});
    EXPECT_TRUE(prompts.calls().empty());
    ExpectEmptyEditor();
}
