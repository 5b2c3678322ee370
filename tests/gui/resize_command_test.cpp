// Picture > Resize and Resize 2 on the real main window, the Resize picture dialog answered on
// its real controls: what the document, the view, the saved flag and a raw save show afterwards.

#include <QLineEdit>
#include <cmath>
#include <filesystem>

#include "dialogs/resize_dialog.h"
#include "picture_dialogs.h"

using namespace quarn;

namespace {

using Leave = ResizeAnswer::Leave;

class ResizeCommandTest : public MainWindowTest {
protected:
    // A 320 x 200 raw picture of seeded indices, loaded through the menu: saved, nothing to undo.
    void LoadPicture() {
        InstallGreyPalette();
        LoadThroughMenu(WriteRawFile("start.kiv", 64000));
        ASSERT_EQ(doc.ImageWidth(), 320);
        original.assign(doc.Pixels().begin(), doc.Pixels().end());
        originalBitmap = doc.WorkBitmap();
    }
    void ExpectUnchanged() {
        EXPECT_EQ(doc.ImageWidth(), 320);
        EXPECT_EQ(doc.ImageHeight(), 200);
        EXPECT_EQ(doc.Pixels(), original);
        EXPECT_EQ(doc.WorkBitmap(), originalBitmap);
        EXPECT_TRUE(doc.ImageSaved());
    }

    std::vector<std::uint8_t> original;
    Bitmap originalBitmap;
};

TEST_F(ResizeCommandTest, CancelEscapeAndZeroSizesChangeNothing) {
    LoadPicture();
    struct Case {
        const char* item;
        ResizeAnswer answer;
    };
    const Case cases[] = {{"Resize1", {"300", "100", Leave::Cancel}},
                          {"Resize2", {"300", "100", Leave::Cancel}},
                          {"Resize1", {"300", "100", Leave::Escape}},
                          {"Resize1", {"0", "0", Leave::Ok}},
                          {"Resize2", {"0", "0", Leave::EnterInWidth}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item + (" " + c.answer.width + "x" + c.answer.height).toStdString());
        RunResize(window->findChild<QAction*>(QString::fromLatin1(c.item)), c.answer);
        ExpectUnchanged();
    }
    // Nothing changed: leaving asks no question.
    window->close();
    EXPECT_FALSE(window->isVisible());
}

// A value the dialog refuses (not a whole number, or a size no picture may have) is reported and
// the dialog stays open with the field at fault focused and its text selected, to be typed over.
TEST_F(ResizeCommandTest, ARefusedValueIsReportedAndTheDialogStaysOpenOnThatField) {
    LoadPicture();
    struct Case {
        ResizeAnswer answer;
        const char* message;  // empty: any message about the picture bound
        const char* field;
    };
    const Case cases[] = {
        {{"abc", "100", Leave::Ok}, "'abc' is not a valid integer value", "Edit1"},
        {{"160", "12.5", Leave::Ok}, "'12.5' is not a valid integer value", "Edit2"},
        {{"", "100", Leave::EnterInWidth}, "'' is not a valid integer value", "Edit1"},
        {{"160", "", Leave::EnterInHeight}, "'' is not a valid integer value", "Edit2"},
        {{"99999999999", "1", Leave::Ok}, "'99999999999' is not a valid integer value", "Edit1"},
        {{"-1", "100", Leave::Ok}, "", "Edit1"},
        {{"100", "-5", Leave::EnterInWidth}, "", "Edit2"},
        {{"16385", "10", Leave::Ok}, "", "Edit1"},
        {{"10000", "10000", Leave::EnterInHeight}, "", "Edit1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.answer.width + "x" + c.answer.height).toStdString());
        if (*c.message != 0) {
            prompts.expectMessage(QString::fromLatin1(c.message));
        } else {
            prompts.expectMessageContaining(QStringLiteral("16384 pixels a side"));
        }
        RunWithDialog(ActionOf(*window, "Resize1"), [&c](QWidget* dialog) {
            AnswerResize(dialog, c.answer);
            ASSERT_TRUE(dialog->isVisible());
            auto* field = dialog->findChild<QLineEdit*>(QString::fromLatin1(c.field));
            EXPECT_EQ(dialog->focusWidget(), field);
            EXPECT_EQ(field->selectedText(), field->text());
            // Typed over at once, the field takes a good value and the dialog is left.
            QTest::keyClicks(field, "50");
            EXPECT_EQ(field->text(), "50");
            AnswerResize(dialog, {"1", "1", Leave::Cancel});
        });
        ExpectUnchanged();
    }
}

TEST_F(ResizeCommandTest, EnterInEitherFieldActsAsOkAndTheFieldsKeepTheirText) {
    LoadPicture();
    struct Case {
        Leave leave;
        int width;
        int height;
    };
    const Case cases[] = {{Leave::EnterInWidth, 160, 100}, {Leave::EnterInHeight, 320, 200}};
    for (const Case& c : cases) {
        RunResize(ActionOf(*window, "Resize1"),
                  {QString::number(c.width), QString::number(c.height), c.leave});
        EXPECT_EQ(doc.ImageWidth(), c.width);
        EXPECT_EQ(doc.ImageHeight(), c.height);
    }
    // No activation work: the next showing finds the text last typed.
    RunWithDialog(ActionOf(*window, "Resize1"), [](QWidget* dialog) {
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(), "320");
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("Edit2"))->text(), "200");
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Button2")),
                          Qt::LeftButton);
    });
}

// The first showing of the run offers the picture's own size; from then on the fields keep what
// was last typed, whatever picture is open.
TEST_F(ResizeCommandTest, TheFirstShowingOffersThePicturesSizeAndLaterOnesTheTextLastTyped) {
    LoadPicture();
    const auto expectFields = [this](const char* width, const char* height) {
        RunWithDialog(ActionOf(*window, "Resize1"), [&](QWidget* dialog) {
            EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(), width);
            EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("Edit2"))->text(), height);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Button2")),
                              Qt::LeftButton);
        });
    };
    expectFields("320", "200");
    expectFields("320", "200");  // a cancelled showing changed nothing
    RunResize(ActionOf(*window, "Resize2"), {"160", "100"});
    ASSERT_EQ(doc.ImageWidth(), 160);
    prompts.expectClosingQuestion(Prompts::Answer::No);  // the resize is an unsaved change
    LoadThroughMenu(WriteRawFile("big.kiv", 307200));
    ASSERT_EQ(doc.ImageWidth(), 640);
    expectFields("160", "100");
}

// White space around a number, as a pasted size brings it, is taken off; inside it is refused.
TEST_F(ResizeCommandTest, SpacesAroundTheNumbersAreAccepted) {
    LoadPicture();
    RunResize(ActionOf(*window, "Resize1"), {" 160 ", " 100", Leave::Ok});
    EXPECT_EQ(doc.ImageWidth(), 160);
    EXPECT_EQ(doc.ImageHeight(), 100);
    RunResize(ActionOf(*window, "Resize1"), {"80  ", "  50", Leave::EnterInHeight});
    EXPECT_EQ(doc.ImageWidth(), 80);
    EXPECT_EQ(doc.ImageHeight(), 50);

    prompts.expectMessage(QStringLiteral("'8 0' is not a valid integer value"));
    RunWithDialog(ActionOf(*window, "Resize1"), [](QWidget* dialog) {
        AnswerResize(dialog, {"8 0", "50", Leave::Ok});
        EXPECT_TRUE(dialog->isVisible());
        AnswerResize(dialog, {"1", "1", Leave::Cancel});
    });
    EXPECT_EQ(doc.ImageWidth(), 80);
}

TEST_F(ResizeCommandTest, HalvingTakesEvenColumnsAndRowsAndIsShownAtOnce) {
    LoadPicture();
    RunResize(ActionOf(*window, "Resize1"), {"160", "100"});

    ASSERT_EQ(doc.Pixels().size(), 160u * 100u);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x)
            ASSERT_EQ(doc.Pixels()[static_cast<std::size_t>(y * 160 + x)],
                      original[static_cast<std::size_t>(2 * y * 320 + 2 * x)])
                << x << "," << y;
    // Still a palette picture whose bitmap holds the same indices, and the view shows it.
    EXPECT_TRUE(doc.WorkBitmap().isIndexed());
    EXPECT_EQ(IndicesOf(doc.WorkBitmap()), doc.Pixels());
    EXPECT_EQ(Screen().ViewBitmap.width(), 160);
    EXPECT_EQ(Screen().ViewBitmap.height(), 100);
    EXPECT_EQ(Screen().ViewBitmap.colorAt(7, 9), doc.WorkBitmap().colorAt(7, 9));
    EXPECT_FALSE(doc.ImageSaved());
    EXPECT_TRUE(ActionOf(*window, "Saveas1")->isEnabled());
}

TEST_F(ResizeCommandTest, AResizeTo640x480IsSavedAsThatRawPicture) {
    LoadPicture();
    RunResize(ActionOf(*window, "Resize1"), {"640", "480"});
    const std::string path = dir.path("big.kiv");
    SaveThroughMenu(path);

    const std::vector<std::uint8_t> written = ReadBytes(path);
    ASSERT_EQ(written.size(), 307200u);
    // Column i takes source column floor(i / 2 + 0.5), row j source row floor(j / 2.4 + 0.5),
    // both held at the source's last column and row.
    const double rx = 640.0 / 320.0;
    const double ry = 480.0 / 200.0;
    for (int j = 0; j < 480; ++j) {
        const int sy = std::min(199, static_cast<int>(std::floor(j / ry + 0.5)));
        for (int i = 0; i < 640; ++i) {
            const int sx = std::min(319, static_cast<int>(std::floor(i / rx + 0.5)));
            ASSERT_EQ(written[static_cast<std::size_t>(j * 640 + i)],
                      original[static_cast<std::size_t>(sy * 320 + sx)])
                << i << "," << j;
        }
    }
    EXPECT_TRUE(doc.ImageSaved());
}

TEST_F(ResizeCommandTest, AWidthNoRawFileHoldsIsRefusedAtSaveAndNothingIsWritten) {
    LoadPicture();
    RunResize(ActionOf(*window, "Resize2"), {"300", "200"});
    ASSERT_EQ(doc.ImageWidth(), 300);
    const std::string path = dir.path("narrow.kiv");
    prompts.expectSave(path, 1);
    prompts.expectMessageContaining(QStringLiteral("300"));
    ActionOf(*window, "Saveas1")->trigger();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(doc.ImageSaved());
}

TEST_F(ResizeCommandTest, Resize2ToOnePixelWideIsADivisionByZeroAndChangesNothing) {
    LoadPicture();
    for (const ResizeAnswer& answer : {ResizeAnswer{"1", "100"}, ResizeAnswer{"100", "1"}}) {
        prompts.expectMessage(QStringLiteral("Floating point division by zero"));
        RunResize(ActionOf(*window, "Resize2"), answer);
        ExpectUnchanged();
    }
}

TEST_F(ResizeCommandTest, NoPictureShownNoDialog) {
    NoModalWindow guard;
    // Forced on: the commands themselves refuse to run without a picture.
    ActionOf(*window, "Resize1")->setEnabled(true);
    ActionOf(*window, "Resize1")->trigger();
    ActionOf(*window, "Resize2")->setEnabled(true);
    ActionOf(*window, "Resize2")->trigger();
    EXPECT_EQ(doc.ImageWidth(), 0);
}

TEST_F(ResizeCommandTest, TheDialogStartsOnTheSelectedWidthAndTabsThroughHeightOkAndCancel) {
    LoadPicture();
    RunWithDialog(ActionOf(*window, "Resize1"), [](QWidget* dialog) {
        auto* res = qobject_cast<Tfrm_Res*>(dialog);
        ASSERT_NE(res, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Resize picture");
        EXPECT_EQ(dialog->focusWidget(), res->Edit1);
        EXPECT_EQ(res->Edit1->selectedText(), "320");
        QWidget* expected[] = {res->Edit2, res->Button1, res->Button2, res->Edit1};
        QWidget* at = res->Edit1;
        for (QWidget* next : expected) {
            at = at->nextInFocusChain();
            while (at->focusPolicy() == Qt::NoFocus) at = at->nextInFocusChain();
            EXPECT_EQ(at, next) << at->objectName().toStdString();
        }
        QTest::mouseClick(res->Button2, Qt::LeftButton);
    });
}

// The dialog's answer itself: "OK" and Enter in either field give the typed size, "Cancel" and
// Escape give nothing, and a cancelled use after an accepted one does not give the earlier size.
TEST_F(ResizeCommandTest, TheDialogReturnsTheTypedSizeOrNothing) {
    struct Case {
        ResizeAnswer answer;
        std::optional<QSize> expected;
    };
    const Case cases[] = {{{"300", "100", Leave::Ok}, QSize(300, 100)},
                          {{"7", "9", Leave::Cancel}, std::nullopt},
                          {{"40", "50", Leave::EnterInWidth}, QSize(40, 50)},
                          {{"7", "9", Leave::Escape}, std::nullopt},
                          {{"0", "0", Leave::EnterInHeight}, QSize(0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.answer.width + "x" + c.answer.height).toStdString());
        ModalAnswerer answerer([&c](QWidget* dialog) { AnswerResize(dialog, c.answer); });
        EXPECT_EQ(window->Pictures().frm_Res()->Ask(QSize(320, 200)), c.expected);
    }
}

}  // namespace
