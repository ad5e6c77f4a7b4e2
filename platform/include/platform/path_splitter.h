/// @file CPathSplitter: a path split into drive, folder, title and extension.
#pragma once

#include <string>

/// Splits a path by the C run-time's rules: the folder keeps its leading and
/// trailing '/', the extension starts at the last '.' of the name (so
/// ".bashrc" has the title "" and the extension ".bashrc"). The drive is
/// always empty on Linux.
class CPathSplitter {
public:
    explicit CPathSplitter(const char* path = nullptr);
    explicit CPathSplitter(const std::string& path) : CPathSplitter(path.c_str()) {}
    virtual ~CPathSplitter() = default;

    /// Splits a non-empty path; an empty one leaves the parts as they were.
    void Split(const char* path);

    const std::string& GetDrive() const { return m_drive; }
    const std::string& GetDir() const { return m_dir; }
    const std::string& GetFileTitle() const { return m_title; }
    const std::string& GetExtension() const { return m_ext; }
    /// Drive + folder.
    std::string GetFolder() const { return m_drive + m_dir; }
    std::string FormatFolder() const { return GetFolder(); }
    /// Title + extension.
    std::string GetFileName() const { return m_title + m_ext; }

private:
    std::string m_drive;
    std::string m_dir;
    std::string m_title;
    std::string m_ext;
};
