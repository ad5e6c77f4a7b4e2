/// @file Spell-check settings, the Aspell configuration, the dictionary list and the view's command.
#include "editor/spell_check.h"

#include "editor/mfc_scintilla.h"
#include "editor/spell_check_dialog.h"
#include "editor/wispen_view_commands.h"
#include "platform/message_box.h"

#include <dirent.h>
#include <wx/combobox.h>

namespace editor {

namespace {

// Turns the spell-check settings into Aspell configurations and uses them to list dictionaries, to
// test whether a speller starts and to run the check on an editor. The settings come from one
// replaceable source held in this function's static, or from built-in defaults while none is set.
// ListDictionaries and SpellerStarts both go through MakeSpellerConfig, which settles the folders
// first, and each deletes the configuration it gets. RunSpellCheck hands the walk over the text to
// the dialog and puts the selection back afterwards.
SpellCheckSettingsSource& Source()
{
    static SpellCheckSettingsSource source;
    return source;
}

// The text must be longer than the ending: "en.rws" matches ".rws", a file named just ".rws" does
// not.
bool EndsWith(const std::string& text, const char* end)
{
    const std::string e(end);
    return text.size() > e.size() && text.compare(text.size() - e.size(), e.size(), e) == 0;
}

/// The folder holds an Aspell word list or dictionary entry.
bool HoldsWordLists(const std::string& folder)
{
    // A folder that cannot be opened counts as one without word lists.
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (EndsWith(name, ".multi") || EndsWith(name, ".alias") || EndsWith(name, ".rws")) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

std::string WithoutTrailingSlash(std::string path)
{
    // Stops at one character so that the root "/" stays a path; "/usr/lib//" becomes "/usr/lib".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

SpellCheckSettings GetSpellCheckSettings()
{
    // A source that is set answers alone; the defaults below are not merged into its result.
    if (Source())
        return Source()();
    SpellCheckSettings settings;
    const auto& folder = GetViewCommandHooks().settingsFolder;
    if (folder)
        settings.aspellFolder = folder() + "/Aspell";
    settings.dictionary = "en_US";
    return settings;
}

// Hands back the source it replaces, so that a caller can put it back later. An empty source
// brings the defaults back.
SpellCheckSettingsSource SetSpellCheckSettingsSource(SpellCheckSettingsSource source)
{
    SpellCheckSettingsSource previous = std::move(Source());
    Source() = std::move(source);
    return previous;
}

// Returns an empty string when Aspell's own search folders should stay in force. With both folders
// "/home/u/Aspell", differing at most by a trailing slash, and no word list inside, setting it as
// dict-dir would hide the installed dictionaries. A folder other than the Aspell one is returned
// without looking inside.
std::string EffectiveDictionaryFolder(const std::string& folder, const std::string& aspellFolder)
{
    if (folder.empty())
        return {};
    if (!aspellFolder.empty() && WithoutTrailingSlash(folder) == WithoutTrailingSlash(aspellFolder) &&
        !HoldsWordLists(folder))
        return {};
    return folder;
}

// The caller owns the result and must delete it with delete_aspell_config. It is null when the
// library or one of the functions needed here is not available.
AspellConfig* MakeSpellerConfig(const std::string& folder, const std::string& name, const std::string& aspellFolder)
{
    const AspellFunctions& a = GetAspellFunctions();
    if (!a.module || !a.new_aspell_config || !a.aspell_config_replace)
        return nullptr;
    AspellConfig* config = a.new_aspell_config();
    if (!config)
        return nullptr;
    a.aspell_config_replace(config, "encoding", "utf-8");
    if (!aspellFolder.empty())
        a.aspell_config_replace(config, "home-dir", aspellFolder.c_str());
    const std::string dictionaries = EffectiveDictionaryFolder(folder, aspellFolder);
    if (!dictionaries.empty()) {
        // Aspell also looks for dictionaries beside its language data: a
        // chosen folder holds both, as an Aspell installation does.
        a.aspell_config_replace(config, "dict-dir", dictionaries.c_str());
        a.aspell_config_replace(config, "data-dir", dictionaries.c_str());
    }
    if (!name.empty()) {
        a.aspell_config_replace(config, "lang", name.c_str());
        // "lang" alone drops a variant ("en_GB-ize" would check as "en_GB"):
        // the main dictionary is named as well.
        if (name.find('-') != std::string::npos)
            a.aspell_config_replace(config, "master", name.c_str());
    }
    return config;
}

std::vector<std::string> ListDictionaries(const std::string& folder, const std::string& aspellFolder)
{
    std::vector<std::string> names;
    const AspellFunctions& a = GetAspellFunctions();
    // The function that deletes the configuration is checked before one is made, so none can be
    // left over.
    if (!a.get_aspell_dict_info_list || !a.aspell_dict_info_list_elements || !a.aspell_dict_info_enumeration_next ||
        !a.delete_aspell_dict_info_enumeration || !a.delete_aspell_config)
        return names;
    // With an empty name neither "lang" nor "master" is set; just the folders steer the listing.
    AspellConfig* config = MakeSpellerConfig(folder, {}, aspellFolder);
    if (!config)
        return names;
    if (AspellDictInfoList* list = a.get_aspell_dict_info_list(config)) {
        AspellDictInfoEnumeration* items = a.aspell_dict_info_list_elements(list);
        // The names are copied into strings, so they outlive the enumeration and the configuration
        // deleted below.
        while (const AspellDictInfo* info = items ? a.aspell_dict_info_enumeration_next(items) : nullptr)
            if (info->name)
                names.emplace_back(info->name);
        if (items)
            a.delete_aspell_dict_info_enumeration(items);
    }
    a.delete_aspell_config(config);
    return names;
}

bool SpellerStarts(const std::string& folder, const std::string& name, const std::string& aspellFolder)
{
    const AspellFunctions& a = GetAspellFunctions();
    if (!a.new_aspell_speller || !a.aspell_error_number || !a.delete_aspell_can_have_error ||
        !a.to_aspell_speller || !a.delete_aspell_speller || !a.delete_aspell_config)
        return false;
    AspellConfig* config = MakeSpellerConfig(folder, name, aspellFolder);
    if (!config)
        return false;
    AspellCanHaveError* made = a.new_aspell_speller(config);
    // Deleted before the result is looked at, so that none of the returns below has to do it.
    a.delete_aspell_config(config);
    if (!made)
        return false;
    // On failure the object holds the error and is deleted as such; on success it is converted and
    // deleted as a speller.
    if (a.aspell_error_number(made) != 0) {
        a.delete_aspell_can_have_error(made);
        return false;
    }
    a.delete_aspell_speller(a.to_aspell_speller(made));
    return true;
}

bool FillDictionaryCombo(wxComboBox& combo, const std::string& folder, const std::string& name)
{
    const SpellCheckSettings settings = GetSpellCheckSettings();
    // These references may point into the local settings, which therefore have to live until the
    // end of the function.
    const std::string& useFolder = folder.empty() ? settings.dictionaryFolder : folder;
    const std::string& useName = name.empty() ? settings.dictionary : name;
    combo.Clear();
    const std::vector<std::string> names = ListDictionaries(useFolder, settings.aspellFolder);
    // The combo has already been cleared, so false also means that it is left empty.
    if (names.empty())
        return false;
    // The first entry is selected when the wanted name is not in the list.
    int chosen = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        combo.Append(wxString::FromUTF8(names[i]));
        if (names[i] == useName)
            chosen = int(i);
    }
    combo.SetSelection(chosen);
    return true;
}

void RunSpellCheck(CMFCScintilla& editor, wxWindow* parent)
{
    // Taken before the check starts, because the dialog selects each misspelled word in this same
    // editor.
    const intptr_t selStart = editor.GetSelectionStart();
    const intptr_t selEnd = editor.GetSelectionEnd();
    const intptr_t caret = editor.GetCurrentPos();
    if (editor.GetLength() > 0) {
        const SpellCheckSettings settings = GetSpellCheckSettings();
        {
            // The inner block destroys the dialog, and with it the speller, before the selection
            // is restored.
            CSpellCheckDialog dialog(parent);
            dialog.AttachEditor(&editor);
            if (!dialog.InitSpeller(settings.dictionaryFolder, settings.dictionary)) {
                // "Done" after "cannot start" would read as a finished check.
                platform::ShowMessageBox(kMsgSpellerNotStarted, wxOK | wxICON_EXCLAMATION, {}, parent);
                return;
            }
            // The first search runs with the dialog hidden, so a text without misspellings goes
            // straight to the closing message.
            if (dialog.CheckNext(false))
                dialog.ShowModal();
        }
        // The selection comes back with its caret end where it was.
        const intptr_t length = editor.GetLength();
        // Replacements may have shortened the text: a selection from 90 to 100 becomes 90 to 95
        // when 95 bytes are left. The positions are only limited, not moved along with the
        // replacements.
        const intptr_t start = std::min(selStart, length), end = std::min(selEnd, length);
        const intptr_t at = std::min(caret, length);
        // SetSel puts the caret at its second argument, so a caret at the start needs the ends
        // swapped.
        if (at == start)
            editor.SetSel(end, start);
        else
            editor.SetSel(start, end);
        editor.SetCurrentPos(at);
    }
    platform::ShowMessageBox(kMsgSpellCheckDone, wxOK | wxICON_INFORMATION, {}, parent);
}

}  // namespace editor
