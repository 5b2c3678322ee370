// The Picture menu's "Change depth" on the document. The reduction itself (colour_depth.cpp) works
// on bitmaps alone, so quarn-kiv, which has no document, links it without the editing state.

#include "operations/colour_depth.h"

#include "document/image_document.h"

namespace quarn {

bool ChangeDepth(ImageDocument& doc, int depth) {
    if (depth == 0) return false;
    CheckDepth(depth);
    // The change is made on a copy, which then becomes the picture with its indices.
    Bitmap picture = doc.WorkBitmap();

    if (picture.isIndexed()) {
        MapIndices(picture, DepthIndexTable(picture.palette(), depth));
    } else {
        ReduceDepth(picture, depth);
        picture.setPalette(doc.PaletteColors());
        picture.setFormat(PixelFormat::Indexed8);
    }
    doc.InstallPicture(std::move(picture));
    return true;
}

}  // namespace quarn
