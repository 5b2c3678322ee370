#pragma once

namespace quarn {

class ImageDocument;

// Builds the blank picture that the New Image dialog asked for, in the document alone: size
// ImageWidth x ImageHeight (set by the dialog's Create), palette loaded from NewPalettePath, every
// pixel the palette entry nearest to NewImageColor.
//
// Afterwards WorkBitmap is Indexed8 and filled, ViewBitmap shows it, Pixels holds its indices,
// BackgroundColor is the fill colour, CurrentColorIndex and NewImageColor are 0, and there is no
// selection, no undo history (UndoTop 0) and nothing unsaved. A palette file that cannot be read
// leaves the document's palette as it was, and the picture is built with that palette.
//
// The view control's visibility, the menu items and NewImageAccepted are the window's business.
void BuildNewImage(ImageDocument& doc);

}  // namespace quarn
