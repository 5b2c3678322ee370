#pragma once

#include <string>

#include "operations/tile_grid.h"

namespace quarn::cli {

// The text of slice's --tile: WxH[+X+Y][,gap=N], cells of W x H pixels, the first one's top-left
// pixel at X,Y (0,0 without it), N pixels between neighbouring cells (0 without it). Sizes from 1,
// offsets and gap from 0, none past the largest picture side. White space around the text is
// allowed. Anything else throws UsageError with a message that says what was expected.
TileGrid ParseTileText(const std::string& text);

}  // namespace quarn::cli
