// Copy Image and Paste Image.

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "document/image_document.h"
#include "formats/clipboard_picture.h"
#include "ui/main_window.h"

namespace quarn {

// Offers the picture twice: a standard image for other programs, and our own form with the exact
// indices and palette for this editor. The document is not changed.
void Tfrm_Main::CopyImage1Click() {
    if (doc.WorkBitmap().isEmpty()) return;
    auto data = std::make_unique<QMimeData>();
    data->setImageData(ClipboardImageOf(doc.WorkBitmap()));
    if (doc.WorkBitmap().isIndexed()) {
        const std::vector<std::uint8_t> bytes = EncodeClipboardPicture(doc.WorkBitmap());
        data->setData(kClipboardPictureMimeType,
                      QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                 static_cast<qsizetype>(bytes.size())));
    }
    QGuiApplication::clipboard()->setMimeData(data.release());
}

// Our own form first, since it keeps every index; else any image another program offers. The
// picture is read and checked whole before the document changes.
void Tfrm_Main::PasteImage1Click() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    Bitmap picture;
    if (data && data->hasFormat(kClipboardPictureMimeType)) {
        const QByteArray bytes = data->data(kClipboardPictureMimeType);
        picture = DecodeClipboardPicture({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                          static_cast<std::size_t>(bytes.size())});
    } else if (data && data->hasImage()) {
        picture = PictureFromClipboardImage(qvariant_cast<QImage>(data->imageData()));
    } else {
        prompts.message(this, QStringLiteral("Unknown Clipboard format"));
        return;
    }
    doc.ReplacePicture(picture);
    doc.RefreshPalettePanel();
    doc.PresentImage();
    // This plain redraw paints over the selection outline that PresentImage drew.
    doc.RedrawView(doc.ZoomFactor);
    // A pasted picture starts without history; Undo and Redo keep their enabled state.
    doc.UndoTop = 0;
    doc.UndoNewest = 0;
}

}  // namespace quarn
