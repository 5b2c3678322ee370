#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

#include "core/errors.h"
#include "io/file_io.h"
#include "support/failing_writes.h"
#include "support/temp_dir.h"

#include <sys/stat.h>

#include <cerrno>

using namespace quarn;

namespace {

void Write(const QString& path, const std::vector<std::uint8_t>& bytes,
           Durability durability = Durability::Now) {
    WriteFileAtomically(path, bytes.data(), bytes.size(), durability);
}

// The message of the EditorError the write throws, or an empty string when it succeeds.
QString WriteError(const QString& path, const std::vector<std::uint8_t>& bytes,
                   Durability durability = Durability::Now) {
    try {
        Write(path, bytes, durability);
    } catch (const EditorError& e) {
        return e.message();
    }
    return {};
}

mode_t ModeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

void SetMode(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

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
            const auto before = RandomBytes(2000, 4);
            const QString target =
                c.existing ? dir.write("colours.pal", before) : dir.path("colours.pal");

            QString message;
            {
                FileSizeLimit full(c.limit);
                ASSERT_TRUE(full.set());
                message = WriteError(target, RandomBytes(c.size, 5), durability);
            }
            EXPECT_TRUE(message.contains(QStringLiteral("\"%1\"").arg(DisplayName(target))))
                << message.toStdString();
            EXPECT_TRUE(message.contains("File too large")) << message.toStdString();
            if (c.existing) {
                EXPECT_EQ(ReadBytes(target), before);
                EXPECT_EQ(FolderEntries(dir.path("")), QStringList{"colours.pal"});
            } else {
                EXPECT_EQ(FolderEntries(dir.path("")), QStringList{});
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
            const QString target = dir.path("out.kiv");
            Write(target, c.bytes, durability);
            EXPECT_EQ(ReadBytes(target), c.bytes);
            EXPECT_EQ(QFileInfo(target).size(), static_cast<qint64>(c.bytes.size()));
            EXPECT_EQ(FolderEntries(dir.path("")), QStringList{"out.kiv"});
        }
    // Over a longer file: nothing of the old tail survives.
    const QString longer = dir.write("long.pal", RandomBytes(5000, 3));
    Write(longer, RandomBytes(768, 4));
    EXPECT_EQ(ReadBytes(longer), RandomBytes(768, 4));
}

TEST(FileWriter, ANewFileFollowsTheUmaskAndAnExistingFileKeepsItsPermissions) {
    TempDir dir;
    const mode_t oldMask = ::umask(027);
    Write(dir.path("new.pal"), RandomBytes(768, 1));
    ::umask(oldMask);
    EXPECT_EQ(ModeOf(dir.path("new.pal")), 0640u);

    for (const mode_t mode : {0600u, 0640u, 0604u, 0664u, 0755u}) {
        SCOPED_TRACE(mode);
        const QString target = dir.write("kept.pal", RandomBytes(10, 2));
        SetMode(target, mode);
        Write(target, RandomBytes(768, 3));
        EXPECT_EQ(ModeOf(target), mode);
        EXPECT_EQ(ReadBytes(target), RandomBytes(768, 3));
        QFile::remove(target);
    }
}

TEST(FileWriter, SavingThroughASymlinkReplacesTheFileItPointsToAndKeepsTheLink) {
    TempDir dir;
    ASSERT_TRUE(QDir(dir.path("")).mkdir("real"));
    ASSERT_TRUE(QDir(dir.path("")).mkdir("links"));
    const QString real = dir.write("real/picture.kiv", RandomBytes(64000, 1));
    SetMode(real, 0640);
    const QString link = dir.path("links/picture.kiv");
    // A relative link, resolved against the link's own folder; then a link to that link.
    ASSERT_EQ(::symlink("../real/picture.kiv", QFile::encodeName(link).constData()), 0);
    const QString chained = dir.path("links/again.kiv");
    ASSERT_EQ(::symlink("picture.kiv", QFile::encodeName(chained).constData()), 0);

    Write(chained, RandomBytes(64000, 2));

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(chained).isSymLink());
    EXPECT_EQ(ReadBytes(real), RandomBytes(64000, 2));
    EXPECT_EQ(ModeOf(real), 0640u);
    EXPECT_EQ(FolderEntries(dir.path("real")), QStringList{"picture.kiv"});
    EXPECT_EQ(FolderEntries(dir.path("links")), (QStringList{"again.kiv", "picture.kiv"}));

    // A link whose file is gone: saving makes the file the link names, as opening it would.
    const QString dangling = dir.path("links/gone.kiv");
    ASSERT_EQ(::symlink("../real/gone.kiv", QFile::encodeName(dangling).constData()), 0);
    Write(dangling, RandomBytes(100, 3));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(ReadBytes(dir.path("real/gone.kiv")), RandomBytes(100, 3));
}

TEST(FileWriter, PathsNoOneCanWriteFailClearlyAndWriteNothing) {
    TempDir dir;
    const auto fileBytes = RandomBytes(10, 1);
    const QString aFile = dir.write("plain", fileBytes);
    ASSERT_TRUE(QDir(dir.path("")).mkdir("folder.kiv"));
    const struct {
        const char* what;
        QString target;
        QString reason;
    } cases[] = {
        {"missing folder", dir.path("missing/p.kiv"),
         QStringLiteral("the folder \"%1\" does not exist").arg(DisplayName(dir.path("missing")))},
        {"folder is a file", aFile + "/p.kiv",
         QStringLiteral("\"%1\" is not a folder").arg(DisplayName(aFile))},
        {"target is a folder", dir.path("folder.kiv"), QStringLiteral("it is a folder")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString message = WriteError(c.target, RandomBytes(768, 2));
        EXPECT_TRUE(
            message.startsWith(QStringLiteral("Cannot write \"%1\": ").arg(DisplayName(c.target))))
            << message.toStdString();
        EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
    }
    EXPECT_EQ(ReadBytes(aFile), fileBytes);
    EXPECT_TRUE(QFileInfo(dir.path("folder.kiv")).isDir());
    EXPECT_EQ(FolderEntries(dir.path("folder.kiv")), QStringList{});
    EXPECT_EQ(FolderEntries(dir.path("")), (QStringList{"folder.kiv", "plain"}));
}

std::string WriteErrorAsUnprivilegedUser(const QString& target,
                                         const std::vector<std::uint8_t>& bytes) {
    return AsUnprivilegedUser([&] {
        const QString message = WriteError(target, bytes);
        return message.isEmpty() ? std::string("written") : message.toStdString();
    });
}

// The unprivileged user must reach the test's folder: QTemporaryDir makes it private.
class FileWriterPermissions : public ::testing::Test {
protected:
    void SetUp() override { SetMode(dir.path(""), 0755); }
    TempDir dir;
};

TEST_F(FileWriterPermissions, AWritableFileInAFolderWithoutWriteAccessIsLeftIntact) {
    ASSERT_TRUE(QDir(dir.path("")).mkdir("locked"));
    const auto before = RandomBytes(768, 1);
    const QString target = dir.write("locked/colours.pal", before);
    SetMode(target, 0666);
    SetMode(dir.path("locked"), 0555);

    const std::string message = WriteErrorAsUnprivilegedUser(target, RandomBytes(768, 2));

    SetMode(dir.path("locked"), 0755);
    const std::string expected =
        QStringLiteral(
            "Cannot write \"%1\": the folder \"%2\" does not let the editor create a temporary "
            "file there (Permission denied).")
            .arg(DisplayName(target), DisplayName(dir.path("locked")))
            .toStdString();
    EXPECT_EQ(message, expected);
    EXPECT_EQ(ReadBytes(target), before);
    EXPECT_EQ(FolderEntries(dir.path("locked")), QStringList{"colours.pal"});
}

TEST_F(FileWriterPermissions, AReadOnlyFileIsNotReplacedEvenWhereTheFolderAllowsIt) {
    ASSERT_TRUE(QDir(dir.path("")).mkdir("shared"));
    SetMode(dir.path("shared"), 0777);
    const auto before = RandomBytes(768, 1);
    const QString target = dir.write("shared/colours.pal", before);
    SetMode(target, 0444);

    const std::string message = WriteErrorAsUnprivilegedUser(target, RandomBytes(768, 2));

    EXPECT_EQ(message, QStringLiteral("Cannot write \"%1\": Permission denied")
                           .arg(DisplayName(target))
                           .toStdString());
    EXPECT_EQ(ReadBytes(target), before);
    EXPECT_EQ(ModeOf(target), 0444u);
    EXPECT_EQ(FolderEntries(dir.path("shared")), QStringList{"colours.pal"});
}

TEST_F(FileWriterPermissions, AnUnprivilegedUserSavesOverTheirWritableFile) {
    ASSERT_TRUE(QDir(dir.path("")).mkdir("shared"));
    SetMode(dir.path("shared"), 0777);
    const QString target = dir.write("shared/colours.pal", RandomBytes(768, 1));
    SetMode(target, 0646);

    EXPECT_EQ(WriteErrorAsUnprivilegedUser(target, RandomBytes(768, 2)), "written");

    EXPECT_EQ(ReadBytes(target), RandomBytes(768, 2));
    EXPECT_EQ(ModeOf(target), 0646u);
    EXPECT_EQ(FolderEntries(dir.path("shared")), QStringList{"colours.pal"});
}

}  // namespace
