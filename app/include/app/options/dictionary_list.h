/// @file The installed Aspell dictionaries of a folder, for the dictionary page (the spell checker's list).
#pragma once

#include <string>
#include <vector>

class wxComboBox;

namespace app {

/// The dictionaries installed under `folder` (Aspell's dictionary folder), by
/// name in Aspell's order; empty when Aspell cannot be loaded or lists none.
std::vector<std::string> ListDictionaries(const std::string& folder);
/// True when a speller starts with the folder and that dictionary.
bool SpellerStarts(const std::string& folder, const std::string& dictionary);
/// Empties the combo, lists the folder's dictionaries and selects `name`
/// (the last entry of that name, else the first). False, and an empty
/// combo, when there is none.
bool FillDictionaryCombo(wxComboBox& combo, const std::string& folder, const std::string& name);

}  // namespace app
