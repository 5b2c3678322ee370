// The New Image dialog driven for real: shown modally with exec(), its controls clicked and
// pressed with Qt Test events, file dialogs answered from a script; then the picture the New
// image command builds from the dialog's choices.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "dialogs/new_image_dialog.h"
#include "document/image_document.h"
#include "operations/new_image.h"
#include "scripted_prompts.h"
#include "support/indexed_picture.h"
#include "support/palette_bytes.h"
#include "support/temp_dir.h"
#include "widgets/std_text.h"

using namespace quarn;

namespace {

// Paths are made by plain joining, as in kDataDir + "Quarn1.dat", so this must end in a separator.
const std::string kDataDir = QUARN_DATA_DIR;

Palette PaletteOfFile(const std::string& path) {
    // Reads the file independently of the dialog, so the tests have their own copy of what a
    // palette file holds to compare against.
    std::vector<std::uint8_t> bytes = ReadBytes(path);
    // The resize also cuts a longer file, so the conversion gets exactly kPaletteRgbBytes bytes
    // whatever the file's length.
    bytes.resize(kPaletteRgbBytes, 0);  // a short file's missing entries are black
    return PaletteFromRgbBytes(bytes);
}

// 256 distinct colours, different for each seed.
Palette MadePalette(int seed) {
    Palette p{};
    // Red alone takes 256 different values as i runs, which is what keeps the colours distinct.
    // Seed 3 gives entry 0 red 150, green 3 and blue 264 & 0xFF = 8.
    for (int i = 0; i < 256; ++i)
        p[i] =
            PackColor((i + seed * 50) & 0xFF, (i * 7 + seed) & 0xFF, (255 - i + seed * 3) & 0xFF);
    return p;
}

// Keeps only the Color of each entry, so a whole palette can be compared with one ==.
Palette ColorsOf(const std::array<PaletteEntry, 256>& entries) {
    Palette p{};
    for (std::size_t i = 0; i < 256; ++i) p[i] = entries[i].Color;
    return p;
}

// The first entry equal to colour, else the first at the least sum of component differences.
int FirstNearest(const Palette& palette, PackedColor colour) {
    int best = 0;
    // Larger than the greatest possible distance, 3 * 255 = 765, so entry 0 replaces it unless it
    // matches exactly and returns at once.
    int bestDistance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        if (palette[i] == colour) return i;
        const int d = std::abs(RedOf(palette[i]) - RedOf(colour)) +
                      std::abs(GreenOf(palette[i]) - GreenOf(colour)) +
                      std::abs(BlueOf(palette[i]) - BlueOf(colour));
        // Strictly less, so of several entries at the same distance the lowest index wins. With <=
        // the last one would, and the expected fill index would change.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Goes through QColor, so the comparison does not depend on the pixel format in which a grabbed
// widget image arrives.
PackedColor PackedAt(const QImage& image, int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return PackColor(c.red(), c.green(), c.blue());
}

// A temporary folder as ProgramDir is given: with its trailing separator.
std::string FolderOf(const TempDir& dir) {
    return dir.root() + '/';
}

bool SwatchShows(const Tfrm_New& dialog, PackedColor colour) {
    const Bitmap& swatch = dialog.SwatchBitmap;
    // The size is tested first, so the loops below read only pixels that exist. It is also the
    // size of pb_color in the table of controls.
    if (swatch.width() != 121 || swatch.height() != 22) return false;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 121; ++x)
            if (swatch.colorAt(x, y) != colour) return false;
    return true;
}

// The dialog as the program keeps it: one instance on one document, with the stock palettes
// beside the "executable" (the source tree's data folder) unless a test moves ProgramDir.
class NewImageDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A test may change ProgramDir after this and before a showing; the dialog built here then
        // looks for the stock files in the new folder.
        doc.ProgramDir = kDataDir;
        dialog = std::make_unique<Tfrm_New>(doc, prompts);
    }
    void TearDown() override { prompts.verifyAllUsed(); }

    // Shows the dialog modally; act works on its real controls once it is up and must close it.
    // A dialog left open is closed, and the test fails.
    void Show(const std::function<void(Tfrm_New&)>& act) {
        // The timer is started before the dialog but can fire only once an event loop runs, which
        // is the modal loop inside Ask(). So act runs while Ask() is still blocked, and the locals
        // captured by reference are still alive.
        bool acted = false;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // If some other window is modal, both it and the dialog are dismissed. Otherwise Ask()
            // would not return and the test would hang instead of failing.
            if (modal != dialog.get()) {
                ADD_FAILURE() << "the New Image dialog is not the modal window";
                if (modal) modal->close();
                dialog->reject();
                return;
            }
            // Set before act runs, so a failure inside act is not also reported as a dialog that
            // never came up.
            acted = true;
            act(*dialog);
            // An ASSERT inside act leaves only that lambda, not the test. The dialog is then still
            // open, and this branch closes it so that Ask() can return.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                dialog->reject();
            }
        });
        timer.start(0);
        // Overwritten at each showing, so a test must read choice before it shows the dialog
        // again.
        choice = dialog->Ask();
        EXPECT_TRUE(acted) << "the dialog never came up";
    }

    // The New image command without its menus: the dialog, then the picture when accepted.
    void NewImage(const std::function<void(Tfrm_New&)>& act) {
        Show(act);
        // An empty choice means the dialog was not accepted; nothing is built then, and the
        // document stays as the dialog left it.
        if (choice) BuildNewImage(doc, *choice);
    }

    // The document's palette, in all three of its places.
    void InstallPalette(const Palette& palette) { doc.InstallPalette(palette); }

    static void Create(Tfrm_New& d) { QTest::mouseClick(d.OkButton, Qt::LeftButton); }
    static void Cancel(Tfrm_New& d) { QTest::mouseClick(d.CancelButton, Qt::LeftButton); }
    // The point is relative to PalImage, not to the dialog. A release follows each press, so no
    // button stays down for the next one.
    static void Press(Tfrm_New& d, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(d.PalImage, button, {}, QPoint(x, y));
        QTest::mouseRelease(d.PalImage, button, {}, QPoint(x, y));
    }

    // Members are destroyed in reverse order, so the dialog goes before the document and the
    // prompts it was built on. Keep it declared after them.
    ImageDocument doc;
    ScriptedPrompts prompts;
    TempDir dir;
    std::unique_ptr<Tfrm_New> dialog;
    // What the last showing returned.
    std::optional<NewImageChoice> choice;
};

TEST_F(NewImageDialogTest, ControlsStandAtTheirPlacesWithTheirCaptions) {
    EXPECT_EQ(dialog->objectName(), "frm_New");
    EXPECT_EQ(dialog->windowTitle(), "New Image");
    EXPECT_EQ(dialog->size(), QSize(402, 263));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog->windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                  Qt::WindowContextHelpButtonHint));

    struct Control {
        const char* name;
        const char* parent;
        QRect place;  // a height of 0: whatever the control needs
        const char* caption;
    };
    const std::vector<Control> controls{
        {"GroupBox1", "frm_New", {8, 8, 393, 217}, "Image property"},
        {"Label1", "GroupBox1", {8, 24, 57, 17}, "Size:"},
        {"ImageSize", "GroupBox1", {72, 24, 73, 0}, "640x480"},
        {"PalImage", "GroupBox1", {258, 16, 128, 130}, ""},
        {"pb_color", "GroupBox1", {256, 152, 121, 22}, ""},
        {"Quarn1Pal", "GroupBox1", {8, 136, 89, 17}, "Quarn 1 Palette"},
        {"Quarn2Pal", "GroupBox1", {8, 160, 89, 17}, "Quarn 2 Palette"},
        {"QuarnPal", "GroupBox1", {8, 184, 89, 17}, "Other Palette"},
        {"NewPal", "GroupBox1", {104, 184, 249, 0}, ""},
        {"Button1", "GroupBox1", {360, 184, 17, 17}, "..."},
        {"OkButton", "frm_New", {16, 232, 73, 25}, "Create"},
        {"CancelButton", "frm_New", {216, 232, 73, 25}, "Cancel"},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        // The search goes by object name through all levels of children, so the parent is checked
        // separately below.
        auto* w = dialog->findChild<QWidget*>(c.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget()->objectName(), c.parent);
        EXPECT_EQ(w->x(), c.place.x());
        EXPECT_EQ(w->y(), c.place.y());
        // A radio button may grow to its caption where nothing stands to its right.
        if (qobject_cast<QRadioButton*>(w)) {
            EXPECT_GE(w->width(), c.place.width());
            // The limits follow from the neighbours. NewPal starts at x 104 on the same row as
            // QuarnPal, so that button must end by 102; the other two have free space up to the
            // preview at 258. Comparing with a QString compares the text, not the pointers.
            EXPECT_LE(w->x() + w->width(), c.name == QString("QuarnPal") ? 102 : 250);
        } else {
            EXPECT_EQ(w->width(), c.place.width());
        }
        if (c.place.height() > 0) {
            EXPECT_EQ(w->height(), c.place.height());
        }
        // A control that is none of the kinds below leaves the caption empty, so it matches a
        // table row whose caption is "".
        QString caption;
        if (auto* box = qobject_cast<QGroupBox*>(w)) caption = box->title();
        if (auto* label = qobject_cast<QLabel*>(w)) caption = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) caption = button->text();
        if (auto* edit = qobject_cast<QLineEdit*>(w)) caption = edit->text();
        if (auto* combo = qobject_cast<QComboBox*>(w)) caption = combo->currentText();
        EXPECT_EQ(caption, c.caption);
    }
    EXPECT_EQ(dialog->Label1->font().pixelSize(), 13);
    EXPECT_TRUE(dialog->Label1->alignment() & Qt::AlignRight);
    QStringList items;
    for (int i = 0; i < dialog->ImageSize->count(); ++i) items << dialog->ImageSize->itemText(i);
    EXPECT_EQ(items, QStringList({"640x480", "320x200", "256x256", "160x120"}));
    EXPECT_TRUE(dialog->ImageSize->isEditable());
    // Push buttons in a QDialog are autoDefault unless told otherwise, and Enter would then press
    // one. With both properties off, Enter in the size or path field does not create or cancel.
    for (QPushButton* b : {dialog->OkButton, dialog->CancelButton, dialog->Button1}) {
        EXPECT_FALSE(b->isDefault());
        EXPECT_FALSE(b->autoDefault());
    }
    // Nothing chosen before the first showing.
    EXPECT_FALSE(dialog->Quarn1Pal->isChecked() || dialog->Quarn2Pal->isChecked() ||
                 dialog->QuarnPal->isChecked());
    // The size and the preview's path are not settled by the constructor; they get their values at
    // a showing.
    EXPECT_EQ(dialog->NewWidth, 0);
    EXPECT_EQ(dialog->PreviewPalettePath, "");
}

TEST_F(NewImageDialogTest, FirstUseCreates640x480FilledWithQuarn1sEntryNearestToBlack) {
    const Palette quarn1 = PaletteOfFile(kDataDir + "Quarn1.dat");
    // Nothing is touched before Create, so all that is checked here is the state a first showing
    // sets up by itself.
    NewImage([&](Tfrm_New& d) {
        EXPECT_EQ(d.ImageSize->currentText(), "640x480");
        EXPECT_TRUE(d.Quarn1Pal->isChecked());
        EXPECT_FALSE(d.Quarn2Pal->isChecked() || d.QuarnPal->isChecked());
        EXPECT_EQ(ColorsOf(d.PreviewEntries), quarn1);
        EXPECT_EQ(d.PreviewPalettePath, kDataDir + "Quarn1.dat");
        EXPECT_EQ(dialog->NewImageColor, kBlack);
        EXPECT_TRUE(SwatchShows(d, kBlack));
        Create(d);
    });
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->palettePath, kDataDir + "Quarn1.dat");
    EXPECT_EQ(choice->color, kBlack);
    EXPECT_EQ(doc.ImageWidth(), 640);
    EXPECT_EQ(doc.ImageHeight(), 480);
    EXPECT_EQ(doc.PaletteColors(), quarn1);
    // The dialog hands over a colour, not an index. The index is found again here by searching the
    // same palette, independently of the code under test.
    const auto fill = static_cast<std::uint8_t>(FirstNearest(quarn1, kBlack));
    ASSERT_EQ(doc.Pixels().size(), 640u * 480u);
    EXPECT_EQ(std::count(doc.Pixels().begin(), doc.Pixels().end(), fill), 640 * 480);
    EXPECT_EQ(doc.Tools.BackgroundIndex, fill);
}

TEST_F(NewImageDialogTest, EachSizeOfTheListAndTypedTextThatNamesNoneKeepsTheSize) {
    // All cases run on one dialog, so each begins by choosing a list item, which replaces the text
    // the case before it left.
    struct Case {
        int item;           // chosen in the list first
        const char* typed;  // then typed into the box (nullptr: nothing typed)
        bool clearFirst;    // the box emptied before typing
        int width;
        int height;
    };
    // Text that matches an entry counts as choosing it: item 0 with "160x120" typed gives 160 by
    // 120. "800x600" looks like a size but is not in the list, so item 2 keeps 256 by 256, and an
    // emptied box after item 3 keeps 160 by 120.
    const std::vector<Case> cases{
        {0, nullptr, false, 640, 480}, {1, nullptr, false, 320, 200},
        {2, nullptr, false, 256, 256}, {3, nullptr, false, 160, 120},
        {1, "9", false, 320, 200},     {2, "800x600", true, 256, 256},
        {3, "", true, 160, 120},       {0, "160x120", true, 160, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        SCOPED_TRACE(c.typed ? c.typed : "-");
        Show([&](Tfrm_New& d) {
            d.ImageSize->setCurrentIndex(c.item);
            if (c.typed) {
                if (c.clearFirst) d.ImageSize->clearEditText();
                QTest::keyClicks(d.ImageSize, c.typed);
            }
            Create(d);
        });
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->width, c.width);
        EXPECT_EQ(choice->height, c.height);
    }
    // The typed text is still there at the next showing and still names no size: the size of
    // the last choice holds.
    dialog->ImageSize->setCurrentIndex(1);
    // The text is replaced after item 1 was chosen and while the dialog is hidden.
    dialog->ImageSize->setEditText("abc");
    Show([](Tfrm_New& d) {
        EXPECT_EQ(d.ImageSize->currentText(), "abc");
        Create(d);
    });
    ASSERT_TRUE(choice);
    // The last accepted size was 160 by 120, so 320 by 200 can only come from choosing item 1
    // between the two showings.
    EXPECT_EQ(choice->width, 320);
    EXPECT_EQ(choice->height, 200);
}

TEST_F(NewImageDialogTest, APressOnThePreviewPicksTheColourShownUnderIt) {
    const Palette quarn2 = PaletteOfFile(kDataDir + "Quarn2.dat");
    struct Case {
        int x;
        int y;
        Qt::MouseButton button;
        int entry;  // -1: the dialog's background; -2: a separator, nothing changes
    };
    // Cells are 7 pixels wide and high on a pitch of 8, starting at x 1 and y 3. The entry is 16 *
    // ((y - 3) / 8) + (x - 1) / 8, so (60, 52) is row 6, column 7, entry 103. x 16 and y 10 fall
    // on separators, y 1 lies above the first row, and (121, 123) and (127, 129) are opposite
    // corners of entry 255.
    const std::vector<Case> cases{
        {5, 5, Qt::LeftButton, 0},       {12, 12, Qt::LeftButton, 17},
        {16, 12, Qt::LeftButton, -2},    {12, 10, Qt::LeftButton, -2},
        {16, 10, Qt::RightButton, -2},   {20, 1, Qt::LeftButton, -1},
        {124, 126, Qt::LeftButton, 255}, {121, 123, Qt::LeftButton, 255},
        {60, 52, Qt::RightButton, 103},  {100, 100, Qt::MiddleButton, 204},
        {127, 129, Qt::LeftButton, 255}, {1, 3, Qt::RightButton, 0},
    };
    // A known starting colour, so that a press on a separator can be seen to leave it alone.
    const PackedColor before = quarn2[42];
    NewImage([&](Tfrm_New& d) {
        QTest::mouseClick(d.Quarn2Pal, Qt::LeftButton);
        ASSERT_TRUE(d.Quarn2Pal->isChecked());
        ASSERT_EQ(ColorsOf(d.PreviewEntries), quarn2);
        // Taken from the dialog and not written as a constant, since a window's background colour
        // may depend on the style and palette in use.
        const PackedColor background = d.BackgroundColour();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
            // Put back before each press, or a separator case would be compared with the colour
            // picked by the case before it.
            dialog->NewImageColor = before;
            const PackedColor expected = c.entry >= 0    ? quarn2[c.entry]
                                         : c.entry == -1 ? background
                                                         : before;
            Press(d, c.x, c.y, c.button);
            EXPECT_EQ(dialog->NewImageColor, expected);
            // The swatch is compared only where the press picks a colour, because the starting
            // colour was put into the field directly and not by a press.
            if (c.entry != -2) {
                EXPECT_TRUE(SwatchShows(d, expected));
            }
        }
        // Create fills with the entry nearest to the last colour picked: the background.
        Press(d, 20, 1);
        Create(d);
    });
    // The background colour need not be in the palette at all, so the nearest entry is expected
    // and not an equal one.
    const int fill = FirstNearest(quarn2, dialog->BackgroundColour());
    EXPECT_EQ(std::count(doc.Pixels().begin(), doc.Pixels().end(), fill), 640 * 480);
}

TEST_F(NewImageDialogTest, ThePreviewShowsWhatAPressReadsBack) {
    const Palette quarn1 = PaletteOfFile(kDataDir + "Quarn1.dat");
    Show([&](Tfrm_New& d) {
        // Grabbing renders the widgets themselves, so this checks what the user sees, while the
        // press test checks what is picked from the same points.
        const QImage shown = d.PalImage->grab().toImage();
        const QImage swatch = d.pb_color->grab().toImage();
        auto at = [&shown](int x, int y) { return PackedAt(shown, x, y); };
        EXPECT_EQ(at(20, 1), d.BackgroundColour());
        // The separators are drawn white, yet a press on these same two points picks nothing, as
        // the press test shows.
        EXPECT_EQ(at(16, 12), kWhite);
        EXPECT_EQ(at(12, 10), kWhite);
        for (int entry : {0, 17, 100, 255}) {
            // The first pixel of the entry's cell; adding 6 to both gives its last. Entry 100 is
            // column 4, row 6, so its cell runs from (33, 51) to (39, 57).
            const int x = 8 * (entry % 16) + 1;
            const int y = 8 * (entry / 16) + 3;
            EXPECT_EQ(at(x, y), quarn1[entry]) << entry;
            EXPECT_EQ(at(x + 6, y + 6), quarn1[entry]) << entry;
        }
        EXPECT_EQ(PackedAt(swatch, 0, 0), kBlack);
        // The last pixel of a swatch of 121 by 22, so the colour reaches both opposite corners.
        EXPECT_EQ(PackedAt(swatch, 120, 21), kBlack);
        Cancel(d);
    });
}

TEST_F(NewImageDialogTest, OtherPaletteWithNoPathAsksForAFile) {
    const Palette quarn1 = PaletteOfFile(kDataDir + "Quarn1.dat");
    const Palette chosen = MadePalette(3);
    const std::string path = dir.write("chosen.pal", FileBytesOf(chosen));

    // Cancelled: "Other Palette" is selected, and the palette shown before stays.
    prompts.expectOpenCancel();
    // The answer has to be queued before the showing, because the click on QuarnPal opens the file
    // dialog from within act.
    Show([&](Tfrm_New& d) {
        QTest::mouseClick(d.QuarnPal, Qt::LeftButton);
        EXPECT_TRUE(d.QuarnPal->isChecked());
        EXPECT_FALSE(d.Quarn1Pal->isChecked());
        EXPECT_EQ(d.NewPal->text(), "");
        EXPECT_EQ(ColorsOf(d.PreviewEntries), quarn1);
        EXPECT_EQ(d.PreviewPalettePath, kDataDir + "Quarn1.dat");
        Create(d);
    });
    ASSERT_TRUE(choice);
    // The choice follows the palette in the preview, not the selected button: "Other Palette" is
    // checked, but the path is still Quarn 1's.
    EXPECT_EQ(choice->palettePath, kDataDir + "Quarn1.dat");
    ASSERT_EQ(prompts.calls().size(), 1u);
    EXPECT_EQ(prompts.calls()[0].filter, "Quarn1 Palette (*.pal)|*.pal");

    // Chosen: the path fills the field, "Other Palette" is selected and the preview shows it.
    prompts.expectOpen(path, 1);
    NewImage([&](Tfrm_New& d) {
        // A new showing selects Quarn 1 again, so the next click is a real change of button. The
        // field is still empty after the cancelled dialog, so the file is asked for once more.
        EXPECT_TRUE(d.Quarn1Pal->isChecked());
        QTest::mouseClick(d.QuarnPal, Qt::LeftButton);
        EXPECT_TRUE(d.QuarnPal->isChecked());
        EXPECT_EQ(d.NewPal->text(), ToQString(path));
        EXPECT_EQ(d.PreviewPalettePath, path);
        EXPECT_EQ(ColorsOf(d.PreviewEntries), chosen);
        EXPECT_EQ(dialog->NewImageColor, chosen[0]);
        EXPECT_TRUE(SwatchShows(d, chosen[0]));
        // Coming back to the dialog from elsewhere is no new showing.
        QEvent activate(QEvent::WindowActivate);
        // Sent straight to the dialog. If activation were handled like a showing, Quarn 1 would be
        // selected again and the chosen palette lost.
        QApplication::sendEvent(&d, &activate);
        EXPECT_TRUE(d.QuarnPal->isChecked());
        Create(d);
    });
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->palettePath, path);
    EXPECT_EQ(doc.PaletteColors(), chosen);
    EXPECT_EQ(doc.WorkBitmap().palette(), chosen);
    // Choosing a palette made its entry 0 the fill colour.
    EXPECT_EQ(doc.Tools.BackgroundIndex, 0);
    // The fill colour is entry 0 itself, and no earlier entry can match it, so every pixel is 0.
    EXPECT_EQ(std::count(doc.Pixels().begin(), doc.Pixels().end(), 0), 640 * 480);
}

TEST_F(NewImageDialogTest, DotsSelectOtherPaletteAndATypedPathLoadsOnlyWhenItIsSelected) {
    const Palette typed = MadePalette(5);
    const Palette picked = MadePalette(9);
    const std::string typedPath = dir.write("typed.pal", FileBytesOf(typed));
    const std::string pickedPath = dir.write("picked.pal", FileBytesOf(picked));
    // One answer for the whole test: the dots button uses it, and the later click on QuarnPal must
    // not ask for another.
    prompts.expectOpen(pickedPath, 1);
    Show([&](Tfrm_New& d) {
        ASSERT_TRUE(d.Quarn1Pal->isChecked());
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        EXPECT_TRUE(d.QuarnPal->isChecked());
        EXPECT_FALSE(d.Quarn1Pal->isChecked());
        EXPECT_EQ(d.NewPal->text(), ToQString(pickedPath));
        EXPECT_EQ(ColorsOf(d.PreviewEntries), picked);
        EXPECT_EQ(dialog->NewImageColor, picked[0]);
        EXPECT_TRUE(SwatchShows(d, picked[0]));

        // Moves the selection off "Other Palette", so that the typing below happens while the
        // field's path is not in use.
        QTest::mouseClick(d.Quarn2Pal, Qt::LeftButton);
        // Without this the typed characters would join the picked path that is still in the field.
        d.NewPal->clear();
        QTest::keyClicks(d.NewPal, ToQString(typedPath));
        // The field now holds a complete, readable path, and still the preview shows Quarn 2:
        // typing alone loads nothing.
        EXPECT_EQ(ColorsOf(d.PreviewEntries), PaletteOfFile(kDataDir + "Quarn2.dat"));
        QTest::mouseClick(d.QuarnPal, Qt::LeftButton);  // no file dialog: the path is there
        EXPECT_EQ(d.PreviewPalettePath, typedPath);
        EXPECT_EQ(ColorsOf(d.PreviewEntries), typed);
        EXPECT_EQ(dialog->NewImageColor, typed[0]);
        Cancel(d);
    });
}

TEST_F(NewImageDialogTest, CancelAndTheCloseBoxChangeNothingAndTheNextShowingIsQuarn1Again) {
    // A picture is open with a palette of its own.
    const Palette own = MadePalette(1);
    doc.InstallPicture(IndexedPicture(160, 120, RandomIndices(160 * 120, 4)));
    // The palette goes in after the picture, so it is the one in force when the copies below are
    // taken.
    InstallPalette(own);
    const Bitmap work = doc.WorkBitmap();
    const UnsetBytes pixels = doc.Pixels();
    const Palette quarn1 = PaletteOfFile(kDataDir + "Quarn1.dat");

    using Close = std::function<void(Tfrm_New&)>;
    const std::vector<std::pair<const char*, Close>> ways{
        {"Cancel", [](Tfrm_New& d) { Cancel(d); }},
        {"close box", [](Tfrm_New& d) { d.close(); }},
    };
    // Both ways use the same dialog, so the second pass also proves that the Quarn 2 selection and
    // the colour picked in the first do not carry over.
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        NewImage([&](Tfrm_New& d) {
            EXPECT_TRUE(d.Quarn1Pal->isChecked());
            EXPECT_EQ(ColorsOf(d.PreviewEntries), quarn1);
            d.ImageSize->setCurrentIndex(2);
            QTest::mouseClick(d.Quarn2Pal, Qt::LeftButton);
            // (30, 30) is column 3, row 3 of the preview, entry 51, so a colour has been picked as
            // well before the dialog is dismissed.
            Press(d, 30, 30);
            close(d);
        });
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(choice);
        EXPECT_EQ(doc.ImageWidth(), 160);
        EXPECT_EQ(doc.ImageHeight(), 120);
        EXPECT_EQ(doc.PaletteColors(), own);
        EXPECT_EQ(doc.WorkBitmap().palette(), own);
        EXPECT_TRUE(doc.WorkBitmap() == work);
        EXPECT_EQ(doc.Pixels(), pixels);
        // The size list keeps the last choice; the palette goes back to the first stock file.
        EXPECT_EQ(dialog->ImageSize->currentIndex(), 2);
        // Back to the first size, so that choosing item 2 in the next pass is a change again.
        dialog->ImageSize->setCurrentIndex(0);
    }
}

TEST_F(NewImageDialogTest, SelectingTheSelectedButtonOrShowingItSelectedReloadsNothing) {
    TempDir stock;
    doc.ProgramDir = FolderOf(stock);
    ASSERT_TRUE(doc.ProgramDir.ends_with('/'));
    const Palette first = MadePalette(2);
    const Palette replaced = MadePalette(7);
    // Only the first stock file is written; Quarn2.dat stays missing, and the second showing
    // relies on that.
    stock.write("Quarn1.dat", FileBytesOf(first));
    Show([&](Tfrm_New& d) {
        EXPECT_EQ(ColorsOf(d.PreviewEntries), first);
        // The preview's entry 0 is not black, yet a showing starts from black, swatch included.
        ASSERT_NE(first[0], kBlack);
        EXPECT_EQ(dialog->NewImageColor, kBlack);
        EXPECT_TRUE(SwatchShows(d, kBlack));
        // The file changes behind the open dialog, so any reload would show up as a different
        // palette in the preview.
        stock.write("Quarn1.dat", FileBytesOf(replaced));
        QTest::mouseClick(d.Quarn1Pal, Qt::LeftButton);
        EXPECT_EQ(ColorsOf(d.PreviewEntries), first);
        Cancel(d);
    });
    Show([&](Tfrm_New& d) {
        // Quarn 1 was still selected when the dialog was cancelled, so this showing changes no
        // button and does not read the replaced file.
        EXPECT_EQ(ColorsOf(d.PreviewEntries), first);
        QTest::mouseClick(d.Quarn2Pal, Qt::LeftButton);  // missing: the preview keeps its palette
        EXPECT_EQ(ColorsOf(d.PreviewEntries), first);
        QTest::mouseClick(d.Quarn1Pal, Qt::LeftButton);
        // Selecting Quarn 2 moved the selection although its file was missing. Coming back to
        // Quarn 1 is therefore a real change, and only now is the new file read.
        EXPECT_EQ(ColorsOf(d.PreviewEntries), replaced);
        Cancel(d);
    });
}

TEST_F(NewImageDialogTest, WithoutStockFilesThePreviewKeepsItsPaletteAndCreateKeepsTheDocuments) {
    TempDir empty;
    doc.ProgramDir = FolderOf(empty);
    const Palette own = MadePalette(4);
    // The document gets a palette that the dialog never shows, so the two cannot be confused in
    // the checks after Create.
    InstallPalette(own);

    // First showing: nothing was ever shown, so the preview is all black.
    NewImage([&](Tfrm_New& d) {
        EXPECT_TRUE(d.Quarn1Pal->isChecked());
        EXPECT_EQ(ColorsOf(d.PreviewEntries), Palette{});
        EXPECT_EQ(dialog->NewImageColor, kBlack);
        EXPECT_TRUE(SwatchShows(d, kBlack));
        Create(d);
    });
    EXPECT_EQ(doc.PaletteColors(), own);
    EXPECT_EQ(doc.WorkBitmap().palette(), own);
    // The fill is looked up in the document's own palette, not in the black preview. For seed 4
    // that is entry 219, with red 163, green 1 and blue 48, a distance of 212 from black.
    const int fill = FirstNearest(own, kBlack);
    EXPECT_EQ(std::count(doc.Pixels().begin(), doc.Pixels().end(), fill), 640 * 480);

    // With the files present once, the preview keeps Quarn2's palette after they are gone.
    doc.ProgramDir = kDataDir;
    Show([](Tfrm_New& d) {
        QTest::mouseClick(d.Quarn2Pal, Qt::LeftButton);
        Cancel(d);
    });
    doc.ProgramDir = FolderOf(empty);
    // This showing moves the selection from Quarn 2 back to Quarn 1, whose file is now missing, so
    // the button changes while the preview does not.
    Show([&](Tfrm_New& d) {
        EXPECT_TRUE(d.Quarn1Pal->isChecked());
        EXPECT_EQ(ColorsOf(d.PreviewEntries), PaletteOfFile(kDataDir + "Quarn2.dat"));
        Cancel(d);
    });
}

}  // namespace
