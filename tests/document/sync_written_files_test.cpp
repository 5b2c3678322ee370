// SyncWrittenFiles, which a batch calls once after many writes with Durability::Later, syncs each
// file system written to once (syncfs on a folder written to), and nothing else: not every disk
// the machine holds dirty. To see which file systems it syncs, this test program defines syncfs
// and sync itself: the io library's calls land here, are noted, and go on to the C library's.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/file_io.h"
#include "support/temp_dir.h"

namespace {

std::mutex gSyncsMutex;
std::map<dev_t, int> gSyncfsByDevice;  // how often each file system was synced
int gWholeSyncs = 0;                   // calls of sync(), the whole machine's

}  // namespace

extern "C" int syncfs(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        const std::lock_guard lock(gSyncsMutex);
        ++gSyncfsByDevice[st.st_dev];
    }
    using Syncfs = int (*)(int);
    static const auto real = reinterpret_cast<Syncfs>(::dlsym(RTLD_NEXT, "syncfs"));
    return real != nullptr ? real(fd) : 0;
}

extern "C" void sync() {
    {
        const std::lock_guard lock(gSyncsMutex);
        ++gWholeSyncs;
    }
    using Sync = void (*)();
    static const auto real = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "sync"));
    if (real != nullptr) real();
}

using namespace quarn;

namespace {

struct Syncs {
    std::map<dev_t, int> byDevice;
    int whole = 0;
};

// The syncs SyncWrittenFiles makes now, and nothing it was owed by earlier tests.
Syncs SyncsOfSyncWrittenFiles() {
    {
        const std::lock_guard lock(gSyncsMutex);
        gSyncfsByDevice.clear();
        gWholeSyncs = 0;
    }
    SyncWrittenFiles();
    const std::lock_guard lock(gSyncsMutex);
    return {gSyncfsByDevice, gWholeSyncs};
}

dev_t DeviceOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw std::runtime_error("cannot stat " + path);
    return st.st_dev;
}

// A fresh folder on another file system than notOn (/dev/shm is a tmpfs on Linux), or an empty
// path when there is none (the case that needs it then fails).
class FolderElsewhere {
public:
    explicit FolderElsewhere(dev_t notOn) {
        for (const char* base : {"/dev/shm", "/var/tmp", "/tmp"}) {
            std::string pattern = std::string(base) + "/quarn-test-XXXXXX";
            if (::mkdtemp(pattern.data()) == nullptr) continue;
            if (DeviceOf(pattern) != notOn) {
                path_ = pattern;
                return;
            }
            std::filesystem::remove_all(pattern);
        }
    }
    ~FolderElsewhere() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    FolderElsewhere(const FolderElsewhere&) = delete;
    FolderElsewhere& operator=(const FolderElsewhere&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST(SyncWrittenFiles, SyncsEachFileSystemWrittenToOnce) {
    struct Write {
        const char* folder;  // "a" and "b" side by side, "elsewhere" on another file system
        Durability durability;
    };
    const struct {
        const char* what;
        std::vector<Write> writes;
        bool removeGone;  // "gone" is removed, with what was written there, before the sync
        std::vector<const char*> synced;  // the folders whose file systems are synced, once each
        int wholeSyncs;
    } cases[] = {
        {"two folders on one file system",
         {{"a", Durability::Later}, {"a", Durability::Later}, {"b", Durability::Later}},
         false,
         {"a"},
         0},
        {"written and synced at once",
         {{"a", Durability::Now}, {"b", Durability::Now}},
         false,
         {},
         0},
        {"two file systems",
         {{"a", Durability::Later}, {"elsewhere", Durability::Later}, {"b", Durability::Later}},
         false,
         {"a", "elsewhere"},
         0},
        {"nothing written", {}, false, {}, 0},
        {"a folder gone since", {{"gone", Durability::Later}}, true, {}, 1},
    };
    SyncWrittenFiles();  // whatever earlier tests left unsynced
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        FolderElsewhere elsewhere(DeviceOf(dir.root()));
        std::map<std::string, std::string> folders{
            {"a", dir.path("a")}, {"b", dir.path("b")}, {"gone", dir.path("gone")}};
        for (const auto& [name, folder] : folders) std::filesystem::create_directory(folder);
        folders["elsewhere"] = elsewhere.path();
        bool needsElsewhere = false;
        for (const Write& write : c.writes)
            needsElsewhere = needsElsewhere || folders[write.folder] == elsewhere.path();
        if (elsewhere.path().empty() && needsElsewhere) {
            ADD_FAILURE() << "no second file system for the temporary folders";
            continue;
        }

        const auto bytes = RandomBytes(768, 3);
        std::vector<std::string> written;
        for (const Write& write : c.writes) {
            const std::string path =
                folders[write.folder] + "/" + std::to_string(written.size()) + ".pal";
            WriteFileAtomically(path, bytes.data(), bytes.size(), write.durability);
            written.push_back(path);
        }
        if (c.removeGone) std::filesystem::remove_all(folders["gone"]);

        std::map<dev_t, int> expected;
        for (const char* folder : c.synced) expected[DeviceOf(folders[folder])] = 1;
        const Syncs syncs = SyncsOfSyncWrittenFiles();
        EXPECT_EQ(syncs.byDevice, expected);
        EXPECT_EQ(syncs.whole, c.wholeSyncs);
        // Synced once: a second call right after has nothing to do.
        const Syncs again = SyncsOfSyncWrittenFiles();
        EXPECT_TRUE(again.byDevice.empty());
        EXPECT_EQ(again.whole, 0);
        if (!c.removeGone) {
            for (const std::string& path : written) EXPECT_EQ(ReadBytes(path), bytes) << path;
        }
    }
}

}  // namespace
