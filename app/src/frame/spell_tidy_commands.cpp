/// @file Spell-check settings from the frame's records; the Tidy profile sheet commands.
#include "app/frame/spell_tidy_commands.h"

#include "app/frame/main_frame.h"
#include "app/application/settings_folder.h"
#include "editor/spell_check.h"
#include "editor/tidy_sheet.h"
#include "platform/id_table.h"

#include <wx/weakref.h>

namespace app {

namespace {

// Registers a callback that builds the spell-check settings afresh from the frame's records on
// each call, and binds two menu commands that open the Tidy sheet with 0 or 2 as the last
// argument.
constexpr int kTidyProperties = 1302;
constexpr int kXmlPrettyPrintProperties = 1309;

}  // namespace

void InstallSpellAndTidyCommands(::CMainFrame& frame)
{
    // The callback is handed to the editor and may outlive the frame. Once the frame is gone the
    // reference is null, and the Aspell folder and "en_US" are returned without touching the
    // records.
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

    frame.Bind(wxEVT_MENU, [&frame](wxCommandEvent&) { editor::RunTidySheet(&frame, GetSettingsFolder() + "/Tidy", 0); },
               platform::ToWxId(kTidyProperties));
    frame.Bind(wxEVT_MENU, [&frame](wxCommandEvent&) { editor::RunTidySheet(&frame, GetSettingsFolder() + "/Tidy", 2); },
               platform::ToWxId(kXmlPrettyPrintProperties));
}

}  // namespace app
