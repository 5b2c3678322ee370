/*
 * Checks that an atomic file write either puts the complete new contents in place or leaves the
 * old file as it was, with an error that names the path and the reason. Most tests go through
 * small wrappers that turn a thrown error into text, then compare three things: the target's
 * bytes, its permission bits, and the listing of its folder, where a forgotten temporary file
 * would show. Failures are provoked by a file size limit, by paths that cannot be written, and by
 * permissions tried as an unprivileged user, since root would pass them.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/errors.h"
#include "io/file_io.h"
#include "support/failing_writes.h"
#include "support/temp_dir.h"

#include <sys/stat.h>

#include <cerrno>

using namespace quarn;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

using Names = std::vector<std::string>;

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes,
           Durability durability = Durability::Now) {
    WriteFileAtomically(path, bytes.data(), bytes.size(), durability);
}

// The message of the EditorError the write throws, or an empty string when it succeeds.
std::string WriteError(const std::string& path, const std::vector<std::uint8_t>& bytes,
                       Durability durability = Durability::Now) {
    // Catches EditorError alone; another kind of exception leaves the function and fails the test.
    try {
        Write(path, bytes, durability);
    } catch (const EditorError& e) {
        return e.message();
    }
    return {};
}

// Follows symlinks, as stat does, and masks off the file type so that the result compares with
// plain octal modes. A failed stat gives 0, which matches none of the modes expected here.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// ASSERT needs a function returning void. A failure ends this helper but not the test that called
// it.
void SetMode(const std::string& path, mode_t mode) {
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// In each case the limit is smaller than the data (500 of 768 bytes, 100000 of 307200), so the
// write breaks off part-way. Both durabilities must report this to the caller, the later sync
// included.
TEST(FileWriter, FullDiskLeavesTheOldFileIntactAndNamesTheReason) {
    const struct {
        const char* what;
        std::size_t size;
        rlim_t limit;
        bool existing;
    } cases[] = {
        {"palette-sized write over a file", 768, 500, true},
        {"palette-sized write to a new file", 768, 500, false},
        {"raw-sized write over a file", 307200, 100000, true},
        {"raw-sized write to a new file", 307200, 100000, false},
    };
    for (const Durability durability : {Durability::Now, Durability::Later})
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(durability == Durability::Now ? "synced at once" : "synced later");
            TempDir dir;
            // These 2000 bytes exceed the smaller limit, so the old file has to be written before
            // the limit is set.
            const auto before = RandomBytes(2000, 4);
            const std::string target =
                c.existing ? dir.write("colours.pal", before) : dir.path("colours.pal");

            std::string message;
            {
                // The limit object lives in this block only and is gone before the files are read
                // back and checked.
                FileSizeLimit full(c.limit);
                ASSERT_TRUE(full.set());
                message = WriteError(target, RandomBytes(c.size, 5), durability);
            }
            EXPECT_THAT(message, HasSubstr('"' + DisplayName(target) + '"'));
            EXPECT_THAT(message, HasSubstr("File too large"));
            if (c.existing) {
                EXPECT_EQ(ReadBytes(target), before);
                EXPECT_EQ(FolderEntries(dir.root()), Names{"colours.pal"});
            } else {
                // Neither a cut-off target nor a temporary file may remain.
                EXPECT_EQ(FolderEntries(dir.root()), Names{});
            }
        }
}

TEST(FileWriter, WritesExactlyTheBytesAndKeepsNoTemporaryFile) {
    TempDir dir;
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"nothing", {}},
        {"a palette", RandomBytes(768, 1)},
        {"a large picture", RandomBytes(1 << 20, 2)},
    };
    for (const Durability durability : {Durability::Now, Durability::Later})
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // The name is reused, so the first write creates the file and the later ones replace
            // it. In the second round the empty contents replace a file of 1 MiB.
            const std::string target = dir.path("out.kiv");
            Write(target, c.bytes, durability);
            EXPECT_EQ(ReadBytes(target), c.bytes);
            EXPECT_EQ(std::filesystem::file_size(target), c.bytes.size());
            EXPECT_EQ(FolderEntries(dir.root()), Names{"out.kiv"});
        }
    // Over a longer file: nothing of the old tail survives.
    const std::string longer = dir.write("long.pal", RandomBytes(5000, 3));
    // Writing in place without truncating would leave the last 4232 of the 5000 bytes behind.
    Write(longer, RandomBytes(768, 4));
    EXPECT_EQ(ReadBytes(longer), RandomBytes(768, 4));
}

TEST(FileWriter, ANewFileFollowsTheUmaskAndAnExistingFileKeepsItsPermissions) {
    TempDir dir;
    // The mask belongs to the whole process, so it is put back right after the write. With 027, a
    // new file's usual 0666 becomes 0640.
    const mode_t oldMask = ::umask(027);
    Write(dir.path("new.pal"), RandomBytes(768, 1));
    ::umask(oldMask);
    EXPECT_EQ(ModeOf(dir.path("new.pal")), 0640u);

    // Several of these differ from what a umask would give a new file; the execute bits of 0755
    // cannot come from 0666 at all. The mode must therefore be carried over from the old file.
    for (const mode_t mode : {0600u, 0640u, 0604u, 0664u, 0755u}) {
        SCOPED_TRACE(mode);
        const std::string target = dir.write("kept.pal", RandomBytes(10, 2));
        SetMode(target, mode);
        Write(target, RandomBytes(768, 3));
        EXPECT_EQ(ModeOf(target), mode);
        EXPECT_EQ(ReadBytes(target), RandomBytes(768, 3));
        // Removes the file so that the next mode starts from a newly made one.
        std::filesystem::remove(target);
    }
}

TEST(FileWriter, SavingThroughASymlinkReplacesTheFileItPointsToAndKeepsTheLink) {
    TempDir dir;
    ASSERT_TRUE(std::filesystem::create_directory(dir.path("real")));
    ASSERT_TRUE(std::filesystem::create_directory(dir.path("links")));
    const std::string real = dir.write("real/picture.kiv", RandomBytes(64000, 1));
    SetMode(real, 0640);
    const std::string link = dir.path("links/picture.kiv");
    // A relative link, resolved against the link's own folder; then a link to that link.
    ASSERT_EQ(::symlink("../real/picture.kiv", link.c_str()), 0);
    // The write has two links to follow: again.kiv leads to picture.kiv beside it, and that leads
    // to ../real/picture.kiv.
    const std::string chained = dir.path("links/again.kiv");
    ASSERT_EQ(::symlink("picture.kiv", chained.c_str()), 0);

    Write(chained, RandomBytes(64000, 2));

    // Renaming a temporary file onto the given path would turn the link itself into a regular
    // file, so both links are checked as well as the contents.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_symlink(chained));
    EXPECT_EQ(ReadBytes(real), RandomBytes(64000, 2));
    EXPECT_EQ(ModeOf(real), 0640u);
    EXPECT_EQ(FolderEntries(dir.path("real")), Names{"picture.kiv"});
    EXPECT_EQ(FolderEntries(dir.path("links")), (Names{"again.kiv", "picture.kiv"}));

    // A link whose file is gone: saving makes the file the link names, as opening it would.
    const std::string dangling = dir.path("links/gone.kiv");
    // The folder real exists but gone.kiv does not, so the target must be worked out from the
    // link's text rather than from an existing file.
    ASSERT_EQ(::symlink("../real/gone.kiv", dangling.c_str()), 0);
    Write(dangling, RandomBytes(100, 3));
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    EXPECT_EQ(ReadBytes(dir.path("real/gone.kiv")), RandomBytes(100, 3));
}

TEST(FileWriter, PathsNoOneCanWriteFailClearlyAndWriteNothing) {
    TempDir dir;
    const auto fileBytes = RandomBytes(10, 1);
    const std::string aFile = dir.write("plain", fileBytes);
    ASSERT_TRUE(std::filesystem::create_directory(dir.path("folder.kiv")));
    const struct {
        const char* what;
        std::string target;
        std::string reason;
    } cases[] = {
        {"missing folder", dir.path("missing/p.kiv"),
         "the folder \"" + DisplayName(dir.path("missing")) + "\" does not exist"},
        {"folder is a file", aFile + "/p.kiv", '"' + DisplayName(aFile) + "\" is not a folder"},
        {"target is a folder", dir.path("folder.kiv"), "it is a folder"},
    };
    // The message must begin with the path the caller gave, even where the reason names another
    // one, such as the missing parent folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string message = WriteError(c.target, RandomBytes(768, 2));
        EXPECT_THAT(message, StartsWith("Cannot write \"" + DisplayName(c.target) + "\": "));
        EXPECT_THAT(message, HasSubstr(c.reason));
    }
    // The refused writes must leave no trace: the plain file keeps its bytes, the folder stays an
    // empty folder, and the missing folder is not created.
    EXPECT_EQ(ReadBytes(aFile), fileBytes);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path("folder.kiv")));
    EXPECT_EQ(FolderEntries(dir.path("folder.kiv")), std::vector<std::string>{});
    EXPECT_EQ(FolderEntries(dir.root()), (Names{"folder.kiv", "plain"}));
}

std::string WriteErrorAsUnprivilegedUser(const std::string& target,
                                         const std::vector<std::uint8_t>& bytes) {
    // Success is turned into a word of its own, so the tests compare against "written" rather than
    // an empty string.
    return AsUnprivilegedUser([&] {
        const std::string message = WriteError(target, bytes);
        return message.empty() ? std::string("written") : message;
    });
}

// The unprivileged user must reach the test's folder: mkdtemp makes it private.
class FileWriterPermissions : public ::testing::Test {
protected:
    // 0755 lets other users enter the folder but not create files in it, so the tests that need a
    // writable folder make one with mode 0777.
    void SetUp() override { SetMode(dir.root(), 0755); }
    TempDir dir;
};

TEST_F(FileWriterPermissions, AWritableFileInAFolderWithoutWriteAccessIsLeftIntact) {
    ASSERT_TRUE(std::filesystem::create_directory(dir.path("locked")));
    const auto before = RandomBytes(768, 1);
    const std::string target = dir.write("locked/colours.pal", before);
    // The file itself is open to everyone, so writing in place would work. The refusal comes from
    // the folder, where 0555 forbids creating the temporary file.
    SetMode(target, 0666);
    SetMode(dir.path("locked"), 0555);

    const std::string message = WriteErrorAsUnprivilegedUser(target, RandomBytes(768, 2));

    // Write access returns before the checks, because removing the file from this folder later
    // needs it.
    SetMode(dir.path("locked"), 0755);
    const std::string expected =
        "Cannot write \"" + DisplayName(target) + "\": the folder \"" +
        DisplayName(dir.path("locked")) +
        "\" does not let the editor create a temporary file there (Permission denied).";
    EXPECT_EQ(message, expected);
    EXPECT_EQ(ReadBytes(target), before);
    EXPECT_EQ(FolderEntries(dir.path("locked")), Names{"colours.pal"});
}

TEST_F(FileWriterPermissions, AReadOnlyFileIsNotReplacedEvenWhereTheFolderAllowsIt) {
    ASSERT_TRUE(std::filesystem::create_directory(dir.path("shared")));
    SetMode(dir.path("shared"), 0777);
    const auto before = RandomBytes(768, 1);
    const std::string target = dir.write("shared/colours.pal", before);
    // A rename needs write access to the folder, not to the file it replaces, so 0444 alone would
    // not stop it. The writer has to respect the file's own mode.
    SetMode(target, 0444);

    const std::string message = WriteErrorAsUnprivilegedUser(target, RandomBytes(768, 2));

    EXPECT_EQ(message, "Cannot write \"" + DisplayName(target) + "\": Permission denied");
    EXPECT_EQ(ReadBytes(target), before);
    EXPECT_EQ(ModeOf(target), 0444u);
    EXPECT_EQ(FolderEntries(dir.path("shared")), Names{"colours.pal"});
}

TEST_F(FileWriterPermissions, AnUnprivilegedUserSavesOverTheirWritableFile) {
    ASSERT_TRUE(std::filesystem::create_directory(dir.path("shared")));
    SetMode(dir.path("shared"), 0777);
    const std::string target = dir.write("shared/colours.pal", RandomBytes(768, 1));
    // The last digit gives other users read and write access. 0646 is also an unusual mode for a
    // new file, so finding it afterwards shows that it was kept.
    SetMode(target, 0646);

    EXPECT_EQ(WriteErrorAsUnprivilegedUser(target, RandomBytes(768, 2)), "written");

    EXPECT_EQ(ReadBytes(target), RandomBytes(768, 2));
    EXPECT_EQ(ModeOf(target), 0646u);
    EXPECT_EQ(FolderEntries(dir.path("shared")), Names{"colours.pal"});
}

}  // namespace
