/*
 * Writes each fuzz input into an in-memory file, hands its path to a picture reader, and turns
 * what the reader does into a pass or an abort. One descriptor lasts for the whole process, and
 * its contents are replaced before each read. A returned picture and a refusal both end normally
 * if their checks hold; a failed check goes through Finding, which aborts rather than throws, so
 * the catch clauses around a check cannot swallow it.
 */
#include "fuzz_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "core/errors.h"
#include "core/picture_limits.h"
#include "core/text.h"

namespace quarn {

FuzzInputFile::FuzzInputFile() {
    fd_ = ::memfd_create("quarn-fuzz-input", MFD_CLOEXEC);
    if (fd_ < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    // The path names the descriptor, so it is valid only in this process and while fd_ stays open.
    path_ = "/proc/self/fd/" + std::to_string(fd_);
}

FuzzInputFile::~FuzzInputFile() {
    if (fd_ >= 0) ::close(fd_);
}

const std::string& FuzzInputFile::hold(const std::uint8_t* data, std::size_t size) {
    // Emptied first, or a 10-byte input after a 100-byte one would keep the older 90 bytes as its
    // tail.
    if (::ftruncate(fd_, 0) != 0) {
        std::perror("ftruncate");
        std::abort();
    }
    std::size_t done = 0;
    while (done < size) {
        // A write may be partial, so the loop resumes at done; a return of 0 aborts too, since
        // retrying without progress could loop forever.
        const ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) {
            std::perror("pwrite");
            std::abort();
        }
        done += static_cast<std::size_t>(n);
    }
    return path_;
}

void Finding(const char* what) {
    std::fprintf(stderr, "FINDING: %s\n", what);
    // abort need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

void CheckReturnedPicture(const Bitmap& picture, bool trueColorAllowed) {
    const int width = picture.width();
    const int height = picture.height();
    if (!PictureSizeAllowed(width, height)) Finding("the picture's size is outside the bound");
    if (width == 0 || height == 0) Finding("an empty picture was returned instead of a refusal");
    if (!picture.isIndexed() && !trueColorAllowed) Finding("a TrueColor picture was returned");

    // Touch every pixel: a buffer shorter than width * height is an overflow under ASan. The sum
    // keeps the reads from being optimised away.
    std::uint32_t sum = 0;
    for (int y = 0; y < height; ++y) {
        if (picture.isIndexed()) {
            const std::uint8_t* row = picture.indexRow(y);
            for (int x = 0; x < width; ++x) sum += row[x];
        } else {
            const PackedColor* row = picture.colorRow(y);
            for (int x = 0; x < width; ++x) sum += row[x];
        }
    }
    volatile std::uint32_t sink = sum;
    (void)sink;

    for (const PackedColor entry : picture.palette())
        if ((entry & 0xFF000000u) != 0) Finding("a palette entry has a non-zero top byte");
}

void CheckRefusalMessage(const std::string& message) {
    if (Trimmed(message).empty()) Finding("EditorError with an empty message");
}

int FuzzPictureReader(const std::uint8_t* data, std::size_t size, PictureFormat format,
                      bool trueColorAllowed) {
    static FuzzInputFile input;
    const std::string& path = input.hold(data, size);
    try {
        const Bitmap picture = ReadPictureFile(path, format);
        CheckReturnedPicture(picture, trueColorAllowed);
    } catch (const EditorError& e) {
        // A refusal is a valid outcome, provided it has a message.
        CheckRefusalMessage(e.message());
    } catch (const std::bad_alloc&) {
        Finding("std::bad_alloc escaped the reader (an allocation the size bound should stop)");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "exception: %s\n", e.what());
        Finding("an exception other than EditorError escaped the reader");
    } catch (...) {
        Finding("a non-standard exception escaped the reader");
    }
    return 0;
}

}  // namespace quarn
