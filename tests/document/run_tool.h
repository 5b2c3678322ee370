#pragma once

// Another program run on a file the tests wrote (pngcheck, Pillow): its exit code and what it
// printed, standard output and standard error together.

#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/text.h"

namespace quarn {

struct ToolResult {
    int exitCode = -1;
    std::string output;  // without white space at either end
};

// Runs program (a path, or a name looked up in PATH) with arguments and waits for it. A program
// that cannot be started gives -1 and says so; one still running after timeoutSeconds is killed
// (the alarm survives the exec) and gives -1 too.
inline ToolResult RunTool(const std::string& program, const std::vector<std::string>& arguments,
                          unsigned timeoutSeconds = 120) {
    int fds[2];
    if (::pipe(fds) != 0) return {-1, "pipe failed"};
    const pid_t child = ::fork();
    if (child < 0) return {-1, "fork failed"};
    if (child == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], STDOUT_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[1]);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::alarm(timeoutSeconds);
        ::execvp(program.c_str(), argv.data());
        const std::string why = program + " did not run: " + std::strerror(errno) +
                                " (scripts/install-deps installs it)";
        if (::write(STDOUT_FILENO, why.data(), why.size()) < 0) {
        }
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const int exitCode = WIFEXITED(status) && WEXITSTATUS(status) != 127 ? WEXITSTATUS(status) : -1;
    return {exitCode, std::string(Trimmed(output))};
}

}  // namespace quarn
