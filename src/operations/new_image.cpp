#include "operations/new_image.h"

#include <cstddef>

#include "document/current_color.h"
#include "document/image_document.h"
#include "document/palette_file.h"

namespace quarn {

void BuildNewImage(ImageDocument& doc, const NewImageChoice& choice) {
    const int width = choice.width;
    const int height = choice.height;

    // The whole of it reaches the observers as one change.
    doc.BeginChanges();
    struct EndChanges {
        ImageDocument& doc;
        ~EndChanges() { doc.EndChanges(); }
    } endChanges{doc};

    // Every pixel is filled below, so nothing of the old picture is kept or converted.
    doc.StartPicture(width, height);
    doc.ForgetPictureOrigin();

    // The chosen palette becomes the document's, read by its content as the dialog's preview read
    // it (a file that cannot be read changes nothing).
    LoadPaletteIfReadable(doc, PaletteSource{choice.palettePath});

    // The fill goes through the canvas, which stores the nearest index of the colour: with a
    // palette that repeats the colour this may be an earlier entry than the one looked up.
    doc.Tools.CurrentColorIndex = NearestPaletteIndex(doc, choice.color);
    const PackedColor fill =
        doc.PaletteColors()[static_cast<std::size_t>(doc.Tools.CurrentColorIndex)];
    doc.WorkCanvas.setBrushColor(fill);
    doc.WorkCanvas.fillRect({0, 0, width, height});
    doc.Tools.BackgroundColor = fill;  // what Delete clears a selection with
    doc.Tools.CurrentColorIndex = 0;

    // The old selection belongs to the old picture: no outline of it is drawn over the blank one.
    doc.Tools.HasSelection = false;
    doc.ToolsChanged();

    doc.History().Reset();
    doc.MarkSaved();
}

}  // namespace quarn
