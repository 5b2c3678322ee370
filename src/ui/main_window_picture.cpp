// The commands of the Picture menu (Resize, Resize 2, Histogram, Change depth) and Help > About,
// with the windows they show.

#include <QAction>

#include "dialogs/about_box.h"
#include "dialogs/depth_dialog.h"
#include "dialogs/histogram_window.h"
#include "dialogs/resize_dialog.h"
#include "document/image_document.h"
#include "operations/colour_depth.h"
#include "operations/histogram.h"
#include "operations/resize.h"
#include "ui/main_window.h"

namespace quarn {

namespace {

// After a command changed the picture: the change is unsaved, so the closing question protects
// it, and the view shows the new picture at once.
void ShowChangedPicture(Tfrm_Main& window) {
    window.doc.MarkEdited();
    window.ApplyMenuRule(MenuEvent::PictureChanged);
    window.doc.PresentImage();
}

using ResizeOperation = bool (*)(ImageDocument&, int, int);

void RunResize(Tfrm_Main& window, ResizeOperation resize) {
    ImageDocument& doc = window.doc;
    if (doc.ViewBitmap.isEmpty()) return;  // no picture shown
    const std::optional<QSize> size = window.frm_Res->Ask();
    if (!size) return;
    // Both 0 changes nothing. A refused size or scale throws before the picture changes.
    if (!resize(doc, size->width(), size->height())) return;
    ShowChangedPicture(window);
}

}  // namespace

void Tfrm_Main::CreatePictureWindows() {
    // The About box is created before the New Image dialog, by the constructor.
    frm_Res = new Tfrm_Res(prompts, this);
    Form1 = new TForm1(prompts, this);
    Histogram = new THistogram(this);

    ConnectCommand(Resize1, &Tfrm_Main::Resize1Click);
    ConnectCommand(Resize2, &Tfrm_Main::Resize2Click);
    ConnectCommand(Histogram1, &Tfrm_Main::Histogram1Click);
    ConnectCommand(ChangeDepth, &Tfrm_Main::ChangeDepthClick);
    ConnectCommand(about1, &Tfrm_Main::about1Click);
}

void Tfrm_Main::Resize1Click() {
    RunResize(*this, &ResizeNearest);
}

void Tfrm_Main::Resize2Click() {
    RunResize(*this, &ResizeTruncated);
}

void Tfrm_Main::ChangeDepthClick() {
    if (doc.ViewBitmap.isEmpty()) return;  // no picture shown
    // No depth chosen yet: nothing to do.
    const std::optional<int> depth = Form1->Ask();
    if (!depth || !quarn::ChangeDepth(doc, *depth)) return;
    ShowChangedPicture(*this);
}

void Tfrm_Main::Histogram1Click() {
    const BrightnessCounts counts = CountBrightness(doc.WorkBitmap());
    // The chart is cleared and the labels shown before the bars are scaled: a picture with no
    // pixels has no scale (the division error is shown) and leaves the cleared chart.
    Histogram->ShowCleared(LargestCount(counts));
    Histogram->ShowBars(HistogramBarHeights(counts));
    Histogram->exec();
}

void Tfrm_Main::about1Click() {
    AboutBox->SetTexts();
    AboutBox->exec();
}

}  // namespace quarn
