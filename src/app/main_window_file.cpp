// The file commands of the main window: New image, Load image, Save image, Close image and Exit.

#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <array>

#include "app/image_view.h"
#include "app/main_window.h"
#include "dialogs/new_image.h"
#include "dialogs/new_image_dialog.h"
#include "document/image_document.h"
#include "document/raw_format.h"
#include "document/undo_history.h"

namespace {

const QString kLoadImageFilter = QStringLiteral(
    "Quarn1 Images (*.kiv, *.raw)|*.kiv;*.raw|BMP Images|*.bmp|JPEG Images|*.jpg;*.jpeg|"
    "GIF Images|*.gif|PNG Images|*.png|PCX Images|*.pcx");
const QString kSaveImageFilter = QStringLiteral(
    "Quarn1 Images (*.kiv, *.raw)|*.kiv;*.raw|Bitmaps (*.bmp)|*.bmp|"
    "Jpeg Images (*.jpg, *.jpeg)|*.jpg;*.jpeg|Gif Images(*.gif)|*.gif|PNG Images(*.png)|*.png|"
    "PCX Images(*.pcx)|*.pcx|");

// The picture formats behind filter indices 2 to 6 of both dialogs.
constexpr std::array<const char*, 5> kPictureFormats{"BMP", "JPEG", "GIF", "PNG", "PCX"};

// The name of the picture format of a filter index from 2 to 6; empty for any other index.
QString PictureFormatOf(int filterIndex) {
    if (filterIndex < 2 || filterIndex > 6) return {};
    return QString::fromLatin1(kPictureFormats[static_cast<std::size_t>(filterIndex - 2)]);
}

}  // namespace

void Tfrm_Main::Loadfile1Click() {
    if (!prompts.openFile(this, kLoadImageFilter, OpenDialog1)) return;
    const QString path = OpenDialog1.FileName;
    // The readers put WorkBitmap in 8-bit indexed form themselves, once the file has been read:
    // a refused file leaves the picture exactly as it was.
    if (OpenDialog1.FilterIndex == 1) {
        LoadRawImage(doc, path);  // throws, changing nothing, when the file is refused
    } else {
        const QString format = PictureFormatOf(OpenDialog1.FilterIndex);
        if (!format.isEmpty())
            prompts.message(
                this, QStringLiteral("Loading %1 pictures is not available yet.").arg(format));
        return;
    }

    Image1->show();
    ApplyMenuRule(MenuEvent::PictureLoaded);
    doc.WorkCanvas.setBrushColor(doc.CurrentColor);
    doc.WorkCanvas.setPenColor(doc.CurrentColor);
    ResetUndoHistory(doc);
    doc.ImageSaved = 1;
}

void Tfrm_Main::Saveas1Click() {
    doc.ImageSaved = 0;
    if (!prompts.saveFile(this, kSaveImageFilter, SaveDialog1)) return;
    const QString path = SaveDialog1.FileName;
    if (SaveDialog1.FilterIndex == 1) {
        // A raw file of this width holds a fixed number of rows: say what a taller picture
        // loses before anything is written.
        const int cut = RawRowsCut(doc.ImageWidth, doc.ImageHeight);
        if (cut > 0) {
            const QString text =
                QStringLiteral(
                    "A raw picture %1 pixels wide holds %2 rows: the bottom %3 rows of "
                    "this picture will not be saved.\r Save it anyway?")
                    .arg(doc.ImageWidth)
                    .arg(doc.ImageHeight - cut)
                    .arg(cut);
            if (prompts.question(this, text, QStringLiteral("Save image")) != Prompts::Answer::Yes)
                return;
        }
        if (!MayReplaceCompleted(path, CompleteExtension(path, QStringLiteral(".kiv")),
                                 QStringLiteral("Save image")))
            return;
        SaveRawImage(doc, path);  // throws with the reason when nothing could be written
    } else {
        const QString format = PictureFormatOf(SaveDialog1.FilterIndex);
        if (!format.isEmpty())
            prompts.message(this,
                            QStringLiteral("Saving %1 pictures is not available yet.").arg(format));
        return;
    }
    doc.ImageSaved = 1;
}

bool Tfrm_Main::MayReplaceCompleted(const QString& chosen, const QString& completed,
                                    const QString& caption) {
    if (completed == chosen || !QFileInfo::exists(completed)) return true;
    const QString question = QStringLiteral("\"%1\" already exists.\r Do you want to replace it?")
                                 .arg(QDir::toNativeSeparators(completed));
    return prompts.question(this, question, caption) == Prompts::Answer::Yes;
}

void Tfrm_Main::Closeimage1Click() {
    doc.WorkBitmap.setSize(0, 0);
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
    frm_New->exec();
    // Reset before building, so an error while building cannot leave it at 1 for the next use.
    const bool accepted = doc.NewImageAccepted == 1;
    doc.NewImageAccepted = 0;
    if (!accepted) return;
    Image1->show();
    BuildNewImage(doc);
    ResetUndoHistory(doc);
    ApplyMenuRule(MenuEvent::PictureCreated);
    // The swatch follows CurrentColorIndex, which the new picture set back to 0.
    FormPaint();
}
