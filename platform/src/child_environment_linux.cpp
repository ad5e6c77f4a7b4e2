/// @file The environment handed to the programs this program starts.
#include "platform/child_environment.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

// Keeps environment variables that are meant for this process away from the programs it starts.
// SetForThisProcessOnly changes environ and records the name; ChildEnvironment copies environ
// without the recorded names, and EnvironmentPointers turns such a copy into a null-ended pointer
// array. One mutex guards the name list and the accesses to environ made here.
extern char** environ;

namespace platform {

namespace {

std::mutex g_mutex;

/// The names set for this process only (few: a linear list).
std::vector<std::string>& OwnNames()
{
    static std::vector<std::string> names;
    return names;
}

}  // namespace

void SetForThisProcessOnly(const char* name, const char* value)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    ::setenv(name, value, 1);
    for (const std::string& own : OwnNames())
        if (own == name)
            return;
    OwnNames().emplace_back(name);
}

std::vector<std::string> NamesForThisProcessOnly()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return OwnNames();
}

std::vector<std::string> ChildEnvironment()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        const std::size_t nameLength = equals ? std::size_t(equals - *entry) : std::strlen(*entry);
        bool own = false;
        // Lengths must match as well: a recorded "AB" drops "AB=1" but keeps "ABC=1".
        for (const std::string& name : OwnNames())
            own = own || (name.size() == nameLength && name.compare(0, nameLength, *entry, nameLength) == 0);
        if (!own)
            entries.emplace_back(*entry);
    }
    return entries;
}

// The pointers refer to the strings inside `entries`, which must outlive them and stay unmodified
// meanwhile.
std::vector<char*> EnvironmentPointers(std::vector<std::string>& entries)
{
    std::vector<char*> pointers;
    pointers.reserve(entries.size() + 1);
    for (std::string& entry : entries)
        pointers.push_back(entry.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace platform
