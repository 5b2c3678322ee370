// Every command that replaces the picture (Load image, New image, a dropped picture, a file named
// on the command line, Paste Image) asks the closing question first while the picture has unsaved
// changes, and only then: Yes saves first and goes on only once the save happened, No goes on,
// Cancel leaves everything as it was. Through the real window; what each case leaves is checked:
// the picture, the file on disk and the title.

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <ostream>

#include "main_window_fixture.h"
#include "modal_answerer.h"
#include "widgets/std_text.h"

using namespace quarn;

namespace {

enum class Replace { Load, New, Drop, CommandLine, Paste };
// The answer to the question; YesSaveCancelled: Yes, then the save dialog is cancelled.
enum class Reply { Yes, YesSaveCancelled, No, Cancel };

struct ReplaceCase {
    Replace command;
    bool unsaved;
    Reply reply;
};

const char* NameOf(Replace r) {
    switch (r) {
        case Replace::Load:
            return "Load";
        case Replace::New:
            return "New";
        case Replace::Drop:
            return "Drop";
        case Replace::CommandLine:
            return "CommandLine";
        case Replace::Paste:
            return "Paste";
    }
    return "";
}

const char* NameOf(Reply r) {
    switch (r) {
        case Reply::Yes:
            return "Yes";
        case Reply::YesSaveCancelled:
            return "YesSaveCancelled";
        case Reply::No:
            return "No";
        case Reply::Cancel:
            return "Cancel";
    }
    return "";
}

std::string CaseName(const ReplaceCase& c) {
    return std::string(NameOf(c.command)) + (c.unsaved ? "Unsaved" : "Saved") + NameOf(c.reply);
}

void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << CaseName(c);
}

QString Title(const char* name) {
    return QString::fromLatin1(name) + QStringLiteral("[*] \u2014 Quarn KIV Editor");
}

class ReplaceQuestionTest : public MainWindowTest,
                            public ::testing::WithParamInterface<ReplaceCase> {
protected:
    void Drop(const std::string& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(ToQString(path))});
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &enter);
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &drop);
    }
};

}  // namespace

TEST_P(ReplaceQuestionTest, AsksOnlyAboutUnsavedChangesAndDoesWhatTheAnswerSays) {
    const ReplaceCase c = GetParam();
    doc.ProgramDir = QUARN_DATA_DIR;
    const auto original = RandomBytes(64000, 31);
    const std::string picturePath = dir.write("a.kiv", original);
    const std::string otherPath = dir.write("b.kiv", RandomBytes(19200, 32));
    LoadThroughMenu(picturePath);
    ASSERT_EQ(window->windowTitle(), Title("a.kiv"));
    ASSERT_FALSE(window->isWindowModified());

    std::vector<std::uint8_t> shown = original;
    if (c.unsaved) {
        // A picture command's change: one index differs, counted as an edit.
        shown[0] = static_cast<std::uint8_t>(shown[0] ^ 0xFF);
        PutPicture(320, 200, shown);
        doc.MarkEdited();
        window->ShowDocumentState();
        ASSERT_TRUE(window->isWindowModified());
    }

    // What the command finds in the clipboard: an 8 x 4 picture from another program.
    if (c.command == Replace::Paste) {
        QImage pasted(8, 4, QImage::Format_RGB32);
        pasted.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(pasted);
    }

    bool goesOn = true;
    if (c.unsaved) {
        switch (c.reply) {
            case Reply::Yes:
                prompts.expectClosingQuestion(Prompts::Answer::Yes);
                prompts.expectSave(picturePath, 1);
                break;
            case Reply::YesSaveCancelled:
                prompts.expectClosingQuestion(Prompts::Answer::Yes);
                prompts.expectSaveCancel();
                goesOn = false;
                break;
            case Reply::No:
                prompts.expectClosingQuestion(Prompts::Answer::No);
                break;
            case Reply::Cancel:
                prompts.expectClosingQuestion(Prompts::Answer::Cancel);
                goesOn = false;
                break;
        }
    }

    switch (c.command) {
        case Replace::Load:
            if (goesOn) prompts.expectOpen(otherPath, 1);
            ActionOf(*window, "Loadfile1")->trigger();
            break;
        case Replace::New:
            if (goesOn) {
                ModalAnswerer answer([](QWidget* dialog) {
                    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OkButton"));
                    ASSERT_NE(ok, nullptr);
                    QTest::mouseClick(ok, Qt::LeftButton);
                    if (dialog->isVisible()) dialog->close();
                });
                ActionOf(*window, "Newimage1")->trigger();
            } else {
                // The New Image dialog is not even opened: nothing modal may come up.
                ActionOf(*window, "Newimage1")->trigger();
                EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            }
            break;
        case Replace::Drop:
            Drop(otherPath);
            break;
        case Replace::CommandLine:
            window->OpenStartFiles({ToQString(otherPath)});
            break;
        case Replace::Paste:
            ActionOf(*window, "PasteImage1")->trigger();
            break;
    }

    // The file on disk holds the change only when Yes saved it.
    const bool saved = c.unsaved && c.reply == Reply::Yes;
    EXPECT_EQ(ReadBytes(picturePath), saved ? shown : original);

    if (!goesOn) {
        EXPECT_EQ(doc.ImageWidth(), 320);
        EXPECT_EQ(doc.Pixels(), shown);
        EXPECT_EQ(window->windowTitle(), Title("a.kiv"));
        EXPECT_TRUE(window->isWindowModified());
        return;
    }
    switch (c.command) {
        case Replace::Load:
        case Replace::Drop:
        case Replace::CommandLine:
            EXPECT_EQ(doc.ImageWidth(), 160);
            EXPECT_EQ(doc.Pixels(), ReadBytes(otherPath));
            EXPECT_EQ(window->windowTitle(), Title("b.kiv"));
            EXPECT_FALSE(window->isWindowModified());
            break;
        case Replace::New:
            EXPECT_EQ(doc.ImageWidth(), 640);
            EXPECT_EQ(doc.ImageHeight(), 480);
            EXPECT_EQ(window->windowTitle(), Title("Untitled"));
            EXPECT_FALSE(window->isWindowModified());
            break;
        case Replace::Paste:
            // A pasted picture has no file yet: it is an unsaved change of its own.
            EXPECT_EQ(doc.ImageWidth(), 8);
            EXPECT_EQ(doc.ImageHeight(), 4);
            EXPECT_EQ(window->windowTitle(), Title("Untitled"));
            EXPECT_TRUE(window->isWindowModified());
            break;
    }
}

namespace {

std::vector<ReplaceCase> AllReplaceCases() {
    std::vector<ReplaceCase> cases;
    for (Replace command :
         {Replace::Load, Replace::New, Replace::Drop, Replace::CommandLine, Replace::Paste})
        for (bool unsaved : {false, true})
            for (Reply reply : {Reply::Yes, Reply::YesSaveCancelled, Reply::No, Reply::Cancel})
                cases.push_back({command, unsaved, reply});
    return cases;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Commands, ReplaceQuestionTest, ::testing::ValuesIn(AllReplaceCases()),
                         [](const ::testing::TestParamInfo<ReplaceCase>& info) {
                             return CaseName(info.param);
                         });

// With no picture open nothing can be lost: the title is the editor's name alone, and closing the
// picture brings the title back to it.
TEST_F(MainWindowTest, TheTitleNamesTheFileAndMarksUnsavedChanges) {
    EXPECT_EQ(window->windowTitle(), "Quarn KIV Editor");
    EXPECT_FALSE(window->isWindowModified());
    const std::string path = WriteRawFile("sprite.kiv", 64000);
    LoadThroughMenu(path);
    EXPECT_EQ(window->windowTitle(), Title("sprite.kiv"));
    EXPECT_FALSE(window->isWindowModified());
    doc.MarkEdited();
    window->ShowDocumentState();
    EXPECT_TRUE(window->isWindowModified());
    SaveThroughMenu(dir.path("renamed.png"), 1);
    EXPECT_EQ(window->windowTitle(), Title("renamed.png"));
    EXPECT_FALSE(window->isWindowModified());
    ActionOf(*window, "Closeimage1")->trigger();
    EXPECT_EQ(window->windowTitle(), "Quarn KIV Editor");
    EXPECT_FALSE(window->isWindowModified());
}

// Close image gives the picture up too: it asks like the others.
TEST_F(MainWindowTest, CloseImageAsksAboutUnsavedChanges) {
    LoadThroughMenu(WriteRawFile("sprite.kiv", 64000));
    doc.MarkEdited();
    window->ShowDocumentState();
    prompts.expectClosingQuestion(Prompts::Answer::Cancel);
    ActionOf(*window, "Closeimage1")->trigger();
    EXPECT_FALSE(doc.WorkBitmap().isEmpty());
    prompts.expectClosingQuestion(Prompts::Answer::No);
    ActionOf(*window, "Closeimage1")->trigger();
    EXPECT_TRUE(doc.WorkBitmap().isEmpty());
    EXPECT_TRUE(window->close());
}
