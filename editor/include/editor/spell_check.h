/// @file Spell checking with GNU Aspell: the settings it uses, the dictionary list and the view's command.
#pragma once

#include "editor/aspell_functions.h"

#include <functional>
#include <string>
#include <vector>

class wxComboBox;
class wxWindow;

namespace editor {

class CMFCScintilla;

/// Message ids of the spell-check command.
constexpr int kMsgSpellCheckDone = 6325;
constexpr int kMsgSpellerNotStarted = 6326;
constexpr int kMsgWordListNotSaved = 6980;

/// What spell checking takes from the program's settings.
struct SpellCheckSettings {
    std::string dictionaryFolder;  ///< DictionaryPath (empty: the Aspell folder)
    std::string dictionary;        ///< Dictionary, for example "en_US"
    std::string aspellFolder;      ///< the settings folder's Aspell folder: the personal list lives there
};

/// The settings in use: the main frame installs its source; the default
/// takes the Aspell folder of the view commands' settings folder and "en_US".
SpellCheckSettings GetSpellCheckSettings();
/// Install a source (empty restores the default); returns the previous one.
using SpellCheckSettingsSource = std::function<SpellCheckSettings()>;
SpellCheckSettingsSource SetSpellCheckSettingsSource(SpellCheckSettingsSource source);

/// The dictionary folder handed to Aspell ("dict-dir"): dictionaries come
/// from packages, so the default folder (`aspellFolder`) without word lists
/// - and an empty folder - mean Aspell's installed dictionaries (""); a
/// folder the user chose is taken as it is.
std::string EffectiveDictionaryFolder(const std::string& folder, const std::string& aspellFolder);

/// A new Aspell configuration for `folder` and dictionary `name` (UTF-8
/// text, personal list in `aspellFolder`); null when Aspell is not loaded.
AspellConfig* MakeSpellerConfig(const std::string& folder, const std::string& name, const std::string& aspellFolder);

/// The dictionaries installed under `folder` (the folder rule above), by
/// name in Aspell's order; empty when Aspell is not loaded or lists none.
std::vector<std::string> ListDictionaries(const std::string& folder, const std::string& aspellFolder);
/// A speller for `name` starts with `folder`.
bool SpellerStarts(const std::string& folder, const std::string& name, const std::string& aspellFolder);

/// Fills the combo with the dictionaries of `folder` and selects `name`
/// (the last entry equal to it, else the first). An empty folder or name
/// takes the setting's. False, and an empty combo, when there are none.
bool FillDictionaryCombo(wxComboBox& combo, const std::string& folder, const std::string& name);

/// The text view's spell-check command on an editor: remembers selection and
/// caret, checks the selection or the whole text in the spell-check dialog,
/// restores them and ends with "done" (6325); a speller that cannot start
/// shows 6326 alone.
void RunSpellCheck(CMFCScintilla& editor, wxWindow* parent);

}  // namespace editor
