/// @file CShortcutTable: the program's keys (table 128, the user's keys, the tools' own keys).
#pragma once

#include "app/tools/external_tool.h"

#include <string>
#include <vector>
#include <wx/accel.h>

namespace app {

/// Holds accelerator table 128, the keys the user changed and each external
/// tool's stored shortcut; the frame's accelerators and the find service's
/// keys are made from it. Commands are held as the frame's accelerators hold
/// them (wx ids; the ids of tools and macros are the same in both). Keys are
/// written as `wxAcceleratorEntry::ToString` writes them.
class CShortcutTable {
public:
    /// A key: modifier flags (wxACCEL_*) and key code.
    struct Key {
        int flags = 0;
        int code = 0;
        bool operator==(const Key&) const = default;
        bool IsSet() const { return code != 0; }
    };

    /// The resource table's keys.
    void SetBaseKeys(std::vector<wxAcceleratorEntry> keys) { m_base = std::move(keys); }
    /// The tools' keys, from each tool's own shortcut (tool i is 1229 + i; only the menu's 99).
    void SetToolKeys(const CExternalToolList& tools);
    /// The macros' keys, from each macro's own shortcut: (command 6100..6198, key text).
    void SetMacroKeys(const std::vector<std::pair<int, std::string>>& keys);

    // The user's layer over table 128. Keys of tools (1229..1329) and macros
    // (6100..6198) never go here: those come only from each tool's or
    // macro's own shortcut.
    /// False for commands whose keys this layer never holds.
    static bool IsUserKeyCommand(int command);
    /// Gives a key to a command (taking it from whatever had it).
    bool AssignUserKey(int command, Key key);
    /// Takes a key away from whatever has it in table 128 or the user's layer.
    void RemoveKey(Key key);
    const std::vector<wxAcceleratorEntry>& GetUserKeys() const { return m_userAdded; }
    const std::vector<Key>& GetRemovedKeys() const { return m_userRemoved; }

    /// Every key in force: later layers win a key (tools over macros over the user over table 128).
    std::vector<wxAcceleratorEntry> GetEntries() const;
    /// The command that a key runs, -1 when none.
    int FindCommand(Key key) const;
    /// The first key of a command (unset when it has none).
    Key FindKey(int command) const;

    static std::string KeyText(Key key);
    /// False for a text that names no key ("" included).
    static bool ParseKey(const std::string& text, Key& key);

private:
    std::vector<wxAcceleratorEntry> m_base;
    std::vector<wxAcceleratorEntry> m_userAdded;
    std::vector<Key> m_userRemoved;
    std::vector<wxAcceleratorEntry> m_tools;
    std::vector<wxAcceleratorEntry> m_macros;
};

}  // namespace app
