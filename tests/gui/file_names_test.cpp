// A file's name crosses from the windows (QString) to the libraries (UTF-8 in std::string) and
// back: a name outside ASCII, or one holding a message's own marker, must name the same file on
// both sides and be shown as it is spelled, in the title, a question and a message alike.

#include <QString>
#include <string>

#include "main_window_fixture.h"
#include "widgets/std_text.h"
#include "window_items.h"

using namespace quarn;

namespace {

// One name twice: its bytes as the file system holds them, and the text the user reads, written
// here with Qt's own escapes so that a conversion through the wrong encoding cannot pass.
struct NameCase {
    const char* bytes;
    QString shown;
};

}  // namespace

TEST_F(MainWindowTest, ANameOutsideAsciiNamesTheSameFileOnBothSidesAndIsShownAsSpelled) {
    const NameCase cases[] = {
        {"\xC3\x86r\xC3\xB8 h\xC3\xA5ndbog", QStringLiteral("\u00C6r\u00F8 h\u00E5ndbog")},
        {"\xE6\x97\xA5\xE6\x9C\xAC", QStringLiteral("\u65E5\u672C")},
        // Past the 16-bit range (two UTF-16 units, four bytes), beside a marker of its own.
        {"50%1 \xF0\x9F\x8E\xA8", QStringLiteral("50%1 \U0001F3A8")},
    };
    const QString folder = QString::fromLatin1(dir.root().c_str()) + QLatin1Char('/');
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string file = dir.write(std::string(c.bytes) + ".kiv", RandomBytes(64000, 5));

        // Named as Qt spells it (the command line): the libraries open the file of those bytes.
        window->OpenStartFiles({folder + c.shown + QStringLiteral(".kiv")});
        ASSERT_EQ(doc.ImageWidth(), 320);
        EXPECT_EQ(doc.CurrentFile, file);
        EXPECT_TRUE(window->windowTitle().startsWith(c.shown + QStringLiteral(".kiv[*]")))
            << window->windowTitle().toStdString();

        // Typed bare in the save dialog: the completed name is that file, and the question that
        // it exists names it as spelled.
        prompts.expectSave(dir.path(c.bytes), 1);
        prompts.expectQuestion("Save image", c.shown + QStringLiteral(".kiv\""),
                               Prompts::Answer::Yes);
        ActionOf(*window, "Saveas1")->trigger();
        EXPECT_TRUE(doc.ImageSaved());
        EXPECT_EQ(ReadBytes(file), doc.Pixels());

        // A file the reader refuses: its message names the file as spelled.
        const std::string refused =
            dir.write(std::string(c.bytes) + " odd.kiv", RandomBytes(1000, 2));
        prompts.expectOpen(refused, 1);
        prompts.expectMessageContaining(QLatin1Char('"') + folder + c.shown +
                                        QStringLiteral(" odd.kiv\" has 1000 bytes"));
        ActionOf(*window, "Loadfile1")->trigger();
        EXPECT_EQ(doc.CurrentFile, file);
    }
}
