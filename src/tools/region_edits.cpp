/*
 * Carries out region edits on the document mostly by copying the floating region, changing the
 * copy and handing it back through SetFloating. The picture itself is written only when a region
 * is placed, the whole picture is reshaped or a crop is made; each of these opens a ChangeBatch,
 * calls PrepareStep before the first write and goes to the history after the last. Lifting and
 * pasting both end in StartFloating.
 */
#include "tools/region_edits.h"

#include <cstring>
#include <optional>
#include <vector>

#include "document/current_color.h"
#include "document/image_document.h"
#include "document/selection_area.h"

namespace quarn {

namespace {

Rect WholeOf(const Bitmap& picture) {
    return {0, 0, picture.width(), picture.height()};
}

bool HasIndexedPicture(const ImageDocument& doc) {
    return !doc.WorkBitmap().isEmpty() && doc.WorkBitmap().isIndexed();
}

// Whether the picture inside area differs from what it was before the painting under way.
bool ChangedSincePainting(const ImageDocument& doc, const Rect& area) {
    // An empty area counts as unchanged, so callers with one rectangle can pass {} as the other.
    if (area.isEmpty()) return false;
    const std::size_t width = static_cast<std::size_t>(area.width());
    // The copy is packed to the area's width: for an area 4 wide and 3 high from (10, 5) it takes
    // 12 bytes, and picture row 6 starts at byte 4. The area must lie within the picture, since
    // the rows are read unchecked.
    std::vector<std::uint8_t> before(width * static_cast<std::size_t>(area.height()));
    doc.CopyIndicesBeforePainting(area, before.data());
    for (int y = area.top; y < area.bottom; ++y)
        if (std::memcmp(before.data() + (y - area.top) * width,
                        doc.WorkBitmap().indexRow(y) + area.left, width) != 0)
            return true;
    return false;
}

// The painting inside the two areas becomes one undo step, unless it changed no index: then the
// picture is what it was, and nothing is recorded or counted as an edit.
bool RecordIfChanged(ImageDocument& doc, const Rect& first, const Rect& second) {
    if (!ChangedSincePainting(doc, first) && !ChangedSincePainting(doc, second)) {
        doc.SettlePainting();
        return false;
    }
    doc.History().Push(doc, first, second);
    return true;
}

// The selection gives way to a region that floats from now on.
void StartFloating(ImageDocument& doc, FloatingRegion region) {
    const ChangeBatch batch(doc);
    if (doc.Tools.HasSelection) {
        doc.Tools.HasSelection = false;
        doc.ToolsChanged();
    }
    doc.SetFloating(std::move(region));
}

// Needs a floating region, which the caller tests first. Source and the hole's fields pass through
// unchanged, so the hole stays where the region was lifted.
void ReshapeFloating(ImageDocument& doc, Reshape how) {
    FloatingRegion region = *doc.Floating();
    const auto turn = [&region](Turn by) {
        Bitmap turned = RotateBitmap(region.Pixels, by);
        // The centre stays where it was.
        region.X += (region.Pixels.width() - turned.width()) / 2;
        // A 10 x 4 region at (20, 20) turns into 4 x 10 at (23, 17), centre (25, 22) both times.
        // Odd differences truncate toward zero, so a turn back undoes the shift exactly.
        region.Y += (region.Pixels.height() - turned.height()) / 2;
        // Replaced last, because both shifts need the old size.
        region.Pixels = std::move(turned);
    };
    switch (how) {
        case Reshape::FlipHorizontal:
            FlipHorizontal(region.Pixels);
            break;
        case Reshape::FlipVertical:
            FlipVertical(region.Pixels);
            break;
        case Reshape::TurnRight:
            turn(Turn::Right);
            break;
        case Reshape::TurnLeft:
            turn(Turn::Left);
            break;
        case Reshape::TurnHalf:
            turn(Turn::Half);
            break;
    }
    doc.SetFloating(std::move(region));
}

// The whole picture flipped or turned as one undo step: in place (a rectangle of the whole
// picture) while the size stays, whole where a quarter turn swaps width and height.
void ReshapePicture(ImageDocument& doc, Reshape how) {
    const Bitmap& picture = doc.WorkBitmap();
    const bool swaps = (how == Reshape::TurnRight || how == Reshape::TurnLeft) &&
                       picture.width() != picture.height();
    // A flip gets Half here too, but never uses it.
    const Turn turn = how == Reshape::TurnRight  ? Turn::Right
                      : how == Reshape::TurnLeft ? Turn::Left
                                                 : Turn::Half;
    const ChangeBatch batch(doc);
    doc.History().PrepareStep(doc);
    if (swaps) {
        doc.InstallPicture(RotateBitmap(picture, turn));
        doc.History().Push(doc);
        return;
    }
    const Rect whole = WholeOf(picture);
    doc.PaintArea(whole, [&](Bitmap& target) {
        if (how == Reshape::FlipHorizontal)
            FlipHorizontal(target);
        else if (how == Reshape::FlipVertical)
            FlipVertical(target);
        else
            target = RotateBitmap(target, turn);
        return whole;
    });
    // Flipping a symmetric picture changes no index and so records no step.
    RecordIfChanged(doc, whole, {});
}

}  // namespace

bool LiftSelection(ImageDocument& doc, bool copy) {
    const Rect area = SelectedArea(doc);
    if (doc.Floating() || area.isEmpty() || !HasIndexedPicture(doc)) return false;
    FloatingRegion region;
    region.Pixels = CropBitmap(doc.WorkBitmap(), area);
    region.X = area.left;
    region.Y = area.top;
    region.Source = area;
    region.HoleFilled = !copy;
    // Fixed at the lift: placing reads this stored index, not the background entry of that later
    // moment.
    region.HoleIndex = BackgroundIndexOf(doc);
    StartFloating(doc, std::move(region));
    return true;
}

bool PlaceFloatingRegion(ImageDocument& doc) {
    if (!doc.Floating()) return false;
    // A copy, because the document's own region is gone after SetFloating(nullopt) while its
    // pixels are still to be written.
    const FloatingRegion region = *doc.Floating();
    const Bitmap& picture = doc.WorkBitmap();
    const ChangeBatch batch(doc);
    doc.History().PrepareStep(doc);
    doc.SetFloating(std::nullopt);
    const Rect hole = ClipToPicture(region.Hole(), picture.width(), picture.height());
    // The hole goes first because the two areas may overlap: a region lifted from columns 10 to 19
    // and moved right by 3 must keep its own pixels in columns 13 to 19.
    if (!hole.isEmpty()) {
        doc.WorkCanvas.setBrushIndex(region.HoleIndex);
        doc.WorkCanvas.fillRect(hole);
        // The fill left the working brush at the hole's index.
        ApplyCurrentColor(doc);
    }
    Rect placed;
    doc.PaintArea(region.Area(), [&](Bitmap& target) {
        placed = BlitIndices(region.Pixels, target, region.X, region.Y, region.LeaveOut);
        return placed;
    });
    // A region put down where it was lifted clears and refills the same pixels, so no step is
    // recorded; the return value still says true.
    RecordIfChanged(doc, hole, placed);
    SelectArea(doc, ClipToPicture(region.Area(), picture.width(), picture.height()));
    return true;
}

bool DropFloatingRegion(ImageDocument& doc) {
    if (!doc.Floating()) return false;
    // Nothing has to be restored, since lifting only copied pixels out of the picture.
    doc.SetFloating(std::nullopt);
    return true;
}

bool MoveFloatingRegion(ImageDocument& doc, int dx, int dy) {
    if (!doc.Floating()) return false;
    doc.MoveFloating(dx, dy);
    return true;
}

bool FloatPastedPicture(ImageDocument& doc, const Bitmap& pixels, int x, int y, bool byColour) {
    if (!HasIndexedPicture(doc) || pixels.isEmpty()) return false;
    PlaceFloatingRegion(doc);
    const Rect inside = ClipToPicture({x, y, x + pixels.width(), y + pixels.height()},
                                      doc.ImageWidth(), doc.ImageHeight());
    if (inside.isEmpty()) return false;
    FloatingRegion region;
    // The crop is in the pasted picture's own coordinates: 8 x 8 pixels put at (-3, 2) lose their
    // 3 left columns, and the region starts at (0, 2).
    region.Pixels =
        CropBitmap(pixels, {inside.left - x, inside.top - y, inside.right - x, inside.bottom - y});
    region.X = inside.left;
    region.Y = inside.top;
    region.PastedByColour = byColour;
    StartFloating(doc, std::move(region));
    return true;
}

void SetLeaveOutBackground(ImageDocument& doc, bool on) {
    if (!doc.Floating()) return;
    FloatingRegion region = *doc.Floating();
    // The index is stored, so a background entry chosen later counts only after another call.
    region.LeaveOut = on ? std::optional<int>(BackgroundIndexOf(doc)) : std::nullopt;
    doc.SetFloating(std::move(region));
}

bool ReshapeRegionOrPicture(ImageDocument& doc, Reshape how) {
    if (!HasIndexedPicture(doc)) return false;
    // Lifted as a cut, so placing the region clears the spot it came from.
    if (!doc.Floating() && !SelectedArea(doc).isEmpty()) LiftSelection(doc, false);
    if (doc.Floating())
        ReshapeFloating(doc, how);
    else
        ReshapePicture(doc, how);
    return true;
}

bool CropToSelection(ImageDocument& doc) {
    const Rect area = SelectedArea(doc);
    if (area.isEmpty() || !HasIndexedPicture(doc)) return false;
    // Copied out before InstallPicture replaces the bitmap it is read from.
    Bitmap cropped = CropBitmap(doc.WorkBitmap(), area);
    const ChangeBatch batch(doc);
    doc.History().PrepareStep(doc);
    doc.InstallPicture(std::move(cropped));
    // The selection's corners are coordinates of the old picture and would mean another place in
    // the cropped one.
    doc.Tools.HasSelection = false;
    doc.ToolsChanged();
    doc.History().Push(doc);
    return true;
}

}  // namespace quarn
