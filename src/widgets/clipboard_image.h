#pragma once

#include <QImage>
#include <QMimeData>
#include <optional>

#include "core/bitmap.h"

namespace quarn {

// The clipboard's standard image, for other programs; our own exact form beside it is
// formats/clipboard_picture.h.

// The picture as the standard image: Indexed8 with its colour table, or RGB32 for a true-colour
// picture. An empty picture gives a null image. An indexed picture's transparent entry (0 to 255;
// -1 for none) gets alpha 0 in the colour table, so other programs see it transparent.
QImage ClipboardImageOf(const Bitmap& picture, int transparentIndex = -1);
// A standard image from the clipboard as an Indexed8 picture: an Indexed8 image keeps its indices
// and colour table (entries past the table black); any other image is taken in true colour and
// brought to 8 bits by ToIndexed. A null image or one past the size bound throws EditorError.
Bitmap PictureFromClipboardImage(const QImage& image);
// The picture in our own form when the clipboard's data hold one (decoded by
// DecodeClipboardPicture); nothing when they do not (data may be null).
std::optional<Bitmap> OwnClipboardPicture(const QMimeData* data);

}  // namespace quarn
