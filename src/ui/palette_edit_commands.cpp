// The palette edits of the window: entries edited, swapped, moved and merged, the usage view, and
// pictures brought into the palette in force.

#include "ui/palette_edit_commands.h"

#include <QFileInfo>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <optional>
#include <utility>

#include "core/errors.h"
#include "dialogs/match_palette_dialog.h"
#include "dialogs/palette_usage_window.h"
#include "document/current_color.h"
#include "document/image_document.h"
#include "document/undo_history.h"
#include "formats/picture_codecs.h"
#include "operations/palette_match.h"
#include "ui/command_action.h"
#include "ui/palette_panel.h"
#include "widgets/clipboard_image.h"
#include "widgets/command.h"
#include "widgets/prompts.h"
#include "widgets/qimage_bridge.h"
#include "widgets/std_text.h"

namespace quarn {

namespace {

const QString kImportFilter = QStringLiteral(
    "Pictures (*.bmp, *.jpg, *.gif, *.png, *.pcx)|*.bmp;*.jpg;*.jpeg;*.gif;*.png;*.pcx|"
    "All files|*.*");

}  // namespace

PaletteEditCommands::PaletteEditCommands(Wiring wiring)
    : wiring_(std::move(wiring)), doc_(wiring_.doc) {
    QWidget* window = wiring_.window;
    CommandRunner& runner = wiring_.runner;

    wiring_.paletteMenu->addSeparator();
    usage_ = wiring_.paletteMenu->addAction(QStringLiteral("Palette &usage\u2026"));
    usage_->setObjectName(QStringLiteral("PaletteUsage1"));
    ConnectCommand(usage_, runner, [this] { PaletteUsageClick(); });
    merge_ = wiring_.paletteMenu->addAction(QStringLiteral("&Merge duplicates"));
    merge_->setObjectName(QStringLiteral("MergeDuplicates1"));
    ConnectCommand(merge_, runner, [this] { MergeDuplicatesClick(); });
    pasteInto_ =
        CreateMenuAction(window, "PasteIntoPalette1", QStringLiteral("Paste &into palette"));
    ConnectCommand(pasteInto_, runner, [this] { PasteIntoPaletteClick(); });
    importInto_ = CreateMenuAction(window, "ImportIntoPalette1",
                                   QStringLiteral("&Import into palette\u2026"));
    ConnectCommand(importInto_, runner, [this] { ImportIntoPaletteClick(); });

    // The grid's requests, each run as a command: an error is shown and changes nothing.
    PalettePanel* panel = wiring_.panel;
    const auto run = [r = &runner](const std::function<void()>& handler) { r->Run(handler); };
    QObject::connect(panel, &PalettePanel::entryEditRequested, window,
                     [this, run](int index) { run([&] { EditEntry(index); }); });
    QObject::connect(panel, &PalettePanel::swapRequested, window,
                     [this, run](int a, int b, bool keepIndices) {
                         run([&] { SwapEntries(a, b, keepIndices); });
                     });
    QObject::connect(panel, &PalettePanel::moveRequested, window,
                     [this, run](int first, int last, int dest, bool keepIndices) {
                         run([&] { MoveEntries(first, last, dest, keepIndices); });
                     });
}

void PaletteEditCommands::ApplyEdit(const std::function<void(Bitmap&)>& change,
                                    const ByteTable* follow) {
    const int current = doc_.Tools.CurrentColorIndex;
    if (doc_.WorkBitmap().isEmpty()) {
        // No picture: the palette alone, which no history keeps.
        Bitmap paletteOnly;
        paletteOnly.setPalette(doc_.PaletteColors());
        change(paletteOnly);
        doc_.InstallPalette(paletteOnly.palette());
    } else {
        // A true-colour picture is first brought to its palette's indices, as a snapshot of it
        // would be.
        Bitmap picture = doc_.WorkBitmap();
        if (!picture.isIndexed()) picture.setFormat(PixelFormat::Indexed8);
        change(picture);  // throws before anything of the document has changed
        // An edit that changes nothing (a second merge) is no step of the history.
        if (picture == doc_.WorkBitmap()) return;
        doc_.History().PrepareStep(doc_);
        doc_.InstallPicture(std::move(picture));
        doc_.History().Push(doc_);
    }
    doc_.ChooseCurrentColor(follow ? (*follow)[static_cast<std::size_t>(current)] : current);
    ApplyCurrentColor(doc_);
}

void PaletteEditCommands::EditEntry(int index) {
    const PackedColor before = doc_.PaletteColors()[static_cast<std::size_t>(index)];
    const std::optional<PackedColor> chosen = wiring_.prompts.chooseColor(
        wiring_.window, before, QStringLiteral("Palette entry #%1").arg(index));
    if (!chosen || (*chosen & 0xFFFFFF) == (before & 0xFFFFFF)) return;
    ApplyEdit([&](Bitmap& picture) { SetEntryColor(picture, index, *chosen); });
}

void PaletteEditCommands::SwapEntries(int a, int b, bool keepIndices) {
    if (a == b) return;
    const IndexHandling handling = keepIndices ? IndexHandling::KeepIndices : IndexHandling::Remap;
    ByteTable follow{};
    for (int i = 0; i < 256; ++i)
        follow[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    if (!keepIndices)
        std::swap(follow[static_cast<std::size_t>(a)], follow[static_cast<std::size_t>(b)]);
    ApplyEdit([&](Bitmap& picture) { quarn::SwapEntries(picture, a, b, handling); }, &follow);
}

void PaletteEditCommands::MoveEntries(int first, int last, int dest, bool keepIndices) {
    if (first == dest) return;
    const IndexHandling handling = keepIndices ? IndexHandling::KeepIndices : IndexHandling::Remap;
    PaletteOrder order = BlockMoveOrder(first, last, dest);
    if (keepIndices)
        for (int i = 0; i < 256; ++i)
            order.newIndex[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    ApplyEdit([&](Bitmap& picture) { quarn::MoveEntries(picture, first, last, dest, handling); },
              &order.newIndex);
}

// Both are made at their first showing: few sessions open them, and every start would pay for
// them.
PaletteUsageWindow* PaletteEditCommands::UsageWindow() {
    if (usageWindow_ == nullptr) usageWindow_ = new PaletteUsageWindow(wiring_.window);
    return usageWindow_;
}

MatchPaletteDialog* PaletteEditCommands::MatchDialog() {
    if (matchDialog_ == nullptr)
        matchDialog_ = new MatchPaletteDialog(wiring_.prompts, wiring_.window);
    return matchDialog_;
}

void PaletteEditCommands::MergeDuplicatesClick() {
    if (doc_.WorkBitmap().isEmpty()) return;  // no pixels to move
    ApplyEdit([](Bitmap& picture) { MergeDuplicateEntries(picture); });
}

void PaletteEditCommands::PaletteUsageClick() {
    const Bitmap& picture = doc_.WorkBitmap();
    UsageCounts counts{};
    if (!picture.isEmpty()) {
        Bitmap indexed = picture;
        if (!indexed.isIndexed()) indexed.setFormat(PixelFormat::Indexed8);
        counts = CountUsage(indexed);
    }
    if (!UsageWindow()->Show(counts, doc_.PaletteColors())) return;
    IndexSet unused;
    for (const int index : UnusedEntries(counts)) unused.set(static_cast<std::size_t>(index));
    wiring_.panel->SetSelection(unused);
}

void PaletteEditCommands::PasteIntoPaletteClick() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    Bitmap source;
    if (std::optional<Bitmap> own = OwnClipboardPicture(data)) {
        source = std::move(*own);
    } else if (data && data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (image.isNull()) throw EditorError("Unknown Clipboard format");
        // Another program's image may be of any size: TrueColorPictureOf refuses one past the
        // picture bound before converting it, as Paste Image does.
        source = TrueColorPictureOf(image);
    } else {
        wiring_.prompts.message(wiring_.window, QStringLiteral("Unknown Clipboard format"));
        return;
    }
    TakeInMatched(source);
}

// The dialog opens on the pictures' filter with no name filled in, in the folder the shared open
// dialog was last in: the name it remembers may be a palette file's, which this command refuses.
void PaletteEditCommands::ImportIntoPaletteClick() {
    FileDialogState& shared = wiring_.openDialog;
    FileDialogState dialog{
        1, QString(),
        shared.FileName.isEmpty() ? shared.Folder : QFileInfo(shared.FileName).absolutePath()};
    if (!wiring_.prompts.openFile(wiring_.window, kImportFilter, dialog)) return;
    shared = dialog;
    const std::string path = ToStdString(dialog.FileName);
    const std::optional<PictureFormat> format = FormatOfExtension(path);
    // A raw file's indices mean nothing without a palette of their own.
    if (!format || *format == PictureFormat::Raw) {
        wiring_.prompts.message(wiring_.window, QStringLiteral("Invalid file type!"));
        return;
    }
    TakeInMatched(ReadPictureFile(path, *format));
}

void PaletteEditCommands::TakeInMatched(const Bitmap& source) {
    const std::optional<MatchOptions> options = MatchDialog()->Ask();
    if (!options) return;
    Bitmap matched = MatchToPalette(source, doc_.PaletteColors(), *options);
    if (doc_.WorkBitmap().isEmpty()) {
        // A new picture where none was open: it starts without history, unsaved.
        doc_.ReplacePicture(std::move(matched));
        wiring_.pictureTakenIn();  // with no history
        doc_.MarkEdited();
    } else {
        doc_.History().PrepareStep(doc_);
        doc_.ReplacePicture(std::move(matched));
        doc_.History().Push(doc_);
    }
    ApplyCurrentColor(doc_);
}

}  // namespace quarn
