/*
 * Reads the document's two-corner selection as an ordered rectangle clipped to the picture, and
 * stores a given rectangle back unclipped.
 */
#include "document/selection_area.h"

#include <algorithm>

#include "document/image_document.h"

namespace quarn {

Rect SelectionBounds(const SelectionRect& s) {
    return {std::min(s.X1, s.X2), std::min(s.Y1, s.Y2), std::max(s.X1, s.X2), std::max(s.Y1, s.Y2)};
}

Rect SelectedArea(const ImageDocument& doc) {
    if (!doc.Tools.HasSelection || doc.WorkBitmap().isEmpty()) return {};
    const Rect bounds = SelectionBounds(doc.Tools.Selection);
    const Rect inside{std::max(bounds.left, 0), std::max(bounds.top, 0),
                      std::min(bounds.right, doc.ImageWidth()),
                      std::min(bounds.bottom, doc.ImageHeight())};
    // A selection from column 12 to 20 over a picture 10 wide clips to left 12, right 10; that
    // inverted rectangle becomes a plain empty one.
    return inside.isEmpty() ? Rect{} : inside;
}

void SelectArea(ImageDocument& doc, const Rect& area) {
    doc.Tools.HasSelection = !area.isEmpty();
    // An empty area leaves the old corners in place, so HasSelection must be checked before they
    // are read.
    if (doc.Tools.HasSelection)
        doc.Tools.Selection = {area.left, area.right, area.top, area.bottom};
    doc.ToolsChanged();
}

}  // namespace quarn
