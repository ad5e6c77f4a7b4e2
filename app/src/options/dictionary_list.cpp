/// @file The dictionary page's view of Aspell: the spell checker's own list, with its folder rule.
#include "app/options/dictionary_list.h"

#include "app/application/settings_folder.h"
#include "editor/spell_check.h"

namespace app {

std::vector<std::string> ListDictionaries(const std::string& folder)
{
    editor::LoadAspell();
    return editor::ListDictionaries(folder, GetAspellFolder());
}

bool SpellerStarts(const std::string& folder, const std::string& dictionary)
{
    editor::LoadAspell();
    return editor::SpellerStarts(folder, dictionary, GetAspellFolder());
}

bool FillDictionaryCombo(wxComboBox& combo, const std::string& folder, const std::string& name)
{
    editor::LoadAspell();
    return editor::FillDictionaryCombo(combo, folder, name);
}

}  // namespace app
