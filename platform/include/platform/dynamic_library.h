/// @file Loading a shared library by file name (resource library, compare window, hex control).
#pragma once

#include <string>

namespace platform {

/// Owns one dlopen handle; unloads it when destroyed.
class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;

    /// Load `fileName` from the first folder of LibrarySearchFolders() that has
    /// it. False (with Error() set) when none does or loading fails.
    bool Load(const std::string& fileName);
    /// Load from an exact path.
    bool LoadPath(const std::string& path);
    void Unload();
    bool IsLoaded() const { return m_handle != nullptr; }
    void* Symbol(const char* name) const;
    const std::string& Error() const { return m_error; }
    const std::string& Path() const { return m_path; }

private:
    void* m_handle = nullptr;
    std::string m_path;
    std::string m_error;
};

/// Folders searched for libraries loaded by name: $PLUMORA_LIBRARY_DIR when
/// set (alone), else the program folder, then <prefix>/lib/plumora.
std::string LibrarySearchFolders();

}  // namespace platform
