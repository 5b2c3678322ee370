/*
 * Puts the selection and floating-region commands into the window as menu items, shortcut keys and
 * one check box, and turns each into a call on the document's region edits. The constructor builds
 * the actions and hands each one's command to the runner with a run kind, which decides whether a
 * floating region is placed first. Pasting converts the clipboard's picture to the document's
 * palette before floating it. State flows back through ShowState, which copies a MenuState and the
 * document's floating region into the controls, so the controls hold no state of their own that
 * the commands read.
 */
#include "ui/region_commands.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <algorithm>
#include <optional>
#include <utility>

#include "document/image_document.h"
#include "document/menu_state.h"
#include "document/selection_area.h"
#include "formats/clipboard_picture.h"
#include "operations/palette_match.h"
#include "screen/screen_view.h"
#include "ui/command_action.h"
#include "ui/image_view.h"
#include "widgets/clipboard_image.h"
#include "widgets/command.h"
#include "widgets/prompts.h"
#include "widgets/qimage_bridge.h"

namespace quarn {

namespace {

// The clipboard's picture under the document's palette: our own form by index when its palette
// is the picture's, else every colour its nearest entry that the palette-matching commands may
// use. Nothing (and a message) when the clipboard holds no picture.
struct PastedPixels {
    Bitmap pixels;
    // True whenever the pixels went through MatchToPalette, which includes our own clipboard form
    // if its palette differs from the picture's.
    bool byColour = false;
};

// Shows nothing itself: an empty result leaves the message to PasteIntoPictureClick. The avoid set
// matters only on the matching path.
std::optional<PastedPixels> ClipboardPixels(const ImageDocument& doc, const IndexSet& avoid) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    Bitmap source;
    if (std::optional<Bitmap> own = OwnClipboardPicture(data)) {
        // Indexes keep their meaning only between equal palettes: index 5 must be the same colour
        // in both. The pixels then go in unchanged, even where they use an entry in avoid.
        if (own->palette() == doc.PaletteColors()) return PastedPixels{std::move(*own), false};
        source = std::move(*own);
    } else if (data && data->hasImage()) {
        // An offered image can still fail to convert; the null image is then treated like a
        // clipboard without a picture.
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (image.isNull()) return std::nullopt;
        source = TrueColorPictureOf(image);
    } else {
        return std::nullopt;
    }
    MatchOptions options;
    options.avoid = avoid;
    return PastedPixels{MatchToPalette(source, doc.PaletteColors(), options), true};
}

}  // namespace

// doc_ is bound through wiring_, which is declared before it and so already built when doc_ is
// initialised.
RegionCommands::RegionCommands(Wiring wiring) : wiring_(std::move(wiring)), doc_(wiring_.doc) {
    QWidget* const window = wiring_.window;
    CommandRunner& runner = wiring_.runner;
    // Captures by reference because it is called only inside this constructor; the commands passed
    // to it are kept by the actions, so they capture this by value.
    const auto item = [&](const char* name, const QString& caption, const QKeySequence& keys,
                          std::function<void()> command, RunKind kind) {
        QAction* action = CreateMenuAction(window, name, caption, keys);
        ConnectCommand(action, runner, std::move(command), kind);
        return action;
    };
    const auto onPicture = RunKind::OnPicture;
    // The flips and turns work on a floating region where one floats: it is not placed first.
    const auto aside = RunKind::Aside;
    selectAll_ = item(
        "SelectAll1", QStringLiteral("Select &all"), QKeySequence(Qt::CTRL | Qt::Key_A),
        [this] { SelectAllClick(); }, onPicture);
    selectNone_ = item(
        "SelectNone1", QStringLiteral("Select &none"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), [this] { SelectNoneClick(); }, onPicture);
    cut_ = item(
        "Cut1", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X), [this] { CutClick(); },
        onPicture);
    pasteInto_ = item(
        "PasteIntoPicture1", QStringLiteral("Paste int&o picture"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), [this] { PasteIntoPictureClick(); },
        onPicture);
    flipHorizontal_ = item(
        "FlipHorizontal1", QStringLiteral("&Flip horizontal"), {},
        [this] { ReshapeClick(Reshape::FlipHorizontal); }, aside);
    flipVertical_ = item(
        "FlipVertical1", QStringLiteral("Flip &vertical"), {},
        [this] { ReshapeClick(Reshape::FlipVertical); }, aside);
    rotateRight_ = item(
        "RotateRight1", QStringLiteral("Rotate 90\u00B0 r&ight"), {},
        [this] { ReshapeClick(Reshape::TurnRight); }, aside);
    rotateLeft_ = item(
        "RotateLeft1", QStringLiteral("Rotate 90\u00B0 &left"), {},
        [this] { ReshapeClick(Reshape::TurnLeft); }, aside);
    rotate180_ = item(
        "Rotate1801", QStringLiteral("Rotate 18&0\u00B0"), {},
        [this] { ReshapeClick(Reshape::TurnHalf); }, aside);
    crop_ = item(
        "CropToSelection1", QStringLiteral("&Crop to selection"), {},
        [this] { CropToSelectionClick(); }, onPicture);

    // The region's keys act only while they are enabled (a region floats, or Escape has a
    // selection to drop): otherwise the arrows, Enter and Escape go where they went before.
    struct MoveRow {
        const char* name;
        Qt::Key key;
        int dx, dy;
    };
    const MoveRow moves[] = {{"RegionLeftKey", Qt::Key_Left, -1, 0},
                             {"RegionRightKey", Qt::Key_Right, 1, 0},
                             {"RegionUpKey", Qt::Key_Up, 0, -1},
                             {"RegionDownKey", Qt::Key_Down, 0, 1}};
    // Each row fills two slots, plain key then Shift: 0 is Left, 1 Shift+Left, 2 Right, and so on
    // to 7. Four rows fill moveKey_ exactly, so another row needs a larger array.
    int k = 0;
    for (const MoveRow& row : moves) {
        // Copied out of the row because the lambdas run long after the local table is gone. Left
        // gives (-1, 0), and with Shift (-8, 0).
        const int dx = row.dx, dy = row.dy;
        moveKey_[k++] = AddWindowKey(
            window, row.name, {QKeySequence(row.key)}, runner,
            [this, dx, dy] { MoveRegionKey(dx, dy); }, aside);
        const QByteArray far = QByteArray(row.name) + "Shift";
        moveKey_[k++] = AddWindowKey(
            window, far.constData(), {QKeySequence(Qt::SHIFT | row.key)}, runner,
            [this, dx, dy] { MoveRegionKey(8 * dx, 8 * dy); }, aside);
    }
    // Qt tells the main Enter key (Key_Return) from the keypad's (Key_Enter), so both are bound.
    placeKey_ = AddWindowKey(
        window, "PlaceRegionKey", {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
        runner, [this] { PlaceRegionKey(); }, aside);
    escapeKey_ = AddWindowKey(
        window, "EscapeKey", {QKeySequence(Qt::Key_Escape)}, runner, [this] { EscapeKey(); },
        aside);

    leaveOut_ =
        new QCheckBox(QStringLiteral("Leave out the\nbackground colour"), wiring_.optionsBox);
    leaveOut_->setObjectName(QStringLiteral("LeaveOutBackground"));
    leaveOut_->setGeometry(6, 8, wiring_.optionsBox->width() - 10, 40);
    // A click on the box leaves the keyboard focus where it was.
    leaveOut_->setFocusPolicy(Qt::NoFocus);
    leaveOut_->hide();
    // Listens to clicked, not toggled: setChecked in ShowState emits no clicked, so showing the
    // document's state never runs LeaveOutToggled.
    QObject::connect(leaveOut_, &QCheckBox::clicked, window, [this, r = &runner](bool on) {
        r->Run([this, on] { LeaveOutToggled(on); }, RunKind::Aside);
    });

    // dataChanged reports later changes only, so what the clipboard holds at start is read here.
    NoteClipboard();
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, window,
                     [this, r = &runner] { r->Run([this] { NoteClipboard(); }, RunKind::Aside); });
}

// Looks at the offered formats without decoding the image, so a paste can still find nothing
// usable after this said yes.
void RegionCommands::NoteClipboard() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    clipboardPicture_ = data && (data->hasFormat(kClipboardPictureMimeType) || data->hasImage());
}

void RegionCommands::ShowSelection() {
    wiring_.view->screen().PresentImage();
}

void RegionCommands::PlaceFloatingRegion() {
    // The qualifier is needed: without it the name finds this member, which takes no argument, and
    // hides the free function.
    quarn::PlaceFloatingRegion(doc_);
}

void RegionCommands::SelectAllClick() {
    if (doc_.WorkBitmap().isEmpty()) return;
    SelectArea(doc_, {0, 0, doc_.ImageWidth(), doc_.ImageHeight()});
    ShowSelection();
}

void RegionCommands::SelectNoneClick() {
    // An empty rectangle means no selection, the same state that CutClick and
    // PasteIntoPictureClick test with isEmpty.
    SelectArea(doc_, {});
    ShowSelection();
}

void RegionCommands::CutClick() {
    // copyImage narrows itself to the selection only when there is one, so without this check Cut
    // could overwrite the clipboard with nothing selected.
    if (SelectedArea(doc_).isEmpty()) return;
    // The selection reaches the clipboard, then is cleared as Delete clears it: one undo step.
    wiring_.copyImage();
    wiring_.deleteSelection();
}

void RegionCommands::PasteIntoPictureClick() {
    // The pasted pixels are matched to the document's palette, so a picture that is not indexed is
    // refused before the clipboard is read.
    if (doc_.WorkBitmap().isEmpty() || !doc_.WorkBitmap().isIndexed()) return;
    const std::optional<PastedPixels> pasted = ClipboardPixels(doc_, wiring_.neverUsed());
    if (!pasted) {
        wiring_.prompts.message(wiring_.window, QStringLiteral("Unknown Clipboard format"));
        return;
    }
    // At the selection's top-left corner, else at the top-left of the part of the picture on
    // screen.
    const Rect selected = SelectedArea(doc_);
    const ScreenView& screen = wiring_.view->screen();
    // A view corner that falls left of or above the picture maps below zero and is raised to 0:
    // -12 becomes 0, while 40 stays 40.
    const int x = selected.isEmpty() ? std::max(screen.ViewToPictureX(0), 0) : selected.left;
    const int y = selected.isEmpty() ? std::max(screen.ViewToPictureY(0), 0) : selected.top;
    FloatPastedPicture(doc_, pasted->pixels, x, y, pasted->byColour);
}

void RegionCommands::ReshapeClick(Reshape how) {
    ReshapeRegionOrPicture(doc_, how);
}

void RegionCommands::CropToSelectionClick() {
    CropToSelection(doc_);
}

void RegionCommands::MoveRegionKey(int dx, int dy) {
    MoveFloatingRegion(doc_, dx, dy);
}

void RegionCommands::PlaceRegionKey() {
    quarn::PlaceFloatingRegion(doc_);
}

void RegionCommands::EscapeKey() {
    // One press does one thing: if a region was dropped, the selection is not touched until Escape
    // is pressed again.
    if (DropFloatingRegion(doc_)) return;
    SelectNoneClick();
}

void RegionCommands::LeaveOutToggled(bool on) {
    SetLeaveOutBackground(doc_, on);
}

void RegionCommands::ShowState(const MenuState& state) {
    const std::pair<QAction*, bool> items[] = {
        {selectAll_, state.SelectAll},
        {selectNone_, state.SelectNone},
        {cut_, state.Cut},
        {pasteInto_, state.PasteIntoPicture},
        {flipHorizontal_, state.FlipHorizontal},
        {flipVertical_, state.FlipVertical},
        {rotateRight_, state.RotateRight},
        {rotateLeft_, state.RotateLeft},
        {rotate180_, state.Rotate180},
        {crop_, state.CropToSelection},
        {placeKey_, state.RegionKeys},
        {escapeKey_, state.EscapeKey},
    };
    // Only actions whose state differs are set, so repeating the call with the same state changes
    // nothing.
    for (const auto& [action, enabled] : items)
        if (action->isEnabled() != enabled) action->setEnabled(enabled);
    // The eight move keys share RegionKeys with placeKey_; Escape has its own flag because it also
    // acts on a plain selection.
    for (QAction* key : moveKey_)
        if (key->isEnabled() != state.RegionKeys) key->setEnabled(state.RegionKeys);
    const bool floating = doc_.Floating().has_value();
    // Equal values mean a mismatch: hidden while a region floats, or shown while none does.
    // isHidden tells the box's own flag, whereas isVisible would also be false whenever its parent
    // is not on screen.
    if (leaveOut_->isHidden() == floating) leaveOut_->setVisible(floating);
    // Testing floating first keeps the empty optional from being dereferenced; with no region the
    // box is unchecked.
    const bool leftOut = floating && doc_.Floating()->LeaveOut.has_value();
    if (leaveOut_->isChecked() != leftOut) leaveOut_->setChecked(leftOut);
}

}  // namespace quarn
