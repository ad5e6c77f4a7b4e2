/// @file dlopen-based library loading.
#include "platform/dynamic_library.h"

#include "platform/folders.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <utility>

namespace platform {

// Finds a shared library in a short list of folders, loads it with dlopen and hands out its
// symbols. Load picks the path and passes it to LoadPath, and Symbol then looks names up through
// the handle kept there. The object owns that handle: a move passes it on and the destructor
// closes it, so symbols must not be used after that.
DynamicLibrary::~DynamicLibrary() { Unload(); }

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_path(std::move(other.m_path)), m_error(std::move(other.m_error))
{
}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept
{
    if (this != &other) {
        // Without this the library held so far would lose its only handle here and stay loaded.
        Unload();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_path = std::move(other.m_path);
        m_error = std::move(other.m_error);
    }
    return *this;
}

std::string LibrarySearchFolders()
{
    std::string env = GetEnv(kEnvLibraryDir);
    if (!env.empty())
        return env;
    std::string exeDir = GetExecutableFolder();
    std::string installed;
    // GetExecutableFolder ends in a slash. Dropping the last four characters, "bin/", keeps the
    // slash before them: "/opt/p/bin/" gives "/opt/p/lib/plumora", which is searched after the
    // program's own folder.
    if (exeDir.size() > 5 && exeDir.ends_with("/bin/"))
        installed = exeDir.substr(0, exeDir.size() - 4) + "lib/plumora";
    return installed.empty() ? exeDir : exeDir + ":" + installed;
}

bool DynamicLibrary::Load(const std::string& fileName)
{
    const std::string folders = LibrarySearchFolders();
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string dir = folders.substr(start, end - start);
        start = end + 1;
        if (dir.empty())
            continue;
        if (dir.back() != '/')
            dir += '/';
        struct stat st {};
        // The first folder that has the file decides: if dlopen then refuses it, later folders are
        // not tried.
        if (stat((dir + fileName).c_str(), &st) == 0)
            return LoadPath(dir + fileName);
    }
    m_error = fileName + ": not found in " + folders;
    return false;
}

bool DynamicLibrary::LoadPath(const std::string& path)
{
    Unload();
    // RTLD_GLOBAL is not needed: the libraries share the platform layer's
    // tables because they link the same shared platform library.
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* err = dlerror();
        m_error = err ? err : path + ": cannot be loaded";
        return false;
    }
    m_path = path;
    m_error.clear();
    return true;
}

void DynamicLibrary::Unload()
{
    if (m_handle) {
        dlclose(m_handle);
        m_handle = nullptr;
    }
}

void* DynamicLibrary::Symbol(const char* name) const
{
    return m_handle ? dlsym(m_handle, name) : nullptr;
}

}  // namespace platform
