#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/bitmap.h"
#include "raster/canvas.h"

namespace quarn {

// The picture's indices as they were before the painting under way: the undo history's
// before-image of a stroke, without a second copy of the whole picture. The picture's canvas
// tells it each area it is about to write (it is the canvas's PaintGuard); the first time a tile of
// kTile x kTile pixels is written, the tile's indices are kept. Until it is cleared, the picture as
// it was is the kept tiles over the picture as it is.
//
// Indexed8 pictures only: areas of a true-colour picture are not kept (the history keeps such a
// picture whole).
class StrokeBackup : public PaintGuard {
public:
    static constexpr int kTile = 64;

    explicit StrokeBackup(const Bitmap& picture) : picture_(picture) {}

    // The picture as it is now is the picture as it was: every kept tile is given up.
    void Clear();
    bool IsEmpty() const { return keptTiles_ == 0; }
    // The bytes the kept tiles take.
    std::size_t HeldBytes() const;

    // Keeps the tiles of area not kept yet (area inside the picture).
    void aboutToPaint(const Rect& area) override;

    // The indices of area (inside the picture) as they were before the painting, area.width() a
    // row, into out.
    void CopyBefore(const Rect& area, std::uint8_t* out) const;

private:
    const Bitmap& picture_;
    // The picture's size and the tile grid the kept tiles belong to.
    int width_ = 0;
    int height_ = 0;
    int across_ = 0;
    std::vector<std::unique_ptr<std::uint8_t[]>> tiles_;
    std::size_t keptTiles_ = 0;
};

}  // namespace quarn
