#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class ImageDocument;

// The editor's own pictures (".kiv", ".raw"): bare palette indices, rows from the top, no header.
// The file's size alone gives the picture's size, through this table:
//
//   file bytes   width x height
//        19200   160 x 120
//        64000   320 x 200
//        65536   256 x 256
//       131884   512 x 256   (131072 pixel bytes, then 812 bytes that are kept but never shown)
//       307200   640 x 480

struct RawDimensions {
    int width = 0;
    int height = 0;
};

// The picture size for a file of this many bytes; 0 x 0 for a size not in the table.
RawDimensions DimensionsForSize(std::int64_t byteCount);
// The file size a picture of this width is written with; 0 for a width not in the table.
int SizeForWidth(int width);
// How many rows of a picture of this size a raw file cannot hold (a 320 x 240 picture loses 40).
int RawRowsCut(int width, int height);
// "160, 256, 320, 512 or 640": the widths a raw picture can have, for messages.
QString RawWidthsText();

// Appends extension (a dot and three letters) unless the fourth character from the end of name is
// already a dot; only the dot's position is looked at.
QString CompleteExtension(const QString& name, const QString& extension);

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
