#pragma once

#include <string>

#include "core/color.h"

namespace quarn {

class ImageDocument;

// What the New Image dialog's Create asks for: the size, the palette file and the fill colour.
struct NewImageChoice {
    int width = 0;
    int height = 0;
    std::string palettePath;
    PackedColor color = kBlack;
};

// Builds the blank picture of choice in the document alone: size choice.width x choice.height,
// palette read by its content from choice.palettePath (with its 6-bit state), every pixel the
// palette entry nearest to choice.color.
//
// Afterwards the picture is Indexed8 and filled, BackgroundIndex is the fill entry,
// CurrentColorIndex is 0, and there is no
// selection, no undo history (its Top 0) and nothing unsaved. A palette file that cannot be read
// leaves the document's palette as it was, and the picture is built with that palette.
//
// The view control's visibility and the menu items are the window's business.
void BuildNewImage(ImageDocument& doc, const NewImageChoice& choice);

}  // namespace quarn
