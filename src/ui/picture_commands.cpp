#include "ui/picture_commands.h"

#include <QAction>
#include <optional>
#include <utility>

#include "dialogs/about_box.h"
#include "dialogs/depth_dialog.h"
#include "dialogs/histogram_window.h"
#include "dialogs/resize_dialog.h"
#include "document/image_document.h"
#include "operations/colour_depth.h"
#include "operations/histogram.h"
#include "operations/resize.h"
#include "ui/command_action.h"

namespace quarn {

PictureCommands::PictureCommands(ImageDocument& doc, Prompts& prompts, CommandRunner& runner,
                                 QWidget* parent)
    : doc_(doc), prompts_(prompts), parent_(parent), runner_(runner) {
    resize1_ = Item("Resize1", QStringLiteral("&Resize"), &PictureCommands::Resize1Click);
    resize2_ = Item("Resize2", QStringLiteral("Resize &2"), &PictureCommands::Resize2Click);
    histogram1_ =
        Item("Histogram1", QStringLiteral("&Histogram"), &PictureCommands::Histogram1Click);
    changeDepth_ =
        Item("ChangeDepth", QStringLiteral("Change &depth"), &PictureCommands::ChangeDepthClick);
    about1_ = Item("about1", QStringLiteral("&About..."), &PictureCommands::about1Click);
}

QAction* PictureCommands::Item(const char* name, const QString& caption,
                               void (PictureCommands::*handler)()) {
    QAction* action = CreateMenuAction(parent_, name, caption);
    ConnectCommand(action, runner_, [this, handler] { (this->*handler)(); });
    return action;
}

TAboutBox* PictureCommands::AboutBox() {
    if (aboutBox_ == nullptr) aboutBox_ = new TAboutBox(parent_);
    return aboutBox_;
}

Tfrm_Res* PictureCommands::frm_Res() {
    if (resizeDialog_ == nullptr) resizeDialog_ = new Tfrm_Res(prompts_, parent_);
    return resizeDialog_;
}

DepthDialog* PictureCommands::ChangeDepthDialog() {
    if (depthDialog_ == nullptr) depthDialog_ = new DepthDialog(prompts_, parent_);
    return depthDialog_;
}

THistogram* PictureCommands::Histogram() {
    if (histogram_ == nullptr) histogram_ = new THistogram(parent_);
    return histogram_;
}

// After a command changed the picture: the change is one undo step and unsaved, so the closing
// question protects it, and the view shows the new picture at once.
void PictureCommands::ShowChangedPicture() {
    doc_.History().Push(doc_);
}

void PictureCommands::RunResize(ResizeOperation resize) {
    if (doc_.WorkBitmap().isEmpty()) return;  // no picture
    const std::optional<QSize> size = frm_Res()->Ask({doc_.ImageWidth(), doc_.ImageHeight()});
    if (!size) return;
    // Both 0 changes nothing. A refused size or scale throws before the picture changes.
    doc_.History().PrepareStep(doc_);
    if (!resize(doc_, size->width(), size->height())) return;
    ShowChangedPicture();
}

void PictureCommands::Resize1Click() {
    RunResize(&ResizeNearest);
}

void PictureCommands::Resize2Click() {
    RunResize(&ResizeTruncated);
}

void PictureCommands::ChangeDepthClick() {
    if (doc_.WorkBitmap().isEmpty()) return;  // no picture
    // No depth chosen yet: nothing to do.
    const std::optional<int> depth = ChangeDepthDialog()->Ask();
    if (!depth || *depth == 0) return;
    doc_.History().PrepareStep(doc_);
    if (!quarn::ChangeDepth(doc_, *depth)) return;
    ShowChangedPicture();
}

void PictureCommands::Histogram1Click() {
    const BrightnessCounts counts = CountBrightness(doc_.WorkBitmap());
    // The chart is cleared and the labels shown before the bars are scaled: a picture with no
    // pixels has no scale (the division error is shown) and leaves the cleared chart.
    Histogram()->ShowCleared(LargestCount(counts));
    Histogram()->ShowBars(HistogramBarHeights(counts));
    Histogram()->exec();
}

void PictureCommands::about1Click() {
    AboutBox()->SetTexts();
    AboutBox()->exec();
}

}  // namespace quarn
