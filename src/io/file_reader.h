#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quarn {

// A regular file read piece by piece, for the readers that take part of a file (a layout's rows
// straight into a picture, 768 palette bytes at an offset, the first bytes of a picture) or that
// look at its size before reading anything. Opened for reading only, so a read-only file reads.
// Every failure throws EditorError naming the file: "Cannot open "NAME": reason" when it cannot
// be opened (not there, not a regular file, refused), "Cannot read "NAME": reason" when a read
// fails or the file ends before the bytes asked for.
class FileReader {
public:
    explicit FileReader(const std::string& path);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    const std::string& path() const { return path_; }
    // The file's size when it was opened.
    std::int64_t size() const { return size_; }

    // Moves to offset, which must lie within the file.
    void seek(std::int64_t offset);
    // Reads exactly count bytes into target.
    void read(std::uint8_t* target, std::int64_t count);
    std::vector<std::uint8_t> read(std::int64_t count);
    // Whether the file ends here; a file that grew while it was read does not.
    bool atEnd();

private:
    [[noreturn]] void Fail(const std::string& reason) const;

    std::string path_;
    int fd_ = -1;
    std::int64_t size_ = 0;
};

}  // namespace quarn
