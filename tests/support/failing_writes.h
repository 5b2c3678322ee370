#pragma once

// The ways a save fails in real life, for the tests of every writer: a full disk (a lowered
// RLIMIT_FSIZE), a user without the rights (a child process switched to an unprivileged user, as
// the tests run as root in CI), and the listing of a folder to prove no temporary file was left.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace quarn {

// The user and group "nobody".
inline constexpr uid_t kNobodyId = 65534;

// Every entry of folder, hidden ones too, sorted by name.
inline std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A full disk in-process: files this process writes may not grow past limit bytes while it
// lives. Writes past it fail with EFBIG instead of killing the process with SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lowered = old_;
        lowered.rlim_cur = limit;
        set_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool set() const { return set_; }

private:
    rlimit old_{};
    sighandler_t oldHandler_{};
    bool set_ = false;
};

// Runs job in a forked child process as an unprivileged user (when the tests run as root, as in
// CI; mode bits stop no one running as root) and returns what it sent back through a pipe. The
// child never returns into the caller: it leaves by _exit, so neither the test framework nor an
// event loop of the parent runs on in it, and no atexit handler or sanitizer report of the
// parent's state follows. A child that hangs is ended after timeoutSeconds.
inline std::string AsUnprivilegedUser(const std::function<std::string()>& job,
                                      unsigned timeoutSeconds = 60) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        ::close(fds[0]);
        ::alarm(timeoutSeconds);
        std::string reply;
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobodyId) != 0 ||
                                 ::setuid(kNobodyId) != 0)) {
            reply = "cannot switch to an unprivileged user";
        } else {
            reply = job();
        }
        const char* p = reply.data();
        std::size_t left = reply.size();
        while (left > 0) {
            const ssize_t n = ::write(fds[1], p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string reply;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) reply += " (child failed)";
    return reply;
}

}  // namespace quarn
