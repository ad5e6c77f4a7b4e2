/// @file A wxConfigBase over the registry store, for wxFileHistory and window placement.
#pragma once

#include "platform/registry_store.h"

#include <wx/config.h>

namespace platform {

/// wx config paths ("/Recent File List") become sub-keys of a base key
/// ("Software\Kettlewick\Plumora-Pro\Recent File List"). Main thread only.
class RegistryConfig : public wxConfigBase {
public:
    RegistryConfig(RegistryStore& store, std::string baseKey, Hive hive = Hive::CurrentUser);

    void SetPath(const wxString& path) override;
    const wxString& GetPath() const override { return m_path; }
    bool GetFirstGroup(wxString& str, long& index) const override;
    bool GetNextGroup(wxString& str, long& index) const override;
    bool GetFirstEntry(wxString& str, long& index) const override;
    bool GetNextEntry(wxString& str, long& index) const override;
    size_t GetNumberOfEntries(bool recursive = false) const override;
    size_t GetNumberOfGroups(bool recursive = false) const override;
    bool HasGroup(const wxString& name) const override;
    bool HasEntry(const wxString& name) const override;
    bool Flush(bool currentOnly = false) override;
    bool RenameEntry(const wxString& oldName, const wxString& newName) override;
    bool RenameGroup(const wxString& oldName, const wxString& newName) override;
    bool DeleteEntry(const wxString& key, bool deleteGroupIfEmpty = true) override;
    bool DeleteGroup(const wxString& key) override;
    bool DeleteAll() override;

protected:
    bool DoReadString(const wxString& key, wxString* str) const override;
    bool DoReadLong(const wxString& key, long* l) const override;
    bool DoReadBinary(const wxString& key, wxMemoryBuffer* buf) const override;
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;
    bool DoWriteBinary(const wxString& key, const wxMemoryBuffer& buf) override;

private:
    /// Registry key and value name of a wx key relative to the current path.
    void Resolve(const wxString& key, std::string& regKey, std::string& name) const;
    std::string KeyOf(const wxString& absPath) const;
    wxString Absolute(const wxString& path) const;

    RegistryStore& m_store;
    std::string m_baseKey;
    Hive m_hive;
    wxString m_path;
};

}  // namespace platform
