/// @file Double-fork start with exec errors reported through a pipe.
#include "detached_start.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qorvshell {

namespace {
bool WriteAll(int fd, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}
}  // namespace

int StartDetached(const std::vector<std::string>& argv, std::string* error)
{
    if (argv.empty() || argv[0].empty()) {
        if (error)
            *error = std::strerror(ENOENT);
        return ENOENT;
    }
    // Everything the children need is made before forking: after fork in a
    // threaded host only async-signal-safe calls are allowed.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        const int e = errno;
        if (error)
            *error = std::strerror(e);
        return e;
    }
    const pid_t middle = fork();
    if (middle < 0) {
        const int e = errno;
        close(fds[0]);
        close(fds[1]);
        if (error)
            *error = std::strerror(e);
        return e;
    }
    if (middle == 0) {
        close(fds[0]);
        setsid();
        const pid_t grandchild = fork();
        if (grandchild < 0) {
            const int e = errno;
            WriteAll(fds[1], &e, sizeof e);
            _exit(1);
        }
        if (grandchild == 0) {
            // Signals the host ignored or blocked would otherwise stay so in the program.
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP})
                signal(sig, SIG_DFL);
            // The host's own descriptors (a file manager's sockets and files)
            // are not the editor's: they close with the exec.
            close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
            execv(args[0], args.data());
            const int e = errno;
            WriteAll(fds[1], &e, sizeof e);
            _exit(127);
        }
        _exit(0);
    }
    close(fds[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // EOF without data: the exec happened (the pipe closed with it).
    int childError = 0;
    std::size_t got = 0;
    while (got < sizeof childError) {
        const ssize_t n = read(fds[0], reinterpret_cast<char*>(&childError) + got, sizeof childError - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    close(fds[0]);
    if (got == sizeof childError && childError != 0) {
        if (error)
            *error = std::strerror(childError);
        return childError;
    }
    if (got == 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        if (error)
            *error = "the start was interrupted";
        return ECHILD;
    }
    return 0;
}

}  // namespace qorvshell
