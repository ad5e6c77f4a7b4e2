/// @file The terminal starter: fork, chdir, exec, with exec failures reported back.
#include "platform/terminal.h"

#include "platform/child_environment.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

bool StartTerminalIn(const std::string& folder)
{
    // A close-on-exec pipe tells whether the exec happened: it closes without
    // a byte on success and carries errno on failure. The middle child exits
    // at once so the terminal never becomes our zombie.
    // Made before the fork: the child only execs.
    std::vector<std::string> environment = ChildEnvironment();
    const std::vector<char*> envp = EnvironmentPointers(environment);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        const int saved = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        errno = saved;
        return false;
    }
    if (child == 0) {
        ::close(fds[0]);
        const pid_t grandchild = ::fork();
        if (grandchild != 0)
            ::_exit(grandchild < 0 ? 1 : 0);
        ::setsid();
        int error = 0;
        if (::chdir(folder.c_str()) != 0) {
            error = errno;
        } else {
            char* const argv[] = {const_cast<char*>(kTerminalProgram), nullptr};
            ::execvpe(kTerminalProgram, argv, envp.data());
            error = errno;
        }
        [[maybe_unused]] ssize_t ignored = ::write(fds[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(fds[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        got = ::read(fds[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(fds[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        errno = ECHILD;
        return false;
    }
    if (got == sizeof error) {
        errno = error;
        return false;
    }
    return true;
}

}  // namespace platform
