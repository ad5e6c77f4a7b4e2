/// @file What the user chose for the command bars: keys over table 128 and which bars show.
#pragma once

#include "app/frame/shortcut_table.h"

#include <map>
#include <string>

namespace app {

/// The registry key the choices live under (beside WinSettings.cfg, which
/// keeps the panes only).
std::string CommandBarsKey();

/// The bars of the main window, by toolbar id: "Toolbar" and "Database" at
/// the top, "HTML Toolbox" at the bottom.
inline constexpr int kMainToolbarId = 311;
inline constexpr int kHtmlToolboxId = 6054;
inline constexpr int kDatabaseToolbarId = 7613;
/// A bar's name as the customise sheet shows it.
std::string BarCaption(int barId);

/// The choices as stored: "Keys" (one "command=key" line each, commands as
/// the program numbers them), "RemovedKeys" (one key a line) and "Bars"
/// (one "bar=0|1" line each).
struct CommandBarsState {
    std::vector<std::pair<int, CShortcutTable::Key>> keys;  ///< program command ids
    std::vector<CShortcutTable::Key> removedKeys;
    std::map<int, bool> barsShown;

    /// The user's layer of a shortcut table (tools' and macros' keys never).
    static CommandBarsState FromTable(const CShortcutTable& table, std::map<int, bool> barsShown);
    /// Puts the user's layer into a table holding table 128's keys.
    void ApplyTo(CShortcutTable& table) const;

    /// The three stored texts; Parse refuses the whole state when any line
    /// is not understood (the defaults then hold).
    std::string KeysText() const;
    std::string RemovedKeysText() const;
    std::string BarsText() const;
    static bool Parse(const std::string& keys, const std::string& removed, const std::string& bars,
                      CommandBarsState& state);
};

/// Reads the stored choices; false (and an empty state) when there are none
/// or they cannot be understood.
bool LoadCommandBars(CommandBarsState& state);
bool SaveCommandBars(const CommandBarsState& state);

}  // namespace app
