#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/bitmap.h"
#include "formats/picture_codecs.h"

namespace quarn {

// Helpers the reader fuzz targets share: a file that holds the fuzzer's bytes, so that each reader
// is driven through the same file-reading path the editor takes, and the checks of what a reader
// promises. A broken promise is a finding: it is printed and the process aborts, which libFuzzer
// records as a crash and saves the input.

// A memory-backed regular file (memfd) that holds the latest input; its path opens like any regular
// file. One per process, rewritten for every input.
class FuzzInputFile {
public:
    FuzzInputFile();
    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;
    ~FuzzInputFile();

    // Replaces the file's contents by these bytes and returns its path.
    const std::string& hold(const std::uint8_t* data, std::size_t size);

private:
    int fd_ = -1;
    std::string path_;
};

// Prints what went wrong and aborts.
[[noreturn]] void Finding(const char* what);

// A picture a reader returned: its size within the picture bound and not empty, every row of its
// pixel buffer readable (all width * height indices or colours), every palette entry with a zero
// top byte. TrueColor is accepted only where the reader may return it.
void CheckReturnedPicture(const Bitmap& picture, bool trueColorAllowed);

// A refusal must carry a message for the user.
void CheckRefusalMessage(const std::string& message);

// The shape of every picture-reader target: reads the bytes through ReadPictureFile in this format
// and checks the result, or the refusal. Any exception other than EditorError is a finding; a crash
// or a sanitizer report ends the process on its own.
int FuzzPictureReader(const std::uint8_t* data, std::size_t size, PictureFormat format,
                      bool trueColorAllowed);

}  // namespace quarn
