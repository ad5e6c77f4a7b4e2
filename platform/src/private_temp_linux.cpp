/// @file The private temporary folder under the runtime folder.
#include "platform/private_temp.h"

#include "platform/folders.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

// Makes a "tmp" folder with mode 0700 under the runtime folder and creates uniquely named files in
// it. A failure comes back as an empty string, so callers must test for that before they use the
// path.
std::string GetPrivateTempFolder()
{
    const std::string runtime = GetRuntimeFolder();
    if (runtime.empty())
        return {};
    std::string folder = runtime;
    if (folder.back() != '/')
        folder += '/';
    folder += "tmp";
    if (::mkdir(runtime.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // Someone else's folder, a link or a widened mode is not ours to use.
    struct stat st{};
    // lstat does not follow a link, so a link fails the directory test even when it points to a
    // folder.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return {};
    if ((st.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
        return {};
    return folder;
}

std::string CreatePrivateTempFile(const std::string& prefix)
{
    const std::string folder = GetPrivateTempFolder();
    if (folder.empty())
        return {};
    std::string pattern = folder + "/" + prefix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkstemp writes the final name over the X's, so it needs a writable buffer with a closing
    // null.
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return {};
    ::close(fd);
    return std::string(name.data());
}

}  // namespace platform
