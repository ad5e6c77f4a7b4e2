/// @file Spell-check settings from the frame's records; the Tidy profile sheet commands.
#include "app/spell_tidy_commands.h"

#include "app/main_frame.h"
#include "app/settings_folder.h"
#include "editor/spell_check.h"

#include <wx/weakref.h>

namespace app {

// Gives the editor a callback that reads the spell-check settings from the frame's records at each
// call, so changed records take effect without installing it again. It holds the frame weakly;
// once the frame is gone, the defaults are returned.
void InstallSpellAndTidyCommands(::CMainFrame& frame)
{
    wxWeakRef<::CMainFrame> owner(&frame);
    editor::SetSpellCheckSettingsSource([owner] {
        editor::SpellCheckSettings settings;
        settings.aspellFolder = GetAspellFolder();
        settings.dictionary = "en_US";
        if (!owner)
            return settings;
        const GeneralSettingsRec& general = owner->GetRecords().General;
        settings.dictionaryFolder = general.DictionaryPath.empty() ? settings.aspellFolder : general.DictionaryPath;
        settings.dictionary = general.Dictionary;
        return settings;
    });
}

}  // namespace app
