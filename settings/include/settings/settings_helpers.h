/// @file Shared conventions over the settings store: histories, file types, default extensions.
#pragma once

#include "settings/settings_store.h"

#include <string>
#include <vector>

namespace app {

/// Most entries a combo-box history keeps.
inline constexpr int kMaxHistoryEntries = 50;

/// The section of the user's file types and the page's key names for them.
inline constexpr char kFileFilterSection[] = "FileFilter";
inline constexpr char kFileFilterKeyPrefix[] = "entry_";

/// A combo box's list and selection, as the history helpers read and write
/// them (the window adapts its control to this).
struct ComboHistory {
    std::vector<std::string> Entries;
    int Selection = -1;  ///< -1: nothing selected

    bool operator==(const ComboHistory&) const = default;
};

/// Writes the first 50 entries as "value_%d" (skipping empty ones) and the
/// selection as "Selected". The section is emptied first, so entries of a
/// longer former list do not come back.
void SaveComboHistory(CSettingsStore& store, const ComboHistory& history, const std::string& section);
/// Reads the "value_%d" keys in numeric order (empty ones skipped) and the
/// selection: "Selected" -1 picks the first entry, an index past the end
/// picks nothing.
ComboHistory LoadComboHistory(CSettingsStore& store, const std::string& section);

/// Settings\DefExt, "txt" when unset.
std::string GetDefaultExtension(CSettingsStore& store);
void SetDefaultExtension(CSettingsStore& store, const std::string& extension);
/// Settings\DefFInFExt, -2 when unset.
int GetFindInFilesFilterIndex(CSettingsStore& store);
void SetFindInFilesFilterIndex(CSettingsStore& store, int index);

/// Key names of a section with the numbered ones ("<prefix><n>") first in
/// numeric order, then the others in file order.
std::vector<std::string> NumberedKeys(CSettingsStore& store, const std::string& section, const std::string& prefix);

/// The one enumeration of the user's file types that the dialogs and the
/// file-type page share: "entry_%d" keys in numeric order, then any others
/// in file order; entries without a label or an extension are skipped.
struct FileType {
    std::string Key;
    std::string Label;
    std::string Extension;
};
std::vector<FileType> ReadFileTypes(CSettingsStore& store);

/// The find-in-files mask list: "*" first, then every file type's extension.
std::vector<std::string> FileFilterComboEntries(CSettingsStore& store);
/// wx file-dialog filter: "Label (ext)|ext|" per file type, then
/// "All Files (*)|*". A filter's position is the file type's position.
std::string BuildFileDialogFilter(CSettingsStore& store);
/// The extension of the file type at that position, "" when there is none
/// (the last filter, All Files, has none).
std::string GetFileFilterExtensionAt(CSettingsStore& store, int index);

}  // namespace app
