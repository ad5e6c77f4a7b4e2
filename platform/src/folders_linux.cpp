/// @file Folder lookups on Linux (XDG, /proc/self/exe).
#include "platform/folders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

// Works out the folders and paths the program uses from environment variables, the user database
// and /proc, with a fallback where a variable does not settle it. GetEnv gives an empty string for
// an unset variable as for an empty one, so its callers treat both alike.
std::string GetEnv(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string GetHomeFolder()
{
    std::string home = GetEnv("HOME");
    if (!home.empty())
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

std::string GetXdgConfigHome()
{
    std::string v = GetEnv("XDG_CONFIG_HOME");
    // Only an absolute path counts; a relative one would change its meaning with the working
    // folder.
    return !v.empty() && v[0] == '/' ? v : GetHomeFolder() + "/.config";
}

std::string GetXdgDataHome()
{
    std::string v = GetEnv("XDG_DATA_HOME");
    return !v.empty() && v[0] == '/' ? v : GetHomeFolder() + "/.local/share";
}

std::string GetRegistryFolder()
{
    std::string v = GetEnv(kEnvRegistryDir);
    return !v.empty() ? v : GetXdgConfigHome() + "/Kettlewick/registry";
}

std::string GetRuntimeFolder()
{
    std::string v = GetEnv(kEnvRuntimeDir);
    if (!v.empty())
        return v;
    v = GetEnv("XDG_RUNTIME_DIR");
    if (!v.empty())
        return v + "/plumora-pro";
    // A start whose environment lost XDG_RUNTIME_DIR (su, cron, some
    // launchers) still meets the editor of the user's session there.
    const std::string session = "/run/user/" + std::to_string(getuid());
    struct stat st {};
    // lstat does not follow links, so only a real folder owned by this user is taken; otherwise
    // the path under /tmp is used.
    if (::lstat(session.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid())
        return session + "/plumora-pro";
    return "/tmp/plumora-pro-" + std::to_string(getuid());
}

std::string GetExecutablePath()
{
    std::vector<char> buf(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            return {};
        // readlink cuts a long path without saying so. A result that fills the buffer may be cut,
        // so it is read again with twice the room.
        if (static_cast<std::size_t>(n) < buf.size())
            return std::string(buf.data(), static_cast<std::size_t>(n));
        buf.resize(buf.size() * 2);
    }
}

std::string GetExecutableFolder()
{
    std::string exe = GetExecutablePath();
    auto slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

bool MakeFolders(const std::string& path, unsigned mode)
{
    if (path.empty())
        return false;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    // Searching from the last but one character skips a trailing slash: "/a/b/" gives the parent
    // "/a".
    auto slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
    if (slash != std::string::npos && slash > 0)
        MakeFolders(path.substr(0, slash), mode);
    // EEXIST can mean that another process made it in the meantime, so stat checks that it is a
    // folder.
    if (mkdir(path.c_str(), mode) == 0 || errno == EEXIST)
        return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return false;
}

}  // namespace platform
