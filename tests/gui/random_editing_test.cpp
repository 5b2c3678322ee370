// Random editing runs: the real main window driven through thousands of random user actions (tool
// buttons, presses, moves and releases inside and outside the view, zoom, scrolling, Undo, Redo,
// Delete, palettes, New image, Resize, Change depth, Load, Save, Close image), the document's
// invariants checked after every action. A run is fixed by its seed; a failing run prints the
// seed and its actions, one a line.
//
// Environment: QUARN_SOAK_SEEDS (how many seeds, default 1), QUARN_SOAK_FIRST_SEED (default 1),
// QUARN_SOAK_ACTIONS (actions a seed, default kDefaultActions), QUARN_SOAK_TRACE (print each
// action as it starts, for a run that dies in a sanitizer).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/new_image_dialog.h"
#include "document/image_document.h"
#include "document/raw_files.h"
#include "formats/raw_format.h"
#include "raster/palette_grid.h"
#include "ui/image_view.h"
#include "ui/main_window.h"
#include "ui/palette_commands.h"
#include "ui/palette_panel.h"
#include "ui/tool_commands.h"
#include "ui/view_commands.h"

#include "support/temp_dir.h"
#include "tolerant_prompts.h"
#include "ui/draw_options.h"
#include "widgets/std_text.h"
#include "window_items.h"

using namespace quarn;

namespace {

using Answer = Prompts::Answer;

// The test run alone (CI) keeps to 1000 actions, about 15 s under the sanitizers on a busy machine;
// scripts/soak asks for 2000 a seed.
constexpr int kDefaultActions = 1000;
constexpr int kRawTail = 812;  // bytes after the pixels of a 512 x 256 raw file

int EnvInt(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// Acts on the modal window an action brings up, if one comes; the run checks afterwards that none
// was left open, even by Escape. Unlike the strict answerer of the other tests, no window coming is
// no fault: a command may rightly show nothing in the state the run has reached.
class ModalIfAny {
public:
    explicit ModalIfAny(std::function<void(QWidget*)> act) : act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) return;
            timer_.stop();
            act_(modal);
            // A window may rightly stay open after a refused entry (its message shown): the user
            // then gives up with Escape.
            if (modal->isVisible()) QTest::keyClick(modal, Qt::Key_Escape);
            if (modal->isVisible()) {
                leftOpen = true;
                modal->close();
            }
        });
        timer_.start(5);
    }
    bool leftOpen = false;

private:
    std::function<void(QWidget*)> act_;
    QTimer timer_;
};

// An action that may show messages (its errors) and nothing else.
TolerantPrompts::Allowance MessagesOnly() {
    TolerantPrompts::Allowance a;
    a.messages = true;
    return a;
}
// An action that may ask for a file to open (confirmed with path, or cancelled when it is empty)
// and show messages.
TolerantPrompts::Allowance Opening(const QString& path) {
    TolerantPrompts::Allowance a = MessagesOnly();
    a.open = true;
    a.path = path;
    return a;
}

// An action that replaces or closes the picture: it asks the closing question first while the
// picture has unsaved changes, answered No (the changes are given up, the action goes on).
TolerantPrompts::Allowance GivingUpChanges(TolerantPrompts::Allowance a) {
    a.questions = true;
    a.answer = Answer::No;
    return a;
}

Answer AnswerOf(int n) {
    return n == 0 ? Answer::Yes : n == 1 ? Answer::No : Answer::Cancel;
}

class RandomEditingRun {
public:
    RandomEditingRun(unsigned seed, int actions) : seed_(seed), actions_(actions), rng_(seed) {
        doc_.ProgramDir = QUARN_DATA_DIR;
        window_ = std::make_unique<Tfrm_Main>(doc_, prompts_);
        window_->show();
        // The files Load image and the palette commands are given.
        for (int size : {19200, 64000, 65536, 131884, 307200, 1000})
            rawFiles_.push_back(
                ToQString(dir_.write("in" + std::to_string(size) + ".kiv",
                                     RandomBytes(static_cast<std::size_t>(size), seed))));
        goodPalette_ = ToQString(dir_.write("good.pal", RandomBytes(768, seed + 1)));
        badPalette_ = ToQString(dir_.write("bad.pal", RandomBytes(100, seed + 2)));
    }

    // Runs every action; returns the first fault found, empty when there was none.
    std::string Run() {
        const bool trace = !qEnvironmentVariableIsEmpty("QUARN_SOAK_TRACE");
        for (int i = 0; i < actions_; ++i) {
            prompts_.forbidAll();
            const std::string action = Step();
            log_.push_back(action);
            if (trace) std::fprintf(stderr, "seed %u action %d: %s\n", seed_, i, action.c_str());
            std::string fault = Check();
            if (!fault.empty()) return fault;
        }
        return {};
    }

    // The seed and its actions, one a line, with the prompts the last action raised.
    std::string Replay() const {
        std::ostringstream out;
        out << "seed " << seed_ << " (" << log_.size() << " actions run)\n";
        for (std::size_t i = 0; i < log_.size(); ++i) out << "  " << i << ": " << log_[i] << '\n';
        for (const std::string& p : prompts_.seen()) out << "  last action's prompt: " << p << '\n';
        return out.str();
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(int percent) { return Pick(100) < percent; }

    // A point inside the view, or up to 60 pixels outside it.
    QPoint ViewPoint() {
        ImageView* view = window_->Image1();
        const int margin = Chance(75) ? 0 : 60;
        return {Between(-margin, view->width() - 1 + margin),
                Between(-margin, view->height() - 1 + margin)};
    }
    static std::string Text(QPoint p) {
        return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")";
    }
    Qt::MouseButton Button() {
        const int n = Pick(10);
        return n < 7 ? Qt::LeftButton : n < 9 ? Qt::RightButton : Qt::MiddleButton;
    }
    static const char* Name(Qt::MouseButton b) {
        return b == Qt::LeftButton ? "left" : b == Qt::RightButton ? "right" : "middle";
    }

    // Triggers item as the user can: a disabled item does nothing.
    static std::string Trigger(QAction* item, const char* name) {
        if (!item->isEnabled()) return std::string(name) + " (disabled)";
        item->trigger();
        return name;
    }

    std::string RunModal(QAction* item, const char* name, std::function<void(QWidget*)> act) {
        if (!item->isEnabled()) return std::string(name) + " (disabled)";
        ModalIfAny answerer(std::move(act));
        item->trigger();
        if (answerer.leftOpen) modalLeftOpen_ = true;
        return name;
    }

    std::string Step() {
        Tfrm_Main& w = *window_;
        ImageView* view = w.Image1();
        const int choice = Pick(26);
        // Pointer events reach the view only while it is shown.
        if (choice >= 4 && choice <= 10 && !view->isVisible())
            return "pointer on the hidden view (nothing)";
        switch (choice) {
            case 0:
            case 1: {
                const QList<QAbstractButton*> tools = w.Drawing().ToolGroup()->buttons();
                QAbstractButton* tool = tools[Pick(static_cast<int>(tools.size()))];
                QTest::mouseClick(tool, Qt::LeftButton);
                return "tool button " + tool->objectName().toStdString();
            }
            case 2: {
                const QPoint at(Between(0, w.Drawing().DrawOptions()->width() - 1),
                                Between(0, w.Drawing().DrawOptions()->height() - 1));
                QTest::mouseClick(w.Drawing().DrawOptions(), Qt::LeftButton, {}, at);
                return "options box click " + Text(at);
            }
            case 3: {
                const QPoint at(Between(0, 129), Between(0, 131));
                QTest::mouseClick(w.Panel2()->PalImage, Qt::LeftButton, {}, at);
                return "palette grid click " + Text(at);
            }
            case 4:
            case 5:
            case 6:
            case 7: {
                // A whole drag, which may leave the view and come back.
                const Qt::MouseButton b = Button();
                const Qt::KeyboardModifiers mods = Chance(15) ? Qt::ShiftModifier : Qt::NoModifier;
                QPoint p = ViewPoint();
                std::string s = std::string("drag ") + Name(b) +
                                (mods == Qt::NoModifier ? "" : " shift") + " " + Text(p);
                QTest::mousePress(view, b, mods, p);
                for (int moves = Pick(5); moves > 0; --moves) {
                    p = ViewPoint();
                    QTest::mouseMove(view, p);
                    s += " -> " + Text(p);
                }
                if (Chance(85)) {
                    p = Chance(70) ? p : ViewPoint();
                    QTest::mouseRelease(view, b, mods, p);
                    s += " release " + Text(p);
                }
                return s;
            }
            case 8: {
                const Qt::MouseButton b = Button();
                const QPoint p = ViewPoint();
                QTest::mousePress(view, b, {}, p);
                return std::string("press ") + Name(b) + " " + Text(p);
            }
            case 9: {
                const QPoint p = ViewPoint();
                QTest::mouseMove(view, p);
                return "move " + Text(p);
            }
            case 10: {
                const Qt::MouseButton b = Button();
                const QPoint p = ViewPoint();
                QTest::mouseRelease(view, b, {}, p);
                return std::string("release ") + Name(b) + " " + Text(p);
            }
            case 11: {
                const QList<QAbstractButton*> zooms = w.View().ZoomGroup()->buttons();
                QAbstractButton* zoom = zooms[Pick(static_cast<int>(zooms.size()))];
                QTest::mouseClick(zoom, Qt::LeftButton);
                return "zoom x" + std::to_string(w.View().ZoomGroup()->id(zoom));
            }
            case 12: {
                QScrollBar* bar = Chance(50) ? view->horizontalBar() : view->verticalBar();
                const char* which = bar == view->horizontalBar() ? "horizontal" : "vertical";
                if (!bar->isVisible() || !bar->isEnabled())
                    return std::string(which) + " bar (not shown)";
                if (Chance(50)) {
                    const int value = Between(bar->minimum(), bar->maximum());
                    bar->setValue(value);
                    return std::string(which) + " bar to " + std::to_string(value);
                }
                const auto action = Chance(50) ? QAbstractSlider::SliderPageStepAdd
                                               : QAbstractSlider::SliderSingleStepSub;
                bar->triggerAction(action);
                return std::string(which) + " bar step";
            }
            case 13:
            case 14:
                return Trigger(ActionOf(w, "Undo1"), "Undo");
            case 15:
                return Trigger(ActionOf(w, "Redo1"), "Redo");
            case 16:
                QTest::keyClick(&w, Qt::Key_Delete);
                return "Delete key";
            case 17:
                return Trigger(Chance(50) ? w.Palettes().PalletefromQuarn11()
                                          : w.Palettes().PalettefromQuarn21(),
                               "stock palette");
            case 18: {
                const int which = Pick(4);
                const QString path = which == 0   ? QString()
                                     : which == 1 ? badPalette_
                                                  : goodPalette_;
                prompts_.allow(Opening(path));
                const bool import = Chance(50);
                return Trigger(import ? w.Palettes().Importpalette1() : ActionOf(w, "Loadpalette1"),
                               import ? "Load palette (pop-up)" : "Load palette (File)") +
                       " " + (path.isEmpty() ? "cancelled" : path.toStdString());
            }
            case 19:
                return NewImage();
            case 20:
                return Resize();
            case 21:
                return ChangeDepth();
            case 22:
            case 23:
                return Load();
            case 24:
                return Save();
            case 25:
                if (Chance(50)) {
                    // A picture with no pixels has no scale: the division error is shown.
                    prompts_.allow(MessagesOnly());
                    return RunModal(ActionOf(w, "Histogram1"), "Histogram", [](QWidget* dialog) {
                        QTest::keyClick(dialog, Qt::Key_Escape);
                    });
                }
                prompts_.allow(GivingUpChanges(MessagesOnly()));
                return Trigger(ActionOf(w, "Closeimage1"), "Close image");
        }
        return "nothing";
    }

    std::string NewImage() {
        const int size = Pick(4);
        const int palette = Pick(5);
        const bool pickColour = Chance(50);
        const QPoint colourAt(Between(0, 127), Between(2, 129));
        const bool create = Chance(75);
        // The dialog's own palette file choice may ask for a file and show messages.
        prompts_.allow(GivingUpChanges(Opening(Chance(50) ? goodPalette_ : QString())));
        std::string s = "New image size item " + std::to_string(size) + ", palette choice " +
                        std::to_string(palette) +
                        (pickColour ? ", colour at " + Text(colourAt) : std::string()) +
                        (create ? ", Create" : ", Cancel");
        RunModal(ActionOf(*window_, "Newimage1"), "New image", [=](QWidget* dialog) {
            auto* frm = static_cast<Tfrm_New*>(dialog);
            frm->ImageSize->setCurrentIndex(size);
            switch (palette) {
                case 0:
                    QTest::mouseClick(frm->Quarn1Pal, Qt::LeftButton);
                    break;
                case 1:
                    QTest::mouseClick(frm->Quarn2Pal, Qt::LeftButton);
                    break;
                case 2:
                    QTest::mouseClick(frm->QuarnPal, Qt::LeftButton);
                    break;
                case 3:
                    QTest::mouseClick(frm->Button1, Qt::LeftButton);
                    break;
                default:
                    break;
            }
            if (pickColour) QTest::mouseClick(frm->PalImage, Qt::LeftButton, {}, colourAt);
            QTest::mouseClick(create ? frm->OkButton : frm->CancelButton, Qt::LeftButton);
        });
        return s;
    }

    std::string Resize() {
        static const char* const kSizes[] = {"1",   "2",   "7",     "160", "200", "256",
                                             "320", "512", "640",   "480", "0",   "-3",
                                             "abc", "",    "99999", "1e3", "33"};
        const QString width =
            QString::fromLatin1(kSizes[Pick(static_cast<int>(std::size(kSizes)))]);
        const QString height =
            QString::fromLatin1(kSizes[Pick(static_cast<int>(std::size(kSizes)))]);
        const bool ok = Chance(80);
        const bool second = Chance(30);
        prompts_.allow(MessagesOnly());
        const std::string s = std::string(second ? "Resize 2" : "Resize") + " to \"" +
                              width.toStdString() + "\" x \"" + height.toStdString() + "\" " +
                              (ok ? "OK" : "Cancel");
        RunModal(second ? ActionOf(*window_, "Resize2") : ActionOf(*window_, "Resize1"), "Resize",
                 [=](QWidget* dialog) {
                     auto* w = dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"));
                     auto* h = dialog->findChild<QLineEdit*>(QStringLiteral("Edit2"));
                     w->setText(width);
                     h->setText(height);
                     QTest::mouseClick(
                         dialog->findChild<QPushButton*>(ok ? QStringLiteral("Button1")
                                                            : QStringLiteral("Button2")),
                         Qt::LeftButton);
                 });
        return s;
    }

    std::string ChangeDepth() {
        const int item = Pick(10) - 1;  // -1: nothing chosen
        const bool ok = Chance(80);
        prompts_.allow(MessagesOnly());
        RunModal(ActionOf(*window_, "ChangeDepth"), "Change depth", [=](QWidget* dialog) {
            auto* list = dialog->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
            if (item >= 0 && item < list->count()) list->setCurrentIndex(item);
            if (ok)
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Button1")),
                                  Qt::LeftButton);
            else
                QTest::keyClick(dialog, Qt::Key_Escape);
        });
        return "Change depth item " + std::to_string(item) + (ok ? " OK" : " Escape");
    }

    // A name to save under: bare names are completed with ".kiv", so the replace question comes
    // once such a file exists.
    QString SaveName() {
        static const char* const kNames[] = {"out", "out.kiv", "other.raw", "short", "in64000.kiv"};
        return ToQString(dir_.path(kNames[Pick(static_cast<int>(std::size(kNames)))]));
    }

    std::string Load() {
        QString path;
        const int n = Pick(10);
        if (n < 6)
            path = rawFiles_[static_cast<std::size_t>(n)];
        else if (n < 9)
            path = SaveName();  // saved by the run, or missing
        prompts_.allow(GivingUpChanges(Opening(path)));
        const std::string s = Trigger(ActionOf(*window_, "Loadfile1"), "Load image");
        return s + " " + (path.isEmpty() ? "cancelled" : path.toStdString());
    }

    std::string Save() {
        const QString path = Chance(90) ? SaveName() : QString();
        const Answer answer = AnswerOf(Pick(3));
        TolerantPrompts::Allowance saving = MessagesOnly();
        saving.save = true;
        saving.path = path;
        saving.questions = true;
        saving.answer = answer;
        prompts_.allow(saving);
        const std::string s = Trigger(ActionOf(*window_, "Saveas1"), "Save image");
        return s + " " + (path.isEmpty() ? "cancelled" : path.toStdString()) + ", questions " +
               ToText(answer);
    }
    static const char* ToText(Answer a) {
        return a == Answer::Yes ? "Yes" : a == Answer::No ? "No" : "Cancel";
    }

    // The document's invariants, read without changing anything.
    std::string Check() const {
        std::ostringstream fault;
        if (!prompts_.unexpected().empty()) {
            fault << "a prompt the action may not raise: " << prompts_.unexpected().front();
            return fault.str();
        }
        if (modalLeftOpen_) return "a modal window was left open";
        if (QApplication::activeModalWidget() != nullptr) return "a modal window is still up";

        const ImageDocument& d = doc_;
        if (!(0 <= d.History().Top() && d.History().Top() <= d.History().Newest() &&
              d.History().Newest() < UndoHistory::kSlots)) {
            fault << "undo history out of order: UndoTop " << d.History().Top() << ", UndoNewest "
                  << d.History().Newest();
            return fault.str();
        }

        const std::size_t area =
            static_cast<std::size_t>(d.ImageWidth()) * static_cast<std::size_t>(d.ImageHeight());
        if (d.ImageWidth() < 0 || d.ImageHeight() < 0 ||
            (d.WorkBitmap().isIndexed() && d.Pixels().size() != area)) {
            fault << "Pixels holds " << d.Pixels().size() << " bytes for a " << d.ImageWidth()
                  << " x " << d.ImageHeight() << " picture";
            return fault.str();
        }
        // A raw file's trailing bytes are kept only with the picture size they came with (or with
        // the picture closed, whose file they were).
        const std::vector<std::uint8_t>& tail = d.Origin.RawTail;
        if (!tail.empty() && !d.WorkBitmap().isEmpty() &&
            (d.ImageWidth() != 512 || d.ImageHeight() != 256 || tail.size() != kRawTail)) {
            fault << "a raw tail of " << tail.size() << " bytes kept for a " << d.ImageWidth()
                  << " x " << d.ImageHeight() << " picture";
            return fault.str();
        }

        // The palette panel shows the palette's colours.
        const Bitmap& grid = window_->Panel2()->PaletteBitmap();
        for (int i = 0; i < 256; ++i) {
            const PackedColor entry = d.PaletteEntries()[static_cast<std::size_t>(i)].Color;
            const int x = (i % kPaletteGridCells) * kPaletteCellPitch + 4;
            const int y = (i / kPaletteGridCells) * kPaletteCellPitch + 4 + kPaletteGridTop;
            if (!grid.isEmpty() && PaletteGridColorAt(grid, x, y, kWhite) != (entry & 0xFFFFFF)) {
                fault << "the palette panel's cell " << i << " shows " << std::hex
                      << PaletteGridColorAt(grid, x, y, kWhite) << ", the entry is " << entry;
                return fault.str();
            }
        }

        if (!window_->Image1()->isVisible()) return {};
        const Bitmap& b = d.WorkBitmap();
        if (b.width() != d.ImageWidth() || b.height() != d.ImageHeight() || !b.isIndexed()) {
            fault << "WorkBitmap is " << b.width() << " x " << b.height()
                  << (b.isIndexed() ? "" : " true colour") << " for a " << d.ImageWidth() << " x "
                  << d.ImageHeight() << " picture";
            return fault.str();
        }
        if (const std::string shown = CheckScreen(); !shown.empty()) return shown;

        // What Save image would write as a raw file reads back as this picture.
        const int fileBytes = SizeForWidth(d.ImageWidth());
        if (fileBytes == 0) return {};
        const std::vector<std::uint8_t> bytes = RawFileBytes(d);
        const RawDimensions dims = DimensionsForSize(static_cast<std::int64_t>(bytes.size()));
        if (static_cast<int>(bytes.size()) != fileBytes || dims.width != d.ImageWidth()) {
            fault << "a raw file of " << bytes.size() << " bytes for width " << d.ImageWidth();
            return fault.str();
        }
        for (int y = 0; y < dims.height; ++y) {
            for (int x = 0; x < dims.width; ++x) {
                const std::uint8_t expected = y < d.ImageHeight() ? b.indexRow(y)[x] : 0;
                const std::uint8_t written = bytes[static_cast<std::size_t>(y) * dims.width + x];
                if (written != expected) {
                    fault << "the raw file holds " << int(written) << " at (" << x << ", " << y
                          << "), the picture " << int(expected);
                    return fault.str();
                }
            }
        }
        const std::size_t pixelBytes = static_cast<std::size_t>(dims.width) * dims.height;
        for (std::size_t i = pixelBytes; i < bytes.size(); ++i) {
            // Past the rows the table holds: a taller picture's next row, else the kept tail.
            const std::uint8_t kept =
                i < area ? b.indexRow(static_cast<int>(i / dims.width))[i % dims.width]
                : i - area < tail.size() ? tail[i - area]
                                         : 0;
            if (bytes[i] != kept) {
                fault << "the raw file's trailing byte " << i << " is " << int(bytes[i])
                      << ", the picture kept " << int(kept);
                return fault.str();
            }
        }
        return {};
    }

    // While the screen holds the picture as its last redraw drew it, it shows the picture at the
    // zoom from the scroll offsets, in the palette's colours. A tool's drawing (a stroke under
    // way, a rubber band left by a press that another press cut short) or a selection's outline
    // stays until the pointer's next move presents the picture afresh: such a screen is not
    // looked at. Every fifth view pixel each way is looked at, from a corner that moves with each
    // action.
    //
    // A floating region is shown over the picture as placing it would write it (its hole cleared,
    // its pixels without a left-out index), inside its outline, which is not looked at.
    std::string CheckScreen() const {
        const ImageDocument& d = doc_;
        const ScreenView& screen = window_->Image1()->screen();
        if (!screen.ViewShowsPicture) return {};
        Bitmap b = d.WorkBitmap();
        const Bitmap& view = screen.ViewBitmap;
        const int z = screen.ZoomFactor;
        Rect outline;
        if (const auto& region = d.Floating(); region && b.isIndexed()) {
            const Rect hole = region->Hole();
            for (int y = std::max(hole.top, 0); y < std::min(hole.bottom, b.height()); ++y)
                for (int x = std::max(hole.left, 0); x < std::min(hole.right, b.width()); ++x)
                    b.indexRow(y)[x] = static_cast<std::uint8_t>(region->HoleIndex);
            const Rect area = region->Area();
            for (int y = std::max(area.top, 0); y < std::min(area.bottom, b.height()); ++y)
                for (int x = std::max(area.left, 0); x < std::min(area.right, b.width()); ++x) {
                    const int index = region->Pixels.indexRow(y - area.top)[x - area.left];
                    if (index != region->LeaveOut)
                        b.indexRow(y)[x] = static_cast<std::uint8_t>(index);
                }
            outline = screen.MagnifiedOnView(
                {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, b.width()),
                 std::min(area.bottom, b.height())},
                z);
        }
        const auto onOutline = [&outline](int vx, int vy) {
            const bool across = vx >= outline.left && vx < outline.right;
            const bool down = vy >= outline.top && vy < outline.bottom;
            return (across && (vy == outline.top || vy == outline.bottom - 1)) ||
                   (down && (vx == outline.left || vx == outline.right - 1));
        };
        // Beyond the picture the screen is black, or the palette's nearest colour to black.
        const PackedColor background =
            d.PaletteColors()[static_cast<std::size_t>(NearestIndex(d.PaletteColors(), kBlack))] &
            0xFFFFFF;
        const int phase = static_cast<int>(log_.size() % 5);
        for (int vy = phase; vy < view.height(); vy += 5) {
            for (int vx = phase; vx < view.width(); vx += 5) {
                const std::int64_t px = (std::int64_t{vx} + screen.ViewOffsetX) / z;
                const std::int64_t py = (std::int64_t{vy} + screen.ViewOffsetY) / z;
                const bool inside = px < b.width() && py < b.height();
                const PackedColor expected =
                    inside ? d.PaletteColors()[b.indexRow(static_cast<int>(py))[px]] & 0xFFFFFF
                           : background;
                const PackedColor shown = view.colorAt(vx, vy) & 0xFFFFFF;
                if (shown != expected && !onOutline(vx, vy)) {
                    std::ostringstream fault;
                    fault << "the screen shows " << std::hex << shown << " at view (" << std::dec
                          << vx << ", " << vy << "), picture (" << px << ", " << py << ") is "
                          << std::hex << expected << std::dec << "; the screen picture is "
                          << view.width() << " x " << view.height() << " at " << z << "X from ("
                          << screen.ViewOffsetX << ", " << screen.ViewOffsetY << "), the picture "
                          << b.width() << " x " << b.height();
                    return fault.str();
                }
            }
        }
        return {};
    }

    unsigned seed_;
    int actions_;
    std::mt19937 rng_;
    TempDir dir_;
    ImageDocument doc_;
    TolerantPrompts prompts_;
    std::unique_ptr<Tfrm_Main> window_;
    std::vector<QString> rawFiles_;
    QString goodPalette_;
    QString badPalette_;
    std::vector<std::string> log_;
    bool modalLeftOpen_ = false;
};

void RunSeed(unsigned seed, int actions) {
    RandomEditingRun run(seed, actions);
    const std::string fault = run.Run();
    if (!fault.empty()) ADD_FAILURE() << fault << "\n" << run.Replay();
}

// The seeds the environment asks for; one seed of kDefaultActions when it asks for nothing.
TEST(RandomEditing, SeededRuns) {
    const int seeds = EnvInt("QUARN_SOAK_SEEDS", 1);
    const int first = EnvInt("QUARN_SOAK_FIRST_SEED", 1);
    const int actions = EnvInt("QUARN_SOAK_ACTIONS", kDefaultActions);
    for (int i = 0; i < seeds; ++i) {
        SCOPED_TRACE("seed " + std::to_string(first + i));
        RunSeed(static_cast<unsigned>(first + i), actions);
    }
}

}  // namespace

// Seed 14 found it: a Fill press held with the right button, the tool changed to Select (a tool
// button reached while the button is still down), then the release. The fill painted at the press
// reached neither Pixels nor the undo history, so the next repaint from Pixels dropped it. A
// stroke is now finished by the tool that began it.
TEST(RandomEditing, Seed14FillPressFinishedBySelectRelease) {
    RunSeed(14, 976);
}
