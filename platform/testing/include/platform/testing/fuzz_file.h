/// @file For the fuzzers of readers that take a file: each input is written
/// to one file in a folder of the process's own, emptied before every run
/// (a reader may set a file aside beside it).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace platform::testing {

class FuzzFile {
public:
    explicit FuzzFile(const std::string& name)
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/plumora-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        m_folder = pattern;
        m_path = m_folder + "/" + name;
    }
    ~FuzzFile()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    FuzzFile(const FuzzFile&) = delete;
    FuzzFile& operator=(const FuzzFile&) = delete;

    /// Empties the folder and writes the bytes; returns the file's path.
    const std::string& Write(const std::uint8_t* data, std::size_t size)
    {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder, ec))
            std::filesystem::remove_all(entry.path(), ec);
        std::ofstream(m_path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
        return m_path;
    }
    const std::string& Folder() const { return m_folder; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
};

}  // namespace platform::testing
