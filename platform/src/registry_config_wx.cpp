/// @file wxConfigBase adapter over the registry store.
#include "platform/registry_config.h"

#include <wx/tokenzr.h>

namespace platform {

// Lets code written for wxConfigBase work on one hive of a RegistryStore, below a base key. A wx
// path is first made absolute against the current path, then turned into a backslash-separated
// registry key; for an entry the last part is split off as the value's name. The current path is
// the only state that changes here, and it also decides what the enumeration and counting methods
// look at. The store is held by reference and must outlive this object.
RegistryConfig::RegistryConfig(RegistryStore& store, std::string baseKey, Hive hive)
    : wxConfigBase(wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, 0),
      m_store(store), m_baseKey(std::move(baseKey)), m_hive(hive), m_path("/")
{
}

// Joins a relative path to the current one and resolves it part by part. With the current path
// "/View", "../Font/Size" becomes "/Font/Size". Empty parts and a closing slash fall away, and the
// root comes back as "/".
wxString RegistryConfig::Absolute(const wxString& path) const
{
    wxString full = path.StartsWith("/") ? path : (m_path.EndsWith("/") ? m_path : m_path + "/") + path;
    // Normalise "." and ".." parts.
    wxArrayString parts;
    wxStringTokenizer tok(full, "/", wxTOKEN_STRTOK);
    while (tok.HasMoreTokens()) {
        wxString p = tok.GetNextToken();
        if (p == ".")
            continue;
        if (p == "..") {
            // A ".." at the root is dropped, so a path cannot climb above the base key.
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(p);
    }
    wxString out;
    for (const auto& p : parts)
        out += "/" + p;
    return out.empty() ? wxString("/") : out;
}

// Adds each part of the path to the base key: "/View/Font" gives the base key followed by
// "\View\Font", and "/" gives the base key alone.
std::string RegistryConfig::KeyOf(const wxString& absPath) const
{
    std::string key = m_baseKey;
    wxStringTokenizer tok(absPath, "/", wxTOKEN_STRTOK);
    while (tok.HasMoreTokens())
        key.append(1, '\\').append(tok.GetNextToken().utf8_string());
    return key;
}

void RegistryConfig::Resolve(const wxString& key, std::string& regKey, std::string& name) const
{
    wxString abs = Absolute(key);
    // Finds the last slash. For "/View/Size" it is at 5, so the key comes from "/View" and the
    // name is "Size"; for "/Size" it is at 0, which leaves the base key.
    const int slash = abs.Find('/', true);
    regKey = KeyOf(abs.Left(slash));
    name = abs.Mid(slash + 1).utf8_string();
}

void RegistryConfig::SetPath(const wxString& path) { m_path = Absolute(path); }

bool RegistryConfig::GetFirstGroup(wxString& str, long& index) const
{
    index = 0;
    return GetNextGroup(str, index);
}

// The index is a position in a list that is read from the store again on each call, so adding or
// deleting groups during a loop shifts what comes next.
bool RegistryConfig::GetNextGroup(wxString& str, long& index) const
{
    auto keys = m_store.EnumKeys(m_hive, KeyOf(m_path));
    if (index < 0 || static_cast<size_t>(index) >= keys.size())
        return false;
    str = wxString::FromUTF8(keys[static_cast<size_t>(index++)]);
    return true;
}

bool RegistryConfig::GetFirstEntry(wxString& str, long& index) const
{
    index = 0;
    return GetNextEntry(str, index);
}

bool RegistryConfig::GetNextEntry(wxString& str, long& index) const
{
    auto names = m_store.EnumValues(m_hive, KeyOf(m_path));
    if (index < 0 || static_cast<size_t>(index) >= names.size())
        return false;
    str = wxString::FromUTF8(names[static_cast<size_t>(index++)]);
    return true;
}

size_t RegistryConfig::GetNumberOfEntries(bool) const { return m_store.EnumValues(m_hive, KeyOf(m_path)).size(); }

size_t RegistryConfig::GetNumberOfGroups(bool) const { return m_store.EnumKeys(m_hive, KeyOf(m_path)).size(); }

bool RegistryConfig::HasGroup(const wxString& name) const { return m_store.KeyExists(m_hive, KeyOf(Absolute(name))); }

bool RegistryConfig::HasEntry(const wxString& name) const
{
    std::string key, value;
    Resolve(name, key, value);
    auto names = m_store.EnumValues(m_hive, key);
    return std::find(names.begin(), names.end(), value) != names.end();
}

bool RegistryConfig::Flush(bool) { return true; }  // every write is already on disk

bool RegistryConfig::RenameEntry(const wxString& oldName, const wxString& newName)
{
    wxString value;
    // Refuses to overwrite: the new name must still be free.
    if (!DoReadString(oldName, &value) || HasEntry(newName))
        return false;
    // The new entry is written before the old one is deleted, so a failed write leaves the old one
    // in place.
    return DoWriteString(newName, value) && DeleteEntry(oldName, false);
}

bool RegistryConfig::RenameGroup(const wxString&, const wxString&) { return false; }

bool RegistryConfig::DeleteEntry(const wxString& key, bool)
{
    std::string regKey, name;
    Resolve(key, regKey, name);
    return m_store.DeleteValue(m_hive, regKey, name);
}

bool RegistryConfig::DeleteGroup(const wxString& key) { return m_store.DeleteKey(m_hive, KeyOf(Absolute(key))); }

bool RegistryConfig::DeleteAll() { return m_store.DeleteKey(m_hive, m_baseKey); }

bool RegistryConfig::DoReadString(const wxString& key, wxString* str) const
{
    std::string regKey, name;
    Resolve(key, regKey, name);
    auto v = m_store.GetString(m_hive, regKey, name);
    if (!v)
        return false;
    *str = wxString::FromUTF8(*v);
    return true;
}

bool RegistryConfig::DoReadLong(const wxString& key, long* l) const
{
    std::string regKey, name;
    Resolve(key, regKey, name);
    // The store holds 32 bits without a sign; the cast through int32 brings negative numbers back,
    // so 4294967295 reads as -1.
    if (auto v = m_store.GetInt(m_hive, regKey, name)) {
        *l = static_cast<long>(static_cast<std::int32_t>(*v));
        return true;
    }
    // A value stored as text is read as a number too; text that stol refuses or that overflows
    // ends up as false.
    if (auto s = m_store.GetString(m_hive, regKey, name)) {
        try {
            *l = std::stol(*s);
            return true;
        } catch (...) {
        }
    }
    return false;
}

bool RegistryConfig::DoReadBinary(const wxString& key, wxMemoryBuffer* buf) const
{
    std::string regKey, name;
    Resolve(key, regKey, name);
    auto v = m_store.GetBinary(m_hive, regKey, name);
    if (!v)
        return false;
    // Empties the caller's buffer first, or the data would be added to what it already holds.
    buf->SetDataLen(0);
    buf->AppendData(v->data(), v->size());
    return true;
}

bool RegistryConfig::DoWriteString(const wxString& key, const wxString& value)
{
    std::string regKey, name;
    Resolve(key, regKey, name);
    return m_store.SetString(m_hive, regKey, name, value.utf8_string());
}

bool RegistryConfig::DoWriteLong(const wxString& key, long value)
{
    std::string regKey, name;
    Resolve(key, regKey, name);
    return m_store.SetInt(m_hive, regKey, name, static_cast<std::uint32_t>(value));
}

bool RegistryConfig::DoWriteBinary(const wxString& key, const wxMemoryBuffer& buf)
{
    std::string regKey, name;
    Resolve(key, regKey, name);
    auto* p = static_cast<const std::uint8_t*>(buf.GetData());
    return m_store.SetBinary(m_hive, regKey, name, std::vector<std::uint8_t>(p, p + buf.GetDataLen()));
}

}  // namespace platform
