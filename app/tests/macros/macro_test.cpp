/// @file Macros in the real main window under Xvfb: recording, playback, the Macro menu, keys, dialogs, macros.xml.
#include "../support/running_app_test.h"
#include "app/frame/command_ids.h"
#include "app/frame/key_assign_ctrl.h"
#include "app/macros/macro_dialog.h"
#include "app/macros/macro_shortcut_dialog.h"
#include "app/macros/new_macro_dialog.h"
#include "app/frame/main_frame.h"
#include "app/application/settings_folder.h"
#include "app/frame/shortcut_table.h"
#include "app/application/wispen_app.h"
#include "editor/macro_store.h"
#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "platform/id_table.h"
#include "platform/registry_store.h"
#include "platform/testing/test_env.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <wx/clipbrd.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

// Drives the program's real main window with command numbers and synthetic key events, then checks
// the editor text, the macro store in memory and macros.xml. SetUp clears the file, the store and
// the macro keys before a test, so its first recording gets the id 6100 and the next one 6101.
// Recording goes through StartRecording and Record, playback through the macro's own command id.
// Commands that open a modal dialog block until it closes, so WhenShown must queue the dialog's
// script before the command is sent. Two tests close and reopen the main window, so helpers ask
// Frame() afresh instead of keeping the pointer.
wxApp* PlumoraCreateTestApp()
{
    return new CWispenApp;
}

namespace {

using app_testing::ReadFile;

using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using ::testing::ElementsAre;

// Sent as plain numbers, like a menu choice: kRecord asks for a name and starts, kStop ends the
// recording and saves it, kPlay opens the macro list. Macros themselves are played by ids from
// 6100 up, not by kPlay.
constexpr int kRecord = 6025, kStop = 6012, kPlay = 6045;

// Matches on both the type and IsModal(), so a dialog that merely exists does not count. With the
// shortcut dialog open over the macro list both are modal, and the type picks the right one. Gives
// null when none is up.
template <class Dialog>
Dialog* FindModal()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<Dialog*>(window); dialog && dialog->IsModal())
            return dialog;
    return nullptr;
}

/// Runs `act` on the modal dialog of that type once it shows.
template <class Dialog>
void WhenShown(std::function<void(Dialog&)> act)
{
    // The call is queued, not run here: the modal loop of the dialog opened next picks it up.
    // `act` is copied because it outlives this function, but whatever it captured by reference
    // must live until the dialog has closed. If no dialog of the type is up when the queue runs,
    // the test fails with a message.
    wxTheApp->CallAfter([act] {
        if (Dialog* dialog = FindModal<Dialog>())
            act(*dialog);
        else
            ADD_FAILURE() << "no dialog";
    });
}

// Fixture for tests that share one running program, while the temporary folder and the scripted
// message boxes are new for each test.
class MacroTest : public app_testing::RunningAppTest {
protected:
    static void SetUpTestSuite()
    {
        // Both removals come before the base class's set-up, since start-up reads macros.xml while
        // it builds the menus: a file left by an earlier run would already be in the store by the
        // time SetUp runs.
        std::filesystem::remove(MacrosPath());
        // The keys a test gave to a macro are kept at exit: a repeated run
        // starts from the program's own keys again.
        platform::RegistryStore::Instance().DeleteKey(platform::Hive::CurrentUser,
                                                      platform::AppRegistrySubKey("CommandBars"));
        RunningAppTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        RunningAppTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function. Without this check the
        // lines below would go on to use a main window that may not be there.
        if (HasFatalFailure())
            return;
        // The order matters: with the file gone, Load() empties the store in memory, and
        // RefreshMacroKeys() then drops the keys of the previous test's macros. Tests rely on this
        // when they expect their first macro at 6100.
        std::filesystem::remove(MacrosPath());
        Frame()->GetMacroStore().Load();
        Frame()->RefreshMacroKeys();
    }

    static std::string MacrosPath() { return GetSettingsFolder() + "/macros.xml"; }
    // The window's own store, which may be ahead of the file. To check what was really saved,
    // tests call Load() here first or read MacrosPath() through a second CMacroStore.
    static editor::CMacroStore& Store() { return Frame()->GetMacroStore(); }
    /// A new empty text document, active.
    static editor::CMFCScintilla* NewDocument()
    {
        Command(ID_FILE_NEW);
        PumpEvents(20);
        // Null when the current document is of another kind or there is none. The pump before it
        // lets the events of the new document run before a test types into it.
        auto* doc = dynamic_cast<editor::CWispenDoc*>(wxGetApp().GetDocManager()->GetCurrentDocument());
        return doc ? doc->GetEditor() : nullptr;
    }
    // The view of the current document, or null; a recording started now belongs to it.
    static editor::CWispenView* ActiveView()
    {
        return dynamic_cast<editor::CWispenView*>(wxGetApp().GetDocManager()->GetCurrentView());
    }
    static std::string Text(editor::CMFCScintilla& editor)
    {
        std::string buffer(size_t(editor.GetLength() + 1), '\0');
        editor.GetText(intptr_t(buffer.size()), buffer.data());
        buffer.resize(size_t(editor.GetLength()));
        return buffer;
    }

    /// Typing as the keyboard does: a key-down and a char event per character
    /// (the editor drops the char of a key-down it consumed itself).
    static void Type(editor::CMFCScintilla& editor, const std::wstring& text)
    {
        for (wchar_t ch : text) {
            wxKeyEvent down(wxEVT_KEY_DOWN);
            // A key-down names the key, not the character: 'a' goes out as 65 here and as 97 in
            // the char event that follows. From 128 up there is no key code, and m_uniChar alone
            // carries the character.
            down.m_keyCode = ch < 128 ? std::toupper(int(ch)) : WXK_NONE;
            down.m_uniChar = ch;
            down.SetEventObject(&editor);
            editor.GetEventHandler()->ProcessEvent(down);
            wxKeyEvent event(wxEVT_CHAR);
            event.m_uniChar = ch;
            event.m_keyCode = ch < 128 ? int(ch) : WXK_NONE;
            event.SetEventObject(&editor);
            editor.GetEventHandler()->ProcessEvent(event);
        }
    }
    /// A key the editor handles itself (Home, End, Delete, Enter).
    static void Key(editor::CMFCScintilla& editor, int code, bool shift = false)
    {
        // ProcessEvent runs the handlers before it returns, so a test can look at the text
        // straight after. No char event follows, as these keys produce no character.
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.m_shiftDown = shift;
        event.SetEventObject(&editor);
        editor.GetEventHandler()->ProcessEvent(event);
    }
    /// 6025 with the name typed into the name dialog.
    static void StartRecording(const std::string& name)
    {
        // Queued before the command, because Command(kRecord) does not return until the name
        // dialog has closed. Accept() is used rather than EndModal(), so the name passes the
        // dialog's own check.
        WhenShown<CNewMacroDialog>([name](CNewMacroDialog& dialog) {
            dialog.GetNameEdit()->SetValue(wxString::FromUTF8(name));
            dialog.Accept();
        });
        Command(kRecord);
        // The recording view stays null when the name dialog is cancelled, so this shows that the
        // name was taken and the recording runs.
        ASSERT_NE(Frame()->GetRecordingView(), nullptr);
    }
    // Records one whole macro. `editor` must belong to the active document: the recording starts
    // in the active view, while the actions go to the editor passed in. After kStop the macro is
    // in macros.xml too.
    static void Record(const std::string& name, const std::function<void(editor::CMFCScintilla&)>& actions,
                       editor::CMFCScintilla& editor)
    {
        StartRecording(name);
        actions(editor);
        Command(kStop);
    }
    static std::vector<std::pair<int, std::string>> MacroMenu()
    {
        wxMenuBar* bar = Frame()->GetMenuBar();
        wxMenu* menu = bar->GetMenu(size_t(bar->FindMenu("Macro")));
        // The macro entries are filled in on request; without this call the menu could still show
        // the list of an earlier moment.
        Frame()->RefreshMenuLists(menu);
        std::vector<std::pair<int, std::string>> entries;
        for (wxMenuItem* item : menu->GetMenuItems()) {
            const int id = platform::FromWxId(item->GetId());
            // Keeps the macros' own entries and leaves out Record, Stop and Play, whose numbers
            // lie outside 6100 to 6198. The label comes back raw, with a doubled ampersand and the
            // key behind a tab.
            if (id >= 6100 && id <= 6198)
                entries.emplace_back(id, item->GetItemLabel().utf8_string());
        }
        return entries;
    }

    // Holds the document files a test opens.
    platform::testing::TempDir m_dir;
    // Takes the place of real message boxes, which would block the test. Answer() sets the reply
    // before the box comes up, and Shown() and ShownIds() tell what was said, so an empty list
    // proves that nothing was.
    platform::testing::ScriptedMessageBoxes m_boxes;
};

// Records each row in one document, reloads the store from the file and plays the macro into a
// second new document, which must end in the same state.
TEST_F(MacroTest, ARecordingPlaysBackIntoAnotherDocumentExactly)
{
    using Editor = editor::CMFCScintilla;
    // `what` is also the macro's name, so it must differ from row to row. In `eolMode`, 0 is CRLF
    // and 2 is LF, as Scintilla numbers them.
    struct Row {
        const char* what;
        int eolMode;
        std::function<void(Editor&)> actions;
        std::string expected;  ///< the recorded document
    } rows[] = {
        {"typed non-ASCII", 2, [](Editor& e) { Type(e, L"h\u00e9llo \u20ac"); }, "h\xC3\xA9llo \xE2\x82\xAC"},
        {"Enter with CRLF", 0, [](Editor& e) { Type(e, L"a"); Key(e, WXK_RETURN); Type(e, L"b"); }, "a\r\nb"},
        {"Enter with LF", 2, [](Editor& e) { Type(e, L"a"); Key(e, WXK_RETURN); Type(e, L"b"); }, "a\nb"},
        {"Home, Shift+End, Delete", 2, [](Editor& e) {
             // Home puts the caret at 0 and Right at 1, Shift+End selects "bc def", Delete leaves
             // "a", and the Z makes "aZ". A lost Shift would leave nothing selected and change the
             // result.
             Type(e, L"abc def");
             Key(e, WXK_HOME);
             Key(e, WXK_RIGHT);
             Key(e, WXK_END, true);
             Key(e, WXK_DELETE);
             Type(e, L"Z");
         }, "aZ"},
        {"overtype", 2, [](Editor& e) {
             // The first Insert switches overtype on, so XY replaces "ab" and gives "XYcd" with
             // the caret at 2. The second switches it off again, so the dash is inserted: "XY-cd".
             Type(e, L"abcd");
             Key(e, WXK_HOME);
             Key(e, WXK_INSERT);
             Type(e, L"XY");
             Key(e, WXK_INSERT);
             Type(e, L"-");
         }, "XY-cd"},
        {"ReplaceSel from code", 2, [](Editor& e) { Type(e, L"x"); e.ReplaceSel("from \"code\" \xC3\xA9"); },
         "xfrom \"code\" \xC3\xA9"},
        {"find next with its text", 2, [](Editor& e) {
             // The search starts at 0, finds "two" at 4 and selects it, and the typed 2 replaces
             // it. The text sought is passed as a pointer, which means nothing after a reload, so
             // the macro has to keep the text itself.
             Type(e, L"one two one");
             e.SendDirect(2316);  // DOCUMENTSTART
             e.SendDirect(2366);  // SEARCHANCHOR
             e.SendDirect(2367, 0, intptr_t("two"));
             Type(e, L"2");
         }, "one 2 one"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Editor* recorded = NewDocument();
        ASSERT_NE(recorded, nullptr);
        // Set before the recording begins, so it is not a step of the macro. The second document
        // is given the same mode, so that both start alike.
        recorded->SetEOLMode(row.eolMode, false);
        Record(row.what, row.actions, *recorded);
        ASSERT_EQ(Frame()->GetRecordingView(), nullptr);
        EXPECT_EQ(Text(*recorded), row.expected);

        // Reloaded from the file, as after a restart.
        Store().Load();
        Editor* played = NewDocument();
        ASSERT_NE(played, nullptr);
        played->SetEOLMode(row.eolMode, false);
        // FindMacro() also makes the macro the store's current one, and GetCommandId() reads from
        // that. The id is asked for because the rows' macros pile up in the store: the first has
        // 6100, the second 6101.
        ASSERT_TRUE(Store().FindMacro(row.what));
        Command(Store().GetCommandId());
        EXPECT_EQ(Text(*played), Text(*recorded));
        // The text alone would not show a lost caret move at the end or a mode left switched on,
        // so caret, anchor and overtype are compared as well.
        EXPECT_EQ(played->GetCurrentPos(), recorded->GetCurrentPos());
        EXPECT_EQ(played->GetAnchor(), recorded->GetAnchor());
        EXPECT_EQ(played->GetOvertype(), recorded->GetOvertype());
    }
    // Covers all the rows: none of the recordings, reloads or playbacks had anything to report.
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(MacroTest, TypingAcrossAnAcceptedCompletionPlaysBackTheSameText)
{
    // A language with completion in the settings folder's Config.
    std::filesystem::create_directories(GetConfigFolder());
    const std::string config = GetConfigFolder() + "/words.config";
    // Two of the keywords begin with "ab", so the Down row has a second entry to go to. The stream
    // is a temporary and closes at the end of the statement, so the whole file is on disk before
    // the languages are read again.
    std::ofstream(config) << "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<PROPERTIES><MENU>Words</MENU>"
                             "<EXTENSION>.words</EXTENSION><LEXER>python</LEXER><LEXERID>22</LEXERID>"
                             "<AUTOCOMP>Y</AUTOCOMP><KEYWORDS><KEYWORD>abs abstract zip</KEYWORD></KEYWORDS>"
                             "<COLOURS><COLOUR STYLE=\"0\" HEXFORE=\"#000000\">Default</COLOUR></COLOURS>"
                             "</PROPERTIES>\n";
    Frame()->ReloadLanguages(false);
    ASSERT_TRUE(Frame()->GetRecords().General.AutoComplete) << "completion is on by default";
    // The .words ending gives the document the language defined above, and with it the completion
    // list. The text starts with an empty line, where the typing goes.
    auto open = [this](const std::string& name) -> editor::CMFCScintilla* {
        // A line below: a list key recorded as a caret move would show.
        auto* doc = dynamic_cast<editor::CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write(name, "\nend\n")));
        PumpEvents(10);
        return doc ? doc->GetEditor() : nullptr;
    };
    // In the first row "ab" offers abs first, and Return takes it instead of breaking the line,
    // giving "abs". In the third, Down moves on to "abstract" before Return takes that.
    struct Row {
        const char* what;
        std::wstring before;
        std::vector<int> keys;  ///< the keys that choose the list's entry and take it
        std::wstring after;
        std::string expected;
    } rows[] = {
        {"Return", L"ab", {WXK_RETURN}, L"\u00e9", "abs\xC3\xA9\nend\n"},
        {"Tab behind other words", L"x = zi", {WXK_TAB}, L"(ab", "x = zip(ab\nend\n"},
        {"Down to the next entry", L"ab", {WXK_DOWN, WXK_RETURN}, L";", "abstract;\nend\n"},
    };
    // Numbers the files, recorded1.words and played1.words, then recorded2.words and so on, so
    // that no row opens a document that is open already.
    int file = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ++file;
        editor::CMFCScintilla* recorded = open("recorded" + std::to_string(file) + ".words");
        ASSERT_NE(recorded, nullptr);
        StartRecording(row.what);
        Type(*recorded, row.before);
        // Without the list, Return would be a plain line break and Tab a plain tab, and the row
        // would not test completion at all.
        EXPECT_TRUE(recorded->AutoCompActive()) << "the list is shown";
        for (int key : row.keys)
            Key(*recorded, key);
        Type(*recorded, row.after);
        Command(kStop);
        // The last text may have opened a list again, as "(ab" can. It is closed after kStop, so
        // that closing it does not become part of the macro.
        recorded->AutoCCancel();
        EXPECT_EQ(Text(*recorded), row.expected);

        // Played from the file into another document of the same language.
        Store().Load();
        editor::CMFCScintilla* played = open("played" + std::to_string(file) + ".words");
        ASSERT_NE(played, nullptr);
        ASSERT_TRUE(Store().FindMacro(row.what));
        Command(Store().GetCommandId());
        played->AutoCCancel();
        EXPECT_EQ(Text(*played), row.expected) << ReadFile(MacrosPath());
        EXPECT_EQ(played->GetCurrentPos(), recorded->GetCurrentPos());
    }
    // The settings folder and the loaded languages are shared with the tests that follow, so the
    // file goes and the languages are read once more without it.
    std::filesystem::remove(config);
    Frame()->ReloadLanguages(false);
}

// Macro 6100 types "xy", and 6101 is recorded as a, a playing of 6100, then b. Playing 6101 gives
// "axyb", and 6100 after it adds "xy", which also shows that the inner macro was left as it was.
TEST_F(MacroTest, AMacroPlayedDuringARecordingBecomesPartOfIt)
{
    editor::CMFCScintilla* editor = NewDocument();
    Record("inner", [](editor::CMFCScintilla& e) { Type(e, L"xy"); }, *editor);
    Record("outer", [](editor::CMFCScintilla& e) {
        Type(e, L"a");
        Command(6100);
        Type(e, L"b");
    }, *editor);
    editor::CMFCScintilla* played = NewDocument();
    Command(6101);
    Command(6100);
    EXPECT_EQ(Text(*played), "axybxy");
}

// The macro keeps the act of pasting, not the pasted text: recorded with "then" on the clipboard,
// it gives "<now>" once the clipboard holds "now".
TEST_F(MacroTest, APastePastesTheClipboardOfItsOwnTime)
{
    auto setClipboard = [](const char* text) {
        ASSERT_TRUE(wxTheClipboard->Open());
        // The clipboard takes ownership of the data object, so it must not be deleted here.
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
    };
    editor::CMFCScintilla* recorded = NewDocument();
    setClipboard("then");
    Record("paste", [](editor::CMFCScintilla& e) { Type(e, L"<"); e.Paste(); Type(e, L">"); }, *recorded);
    EXPECT_EQ(Text(*recorded), "<then>");
    setClipboard("now");
    editor::CMFCScintilla* played = NewDocument();
    Command(6100);
    EXPECT_EQ(Text(*played), "<now>");
}

TEST_F(MacroTest, CommandStatesFollowTheRecordingAndACancelLeavesTheFileAlone)
{
    editor::CMFCScintilla* editor = NewDocument();
    ASSERT_NE(editor, nullptr);
    Record("kept", [](editor::CMFCScintilla& e) { Type(e, L"k"); }, *editor);
    // Compared byte for byte after the cancel, so even a rewrite that kept the macro but changed
    // the layout would show.
    const std::string before = ReadFile(MacrosPath());
    ASSERT_FALSE(before.empty());

    // The order is Record, Stop, Play: true, false, true at rest, and false, true, false while
    // recording.
    auto states = [] { return std::vector<bool>{CommandEnabled(kRecord), CommandEnabled(kStop), CommandEnabled(kPlay)}; };
    EXPECT_THAT(states(), ElementsAre(true, false, true));
    WhenShown<CNewMacroDialog>([](CNewMacroDialog& dialog) { dialog.EndModal(wxID_CANCEL); });
    Command(kRecord);
    EXPECT_EQ(Frame()->GetRecordingView(), nullptr);
    EXPECT_THAT(states(), ElementsAre(true, false, true));
    EXPECT_EQ(ReadFile(MacrosPath()), before);

    StartRecording("empty");
    EXPECT_THAT(states(), ElementsAre(false, true, false));
    EXPECT_TRUE(ActiveView()->IsRecording());
    Command(kStop);
    EXPECT_THAT(states(), ElementsAre(true, false, true));
    // Stopped with no steps: still a macro, with none.
    editor::CMacroStore reread(MacrosPath());
    ASSERT_TRUE(reread.LoadMacroByName("empty"));
    EXPECT_TRUE(reread.GetSteps().empty());
    EXPECT_EQ(reread.GetCommandId(), 6101);
}

// No kStop is sent for the first recording. Starting the second one has to end the first and save
// it with the step it had so far.
TEST_F(MacroTest, RecordingInASecondViewEndsAndSavesTheFirstRecording)
{
    editor::CMFCScintilla* first = NewDocument();
    StartRecording("first");
    editor::CWispenView* firstView = ActiveView();
    Type(*first, L"1");
    editor::CMFCScintilla* second = NewDocument();
    StartRecording("second");
    EXPECT_FALSE(firstView->IsRecording());
    EXPECT_EQ(Frame()->GetRecordingView(), ActiveView());
    Type(*second, L"2");
    Command(kStop);
    editor::CMacroStore reread(MacrosPath());
    ASSERT_TRUE(reread.LoadMacroByName("first"));
    // One typed character is one step with that character as its text. The first macro must hold
    // "1" alone, so nothing typed in the second view may end up in it.
    EXPECT_THAT(reread.GetSteps(), ElementsAre(editor::MacroStep{2170, 0, 0, "1"}));
    ASSERT_TRUE(reread.LoadMacroByName("second"));
    EXPECT_THAT(reread.GetSteps(), ElementsAre(editor::MacroStep{2170, 0, 0, "2"}));
}

TEST_F(MacroTest, AfterARestartTheMacroIsInTheMenuAndItsKeyPlaysIt)
{
    editor::CMFCScintilla* editor = NewDocument();
    // The ampersand is there on purpose: in a menu label a single one would mark the next letter
    // as a shortcut, so the label must come back with two.
    Record("Greet & go", [](editor::CMFCScintilla& e) { Type(e, L"hi"); }, *editor);
    ASSERT_TRUE(Store().SetShortcut("Greet & go", "Ctrl+Shift+G", 6100));
    Frame()->RefreshMacroKeys();

    CloseAllDocuments();
    Frame()->Close();
    // wx deletes a closed top-level window later, when events are handled, so the old main window
    // needs this pump before a new one is started in the same process.
    PumpEvents(50);
    ASSERT_TRUE(wxGetApp().StartMainWindow());
    PumpEvents(50);

    EXPECT_THAT(MacroMenu(), ElementsAre(std::make_pair(6100, std::string("Greet && go\tCtrl+Shift+G"))));
    app::CShortcutTable::Key key;
    ASSERT_TRUE(app::CShortcutTable::ParseKey("Ctrl+Shift+G", key));
    EXPECT_EQ(Frame()->GetShortcutTable().FindCommand(key), 6100);
    // The shortcut table only says who owns a key. For the key to work, the same code and flags
    // must also be among the frame's accelerators.
    bool inAccelerators = false;
    for (const wxAcceleratorEntry& entry : Frame()->GetAcceleratorEntries())
        inAccelerators |= entry.GetCommand() == 6100 && entry.GetKeyCode() == key.code && entry.GetFlags() == key.flags;
    EXPECT_TRUE(inAccelerators);
    editor::CMFCScintilla* played = NewDocument();
    Command(6100);
    EXPECT_EQ(Text(*played), "hi");
}

TEST_F(MacroTest, DeletingAMacroKeepsEveryOtherEntryAndKeyOnItsOwnMacro)
{
    editor::CMFCScintilla* editor = NewDocument();
    const char* keys[] = {"Ctrl+Shift+1", "Ctrl+Shift+2", "Ctrl+Shift+3"};
    // Macros m0, m1 and m2 type a, b and c, and get the ids 6100, 6101 and 6102 and one key each.
    for (int i = 0; i < 3; ++i) {
        const std::string name = "m" + std::to_string(i);
        Record(name, [i](editor::CMFCScintilla& e) { Type(e, std::wstring(1, wchar_t('a' + i))); }, *editor);
        ASSERT_TRUE(Store().SetShortcut(name, keys[i], 6100 + i));
    }
    Frame()->RefreshMacroKeys();
    {
        // The dialog is worked directly without being shown. The function passed in renews the
        // frame's keys after a change, which the checks on key owners below depend on.
        CMacroDialog dialog(Frame(), Store(), {&Frame()->GetShortcutTable(), {}, [] { Frame()->RefreshMacroKeys(); }});
        EXPECT_FALSE(dialog.AreButtonsEnabled());
        ASSERT_EQ(dialog.GetList()->GetItemCount(), 3);
        dialog.SelectRow(1);
        EXPECT_TRUE(dialog.AreButtonsEnabled());
        // The answer has to be ready before Delete(), which asks first and removes the macro on
        // Yes.
        m_boxes.Answer(wxYES);
        dialog.Delete();
        EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(6333));
        EXPECT_EQ(dialog.GetList()->GetItemCount(), 2);
        EXPECT_FALSE(dialog.AreButtonsEnabled());
    }
    // The ids are not moved up after a deletion: m2 stays at 6102, so its key and menu entry still
    // mean the same macro.
    EXPECT_THAT(MacroMenu(), ElementsAre(std::make_pair(6100, std::string("m0\tCtrl+Shift+1")),
                                         std::make_pair(6102, std::string("m2\tCtrl+Shift+3"))));
    auto owner = [](const char* text) {
        app::CShortcutTable::Key key;
        app::CShortcutTable::ParseKey(text, key);
        return Frame()->GetShortcutTable().FindCommand(key);
    };
    EXPECT_EQ(owner(keys[0]), 6100);
    EXPECT_EQ(owner(keys[1]), -1);
    EXPECT_EQ(owner(keys[2]), 6102);
    editor::CMFCScintilla* played = NewDocument();
    // 6102 types c, the deleted 6101 types nothing and 6100 types a, hence "ca".
    for (int id : {6102, 6101, 6100})
        Command(id);
    EXPECT_EQ(Text(*played), "ca");
    EXPECT_FALSE(CommandEnabled(6101));
    EXPECT_TRUE(CommandEnabled(6102));
}

TEST_F(MacroTest, TheNameDialogJudgesNamesByTheStoreInMemory)
{
    editor::CMFCScintilla* editor = NewDocument();
    Record("first", [](editor::CMFCScintilla& e) { Type(e, L"1"); }, *editor);
    Record("second", [](editor::CMFCScintilla& e) { Type(e, L"2"); }, *editor);
    // Renamed but not written yet: "old" is free again, "renamed" is taken.
    ASSERT_TRUE(Store().RenameMacro("second", "renamed"));

    CMacroDialog dialog(Frame(), Store(), {&Frame()->GetShortcutTable(), {}, {}});
    dialog.SelectRow(0);
    std::vector<std::pair<std::string, bool>> tried;
    // OK is enabled for any of the names but the empty one; whether a name is taken is judged in
    // Accept(). So "first" and "renamed" bring a message each and keep the dialog open, "" never
    // reaches Accept(), and "second" is accepted and ends the loop.
    WhenShown<CNewMacroDialog>([&tried](CNewMacroDialog& names) {
        EXPECT_EQ(names.GetMacroName(), "first");
        EXPECT_EQ(names.GetTitle(), "Rename Macro");
        for (const char* name : {"first", "renamed", "", "second"}) {
            names.GetNameEdit()->SetValue(name);
            tried.emplace_back(name, names.IsOkEnabled());
            if (names.IsOkEnabled() && names.Accept())
                break;
        }
    });
    dialog.Rename();
    EXPECT_THAT(tried, ElementsAre(std::make_pair("first", true), std::make_pair("renamed", true),
                                   std::make_pair("", false), std::make_pair("second", true)));
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(6339, 6339));
    // "second" was free because of the rename in memory, though the file may still have listed it.
    EXPECT_EQ(dialog.GetList()->GetItemText(0), "second");
    EXPECT_TRUE(Store().HasMacro("renamed"));
}

TEST_F(MacroTest, ATakenKeyAsksAndNoClearsIt)
{
    editor::CMFCScintilla* editor = NewDocument();
    Record("keyed", [](editor::CMFCScintilla& e) { Type(e, L"k"); }, *editor);
    app::CShortcutTable::Key ctrlN;
    ASSERT_TRUE(app::CShortcutTable::ParseKey("Ctrl+N", ctrlN));
    // The test needs Ctrl+N to belong to New at the start, or there would be no question to
    // answer.
    ASSERT_EQ(Frame()->GetShortcutTable().FindCommand(ctrlN), platform::ToWxId(ID_FILE_NEW));
    {
        CMacroShortcutDialog keys(Frame(), "keyed", 6100, "", Frame()->GetShortcutTable());
        EXPECT_FALSE(keys.IsOkEnabled());
        m_boxes.Answer(wxNO);
        keys.GetKeyBox()->HandleKey(ctrlN.flags, ctrlN.code);
        EXPECT_FALSE(keys.GetKey().IsSet());
        EXPECT_EQ(keys.GetKeyBox()->GetValue(), "");
        EXPECT_FALSE(keys.IsOkEnabled());
        // A free key is taken without a question, so the list of boxes still holds the single one
        // from Ctrl+N.
        keys.GetKeyBox()->HandleKey(wxACCEL_CTRL | wxACCEL_SHIFT, 'J');  // free
        EXPECT_TRUE(keys.IsOkEnabled());
        EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(6071));
    }
    // Yes gives the key to the macro and takes it from New; Run plays it.
    m_boxes.Clear();
    m_boxes.Answer(wxYES);
    std::string listed;
    // Two scripts, one inside the other: the outer runs in the macro list's loop, and Shortcut()
    // blocks there until the inner has ended its own dialog. The inner one is therefore queued
    // before Shortcut() is called.
    WhenShown<CMacroDialog>([ctrlN, &listed](CMacroDialog& dialog) {
        WhenShown<CMacroShortcutDialog>([ctrlN](CMacroShortcutDialog& keys) {
            keys.GetKeyBox()->HandleKey(ctrlN.flags, ctrlN.code);
            keys.EndModal(keys.IsOkEnabled() ? wxID_OK : wxID_CANCEL);
        });
        dialog.SelectRow(0);
        dialog.Shortcut();
        listed = dialog.GetList()->GetItemText(0, 1).utf8_string();
        // The row is chosen again, so that Run() does not depend on the selection having outlived
        // the change of key.
        dialog.SelectRow(0);
        dialog.Run();
    });
    Command(kPlay);
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(6071));
    EXPECT_EQ(listed, "Ctrl+N");
    EXPECT_EQ(Frame()->GetShortcutTable().FindCommand(ctrlN), 6100);
    EXPECT_THAT(Frame()->GetShortcutTable().GetRemovedKeys(), ::testing::Contains(ctrlN));
    // One k from the recording and one from Run().
    EXPECT_EQ(Text(*editor), "kk");
}

// Keyboard only, with real keys: Home in the list, Tab to Shortcut..., Enter,
// a key, Tab to OK, Enter;
// the focus is then back on the macro list and Escape closes the dialog.
TEST_F(MacroTest, AfterAShortcutIsGivenByKeysTheListHasTheFocusAndEscapeCloses)
{
    editor::CMFCScintilla* editor = NewDocument();
    Record("keyed", [](editor::CMFCScintilla& e) { Type(e, L"k"); }, *editor);
    // The focus may be on a child window inside the list, so the parents are searched too.
    const auto within = [](wxWindow* focus, wxWindow* window) {
        for (; focus; focus = focus->GetParent())
            if (focus == window)
                return true;
        return false;
    };
    // The keys go out as each window is ready for them; a step that never
    // comes about ends the dialogs after a generous limit.
    wxUIActionSimulator keys;
    // The next step to take: 9 means that all were done, -1 that the time ran out.
    int step = 0;
    std::string listed;
    wxWindow* tabbedFrom = nullptr;
    int tabs = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    wxTimer script;
    // The timer goes on firing inside the modal loops, so this runs while Command(kPlay) is
    // blocked. Each tick looks at the windows afresh and sends at most one key, and a step whose
    // condition is not met yet is tried again at the next tick.
    script.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CMacroDialog* macros = FindModal<CMacroDialog>();
        CMacroShortcutDialog* shortcut = FindModal<CMacroShortcutDialog>();
        wxWindow* focus = wxWindow::FindFocus();
        // Past the limit the failure is reported once, as step is -1 from then on. One dialog is
        // ended per tick, the shortcut dialog before the list beneath it, so that Command(kPlay)
        // can return.
        if (std::chrono::steady_clock::now() > limit) {
            if (step >= 0)
                ADD_FAILURE() << "stuck at step " << step << ", the focus on "
                              << (focus ? focus->GetClassInfo()->GetClassName() : L"nothing");
            step = -1;  // each dialog ended in turn, the innermost first
            if (shortcut)
                shortcut->EndModal(wxID_CANCEL);
            else if (macros)
                macros->EndModal(wxID_ABORT);
            return;
        }
        switch (step) {
        case 0:  // the dialog is up with the focus on its list
            if (macros && !shortcut) {
                // Real key presses go to the window that has the focus on the display, so the
                // dialog is raised and its list focused before the first one.
                macros->Raise();
                macros->GetList()->SetFocus();
                step = 1;
            }
            break;
        case 1:
            if (within(focus, macros->GetList())) {
                keys.Char(WXK_HOME);
                step = 2;
            }
            break;
        case 2:  // the macro is chosen: Tab on to Shortcut..., past Run, Delete and Rename...
            if (macros->AreButtonsEnabled()) {
                tabbedFrom = focus;
                keys.Char(WXK_TAB);
                step = 3;
            }
            break;
        case 3:  // one Tab at a time, each once the last has moved the focus
            if (focus == macros->FindWindow(platform::ToWxId(CMacroDialog::kShortcutId))) {
                keys.Char(WXK_RETURN);
                step = 4;
            } else if (focus != tabbedFrom && ++tabs < 12) {
                tabbedFrom = focus;
                keys.Char(WXK_TAB);
            }
            break;
        case 4:
            if (shortcut && focus == shortcut->GetKeyBox()) {
                keys.Char('j', wxMOD_CONTROL | wxMOD_SHIFT);
                step = 5;
            }
            break;
        case 5:
            // OK becoming enabled is the sign that the key has arrived in the box; a Tab sent
            // sooner could overtake it.
            if (shortcut && shortcut->IsOkEnabled()) {
                keys.Char(WXK_TAB);
                step = 6;
            }
            break;
        case 6:
            if (shortcut && focus == shortcut->FindWindow(wxID_OK)) {
                keys.Char(WXK_RETURN);
                step = 7;
            }
            break;
        case 7:  // the shortcut dialog is gone and the key listed
            if (!shortcut && macros && macros->GetList()->GetItemCount() == 1 &&
                !macros->GetList()->GetItemText(0, 1).empty()) {
                listed = macros->GetList()->GetItemText(0, 1).utf8_string();
                step = 8;
            }
            break;
        case 8:
            // The focus is not set here, unlike in step 0: closing the shortcut dialog has to
            // bring it back to the list by itself.
            if (within(focus, macros->GetList())) {
                keys.Char(WXK_ESCAPE);
                step = 9;
            }
            break;
        default: break;
        }
    });
    // Started before the command, which returns only when the macro list has closed.
    script.Start(20);
    Command(kPlay);
    script.Stop();
    EXPECT_EQ(step, 9);
    EXPECT_EQ(FindModal<CMacroDialog>(), nullptr);
    EXPECT_EQ(listed, "Ctrl+Shift+J");
    EXPECT_EQ(Text(*editor), "k") << "Escape plays nothing";
}

// A macro without a name made the Macro menu assert at every start.
TEST_F(MacroTest, AMacroWithoutANameIsSkippedWithAMessageAndTheFileKept)
{
    // The first macro has no name attribute and the second an empty one; both must be skipped,
    // while the third, listed last, keeps its id 6100.
    const std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<macros>\n"
                             "<macro cmd=\"6101\" shortcut=\"Ctrl+Shift+K\">\n"
                             "  <step msg=\"2170\" wparam=\"0\" lparam=\"0\" sparam=\"lost\"/>\n"
                             "</macro>\n"
                             "<macro name=\"\" cmd=\"6102\"/>\n"
                             "<macro name=\"kept\" cmd=\"6100\">\n"
                             "  <step msg=\"2170\" wparam=\"0\" lparam=\"0\" sparam=\"ok\"/>\n"
                             "</macro>\n</macros>\n";
    std::ofstream(MacrosPath()) << file;
    // The program's own start-up reads the file as it builds the menus.
    CloseAllDocuments();
    Frame()->Close();
    PumpEvents(50);
    ASSERT_TRUE(wxGetApp().StartMainWindow());
    PumpEvents(50);

    // One message for both nameless macros together, and it names the file.
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].stringId, 6426);
    EXPECT_THAT(m_boxes.Shown()[0].text, ::testing::HasSubstr(MacrosPath()));
    EXPECT_THAT(MacroMenu(), ElementsAre(std::make_pair(6100, std::string("kept"))));
    // Reading must not rewrite the file, or the skipped macros could be lost at start-up.
    EXPECT_EQ(ReadFile(MacrosPath()), file);
    editor::CMFCScintilla* editor = NewDocument();
    ASSERT_NE(editor, nullptr);
    // 6101 belongs to a skipped macro and must type nothing, so the text is just the "ok" of 6100.
    Command(6101);
    Command(6100);
    EXPECT_EQ(Text(*editor), "ok");

    // A recording saves the file again: the nameless macros stay in it.
    Record("more", [](editor::CMFCScintilla& e) { Type(e, L"!"); }, *editor);
    EXPECT_THAT(ReadFile(MacrosPath()), ::testing::HasSubstr("sparam=\"lost\""));
    EXPECT_THAT(ReadFile(MacrosPath()), ::testing::HasSubstr("cmd=\"6102\""));
    EXPECT_EQ(m_boxes.Shown().size(), 1u) << "told once";
}

TEST_F(MacroTest, AHostileFilePlaysOnlyAllowedStepsAndABrokenOneIsKeptAside)
{
    // Mixes steps that may be played with ones that must be dropped. The step with "abc" claims a
    // length of 100000, yet just the three letters may go in, and the number too large to hold
    // must not turn into a move.
    std::ofstream(MacrosPath()) << "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<macros>\n"
        "<macro name=\"evil\" cmd=\"6100\">\n"
        "  <step msg=\"2181\" wparam=\"0\" lparam=\"1234567\" sparam=\"\"/>\n"
        "  <step msg=\"2001\" wparam=\"100000\" lparam=\"0\" sparam=\"abc\"/>\n"
        "  <step msg=\"2170\" wparam=\"0\" lparam=\"1234567\"/>\n"
        "  <step msg=\"2012\"/>\n"
        "  <step msg=\"2306\" wparam=\"99999999999999999999999\"/>\n"
        "  <step msg=\"2306\" wparam=\"0\"/>\n"
        "</macro>\n</macros>\n";
    Store().Load();
    Frame()->RefreshMacroKeys();
    editor::CMFCScintilla* editor = NewDocument();
    editor->AddText("xyz", 3);
    editor->GotoPos(0);
    Command(6100);
    // From "xyz" with the caret at 0, the first playing gives "abcxyz" and moves the caret from 3
    // to 4. The second puts "abc" in there and moves it from 7 to 8, giving "abcxabcyz".
    Command(6100);
    // Each playing: "abc" at the caret, an empty replacement, one step right.
    EXPECT_EQ(Text(*editor), "abcxabcyz");
    EXPECT_EQ(editor->GetCurrentPos(), 8);
    // A single message in all, although the macro was played twice.
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(6425));

    // A broken file is kept aside; recording goes on into a new file.
    m_boxes.Clear();
    const std::string broken = "<?xml version=\"1.0\"?><macros><macro name=\"x\">";
    // Cut off in the middle of a macro, so it cannot be parsed. The copy under .bad must hold
    // these very bytes.
    std::ofstream(MacrosPath(), std::ios::trunc) << broken;
    Store().Load();
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(6421));
    EXPECT_EQ(ReadFile(MacrosPath() + ".bad"), broken);
    Record("after", [](editor::CMFCScintilla& e) { Type(e, L"!"); }, *editor);
    editor::CMacroStore reread(MacrosPath());
    EXPECT_TRUE(reread.FindMacro("after"));
    // SetUp removes macros.xml but not this copy, so the test does it.
    std::filesystem::remove(MacrosPath() + ".bad");
}

}  // namespace
