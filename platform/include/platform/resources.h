/// @file Resources by id: the resource library first, then the program's own table.
#pragma once

#include "platform/dynamic_library.h"
#include "platform/resource_abi.h"
#include "platform/text_format.h"

#include <map>
#include <string>
#include <vector>

namespace platform {

/// File name of the resource library.
inline constexpr const char* kResourceLibraryName = "libqorvrespro.so";

/// Owns the loaded resource library and the program's built-in resources.
/// Main thread for loading; lookups are read-only afterwards and may run on
/// any thread.
class Resources {
public:
    static Resources& Instance();

    /// Load the resource library by file name and check every string's
    /// placeholders against its declaration. False with Error() set when the
    /// library is missing, has no tables, or declares a string wrongly.
    bool Load(const std::string& fileName = kResourceLibraryName);
    /// Load tables directly (tests and the checker use it).
    bool LoadTables(const QorvResTables* tables);
    void Unload();
    bool IsLoaded() const { return m_tables != nullptr; }
    const std::string& Error() const { return m_error; }

    /// The program's own resources, used where the library has none.
    void SetBuiltinStrings(const QorvResString* strings, int count);
    void SetBuiltinAccelerators(const QorvResAccelTable* tables, int count);

    bool HasString(int id) const;
    /// The text of a string, "" when no table has it.
    std::string String(int id) const;
    /// The string formatted with checked arguments; on a mismatch the raw text
    /// is returned (never printf on an unchecked format).
    std::string Format(int id, std::initializer_list<FormatArg> args) const;
    const QorvResMenu* Menu(int id) const;
    const QorvResAccelTable* Accelerators(int id) const;
    const QorvResDialog* Dialog(int id) const;

    /// Ids whose text does not match their declared placeholders.
    static std::vector<int> CheckStrings(const QorvResString* strings, int count);

private:
    Resources() = default;
    DynamicLibrary m_library;
    const QorvResTables* m_tables = nullptr;
    std::map<int, const QorvResString*> m_strings;
    std::map<int, const QorvResString*> m_builtinStrings;
    std::map<int, const QorvResAccelTable*> m_builtinAccels;
    std::string m_error;
};

/// Shorthands over Resources::Instance().
inline std::string LoadStringById(int id) { return Resources::Instance().String(id); }
inline std::string FormatStringById(int id, std::initializer_list<FormatArg> args)
{
    return Resources::Instance().Format(id, args);
}

}  // namespace platform
