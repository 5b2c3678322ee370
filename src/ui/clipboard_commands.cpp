// Copy Image and Paste Image.

#include "ui/clipboard_commands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <utility>

#include "document/image_document.h"
#include "document/selection_area.h"
#include "formats/clipboard_picture.h"
#include "operations/region_ops.h"
#include "ui/command_action.h"
#include "widgets/clipboard_image.h"
#include "widgets/prompts.h"

namespace quarn {

ClipboardCommands::ClipboardCommands(Wiring wiring)
    : doc_(wiring.doc),
      prompts_(wiring.prompts),
      parent_(wiring.window),
      mayReplacePicture_(std::move(wiring.mayReplacePicture)) {
    const auto ctrl = [](Qt::Key key) { return QKeySequence(Qt::CTRL | key); };
    copy_ = CreateMenuAction(parent_, "CopyImage1", QStringLiteral("&Copy Image"), ctrl(Qt::Key_C));
    ConnectCommand(copy_, wiring.runner, [this] { CopyImage1Click(); });
    paste_ =
        CreateMenuAction(parent_, "PasteImage1", QStringLiteral("&Paste Image"), ctrl(Qt::Key_V));
    ConnectCommand(paste_, wiring.runner, [this] { PasteImage1Click(); });
}

// Offers the picture, or the part of it the selection covers, twice: a standard image for other
// programs, and our own form with the exact indices and palette for this editor. The document is
// not changed.
void ClipboardCommands::CopyImage1Click() {
    if (doc_.WorkBitmap().isEmpty()) return;
    const Rect selected = doc_.WorkBitmap().isIndexed() ? SelectedArea(doc_) : Rect{};
    const Bitmap part = selected.isEmpty() ? Bitmap() : CropBitmap(doc_.WorkBitmap(), selected);
    const Bitmap& copied = selected.isEmpty() ? doc_.WorkBitmap() : part;
    auto data = std::make_unique<QMimeData>();
    data->setImageData(ClipboardImageOf(copied, doc_.TransparentIndex()));
    if (copied.isIndexed()) {
        const std::vector<std::uint8_t> bytes = EncodeClipboardPicture(copied);
        data->setData(kClipboardPictureMimeType,
                      QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                 static_cast<qsizetype>(bytes.size())));
    }
    QGuiApplication::clipboard()->setMimeData(data.release());
}

// Our own form first, since it keeps every index; else any image another program offers. The
// picture is read and checked whole before the document changes, and unsaved changes are asked
// about only once there is a picture to put in their place.
void ClipboardCommands::PasteImage1Click() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    Bitmap picture;
    if (std::optional<Bitmap> own = OwnClipboardPicture(data)) {
        picture = std::move(*own);
    } else if (data && data->hasImage()) {
        picture = PictureFromClipboardImage(qvariant_cast<QImage>(data->imageData()));
    } else {
        prompts_.message(parent_, QStringLiteral("Unknown Clipboard format"));
        return;
    }
    if (!mayReplacePicture_()) return;
    // The paste is one undo step: Undo brings back the picture before it, size and palette too.
    doc_.History().PrepareStep(doc_);
    doc_.ReplacePicture(std::move(picture));
    doc_.History().Push(doc_);
    doc_.ForgetPictureOrigin();
    // The pasted picture has no file yet: it is an unsaved change until it is saved.
    doc_.CurrentFile.clear();
    doc_.CurrentFormat.reset();
    doc_.Changed(DocumentChanges::OfFile());
}

}  // namespace quarn
