#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/raw_layout.h"

namespace quarn {

class ImageDocument;

// Raw pictures (the size table in formats/raw_format.h) read into and written from the document.

// Reads a raw picture into the document, paints and presents it. A file that cannot be read or
// whose size is not in the table throws EditorError saying why, and nothing changes.
void LoadRawImage(ImageDocument& doc, const std::string& path);
// The reader proper: the picture (under the palette in force) and CurrentFile change only when the
// whole file has been read.
void ReadRawFile(ImageDocument& doc, const std::string& path);
// The bytes a raw file of this picture holds: its indices, then the trailing bytes its raw file had
// (so a loaded 512-wide picture keeps them), cut or padded with zeros to the size the table gives
// for its width. Empty when the width is not in the table. Changes nothing; the saver puts the
// picture in Indexed8 form first (a true-colour picture's indices are zeros here).
std::vector<std::uint8_t> RawFileBytes(const ImageDocument& doc);
// Writes the picture as a raw file named by CompleteExtension(path, ".kiv"). A picture that came
// from a raw import is written in its own layout (WriteRawLayout: the header, padding and trailing
// bytes as they were, so the file is the original wherever nothing was edited), and the document
// then remembers the layout it was written in. Any other picture is written with the bytes the
// table gives for ImageWidth, taken from WorkBitmap's indices. Throws EditorError, writing nothing,
// when the width is not in the table or the file cannot be written. Returns the path written.
std::string SaveRawImage(ImageDocument& doc, const std::string& path);

// Reads the raw file at path through layout (ReadRawLayoutFile) into the document under the
// palette in force, and remembers what the layout skipped in RawSource; CurrentFile becomes path.
// The picture is painted and presented. A file that cannot be read through the layout throws
// EditorError naming it, and nothing changes.
void ImportRawPicture(ImageDocument& doc, const std::string& path, const RawLayout& layout);
// The same for a RawPicture already read from path.
void TakeInRawPicture(ImageDocument& doc, RawPicture raw, const std::string& path);

// Whether saving the picture as raw would write its import's header in front of a new size (the
// caller asks first).
bool RawLayoutSizeChanged(const ImageDocument& doc);

}  // namespace quarn
