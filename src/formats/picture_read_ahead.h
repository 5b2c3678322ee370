#pragma once

#include <optional>
#include <string>

#include "core/bitmap.h"
#include "formats/picture_codecs.h"

namespace quarn {

// Reading the picture the editor was started with while the window is still being made: the file
// is read and decoded (ReadPictureFile) on a thread of its own from
// the program's first moment, and the open that asks for that very file takes the result instead
// of reading it again. A large picture's decoding then overlaps the start of the window instead of
// following it.
//
// One read-ahead at a time, started, taken and dropped by the thread that runs the window.

// Starts reading path (an absolute path) as format. A read-ahead already under way is dropped
// first.
void StartPictureReadAhead(const std::string& path, PictureFormat format);

// The read-ahead when it is of path in format and the file's size and modification time are still
// those it had when the read-ahead started; nothing otherwise (the caller reads the file itself).
// A read-ahead that failed throws its EditorError here, as reading the file would have. A
// read-ahead is given out once at most: the next call finds nothing.
std::optional<Bitmap> TakePictureReadAhead(const std::string& path, PictureFormat format);

// Drops a read-ahead nobody took (waiting for its thread), so that a later open of the same file
// reads it afresh.
void DropPictureReadAhead();

}  // namespace quarn
