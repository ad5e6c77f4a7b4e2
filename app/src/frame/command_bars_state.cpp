/// @file Storing the user's keys and bars under the application's registry key.
#include "app/frame/command_bars_state.h"

#include "platform/id_table.h"
#include "platform/registry_store.h"

#include <sstream>

namespace app {

namespace {

// Turns the user's keys, removed keys and bar visibility into three line-based texts and back, and
// keeps these as the values Keys, RemovedKeys and Bars under one registry key. Saving goes from
// FromTable through the three text methods to SaveCommandBars; loading goes from LoadCommandBars
// through Parse to ApplyTo. Ids in the texts are plain decimal digits, read by a strict parser
// that refuses signs, blanks and empty text.
bool ParseInt(const std::string& text, int& value)
{
    // At most nine digits, so the largest value is 999999999, which fits a 32-bit int and keeps
    // std::stoi from throwing.
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    value = std::stoi(text);
    return true;
}

/// Calls fn(line) for each non-empty line; false as soon as fn does.
template <class Fn>
bool EachLine(const std::string& text, Fn fn)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // getline splits at the line feed only; a carriage return left on "5=1" would make the
        // value neither "0" nor "1" and fail the parse.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && !fn(line))
            return false;
    }
    return true;
}

}  // namespace

std::string CommandBarsKey()
{
    return platform::AppRegistrySubKey("CommandBars");
}

std::string BarCaption(int barId)
{
    switch (barId) {
    case kMainToolbarId: return "Toolbar";
    case kHtmlToolboxId: return "HTML Toolbox";
    case kDatabaseToolbarId: return "Database";
    default: return std::to_string(barId);
    }
}

CommandBarsState CommandBarsState::FromTable(const CShortcutTable& table, std::map<int, bool> barsShown)
{
    CommandBarsState state;
    for (const wxAcceleratorEntry& entry : table.GetUserKeys()) {
        // The table works with toolkit ids while the state keeps the program's own ids; ApplyTo
        // converts them back with ToWxId.
        const int command = platform::FromWxId(entry.GetCommand());
        if (CShortcutTable::IsUserKeyCommand(command))
            state.keys.emplace_back(command, CShortcutTable::Key{entry.GetFlags(), entry.GetKeyCode()});
    }
    state.removedKeys = table.GetRemovedKeys();
    state.barsShown = std::move(barsShown);
    return state;
}

void CommandBarsState::ApplyTo(CShortcutTable& table) const
{
    // Removals run before assignments, so a key that is in both lists has its assignment applied
    // last.
    for (const CShortcutTable::Key& key : removedKeys)
        table.RemoveKey(key);
    for (const auto& [command, key] : keys)
        if (CShortcutTable::IsUserKeyCommand(command))
            table.AssignUserKey(platform::ToWxId(command), key);
}

std::string CommandBarsState::KeysText() const
{
    std::string text;
    for (const auto& [command, key] : keys)
        text += std::to_string(command) + "=" + CShortcutTable::KeyText(key) + "\n";
    return text;
}

std::string CommandBarsState::RemovedKeysText() const
{
    std::string text;
    for (const CShortcutTable::Key& key : removedKeys)
        text += CShortcutTable::KeyText(key) + "\n";
    return text;
}

std::string CommandBarsState::BarsText() const
{
    std::string text;
    for (const auto& [bar, shown] : barsShown)
        text += std::to_string(bar) + "=" + (shown ? "1" : "0") + "\n";
    return text;
}

// All or nothing: the three texts are read into a local state in turn, the first bad line stops
// the work, and the caller's state is replaced only when every line was good.
bool CommandBarsState::Parse(const std::string& keysText, const std::string& removedText, const std::string& barsText,
                             CommandBarsState& state)
{
    CommandBarsState parsed;
    const bool ok =
        EachLine(keysText,
                 [&](const std::string& line) {
                     // Splits at the first equals sign, so any further ones stay in the key's
                     // text.
                     const std::size_t eq = line.find('=');
                     int command = 0;
                     CShortcutTable::Key key;
                     if (eq == std::string::npos || !ParseInt(line.substr(0, eq), command) ||
                         !CShortcutTable::ParseKey(line.substr(eq + 1), key))
                         return false;
                     parsed.keys.emplace_back(command, key);
                     return true;
                 }) &&
        EachLine(removedText,
                 [&](const std::string& line) {
                     CShortcutTable::Key key;
                     if (!CShortcutTable::ParseKey(line, key))
                         return false;
                     parsed.removedKeys.push_back(key);
                     return true;
                 }) &&
        EachLine(barsText, [&](const std::string& line) {
            const std::size_t eq = line.find('=');
            int bar = 0;
            const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
            if (eq == std::string::npos || !ParseInt(line.substr(0, eq), bar) || (value != "0" && value != "1"))
                return false;
            // A bar named twice keeps the last value, whereas repeated key lines are all kept in
            // order.
            parsed.barsShown[bar] = value == "1";
            return true;
        });
    if (!ok)
        return false;
    state = std::move(parsed);
    return true;
}

bool LoadCommandBars(CommandBarsState& state)
{
    // Clears the caller's state first, so a false return leaves it empty, whether nothing was
    // stored or the text was malformed.
    state = CommandBarsState();
    auto& store = platform::RegistryStore::Instance();
    const std::string key = CommandBarsKey();
    const auto keys = store.GetString(platform::Hive::CurrentUser, key, "Keys");
    const auto removed = store.GetString(platform::Hive::CurrentUser, key, "RemovedKeys");
    const auto bars = store.GetString(platform::Hive::CurrentUser, key, "Bars");
    if (!keys && !removed && !bars)
        return false;
    // A single missing value counts as empty text, which parses as an empty list.
    return CommandBarsState::Parse(keys.value_or(""), removed.value_or(""), bars.value_or(""), state);
}

bool SaveCommandBars(const CommandBarsState& state)
{
    auto& store = platform::RegistryStore::Instance();
    const std::string key = CommandBarsKey();
    // The values are written in this order and the first failed write ends the chain.
    return store.SetString(platform::Hive::CurrentUser, key, "Keys", state.KeysText()) &&
           store.SetString(platform::Hive::CurrentUser, key, "RemovedKeys", state.RemovedKeysText()) &&
           store.SetString(platform::Hive::CurrentUser, key, "Bars", state.BarsText());
}

}  // namespace app
