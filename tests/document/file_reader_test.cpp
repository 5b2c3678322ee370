// FileReader opens regular files only, and never waits to find that out: a pipe with no writer or
// a device would hold the editor in open() or read() for good. A file that ends before the bytes
// asked for is a failed read, named as such.

#include "io/file_reader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "core/errors.h"
#include "io/file_io.h"
#include "support/temp_dir.h"

using namespace quarn;

namespace {

// The message `open` fails with, or "opened" when it does not. A call that does not return within
// a few seconds fails the test; a pipe is then opened for writing too, which lets the blocked
// open return, so the test ends either way.
std::string OpenFailure(const std::string& path, const std::function<void()>& open) {
    auto attempt = std::async(std::launch::async, [&]() -> std::string {
        try {
            open();
        } catch (const EditorError& e) {
            return e.message();
        }
        return "opened";
    });
    if (attempt.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "opening " << path << " blocked";
        const int unblock = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
        if (unblock >= 0) ::close(unblock);
    }
    return attempt.get();
}

TEST(FileReader, RefusesAnythingButARegularFileWithoutWaiting) {
    TempDir dir;
    ASSERT_TRUE(std::filesystem::create_directory(dir.path("folder.pal")));
    ASSERT_EQ(::mkfifo(dir.path("pipe.pal").c_str(), 0600), 0);
    std::filesystem::create_directory_symlink(dir.path("folder.pal"), dir.path("link.pal"));
    const struct {
        const char* what;
        std::string path;
        const char* reason;
    } cases[] = {
        {"a folder", dir.path("folder.pal"), "Not a regular file"},
        {"a pipe no one writes to", dir.path("pipe.pal"), "Not a regular file"},
        {"a device", "/dev/zero", "Not a regular file"},
        {"a link to a folder", dir.path("link.pal"), "Not a regular file"},
        {"a missing file", dir.path("missing.pal"), "No such file"},
        {"a file in a missing folder", dir.path("missing/colours.pal"), "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string expected = "Cannot open \"" + c.path + "\": " + c.reason;
        EXPECT_EQ(OpenFailure(c.path, [&] { FileReader reader(c.path); }), expected);
        EXPECT_EQ(OpenFailure(c.path, [&] { ReadWholeFile(c.path, 1 << 20); }), expected);
    }
}

TEST(FileReader, AFileThatEndsBeforeTheBytesAskedForIsAFailedRead) {
    const std::vector<std::uint8_t> bytes = RandomBytes(100, 7);
    const struct {
        const char* what;
        std::int64_t seekTo;
        std::int64_t count;
        std::uintmax_t cutTo;  // the file's size once opened; 100 leaves it whole
        bool ends;
    } cases[] = {
        {"one byte more than the file", 0, 101, 100, true},
        {"a read from the very end", 100, 1, 100, true},
        {"the last bytes exactly", 40, 60, 100, false},
        {"cut short after it was opened", 0, 100, 60, true},
        {"cut short behind the bytes asked for", 10, 50, 60, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.write("picture.dat", bytes);
        FileReader reader(path);
        EXPECT_EQ(reader.size(), 100);
        std::filesystem::resize_file(path, c.cutTo);
        reader.seek(c.seekTo);
        if (c.ends) {
            try {
                reader.read(c.count);
                ADD_FAILURE() << "a read past the end returned";
            } catch (const EditorError& e) {
                EXPECT_EQ(e.message(), "Cannot read \"" + path + "\": the file ended early");
            }
        } else {
            const auto from = bytes.begin() + c.seekTo;
            EXPECT_EQ(reader.read(c.count), std::vector<std::uint8_t>(from, from + c.count));
            EXPECT_EQ(reader.atEnd(), c.seekTo + c.count == static_cast<std::int64_t>(c.cutTo));
        }
    }
}

}  // namespace
