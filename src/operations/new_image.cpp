#include "operations/new_image.h"

#include "document/current_color.h"
#include "document/image_document.h"
#include "document/palette_file.h"

namespace quarn {

void BuildNewImage(ImageDocument& doc, const NewImageChoice& choice) {
    const int width = choice.width;
    const int height = choice.height;

    // The whole of it reaches the observers as one change.
    const ChangeBatch batch(doc);

    // Every pixel is filled below, so nothing of the old picture is kept or converted.
    doc.StartPicture(width, height);
    doc.ForgetPictureOrigin();

    // The chosen palette becomes the document's, read by its content as the dialog's preview read
    // it (a file that cannot be read changes nothing).
    LoadPaletteIfReadable(doc, PaletteSource{choice.palettePath});

    // The chosen colour's entry (the first of equal colours) fills the picture and is what Delete
    // clears a selection to from now on.
    const int fill = NearestPaletteIndex(doc, choice.color);
    doc.WorkCanvas.setBrushIndex(fill);
    doc.WorkCanvas.fillRect({0, 0, width, height});
    doc.Tools.BackgroundIndex = fill;
    doc.Tools.CurrentColorIndex = 0;

    // The old selection belongs to the old picture: no outline of it is drawn over the blank one.
    doc.Tools.HasSelection = false;
    doc.ToolsChanged();

    doc.History().Reset();
    doc.MarkSaved();
}

}  // namespace quarn
