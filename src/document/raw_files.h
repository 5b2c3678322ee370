#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace quarn {

class ImageDocument;

// Raw pictures (the size table in formats/raw_format.h) read into and written from the document.

// Reads a raw picture into the document, paints and presents it. A file that cannot be read or
// whose size is not in the table throws EditorError saying why, and nothing changes.
void LoadRawImage(ImageDocument& doc, const QString& path);
// The reader proper: Pixels, ImageWidth, ImageHeight, WorkBitmap's size and CurrentFile change only
// when the whole file has been read.
void ReadRawFile(ImageDocument& doc, const QString& path);
// The bytes a raw file of this picture holds, made from WorkBitmap's indices laid over Pixels (so a
// loaded 512-wide picture keeps its trailing bytes) and cut or padded with zeros to the size the
// table gives for ImageWidth. Empty when the width is not in the table. Changes nothing; the
// saver puts WorkBitmap in Indexed8 form first (a true-colour WorkBitmap adds nothing here).
std::vector<std::uint8_t> RawFileBytes(const ImageDocument& doc);
// Writes the picture as a raw file named by CompleteExtension(path, ".kiv"); the bytes the table
// gives for ImageWidth, taken from WorkBitmap's indices. Throws EditorError, writing nothing, when
// the width is not in the table or the file cannot be written. Returns the path written.
QString SaveRawImage(ImageDocument& doc, const QString& path);

}  // namespace quarn
