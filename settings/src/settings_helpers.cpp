/// @file Combo histories, the user's file types and default extensions in the settings store.
#include "settings/settings_helpers.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace app {

namespace {

// The selection key lacks the value_ prefix, so KeyNumber rejects it and it is not read as a
// history entry.
const char kSelectedKey[] = "Selected";
const char kHistoryPrefix[] = "value_";

// The number of "<prefix><digits>", or nothing for any other name.
std::optional<long long> KeyNumber(const std::string& key, const std::string& prefix)
{
    // A name equal to the bare prefix has no digits and is refused here, so "value_" is not taken
    // as number 0.
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    long long number = 0;
    for (std::size_t i = prefix.size(); i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9')
            return std::nullopt;
        number = std::min<long long>(number * 10 + (key[i] - '0'), LLONG_MAX / 10);
    }
    return number;
}

}  // namespace

void SaveComboHistory(CSettingsStore& store, const ComboHistory& history, const std::string& section)
{
    // Clearing first removes the higher-numbered keys of a longer history saved earlier; without
    // it they would come back on the next load.
    store.ClearSection(section);
    const std::size_t count = std::min<std::size_t>(history.Entries.size(), kMaxHistoryEntries);
    for (std::size_t i = 0; i < count; ++i) {
        // Empty entries are skipped but keep their number: "a", "", "b" is stored as value_0 and
        // value_2, and LoadComboHistory closes the gap.
        if (!history.Entries[i].empty())
            store.WriteString(section, kHistoryPrefix + std::to_string(i), history.Entries[i]);
    }
    store.WriteInt(section, kSelectedKey, history.Selection);
}

ComboHistory LoadComboHistory(CSettingsStore& store, const std::string& section)
{
    ComboHistory history;
    for (const std::string& key : NumberedKeys(store, section, kHistoryPrefix)) {
        if (!KeyNumber(key, kHistoryPrefix))
            break;  // the numbered keys come first
        std::string text = store.GetStringRaw(section, key);
        if (!text.empty())
            history.Entries.push_back(std::move(text));
    }
    const int selected = store.GetInt(section, kSelectedKey, 0);
    const int size = static_cast<int>(history.Entries.size());
    // A stored -1 picks the first entry when there is one. Any other index outside the list gives
    // -1: with three entries, 2 stays 2 and 5 becomes -1. A missing key reads as 0.
    if (selected == -1)
        history.Selection = size > 0 ? 0 : -1;
    else
        history.Selection = selected >= 0 && selected < size ? selected : -1;
    return history;
}

std::string GetDefaultExtension(CSettingsStore& store)
{
    return store.GetString("Settings", "DefExt", "txt");
}

void SetDefaultExtension(CSettingsStore& store, const std::string& extension)
{
    store.WriteString("Settings", "DefExt", extension);
}

int GetFindInFilesFilterIndex(CSettingsStore& store)
{
    return store.GetInt("Settings", "DefFInFExt", -2);
}

void SetFindInFilesFilterIndex(CSettingsStore& store, int index)
{
    store.WriteInt("Settings", "DefFInFExt", index);
}

std::vector<std::string> NumberedKeys(CSettingsStore& store, const std::string& section, const std::string& prefix)
{
    std::vector<std::string> keys;
    store.EnumKeys(section, nullptr, &keys);
    std::stable_sort(keys.begin(), keys.end(), [&prefix](const std::string& a, const std::string& b) {
        const auto na = KeyNumber(a, prefix);
        const auto nb = KeyNumber(b, prefix);
        // Numbers are compared as values, so value_2 comes before value_10, which a text
        // comparison would reverse.
        if (na && nb)
            return *na < *nb;
        // Numbered names go before all others. Two unnumbered names compare as equal, and the
        // stable sort then leaves them in file order.
        return na.has_value() && !nb.has_value();
    });
    return keys;
}

std::vector<FileType> ReadFileTypes(CSettingsStore& store)
{
    std::vector<FileType> types;
    for (const std::string& key : NumberedKeys(store, kFileFilterSection, kFileFilterKeyPrefix)) {
        FileType type{key, {}, {}};
        // A type lacking its label or extension is left out, so positions in the result count
        // complete types only.
        if (store.ReadFileType(kFileFilterSection, key, type.Extension, type.Label))
            types.push_back(std::move(type));
    }
    return types;
}

std::vector<std::string> FileFilterComboEntries(CSettingsStore& store)
{
    // "*" rather than "*.*": on Linux many files have no dot at all.
    std::vector<std::string> entries{"*"};
    // Because "*" comes first, the type at index i of ReadFileTypes is entry i + 1 here.
    for (FileType& type : ReadFileTypes(store))
        entries.push_back(std::move(type.Extension));
    return entries;
}

std::string BuildFileDialogFilter(CSettingsStore& store)
{
    std::string filter;
    // A label "C Files" with extension "*.c" yields "C Files (*.c)|*.c|All Files (*)|*". The order
    // matches GetFileFilterExtensionAt, where the closing All Files position is out of range and
    // gives an empty string.
    for (const FileType& type : ReadFileTypes(store))
        filter += type.Label + " (" + type.Extension + ")|" + type.Extension + "|";
    return filter + "All Files (*)|*";
}

std::string GetFileFilterExtensionAt(CSettingsStore& store, int index)
{
    const std::vector<FileType> types = ReadFileTypes(store);
    if (index < 0 || index >= static_cast<int>(types.size()))
        return {};
    return types[index].Extension;
}

}  // namespace app
