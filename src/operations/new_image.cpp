#include "operations/new_image.h"

#include <cstddef>

#include "document/current_color.h"
#include "document/image_document.h"
#include "document/palette_file.h"

namespace quarn {

void BuildNewImage(ImageDocument& doc, const NewImageChoice& choice) {
    const int width = choice.width;
    const int height = choice.height;

    // Every pixel is filled below, so nothing of the old picture is kept or converted; the view
    // picture takes its size when the new picture is presented.
    doc.StartPicture(width, height);
    doc.ForgetPictureOrigin();

    // The chosen palette becomes the document's, read by its content as the dialog's preview read
    // it (a file that cannot be read changes nothing).
    LoadPaletteIfReadable(doc, PaletteSource{choice.palettePath});
    doc.RefreshPalettePanel();

    // The fill goes through the canvas, which stores the nearest index of the colour: with a
    // palette that repeats the colour this may be an earlier entry than the one looked up.
    doc.Tools.CurrentColorIndex = NearestPaletteIndex(doc, choice.color);
    const PackedColor fill =
        doc.PaletteEntries()[static_cast<std::size_t>(doc.Tools.CurrentColorIndex)].Color;
    doc.WorkCanvas.setBrushColor(fill);
    doc.WorkCanvas.fillRect({0, 0, width, height});
    doc.Tools.BackgroundColor = fill;  // what Delete clears a selection with
    doc.Tools.CurrentColorIndex = 0;

    // The old selection belongs to the old picture: it is dropped before the new picture is
    // presented, so no outline of it is drawn over the blank picture.
    doc.Tools.HasSelection = false;
    doc.PresentImage();

    doc.CapturePixels();
    doc.RenderPixels(doc.Pixels());

    doc.History().Reset();
    doc.MarkSaved();
}

}  // namespace quarn
