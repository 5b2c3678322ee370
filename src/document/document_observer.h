#pragma once

#include "raster/canvas.h"

namespace quarn {

// What one change of the document touched, as its observers hear of it. Changes made together (one
// command, one operation of the document) arrive as one set.
struct DocumentChanges {
    // The picture may have changed everywhere: its size, its format, every index.
    bool picture = false;
    // Only indices inside area changed (picture pixels); empty when none did. Not set when
    // `picture` is.
    Rect area;
    // The palette: its colours, 6-bit state, entry count, transparent index or alpha table.
    bool palette = false;
    // What Undo and Redo can do, or whether the picture has unsaved changes.
    bool history = false;
    // The file the picture belongs to, or its saved state.
    bool file = false;
    // The selection or the current colour.
    bool tools = false;
    // The floating region came, went, moved or changed its pixels or options. Where it stood and
    // where it stands now (picture pixels, each merged with the same of the other changes in a
    // set); a hole it leaves that appeared or went is told in `area`.
    bool region = false;
    Rect regionBefore;
    Rect regionAfter;

    // The usual sets, one a kind of change.
    static DocumentChanges OfPicture() {
        DocumentChanges c;
        c.picture = c.palette = true;
        return c;
    }
    static DocumentChanges OfArea(const Rect& area) {
        DocumentChanges c;
        c.area = area;
        return c;
    }
    static DocumentChanges OfPalette() {
        DocumentChanges c;
        c.palette = true;
        return c;
    }
    static DocumentChanges OfHistory() {
        DocumentChanges c;
        c.history = c.file = true;
        return c;
    }
    static DocumentChanges OfFile() {
        DocumentChanges c;
        c.file = true;
        return c;
    }
    static DocumentChanges OfTools() {
        DocumentChanges c;
        c.tools = true;
        return c;
    }

    static DocumentChanges OfRegion(const Rect& before, const Rect& after) {
        DocumentChanges c;
        c.region = true;
        c.regionBefore = before;
        c.regionAfter = after;
        return c;
    }

    bool IsEmpty() const {
        return !picture && area.isEmpty() && !palette && !history && !file && !tools && !region;
    }
    // Both sets of changes at once.
    void Add(const DocumentChanges& more);
};

// Told of every change of the document after it is made: what shows the document (the screen
// picture, the palette panel, the read-out, the title, the menus) follows from these notices,
// never from the commands that made the change.
class DocumentObserver {
public:
    virtual ~DocumentObserver() = default;
    virtual void DocumentChanged(const DocumentChanges& changes) = 0;
};

}  // namespace quarn
