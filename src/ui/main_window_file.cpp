// The file commands of the main window: New image, Load image, Save image, Close image and Exit.

#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <array>

#include "dialogs/new_image_dialog.h"
#include "document/image_document.h"
#include "document/picture_formats.h"
#include "formats/raw_format.h"
#include "io/file_names.h"
#include "operations/new_image.h"
#include "ui/image_view.h"
#include "ui/main_window.h"

#include "document/undo_history.h"

namespace quarn {

namespace {

const QString kLoadImageFilter = QStringLiteral(
    "Quarn1 Images (*.kiv, *.raw)|*.kiv;*.raw|BMP Images|*.bmp|JPEG Images|*.jpg;*.jpeg|"
    "GIF Images|*.gif|PNG Images|*.png|PCX Images|*.pcx");
const QString kSaveImageFilter = QStringLiteral(
    "Quarn1 Images (*.kiv, *.raw)|*.kiv;*.raw|Bitmaps (*.bmp)|*.bmp|"
    "Jpeg Images (*.jpg, *.jpeg)|*.jpg;*.jpeg|Gif Images(*.gif)|*.gif|PNG Images(*.png)|*.png|"
    "PCX Images(*.pcx)|*.pcx|");

}  // namespace

void Tfrm_Main::Loadfile1Click() {
    if (!prompts.openFile(this, kLoadImageFilter, OpenDialog1)) return;
    const PictureFormatEntry* format = FormatOfFilterIndex(OpenDialog1.FilterIndex);
    if (format == nullptr) return;
    // The readers put WorkBitmap in 8-bit indexed form themselves, once the file has been read
    // and accepted: a refused file leaves the picture, the view and the menus exactly as they were.
    OpenPicture(doc, OpenDialog1.FileName, format->format);
    PictureTakenIn();
}

void Tfrm_Main::PictureTakenIn() {
    Image1->show();
    ApplyMenuRule(MenuEvent::PictureLoaded);
    doc.WorkCanvas.setBrushColor(doc.CurrentColor);
    doc.WorkCanvas.setPenColor(doc.CurrentColor);
    ResetUndoHistory(doc);
    doc.MarkSaved();
}

void Tfrm_Main::Saveas1Click() {
    doc.ForgetSaved();
    if (!prompts.saveFile(this, kSaveImageFilter, SaveDialog1)) return;
    const PictureFormatEntry* format = FormatOfFilterIndex(SaveDialog1.FilterIndex);
    if (format == nullptr) return;
    if (format->format == PictureFormat::Raw) {
        // A raw file of this width holds a fixed number of rows: say what a taller picture
        // loses before anything is written.
        const int cut = RawRowsCut(doc.ImageWidth(), doc.ImageHeight());
        if (cut > 0) {
            const QString text =
                QStringLiteral(
                    "A raw picture %1 pixels wide holds %2 rows: the bottom %3 rows of "
                    "this picture will not be saved.\r Save it anyway?")
                    .arg(doc.ImageWidth())
                    .arg(doc.ImageHeight() - cut)
                    .arg(cut);
            if (prompts.question(this, text, QStringLiteral("Save image")) != Prompts::Answer::Yes)
                return;
        }
    }
    const QString path = SaveDialog1.FileName;
    if (!MayReplaceCompleted(path, CompleteExtension(path, QString::fromLatin1(format->extension)),
                             QStringLiteral("Save image")))
        return;
    // Every writer completes the name with its extension and throws, writing nothing, when the
    // picture cannot be saved.
    SavePicture(doc, path, format->format);
    doc.MarkSaved();
}

bool Tfrm_Main::MayReplaceCompleted(const QString& chosen, const QString& completed,
                                    const QString& caption) {
    if (completed == chosen || !QFileInfo::exists(completed)) return true;
    const QString question = QStringLiteral("\"%1\" already exists.\r Do you want to replace it?")
                                 .arg(QDir::toNativeSeparators(completed));
    return prompts.question(this, question, caption) == Prompts::Answer::Yes;
}

void Tfrm_Main::Closeimage1Click() {
    doc.ClosePicture();
    Image1->hide();
    // The bars belong to the view: nothing is left to scroll.
    Image1->horizontalBar()->hide();
    Image1->verticalBar()->hide();
    ApplyMenuRule(MenuEvent::PictureClosed);
    // Both canvases keep black as their brush colour afterwards.
    const Rect whole{0, 0, Image1->width(), Image1->height()};
    doc.ViewCanvas.setBrushColor(kBlack);
    doc.ViewCanvas.fillRect(whole);
    doc.WorkCanvas.setBrushColor(kBlack);
    doc.WorkCanvas.fillRect(whole);
    Image1->viewChanged();
    ResetUndoHistory(doc);
}

void Tfrm_Main::Exit1Click() {
    close();
}

// New image discards the picture without asking: the dialog's Create is the user's decision.
void Tfrm_Main::Newimage1Click() {
    const std::optional<NewImageChoice> choice = frm_New->Ask();
    if (!choice) return;
    Image1->show();
    BuildNewImage(doc, *choice);
    ResetUndoHistory(doc);
    ApplyMenuRule(MenuEvent::PictureCreated);
    // The swatch follows CurrentColorIndex, which the new picture set back to 0.
    FormPaint();
}

}  // namespace quarn
