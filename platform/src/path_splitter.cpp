/// @file CPathSplitter.
#include "platform/path_splitter.h"

#include <cstring>

// Splits a path at its last slash and the name at its last dot; a null or empty path changes
// nothing.
CPathSplitter::CPathSplitter(const char* path)
{
    Split(path);
}

void CPathSplitter::Split(const char* path)
{
    if (!path || !*path)
        return;
    const std::string p(path);
    m_drive.clear();
    const auto slash = p.rfind('/');
    m_dir = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) {
        m_title = name;
        m_ext.clear();
    } else {
        m_title = name.substr(0, dot);
        // The dot stays with the extension: "a/b.tar.gz" gives "a/", "b.tar" and ".gz".
        m_ext = name.substr(dot);
    }
}
