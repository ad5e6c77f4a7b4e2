/// @file Resource lookups over the loaded resource library and the built-in table.
#include "platform/resources.h"

namespace platform {

// Answers lookups by id from a loaded resource library, with registered built-in tables as the
// fallback for strings and accelerators. Load opens the library and hands its tables to
// LoadTables, which checks them before any lookup can see them. Menu, Accelerators and Dialog
// return pointers straight into the tables, so a pointer into the library must not be used after
// the next Load or Unload. Nothing here locks the shared instance.
Resources& Resources::Instance()
{
    static Resources instance;
    return instance;
}

std::vector<int> Resources::CheckStrings(const QorvResString* strings, int count)
{
    std::vector<int> bad;
    for (int i = 0; i < count; ++i) {
        auto sig = PlaceholderSignature(strings[i].text ? strings[i].text : "");
        // A text that cannot be parsed counts as bad too; a null on either side is compared as
        // empty. "%d of %s" passes only with the placeholders "ds".
        if (!sig || *sig != (strings[i].placeholders ? strings[i].placeholders : ""))
            bad.push_back(strings[i].id);
    }
    return bad;
}

bool Resources::Load(const std::string& fileName)
{
    // The old library goes first, so a failed load leaves only the built-in tables to answer.
    Unload();
    if (!m_library.Load(fileName)) {
        m_error = m_library.Error();
        return false;
    }
    auto get = reinterpret_cast<QorvResGetTablesFn>(m_library.Symbol("QorvResGetTables"));
    if (!get) {
        m_error = fileName + ": not a resource library";
        m_library.Unload();
        return false;
    }
    if (!LoadTables(get())) {
        // LoadTables has set m_error and kept no pointer into the library, so it can be unloaded
        // here.
        m_library.Unload();
        return false;
    }
    return true;
}

bool Resources::LoadTables(const QorvResTables* tables)
{
    m_tables = nullptr;
    m_strings.clear();
    // The version is checked before any other field is read, because the layout of the rest
    // depends on it.
    if (!tables || tables->version != QORVRES_ABI_VERSION) {
        m_error = "resource library has the wrong version";
        return false;
    }
    auto bad = CheckStrings(tables->strings, tables->stringCount);
    if (!bad.empty()) {
        m_error = "resource strings with wrong placeholders:";
        for (int id : bad)
            m_error.append(1, ' ').append(std::to_string(id));
        return false;
    }
    m_tables = tables;
    // The map points into the library's own array; with a duplicate id the last entry wins.
    for (int i = 0; i < tables->stringCount; ++i)
        m_strings[tables->strings[i].id] = &tables->strings[i];
    m_error.clear();
    return true;
}

void Resources::Unload()
{
    // Pointers into the library are dropped before it is unloaded. The built-in tables stay.
    m_tables = nullptr;
    m_strings.clear();
    m_library.Unload();
}

void Resources::SetBuiltinStrings(const QorvResString* strings, int count)
{
    // Replaces the earlier set. Only pointers are kept, so the caller's array must outlive its use
    // here.
    m_builtinStrings.clear();
    for (int i = 0; i < count; ++i)
        m_builtinStrings[strings[i].id] = &strings[i];
}

void Resources::SetBuiltinAccelerators(const QorvResAccelTable* tables, int count)
{
    m_builtinAccels.clear();
    for (int i = 0; i < count; ++i)
        m_builtinAccels[tables[i].id] = &tables[i];
}

bool Resources::HasString(int id) const
{
    return m_strings.count(id) != 0 || m_builtinStrings.count(id) != 0;
}

// The library's text hides a built-in one of the same id. An unknown id gives an empty string,
// which HasString can tell from an empty text.
std::string Resources::String(int id) const
{
    if (auto it = m_strings.find(id); it != m_strings.end())
        return it->second->text;
    if (auto it = m_builtinStrings.find(id); it != m_builtinStrings.end())
        return it->second->text;
    return {};
}

std::string Resources::Format(int id, std::initializer_list<FormatArg> args) const
{
    const std::string text = String(id);
    auto formatted = FormatText(text, args);
    // When the arguments do not fit the placeholders, the raw text is returned, so the user still
    // sees a message.
    return formatted ? *formatted : text;
}

const QorvResMenu* Resources::Menu(int id) const
{
    if (!m_tables)
        return nullptr;
    for (int i = 0; i < m_tables->menuCount; ++i)
        if (m_tables->menus[i].id == id)
            return &m_tables->menus[i];
    return nullptr;
}

const QorvResAccelTable* Resources::Accelerators(int id) const
{
    if (m_tables)
        for (int i = 0; i < m_tables->acceleratorCount; ++i)
            if (m_tables->accelerators[i].id == id)
                return &m_tables->accelerators[i];
    if (auto it = m_builtinAccels.find(id); it != m_builtinAccels.end())
        return it->second;
    return nullptr;
}

const QorvResDialog* Resources::Dialog(int id) const
{
    if (!m_tables)
        return nullptr;
    for (int i = 0; i < m_tables->dialogCount; ++i)
        if (m_tables->dialogs[i].id == id)
            return &m_tables->dialogs[i];
    return nullptr;
}

}  // namespace platform
