#include "ui/palette_form_commands.h"

#include <QAction>
#include <QMenu>
#include <optional>

#include "dialogs/palette_layout_dialog.h"
#include "document/image_document.h"
#include "document/palette_file.h"
#include "io/file_names.h"
#include "ui/replace_question.h"
#include "widgets/command.h"
#include "widgets/prompts.h"

namespace quarn {

const QString kPaletteLoadFilter = QStringLiteral(
    "Quarn1 Palette (*.pal)|*.pal|Palette files (*.pal, *.gpl, *.act)|*.pal;*.gpl;*.act|"
    "All files (*)|*");

const QString kPaletteSaveFilter = QStringLiteral(
    "Quarn Palette|*.pal|Bitmaps (*.bmp)|*.bmp|Jpeg Images (*.jpg, *.jpeg)|*.jpg;*.jpeg|"
    "GIF Images|*.gif|PNG Images|*.png|PCX Images|*.pcx|JASC palette (*.pal)|*.pal");

bool LoadPaletteByContent(ImageDocument& doc, Prompts& prompts, QWidget* window,
                          const QString& path) {
    try {
        ApplyChosenPaletteFile(doc, path);
        return true;
    } catch (const PaletteLayoutNeeded& needed) {
        PaletteLayoutDialog dialog(prompts, window);
        const std::optional<std::int64_t> offset = dialog.Ask(path, needed.offsetGuesses());
        if (offset) ApplyPaletteFileAt(doc, path, *offset);
        return false;
    }
}

bool SaveJascPaletteIfChosen(const ImageDocument& doc, Prompts& prompts, QWidget* window,
                             FileDialogState& state) {
    if (state.FilterIndex != kJascPaletteFilterIndex) return false;
    const QString completed = CompleteExtension(state.FileName, QStringLiteral(".pal"));
    if (!MayReplaceCompleted(prompts, window, state.FileName, completed,
                             QStringLiteral("Save palette")))
        return true;
    SavePaletteFile(doc, completed, PaletteForm::Jasc);
    return true;
}

PaletteFormCommands::PaletteFormCommands(ImageDocument& doc, CommandRunner& runner, QMenu* popup)
    : doc_(doc) {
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
        r->Run([this] { ShowState(); });
    });
    QObject::connect(transparent_, &QAction::triggered, window, [this, r](bool on) {
        r->Run([this, on] { TransparentToggled(on); });
        r->Run([this] { ShowState(); });
    });
}

void PaletteFormCommands::ShowState() {
    sixBit_->setChecked(doc_.PaletteSixBit);
    transparent_->setChecked(doc_.Origin.TransparentIndex >= 0 &&
                             doc_.Origin.TransparentIndex == doc_.Tools.CurrentColorIndex);
    transparent_->setText(
        doc_.Origin.TransparentIndex >= 0 &&
                doc_.Origin.TransparentIndex != doc_.Tools.CurrentColorIndex
            ? QStringLiteral("Transparent index (now #%1)").arg(doc_.Origin.TransparentIndex)
            : QStringLiteral("Transparent index"));
}

void PaletteFormCommands::SixBitToggled(bool on) {
    SetPaletteSixBit(doc_, on);
}

void PaletteFormCommands::TransparentToggled(bool on) {
    const int index = on ? doc_.Tools.CurrentColorIndex : -1;
    if (index == doc_.Origin.TransparentIndex && doc_.Origin.PaletteAlpha.empty()) return;
    doc_.Origin.TransparentIndex = index;
    // The user's choice replaces a file's alpha table: one transparent entry, or none.
    doc_.Origin.PaletteAlpha.clear();
    doc_.MarkEdited();
    doc_.RefreshPalettePanel();
}

}  // namespace quarn
