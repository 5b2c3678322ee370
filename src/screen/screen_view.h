#pragma once

#include "core/bitmap.h"
#include "document/document_observer.h"
#include "raster/canvas.h"
#include "screen/view_port.h"

namespace quarn {

class ImageDocument;

// What the screen shows of the document: the screen picture (ViewBitmap: the picture at
// ZoomFactor from the scroll offsets on, never larger than the view control) with its canvas, the
// zoom and the offsets, and the view control reached through a ViewPort. It observes the document
// and follows every change: a changed rectangle of indices is drawn again alone, anything more
// presents the picture afresh. Owned by the screen's view; the tools draw their rubber bands on
// ViewCanvas. Nothing here knows a widget.
//
// Coordinates: with Z = ZoomFactor, picture pixel (px, py) is shown as the Z x Z block at
// (px * Z - ViewOffsetX, py * Z - ViewOffsetY) of the screen picture.
class ScreenView : public DocumentObserver {
public:
    // Observes doc from now until it is destroyed; doc must outlive it.
    explicit ScreenView(ImageDocument& doc);
    ~ScreenView() override;
    ScreenView(const ScreenView&) = delete;
    ScreenView& operator=(const ScreenView&) = delete;

    Bitmap ViewBitmap;
    Canvas ViewCanvas{ViewBitmap};
    int ZoomFactor = 0;
    int ViewOffsetX = 0;
    int ViewOffsetY = 0;
    // The screen's image view, when there is one. With none (tests, benchmarks) the screen picture
    // is as large as the magnified picture.
    ViewPort* Port = nullptr;
    // Whether ViewBitmap holds exactly the picture as the last redraw drew it: set by RedrawView,
    // cleared by whatever draws on the view canvas besides (the tools, a selection's outline).
    bool ViewShowsPicture = false;

    // ViewBitmap shows the picture afresh at ZoomFactor, with the floating region over it and the
    // selection outline when there is a selection.
    void PresentImage();
    // Draws the picture, with the floating region over it, into ViewBitmap at factor zoom with the
    // current offsets and sets the bars.
    void RedrawView(int zoom);
    // Draws the picture's area (picture pixels) into ViewBitmap again, with the floating region's
    // part there and its outline, and nothing else: for a change of indices or of the floating
    // region alone, while the view's size, zoom, offsets and palette are what the last RedrawView
    // drew with.
    void RedrawViewArea(const Rect& area);

    // The selection's rectangle in view pixels.
    Rect SelectionViewRect() const;
    // The floating region's outline on the view: round the part of the region on the picture;
    // empty when nothing floats or none of it lies on the picture.
    Rect FloatingOutlineViewRect() const;
    // area (picture pixels) magnified by zoom, in view pixels at the current offsets.
    Rect MagnifiedOnView(const Rect& area, int zoom) const;
    // The picture pixel under view point (x, y); division truncates toward zero.
    int ViewToPictureX(int x) const;
    int ViewToPictureY(int y) const;

    const ImageDocument& document() const { return doc_; }

    void DocumentChanged(const DocumentChanges& changes) override;

private:
    // The floating region over what is drawn, inside clip (view pixels) alone: the hole it leaves,
    // its pixels (without a left-out index), then its outline whole: solid white under black dots,
    // unlike the selection's black dots alone.
    void DrawFloating(const Rect& clip);

    ImageDocument& doc_;
};

}  // namespace quarn
