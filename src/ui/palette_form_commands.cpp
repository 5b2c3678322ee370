/*
 * Loads and saves palette files and runs two checkable items of the palette pop-up. Loading first
 * tries the file's content and asks the user for a layout only when that attempt throws for one;
 * saving here covers the JASC form alone. The pop-up items hold no state of their own: their ticks
 * and label are set again from the document when the menu opens and after each choice.
 */
#include "ui/palette_form_commands.h"

#include <QAction>
#include <QMenu>
#include <optional>
#include <utility>

#include "dialogs/palette_layout_dialog.h"
#include "document/image_document.h"
#include "document/palette_file.h"
#include "document/undo_history.h"
#include "io/file_names.h"
#include "ui/replace_question.h"
#include "widgets/command.h"
#include "widgets/prompts.h"
#include "widgets/std_text.h"

namespace quarn {

const QString kPaletteLoadFilter = QStringLiteral(
    "Quarn1 Palette (*.pal)|*.pal|Palette files (*.pal, *.gpl, *.act)|*.pal;*.gpl;*.act|"
    "All files (*)|*");

// The order matters: filter indices count from 1, so the JASC entry, seventh here, must stay in
// step with kJascPaletteFilterIndex.
const QString kPaletteSaveFilter = QStringLiteral(
    "Quarn Palette|*.pal|Bitmaps (*.bmp)|*.bmp|Jpeg Images (*.jpg, *.jpeg)|*.jpg;*.jpeg|"
    "GIF Images|*.gif|PNG Images|*.png|PCX Images|*.pcx|JASC palette (*.pal)|*.pal");

std::optional<PaletteSource> LoadPaletteByContent(ImageDocument& doc, Prompts& prompts,
                                                  QWidget* window, const std::string& path) {
    try {
        return ApplyChosenPaletteFile(doc, path);
    } catch (const PaletteLayoutNeeded& needed) {
        PaletteLayoutDialog dialog(prompts, window);
        const std::optional<std::int64_t> offset = dialog.Ask(path, needed.offsetGuesses());
        // This tests for an empty answer, not for zero: offset 0, palette bytes at the very start
        // of the file, goes on to be loaded.
        if (!offset) return std::nullopt;
        return LoadPaletteSource(doc, PaletteSource{path, *offset});
    }
}

bool SaveJascPaletteIfChosen(const ImageDocument& doc, Prompts& prompts, QWidget* window,
                             FileDialogState& state) {
    if (state.FilterIndex != kJascPaletteFilterIndex) return false;
    const std::string completed = CompleteExtension(ToStdString(state.FileName), ".pal");
    // A refusal still returns true: the result says that the JASC filter was chosen, not that a
    // file was written.
    if (!MayReplaceCompleted(prompts, window, state.FileName, completed,
                             QStringLiteral("Save palette")))
        return true;
    SavePaletteFile(doc, completed, PaletteForm::Jasc);
    return true;
}

PaletteFormCommands::PaletteFormCommands(ImageDocument& doc, CommandRunner& runner, QMenu* popup,
                                         std::function<void(bool)> sixBitChosen)
    : doc_(doc), sixBitChosen_(std::move(sixBitChosen)) {
    popup->addSeparator();
    sixBit_ = popup->addAction(QStringLiteral("&6-bit palette"));
    sixBit_->setObjectName(QStringLiteral("SixBitPalette1"));
    sixBit_->setCheckable(true);
    transparent_ = popup->addAction(QStringLiteral("&Transparent index"));
    transparent_->setObjectName(QStringLiteral("TransparentIndex1"));
    transparent_->setCheckable(true);
    QWidget* const window = runner.parent();
    CommandRunner* const r = &runner;
    QObject::connect(popup, &QMenu::aboutToShow, window,
                     [this, r] { r->Run([this] { ShowState(); }); });
    // triggered, not toggled: only the user's choice acts, never the state shown on opening.
    QObject::connect(sixBit_, &QAction::triggered, window, [this, r](bool on) {
        r->Run([this, on] { SixBitToggled(on); });
        // A run of its own, because Qt has already flipped the tick when triggered arrives: if the
        // command failed, this puts back what the document holds.
        r->Run([this] { ShowState(); });
    });
    QObject::connect(transparent_, &QAction::triggered, window, [this, r](bool on) {
        r->Run([this, on] { TransparentToggled(on); });
        r->Run([this] { ShowState(); });
    });
}

void PaletteFormCommands::ShowState() {
    const int transparent = doc_.TransparentIndex();
    sixBit_->setChecked(doc_.PaletteSixBit());
    // With entry 5 transparent, current colour 5 gives a tick and the plain label; current colour
    // 9 gives no tick and "(now #5)".
    transparent_->setChecked(transparent >= 0 && transparent == doc_.Tools.CurrentColorIndex);
    transparent_->setText(transparent >= 0 && transparent != doc_.Tools.CurrentColorIndex
                              ? QStringLiteral("&Transparent index (now #%1)").arg(transparent)
                              : QStringLiteral("&Transparent index"));
}

void PaletteFormCommands::SixBitToggled(bool on) {
    SetPaletteSixBit(doc_, on);
    // Told only after the document has taken the change; the callback may be empty, and calling an
    // empty one would throw.
    if (sixBitChosen_) sixBitChosen_(on);
}

void PaletteFormCommands::TransparentToggled(bool on) {
    const int index = on ? doc_.Tools.CurrentColorIndex : -1;
    // An unchanged index alone is not enough to stop: if an alpha table is present, the call goes
    // on so that the table is dropped.
    if (index == doc_.TransparentIndex() && doc_.PaletteInfo().alpha.empty()) return;
    PaletteExtent info = doc_.PaletteInfo();
    info.transparentIndex = index;
    // The user's choice replaces a file's alpha table: one transparent entry, or none.
    info.alpha.clear();
    // One step of the history, like every other change of the palette; with no picture open there
    // is nothing to step back to.
    const bool step = !doc_.WorkBitmap().isEmpty();
    // Must come before SetPaletteInfo, with Push after it, so that the step spans the change.
    if (step) doc_.History().PrepareStep(doc_);
    doc_.SetPaletteInfo(std::move(info));
    if (step)
        doc_.History().Push(doc_);
    else
        doc_.MarkEdited();
}

}  // namespace quarn
