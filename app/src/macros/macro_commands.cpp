/// @file CMainFrame: the macro store, recording, playback, the macro dialogs, keys and the Macro menu.
#include "app/frame/main_frame.h"
#include "app/macros/macro_commands.h"
#include "../frame/main_frame_macro_state.h"

#include "app/macros/macro_dialog.h"
#include "app/macros/new_macro_dialog.h"
#include "app/application/settings_folder.h"
#include "app/frame/shortcut_table.h"
#include "editor/dialog_placement.h"
#include "editor/wispen_view_commands.h"
#include "platform/message_box.h"

#include <deque>

namespace {

// Ties the frame to the macro store: it creates and loads the store, routes the views' macro
// commands to OnMacroCommand and supplies the Macro menu with entries. A recording begins with a
// name, gathers steps through RecordMacroStep and is saved when stopped. Playback loads its steps
// into the same list a recording fills, so PlayStoredMacro has to keep the two apart. Walks over
// the store move its single current macro, so they start with MoveFirst. After changes,
// RefreshMacroKeys brings keys and menus up to date.
constexpr int kPlaceholderMacros = 6100;
constexpr std::size_t kMaxMacroEntries = 100;

constexpr int kMsgNothingToSave = 6332;
constexpr int kMsgNoFreeId = 6420;
constexpr int kMsgMalformedKept = 6421;
constexpr int kMsgMalformedLeft = 6422;
constexpr int kMsgUnreadable = 6423;
constexpr int kMsgWriteFailed = 6424;
constexpr int kMsgBadSteps = 6425;
constexpr int kMsgNameless = 6426;

bool IsMacroCommand(int id) { return id >= editor::CMacroStore::kFirstCommand && id <= editor::CMacroStore::kLastCommand; }

}  // namespace

namespace app {

// Collects command and key text for the macros that have both. A macro whose command lies outside
// the macro range, or whose shortcut is empty, is left out. The walk moves the store's current
// macro.
std::vector<std::pair<int, std::string>> MacroKeysOf(editor::CMacroStore& store)
{
    std::vector<std::pair<int, std::string>> keys;
    for (bool more = store.MoveFirst(); more; more = store.MoveNext())
        if (IsMacroCommand(store.GetCommandId()) && !store.GetShortcut().empty())
            keys.emplace_back(store.GetCommandId(), store.GetShortcut());
    return keys;
}

}  // namespace app

void CMainFrame::InstallMacroCommands()
{
    m_macroState = std::make_unique<MacroState>();
    m_macroStore = std::make_unique<editor::CMacroStore>(GetSettingsFolder() + "/macros.xml");
    // Set before Load, so that problems found while reading the file are shown too.
    m_macroStore->SetProblemHandler([this](const editor::MacroStoreProblem& problem) {
        using Kind = editor::MacroStoreProblem::Kind;
        switch (problem.kind) {
        case Kind::Malformed:
            // An empty keptAs selects the message without a third argument; otherwise the text
            // also names what the file was kept as.
            if (problem.keptAs.empty())
                platform::ShowMessageBox(kMsgMalformedLeft, wxOK | wxICON_EXCLAMATION, {problem.path, problem.detail}, this);
            else
                platform::ShowMessageBox(kMsgMalformedKept, wxOK | wxICON_EXCLAMATION,
                                         {problem.path, problem.detail, problem.keptAs}, this);
            break;
        case Kind::Unreadable:
            platform::ShowMessageBox(kMsgUnreadable, wxOK | wxICON_EXCLAMATION, {problem.path, problem.detail}, this);
            break;
        case Kind::WriteFailed:
            platform::ShowMessageBox(kMsgWriteFailed, wxOK | wxICON_EXCLAMATION, {problem.path, problem.detail}, this);
            break;
        case Kind::BadSteps:
            platform::ShowMessageBox(kMsgBadSteps, wxOK | wxICON_EXCLAMATION, {problem.name, problem.count}, this);
            break;
        case Kind::Nameless:
            platform::ShowMessageBox(kMsgNameless, wxOK | wxICON_EXCLAMATION, {problem.path, problem.count}, this);
            break;
        }
    });
    m_macroStore->Load();

    // Starts from the hooks already set, since the whole structure is put back below and only the
    // two macro members should change.
    editor::ViewCommandHooks hooks = editor::GetViewCommandHooks();
    hooks.macroCommand = [this](editor::CWispenView& view, int command) { OnMacroCommand(view, command); };
    hooks.macroCommandEnabled = [this](int command) {
        for (bool more = m_macroStore->MoveFirst(); more; more = m_macroStore->MoveNext())
            if (m_macroStore->GetCommandId() == command)
                return true;
        return false;
    };
    // The frame's own hooks: the ones before it are kept by InstallEditorServices.
    editor::SetViewCommandHooks(std::move(hooks));

    m_macroState->list = std::make_unique<CMenuListControl>(
        kPlaceholderMacros, editor::CMacroStore::kFirstCommand, editor::CMacroStore::kLastCommand, kMaxMacroEntries,
        [this] {
            std::vector<MenuListEntry> entries;
            for (bool more = m_macroStore->MoveFirst(); more; more = m_macroStore->MoveNext()) {
                if (!IsMacroCommand(m_macroStore->GetCommandId()))
                    continue;  // no command to list it under
                MenuListEntry entry;
                entry.id = m_macroStore->GetCommandId();
                entry.caption = m_macroStore->GetName();
                app::CShortcutTable::Key key;
                // The key text is parsed and written anew, so the menu shows one uniform spelling.
                // A shortcut that can't be parsed leaves the entry without a key.
                if (app::CShortcutTable::ParseKey(m_macroStore->GetShortcut(), key))
                    entry.shortcut = app::CShortcutTable::KeyText(key);
                entries.push_back(std::move(entry));
            }
            return entries;
        });
    // Comes after loading and after the menu list is made, so the first refresh already has the
    // stored macros.
    RefreshMacroKeys();
}

void CMainFrame::RefreshMacroKeys()
{
    ApplyShortcuts();
    RefreshAllMenuLists();
}

editor::CWispenView* CMainFrame::GetRecordingView() const
{
    editor::CWispenView* view = m_macroState ? m_macroState->recordingView.get() : nullptr;
    // The remembered view counts only while it still says it is recording; otherwise callers get
    // null, as if there were no recording.
    return view && view->IsRecording() ? view : nullptr;
}

void CMainFrame::RecordMacroStep(const editor::MacroStep& step)
{
    // Steps reported while no view is recording are dropped.
    if (m_macroStore && GetRecordingView())
        m_macroStore->AddStep(step);
}

void CMainFrame::OnMacroCommand(editor::CWispenView& view, int command)
{
    if (!m_macroStore)
        return;
    editor::CMacroStore& store = *m_macroStore;
    switch (command) {
    case editor::cmd::kRecordMacro: {
        // One recording at a time: another view's ends as its Stop would end it.
        if (editor::CWispenView* other = GetRecordingView(); other && other != &view)
            OnMacroCommand(*other, editor::cmd::kStopMacro);
        CNewMacroDialog dialog(this, store);
        if (editor::ShowPlacedModal(dialog) != wxID_OK)
            return;
        // On failure no view is marked as recording, so no steps are collected.
        if (!store.BeginRecording(dialog.GetMacroName())) {
            platform::ShowMessageBox(kMsgNoFreeId, wxOK | wxICON_EXCLAMATION, {}, this);
            return;
        }
        m_macroState->recordingView = &view;
        view.SetRecording(true);
        return;
    }
    case editor::cmd::kStopMacro: {
        view.SetRecording(false);
        // Stopping a view that isn't the remembered one leaves the other view's recording in
        // place. Both marks are cleared before saving, so steps arriving while a message is open
        // are not recorded.
        if (m_macroState->recordingView.get() == &view)
            m_macroState->recordingView = nullptr;
        switch (store.SaveRecordedMacro()) {
        case editor::CMacroStore::SaveResult::NoName:
            platform::ShowMessageBox(kMsgNothingToSave, wxOK | wxICON_EXCLAMATION, {}, this);
            break;
        case editor::CMacroStore::SaveResult::NoFreeId:
            platform::ShowMessageBox(kMsgNoFreeId, wxOK | wxICON_EXCLAMATION, {}, this);
            break;
        default:
            break;  // a failed write was reported by the store
        }
        RefreshMacroKeys();
        return;
    }
    case editor::cmd::kPlayMacro: {
        CMacroDialog::KeyServices keys;
        keys.table = m_shortcuts.get();
        // Takes a key from its present owner, in the place where that owner's key is stored.
        // Clearing only the table wouldn't do for macros and tools: RemoveKey doesn't touch their
        // layers, and those are rebuilt from the macros and tools themselves.
        keys.takeKey = [this](app::CShortcutTable::Key key, int forCommand) {
            const int owner = platform::FromWxId(m_shortcuts->FindCommand(key));
            if (owner < 0 || owner == forCommand)
                return;
            if (IsMacroCommand(owner)) {
                // Another macro's key: its stored shortcut goes.
                for (bool more = m_macroStore->MoveFirst(); more; more = m_macroStore->MoveNext())
                    if (m_macroStore->GetCommandId() == owner) {
                        m_macroStore->SetShortcut(m_macroStore->GetName(), "", owner);
                        break;
                    }
            } else if (owner >= app::CExternalToolList::kFirstCommand && owner <= app::CExternalToolList::kLastCommand) {
                // Reverses the numbering of SetToolKeys: kFirstCommand + 2 is the tool at index 2.
                if (app::CExternalTool* tool = m_tools.GetAt(owner - app::CExternalToolList::kFirstCommand))
                    tool->Shortcut.clear();
            } else {
                m_shortcuts->RemoveKey(key);
            }
        };
        keys.changed = [this] { RefreshMacroKeys(); };
        CMacroDialog dialog(this, store, keys);
        if (editor::ShowPlacedModal(dialog) != wxID_OK)
            return;
        const std::string name = dialog.GetSelectedName();
        PlayStoredMacro(view, [&store, name] { return store.LoadMacroByName(name); });
        return;
    }
    default:
        // A macro chosen by its own command, not through the dialog, is loaded by number; other
        // commands are ignored.
        if (IsMacroCommand(command))
            PlayStoredMacro(view, [&store, command] { return store.LoadMacroByCommand(command); });
        return;
    }
}

void CMainFrame::PlayStoredMacro(editor::CWispenView& view, const std::function<bool()>& load)
{
    editor::CMacroStore& store = *m_macroStore;
    // The store holds one list of steps: a recording going on keeps its own
    // while another macro is loaded, and gets the played steps appended as
    // its editor reports them.
    const bool recording = GetRecordingView() != nullptr;
    std::deque<editor::MacroStep> recorded;
    if (recording)
        recorded = store.GetSteps();
    const bool loaded = load();
    // Copied, because the store's list is about to be refilled when a recording is going on. A
    // failed load gives an empty list, so nothing is played.
    const std::deque<editor::MacroStep> steps = loaded ? store.GetSteps() : std::deque<editor::MacroStep>();
    if (recording) {
        // Replaces the loaded steps with the saved ones. With 3 steps recorded and a macro of 5,
        // the store is back at 3 before playback, and the played steps then follow as 4 to 8.
        store.ClearSteps();
        for (const editor::MacroStep& step : recorded)
            store.AddStep(step);
    }
    view.PlayMacro(steps);
}
