/// @file CShortcutTable: layering the keys of the resources, the user and the tools.
#include "app/frame/shortcut_table.h"

#include <algorithm>

namespace app {

namespace {
// Keeps key assignments in separate layers and merges them when asked: tool keys, macro keys, the
// user's additions, then the base keys less those the user removed. SetToolKeys and SetMacroKeys
// rebuild their layer whole from the given list, while AssignUserKey and RemoveKey edit the user's
// changes. FindCommand and FindKey search the merged list from GetEntries, so both answer with the
// assignment in effect.
CShortcutTable::Key KeyOf(const wxAcceleratorEntry& entry)
{
    return {entry.GetFlags(), entry.GetKeyCode()};
}
}  // namespace

void CShortcutTable::SetToolKeys(const CExternalToolList& tools)
{
    m_tools.clear();
    int index = 0;
    for (const CExternalTool& tool : tools) {
        if (index >= CExternalToolList::kMaxMenuTools)
            break;
        Key key;
        if (ParseKey(tool.Shortcut, key))
            m_tools.emplace_back(key.flags, key.code, CExternalToolList::kFirstCommand + index);
        // Tools without a usable key are counted too, so the command follows the place in the
        // list: the third tool gets kFirstCommand + 2 even if the first two have no key.
        ++index;
    }
}

void CShortcutTable::SetMacroKeys(const std::vector<std::pair<int, std::string>>& keys)
{
    m_macros.clear();
    for (const auto& [command, text] : keys) {
        Key key;
        if (command >= 6100 && command <= 6198 && ParseKey(text, key))
            m_macros.emplace_back(key.flags, key.code, command);
    }
}

bool CShortcutTable::IsUserKeyCommand(int command)
{
    if (command >= CExternalToolList::kFirstCommand && command <= CExternalToolList::kLastCommand)
        return false;
    return !(command >= 6100 && command <= 6198);
}

bool CShortcutTable::AssignUserKey(int command, Key key)
{
    if (!IsUserKeyCommand(command) || !key.IsSet())
        return false;
    // Clears the key from other user entries first; the removal mark this may leave is lifted
    // again, as the new entry outranks the base anyway.
    RemoveKey(key);
    std::erase(m_userRemoved, key);
    m_userAdded.emplace_back(key.flags, key.code, command);
    return true;
}

// Base entries are masked through m_userRemoved, not erased. Tool and macro keys stay as they are.
void CShortcutTable::RemoveKey(Key key)
{
    std::erase_if(m_userAdded, [&](const wxAcceleratorEntry& e) { return KeyOf(e) == key; });
    const bool inBase = std::any_of(m_base.begin(), m_base.end(),
                                    [&](const wxAcceleratorEntry& e) { return KeyOf(e) == key; });
    if (inBase && std::find(m_userRemoved.begin(), m_userRemoved.end(), key) == m_userRemoved.end())
        m_userRemoved.push_back(key);
}

std::vector<wxAcceleratorEntry> CShortcutTable::GetEntries() const
{
    std::vector<wxAcceleratorEntry> entries;
    auto taken = [&](Key key) {
        return std::any_of(entries.begin(), entries.end(), [&](const wxAcceleratorEntry& e) { return KeyOf(e) == key; });
    };
    // Highest layer first; a key already taken stays with it.
    for (const auto* layer : {&m_tools, &m_macros, &m_userAdded})
        for (const wxAcceleratorEntry& e : *layer)
            if (!taken(KeyOf(e)))
                entries.push_back(e);
    for (const wxAcceleratorEntry& e : m_base)
        if (!taken(KeyOf(e)) && std::find(m_userRemoved.begin(), m_userRemoved.end(), KeyOf(e)) == m_userRemoved.end())
            entries.push_back(e);
    return entries;
}

int CShortcutTable::FindCommand(Key key) const
{
    for (const wxAcceleratorEntry& e : GetEntries())
        if (KeyOf(e) == key)
            return e.GetCommand();
    return -1;
}

CShortcutTable::Key CShortcutTable::FindKey(int command) const
{
    // A command with several keys yields the one from the highest layer, or an unset key if it has
    // none.
    for (const wxAcceleratorEntry& e : GetEntries())
        if (e.GetCommand() == command)
            return KeyOf(e);
    return {};
}

std::string CShortcutTable::KeyText(Key key)
{
    if (!key.IsSet())
        return {};
    return wxAcceleratorEntry(key.flags, key.code).ToString().utf8_string();
}

// On failure the caller's key is left unchanged.
bool CShortcutTable::ParseKey(const std::string& text, Key& key)
{
    if (text.empty())
        return false;
    wxAcceleratorEntry entry;
    if (!entry.FromString(wxString::FromUTF8(text)) || entry.GetKeyCode() == 0)
        return false;
    key = KeyOf(entry);
    return true;
}

}  // namespace app
