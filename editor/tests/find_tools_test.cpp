/// @file Tests of the find box, the find and replace dialogs and the go-to dialog under Xvfb.
#include "settings/settings_helpers.h"
#include "settings/settings_store.h"
#include "editor/find_dialog.h"
#include "editor/find_services.h"
#include "editor/goto_dialog.h"
#include "editor/mfc_scintilla.h"
#include "editor/toolbar_find_combo.h"
#include "platform/id_table.h"
#include "platform/resources.h"
#include "platform/testing/test_env.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

using editor::ActiveViewKind;
using editor::CFindDialog;
using editor::CGotoDialog;
using editor::CReplaceDialog;
using editor::CToolbarFindComboBox;
using platform::ToWxId;
using testing::ElementsAre;

namespace {

/// Records the calls the tools make on the main frame.
class FakeFindServices : public editor::IFindServices {
public:
    // The store is backed by the given file; the tools and the test's own checks share it through
    // GetSettingsStore.
    explicit FakeFindServices(const std::string& file) : store(file) {}

    app::CSettingsStore& GetSettingsStore() override { return store; }
    void FindNext(const std::string& text, bool matchCase, bool wholeWord, bool regExp, bool backward,
                  bool wrap) override
    {
        // The digits follow the parameters: case, whole word, regular expression, backward, wrap.
        // "FindNext needle 00001" is thus a plain forward search that wraps.
        calls.push_back("FindNext " + text + Flags({matchCase, wholeWord, regExp, backward, wrap}));
    }
    void MarkAll(const std::string& text, bool matchCase, bool wholeWord, bool regExp) override
    {
        calls.push_back("MarkAll " + text + Flags({matchCase, wholeWord, regExp}));
    }
    int Replace(const std::string& find, const std::string& replace, bool matchCase, bool wholeWord, bool regExp,
                bool inSelection, bool all, int startPos) override
    {
        // An empty replacement leaves nothing after the ">", as in "Replace a> 00011 -1". The last
        // number is the start position the caller passed in.
        calls.push_back("Replace " + find + ">" + replace + Flags({matchCase, wholeWord, regExp, inSelection, all}) +
                        " " + std::to_string(startPos));
        // The test sets this beforehand to play the position of the next match, which the replace
        // dialog is expected to hand back as the start position of its next call.
        return nextMatch;
    }
    void FindInHexView(const std::string& text, bool backward, bool wrap, bool textIsAscii) override
    {
        calls.push_back("FindInHexView " + text + Flags({backward, wrap, textIsAscii}));
    }
    void ShowFindDialog(wxWindow*, const std::string& text) override { calls.push_back("ShowFind " + text); }
    void ShowReplaceDialog(wxWindow*, const std::string& text, bool inSelection) override
    {
        calls.push_back("ShowReplace " + text + Flags({inSelection}));
    }
    void ClearFindDialog(wxWindow*) override { calls.push_back("ClearFind"); }
    void ClearReplaceDialog(wxWindow*) override { calls.push_back("ClearReplace"); }
    ActiveViewKind GetActiveViewKind() const override { return kind; }
    std::vector<wxAcceleratorEntry> GetAccelerators() const override { return keys; }
    void AddToFindHistory(const std::string& text) override { calls.push_back("History " + text); }
    std::string GetFindBoxText() const override { return boxText; }

    // Writes a space and then one digit per flag in the order given, so {false, true} becomes "
    // 01" and a whole call can be compared as one string.
    static std::string Flags(std::initializer_list<bool> flags)
    {
        std::string s = " ";
        for (bool f : flags)
            s += f ? '1' : '0';
        return s;
    }

    app::CSettingsStore store;
    std::vector<std::string> calls;
    ActiveViewKind kind = ActiveViewKind::Text;
    int nextMatch = -1;
    std::string boxText;
    // Plays the main frame's accelerator table, from which the find box and the dialogs copy the
    // keys of the commands they handle. Command 5080 is absent on purpose: a test asks for it to
    // see that a missing key is skipped.
    std::vector<wxAcceleratorEntry> keys{
        {wxACCEL_NORMAL, WXK_F3, ToWxId(149)},
        {wxACCEL_CTRL, 'F', ToWxId(57636)},
        {wxACCEL_CTRL, 'H', ToWxId(57641)},
        {wxACCEL_CTRL | wxACCEL_SHIFT, 'F', ToWxId(8602)},
    };
};

// Gives each test its own settings file, a recording fake in place of the global find services,
// and a frame to own the windows. The tools reach the fake through the global pointer, so it must
// be set before the first box or dialog is created.
class FindToolsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_services = std::make_unique<FakeFindServices>(m_dir.File("AppSettings.xml"));
        // The replaced services are kept so that TearDown can put them back for later tests.
        m_previous = editor::SetFindServices(m_services.get());
        m_frame = new wxFrame(nullptr, wxID_ANY, "find tools", wxDefaultPosition, wxSize(600, 400));
        m_frame->Show();
        platform::testing::PumpEvents(10);
    }
    void TearDown() override
    {
        // Destroying a top-level window is deferred to the event loop, hence the pumping. The fake
        // stays installed until then, because dialogs write their options and report to the
        // services while they are destroyed.
        m_frame->Destroy();
        platform::testing::PumpEvents(10);
        editor::SetFindServices(m_previous);
    }

    // Seeds a stored history, with -1 for no selection. Call it before creating the box or dialog
    // under test, since they load their entries when they are created.
    void History(const char* section, std::vector<std::string> entries, int selection = -1)
    {
        app::SaveComboHistory(m_services->store, {std::move(entries), selection}, section);
    }
    // Reads the history back from the store, so a check on it proves that the entries were saved
    // and not just shown.
    app::ComboHistory Stored(const char* section) { return app::LoadComboHistory(m_services->store, section); }

    // Takes the program's control number and converts it to the wxWidgets id. The result is null
    // if the control is absent or of another type; the tests use it at once, so the number and the
    // type must both fit.
    template <class T>
    T* Child(wxWindow* parent, int programId)
    {
        return dynamic_cast<T*>(parent->FindWindow(ToWxId(programId)));
    }
    // Sends the event straight to the handler, so it gets there even if the button is disabled.
    // One test relies on this to see that the dialog itself refuses the command.
    static void Click(wxWindow* control)
    {
        wxCommandEvent event(wxEVT_BUTTON, control->GetId());
        event.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(event);
    }
    static void Toggle(wxCheckBox* box)
    {
        // SetValue changes the box without sending an event, so the event a user's click would
        // cause is built by hand, carrying the new state as its integer.
        box->SetValue(!box->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(box->GetValue());
        box->GetEventHandler()->ProcessEvent(event);
    }
    static void Choose(wxRadioButton* radio)
    {
        // As with a check box, setting the value sends nothing; the dialog learns of the choice
        // from the event below.
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
        event.SetEventObject(radio);
        radio->GetEventHandler()->ProcessEvent(event);
    }
    static void Enter(CToolbarFindComboBox* box)
    {
        wxCommandEvent event(wxEVT_TEXT_ENTER, box->GetId());
        event.SetEventObject(box);
        event.SetString(box->GetValue());
        box->GetEventHandler()->ProcessEvent(event);
    }
    // Imitates typing: the key event comes first because the box decides from it whether the text
    // change that follows may be completed. The default key is a letter; pass WXK_BACK to imitate
    // deleting.
    static void Type(CToolbarFindComboBox* box, const wxString& text, int key = 'x')
    {
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = key;
        down.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(down);
        box->SetValue(text);  // sends wxEVT_TEXT like typing does
    }

    // Declared before the services, and so destroyed after them: the folder outlives the store
    // whose file lies in it.
    platform::testing::TempDir m_dir;
    std::unique_ptr<FakeFindServices> m_services;
    editor::IFindServices* m_previous = nullptr;
    wxFrame* m_frame = nullptr;
};

}  // namespace

TEST_F(FindToolsFixture, FindBoxHistoryIgnoresCaseKeepsFiftyAndSavesTheSelection)
{
    History("SearchHistory", {"alpha", "Beta"});
    auto* box = new CToolbarFindComboBox(m_frame, 5000);
    EXPECT_THAT(box->GetEntries(), ElementsAre("alpha", "Beta"));

    // An entry equal but for case is only selected.
    box->AddToHistory("BETA", "SearchHistory");
    EXPECT_THAT(box->GetEntries(), ElementsAre("alpha", "Beta"));
    // The selection moves to "Beta", the entry that matched without regard to case; the list keeps
    // both its order and its spelling.
    EXPECT_EQ(box->GetSelection(), 1);

    box->AddToHistory("gamma", "SearchHistory");
    EXPECT_THAT(box->GetEntries(), ElementsAre("gamma", "alpha", "Beta"));
    // The new text went to the front and is the selection, so index 0 is saved with the entries.
    EXPECT_EQ(Stored("SearchHistory"), (app::ComboHistory{{"gamma", "alpha", "Beta"}, 0}));

    box->AddToHistory("", "SearchHistory");
    EXPECT_EQ(box->GetCount(), 3u);

    // Sixty new texts on top of the three entries would make 63, which drives the list past its
    // limit of 50. The newest is still in front, and the stored list is held to the same limit.
    for (int i = 0; i < 60; ++i)
        box->AddToHistory("text" + std::to_string(i), "SearchHistory");
    EXPECT_EQ(box->GetCount(), 50u);
    EXPECT_EQ(box->GetString(0), "text59");
    EXPECT_EQ(Stored("SearchHistory").Entries.size(), 50u);
}

// The kind of the active view decides which service an Enter reaches: the text search, the hex
// search, or none and a message instead.
TEST_F(FindToolsFixture, FindBoxSearchesTheActiveViewByItsKind)
{
    auto* box = new CToolbarFindComboBox(m_frame, 5000);
    // Records the ids of message boxes, so it must exist before the Enter that finds no active
    // view.
    platform::testing::ScriptedMessageBoxes boxes;

    // ChangeValue sends no text event, unlike SetValue, so completion cannot alter the text under
    // test.
    box->ChangeValue("needle");
    Enter(box);
    m_services->kind = ActiveViewKind::Hex;
    box->ChangeValue("0a0b");
    Enter(box);
    m_services->kind = ActiveViewKind::None;
    Enter(box);
    // Three Enters give two calls: the last one, with no view, shows message 10508 instead. The
    // texts that were searched went into the history, newest first.
    EXPECT_THAT(m_services->calls, ElementsAre("FindNext needle 00001", "FindInHexView 0a0b 000"));
    EXPECT_THAT(boxes.ShownIds(), ElementsAre(10508));
    EXPECT_THAT(box->GetEntries(), ElementsAre("0a0b", "needle"));

    // With the no-find flag Enter does nothing; an empty text neither.
    m_services->calls.clear();
    m_services->kind = ActiveViewKind::Text;
    box->SetNoFind(1);
    Enter(box);
    // The flag is cleared again before the empty text is tried, so that the empty text alone
    // accounts for the missing call.
    box->SetNoFind(0);
    box->ChangeValue("");
    Enter(box);
    EXPECT_TRUE(m_services->calls.empty());
}

TEST_F(FindToolsFixture, FindBoxCompletesFromItsHistoryUntilDeleting)
{
    History("SearchHistory", {"Printf", "print"});
    auto* box = new CToolbarFindComboBox(m_frame, 5000);
    Type(box, "pri");
    // Both entries begin with "pri" if case is ignored, and the first in the list wins. The typed
    // letters stay and "ntf" is added, so the capital of "Printf" does not appear and the
    // selection runs from 3 to 6.
    EXPECT_EQ(box->GetValue(), "printf");
    long from = 0, to = 0;
    box->GetSelection(&from, &to);
    EXPECT_EQ(from, 3);
    EXPECT_EQ(to, 6);

    // Backspace switches completion off.
    Type(box, "pr", WXK_BACK);
    EXPECT_EQ(box->GetValue(), "pr");
    EXPECT_FALSE(box->GetAutoComplete());
}

TEST_F(FindToolsFixture, FindBoxOpensTheDialogsAndTakesCopiedKeys)
{
    auto* box = new CToolbarFindComboBox(m_frame, 5000);
    box->SetOwner(m_frame);
    box->ChangeValue("word");
    // Copies the key of command 149 from the frame's table. The request for 5080 finds no entry
    // and adds nothing, which leaves one accelerator.
    box->AddAccelerator(m_services->keys, 149);
    box->AddAccelerator(m_services->keys, 5080);  // the frame has no key for it
    ASSERT_EQ(box->GetAccelerators().size(), 1u);
    EXPECT_EQ(box->GetAccelerators()[0].GetKeyCode(), WXK_F3);

    // The commands are sent as menu events, the form in which accelerators arrive, so the box
    // answers 57636 and 57641 here although it copied just the key of 149. Each call takes the
    // box's current text with it.
    for (int command : {57636, 57641, 149}) {
        wxCommandEvent event(wxEVT_MENU, ToWxId(command));
        box->GetEventHandler()->ProcessEvent(event);
    }
    EXPECT_THAT(m_services->calls, ElementsAre("ShowFind word", "ShowReplace word 0", "FindNext word 00001"));
}

// The options travel from the store to the controls on creation and back to the store on
// destruction. MatchCase is stored but not touched, RegExp and WrapAround are toggled and the
// direction is changed, so kept and changed values are both checked.
TEST_F(FindToolsFixture, FindDialogReadsItsOptionsAndWritesThemWhenDestroyed)
{
    m_services->store.WriteInt("FindReplace", "MatchCase", 1);
    m_services->store.WriteInt("FindReplace", "SearchUp", 1);
    History("SearchHistory", {"first", "second"});
    auto* dialog = new CFindDialog(m_frame, "");
    ASSERT_TRUE(dialog->Create());
    dialog->Show();
    EXPECT_TRUE(Child<wxCheckBox>(dialog, 1008)->GetValue());
    EXPECT_TRUE(Child<wxRadioButton>(dialog, 1019)->GetValue());
    // Nothing was stored for this option, so the checked box shows that wrapping is on by default.
    EXPECT_TRUE(Child<wxCheckBox>(dialog, 1021)->GetValue());
    // No initial text: the first history entry.
    EXPECT_EQ(dialog->GetFindBox()->GetValue(), "first");
    EXPECT_EQ(dialog->GetAccelerators().size(), 3u);

    Toggle(Child<wxCheckBox>(dialog, 1010));
    Toggle(Child<wxCheckBox>(dialog, 1021));
    // Choosing the direction that is chosen already keeps it.
    Choose(Child<wxRadioButton>(dialog, 1020));
    // The second choice catches a handler that flips the direction instead of setting it: flipping
    // twice would end at "up" again, and GetSearchUp would not be 0.
    Choose(Child<wxRadioButton>(dialog, 1020));
    EXPECT_EQ(dialog->GetSearchUp(), 0);

    Click(Child<wxButton>(dialog, 2));
    // The dialog is destroyed from the event loop, and that is when the options are written. Its
    // pointer must not be used after this, so the checks below read the store and the recorded
    // calls.
    platform::testing::PumpEvents(20);
    EXPECT_EQ(m_services->calls.back(), "ClearFind");
    // The default of -1 tells a value that was never written from a stored 0.
    EXPECT_EQ(m_services->store.GetInt("FindReplace", "MatchCase", -1), 1);
    EXPECT_EQ(m_services->store.GetInt("FindReplace", "RegExp", -1), 1);
    EXPECT_EQ(m_services->store.GetInt("FindReplace", "SearchUp", -1), 0);
    EXPECT_EQ(m_services->store.GetInt("FindReplace", "WrapAround", -1), 0);
}

// The dialogs compare history texts with regard to case, unlike the toolbar's find box, which
// treats "BETA" and "Beta" as one entry.
TEST_F(FindToolsFixture, FindDialogHistoryIsCaseSensitiveAndNeverReorders)
{
    History("SearchHistory", {"one", "Two"});
    auto* dialog = new CFindDialog(m_frame, "Two");
    ASSERT_TRUE(dialog->Create());
    Click(Child<wxButton>(dialog, 5080));
    // Searching for "Two" again leaves it in second place: a known text is not moved to the front.
    // It is remembered separately as LastSelectedValue.
    EXPECT_THAT(dialog->GetFindBox()->GetEntries(), ElementsAre("one", "Two"));
    EXPECT_EQ(m_services->store.GetString("FindReplace", "LastSelectedValue"), "Two");

    dialog->GetFindBox()->ChangeValue("two");
    Click(Child<wxButton>(dialog, 5080));
    // "two" differs from "Two" in case and therefore counts as new; it goes to the front.
    EXPECT_THAT(dialog->GetFindBox()->GetEntries(), ElementsAre("two", "one", "Two"));
    EXPECT_THAT(Stored("SearchHistory").Entries, ElementsAre("two", "one", "Two"));

    // Enter in the box is the dialog's: the box itself does not search.
    m_services->calls.clear();
    Enter(dialog->GetFindBox());
    Click(Child<wxButton>(dialog, 1011));
    // The list holds nothing but the MarkAll of the button, which proves that the Enter before it
    // started no search.
    EXPECT_THAT(m_services->calls, ElementsAre("MarkAll two 000"));
    dialog->Destroy();
}

TEST_F(FindToolsFixture, FindDialogSearchesWithItsOptions)
{
    auto* dialog = new CFindDialog(m_frame, "x");
    ASSERT_TRUE(dialog->Create());
    Toggle(Child<wxCheckBox>(dialog, 1008));
    Toggle(Child<wxCheckBox>(dialog, 1009));
    Choose(Child<wxRadioButton>(dialog, 1019));
    wxCommandEvent key(wxEVT_MENU, ToWxId(149));
    dialog->GetEventHandler()->ProcessEvent(key);
    wxCommandEvent replace(wxEVT_MENU, ToWxId(57641));
    dialog->GetEventHandler()->ProcessEvent(replace);
    // Case and whole word were switched on, regular expressions stayed off, the direction is up
    // and wrapping is on by default: 1, 1, 0, 1, 1. The replace command passes on the dialog's
    // text, with 0 for not in the selection.
    EXPECT_THAT(m_services->calls, ElementsAre("FindNext x 11011", "ShowReplace x 0"));

    dialog->GetFindBox()->ChangeValue("");
    Click(Child<wxButton>(dialog, 5080));
    // The count is still 2, so an empty find text starts no search.
    EXPECT_EQ(m_services->calls.size(), 2u);
    dialog->Destroy();
}

TEST_F(FindToolsFixture, ReplaceDialogKeepsTheLastMatchAndReportsAnEmptyFindText)
{
    History("ReplaceHistory", {"new"});
    auto* dialog = new CReplaceDialog(m_frame, "old", false);
    ASSERT_TRUE(dialog->Create());
    EXPECT_EQ(dialog->GetReplaceBox()->GetValue(), "new");

    // Traces the position through the dialog: the first Replace starts at -1 and gets 7 back, the
    // second starts at 7 and gets 12, which the dialog then holds as its last match.
    m_services->nextMatch = 7;
    Click(Child<wxButton>(dialog, 5087));
    m_services->nextMatch = 12;
    Click(Child<wxButton>(dialog, 5087));
    EXPECT_EQ(dialog->GetLastMatch(), 12);
    Click(Child<wxButton>(dialog, 5088));
    EXPECT_EQ(dialog->GetLastMatch(), 12);  // Replace All's result is not kept
    // The third call has the last flag set for Replace All and starts at -1 again, not at the held
    // match 12.
    EXPECT_THAT(m_services->calls,
                ElementsAre("Replace old>new 00000 -1", "Replace old>new 00000 7", "Replace old>new 00001 -1"));
    EXPECT_THAT(Stored("SearchHistory").Entries, ElementsAre("old"));
    EXPECT_THAT(Stored("ReplaceHistory").Entries, ElementsAre("new"));

    platform::testing::ScriptedMessageBoxes boxes;
    dialog->GetFindBox()->ChangeValue("");
    Click(Child<wxButton>(dialog, 5088));
    EXPECT_THAT(boxes.ShownIds(), ElementsAre(10505));
    // With an empty find text the dialog shows its message and stops before the service is called,
    // so there are still three calls.
    EXPECT_EQ(m_services->calls.size(), 3u);
    dialog->Destroy();
}

TEST_F(FindToolsFixture, ReplaceDialogInSelectionOffersOnlyReplaceAll)
{
    auto* dialog = new CReplaceDialog(m_frame, "a", true);
    ASSERT_TRUE(dialog->Create());
    // Opening the dialog for a selection preselects this radio button. Finding and replacing
    // single matches are then disabled, while Replace All still works.
    EXPECT_TRUE(Child<wxRadioButton>(dialog, 1019)->GetValue());
    EXPECT_FALSE(Child<wxButton>(dialog, 5080)->IsEnabled());
    EXPECT_FALSE(Child<wxButton>(dialog, 5087)->IsEnabled());
    Click(Child<wxButton>(dialog, 5087));
    Click(Child<wxButton>(dialog, 5088));
    // Two clicks give one call: the disabled Replace is refused by the dialog and Replace All goes
    // through. The flags 00011 mean in the selection and all; the replacement is empty because no
    // history was seeded.
    EXPECT_THAT(m_services->calls, ElementsAre("Replace a> 00011 -1"));

    Choose(Child<wxRadioButton>(dialog, 1018));
    // Choosing the other range enables the single Replace again, so the buttons follow the radio
    // buttons and not just the way the dialog was opened.
    EXPECT_TRUE(Child<wxButton>(dialog, 5087)->IsEnabled());
    dialog->Destroy();
}

TEST_F(FindToolsFixture, ReplaceDialogEnterSearchesTheBoxTextWithDefaultOptions)
{
    // Stored so that the test can show it is ignored: with this option in use, the calls below
    // would start with 1 instead of 0.
    m_services->store.WriteInt("FindReplace", "MatchCase", 1);
    auto* dialog = new CReplaceDialog(m_frame, "find", false);
    ASSERT_TRUE(dialog->Create());
    dialog->GetReplaceBox()->ChangeValue("other");
    Enter(dialog->GetReplaceBox());
    Enter(dialog->GetFindBox());
    EXPECT_THAT(m_services->calls, ElementsAre("FindNext other 00001", "FindNext find 00001"));
    EXPECT_EQ(dialog->GetReplaceBox()->GetValue(), "other");
    // Enter searches for the text of the box it was pressed in, even the replace box. Both texts
    // therefore land in the search history, the later one first, and the replace history stays
    // empty.
    EXPECT_THAT(Stored("SearchHistory").Entries, ElementsAre("find", "other"));
    EXPECT_TRUE(Stored("ReplaceHistory").Entries.empty());
    dialog->Destroy();
}

TEST_F(FindToolsFixture, ReplaceDialogKeepsItsOptionsHoweverItCloses)
{
    auto* dialog = new CReplaceDialog(m_frame, "", false);
    ASSERT_TRUE(dialog->Create());
    Toggle(Child<wxCheckBox>(dialog, 5083));
    dialog->Close();  // the window's close box, not Cancel
    // Closing leads to a deferred destruction, so events must run before the options are in the
    // store.
    platform::testing::PumpEvents(20);
    EXPECT_EQ(m_services->calls.back(), "ClearReplace");
    EXPECT_EQ(m_services->store.GetInt("FindReplace", "MatchWord", -1), 1);
    // Untouched options are written too: the result is 0 and not the default of -1.
    EXPECT_EQ(m_services->store.GetInt("FindReplace", "MatchCase", -1), 0);
}

TEST(CGotoDialog, ParsesDigitsAndRefusesNumbersBeyondAnInt)
{
    // Empty text gives 0, while a value beyond an int or a character that is no digit gives -1.
    // 2147483647 is the largest int and still passes, one more fails. The twenty-digit number
    // would not fit into 64 bits either, so the limit has to hold however long the text is.
    struct Case {
        const char* text;
        int expected;
    } cases[] = {{"", 0}, {"1", 1}, {"0042", 42}, {"2147483647", 2147483647}, {"2147483648", -1},
                 {"99999999999999999999", -1}, {"12a", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CGotoDialog::ParseLineNumber(c.text), c.expected);
    }
}

TEST_F(FindToolsFixture, GotoDialogEnablesOkOnlyForANumber)
{
    auto& resources = platform::Resources::Instance();
    // The resources are one instance for the whole process and may have been loaded by an earlier
    // test, so they are loaded just once.
    if (!resources.IsLoaded()) {
        ASSERT_TRUE(resources.Load()) << resources.Error();
    }
    CGotoDialog dialog(m_frame, 120);
    EXPECT_NE(dialog.GetLabelText().find("120"), std::string::npos);
    EXPECT_EQ(dialog.GetNumberEdit()->GetValue(), "1");
    EXPECT_EQ(dialog.GetLineNumber(), 1);

    dialog.GetNumberEdit()->SetValue("");
    // An empty field parses to 0 and an oversized number to -1; neither is a line number, so OK is
    // disabled for both.
    EXPECT_FALSE(dialog.IsOkEnabled());
    EXPECT_EQ(dialog.GetLineNumber(), 0);
    dialog.GetNumberEdit()->SetValue("77");
    EXPECT_TRUE(dialog.IsOkEnabled());
    EXPECT_EQ(dialog.GetLineNumber(), 77);
    dialog.GetNumberEdit()->SetValue("98765432109876");
    EXPECT_FALSE(dialog.IsOkEnabled());
}

TEST_F(FindToolsFixture, GotoLineMovesTheCaretAndStopsAtTheLastLine)
{
    auto* editor = new editor::CMFCScintilla(m_frame);
    // Four line breaks make five lines, the last one empty, so the highest line index is 4.
    const std::string text = "a\nb\nc\nd\n";
    editor->AddText(text.c_str(), intptr_t(text.size()));

    struct Case {
        const char* typed;
        intptr_t line;
    } cases[] = {{"3", 2}, {"500", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // RunGotoLine blocks in the dialog's own event loop, so the input has to be queued before
        // the call. It runs inside that loop, finds the dialog by its template id and ends it with
        // OK. Capturing the case by reference works because RunGotoLine returns within the same
        // pass of the loop.
        wxTheApp->CallAfter([&c] {
            auto* dialog = dynamic_cast<CGotoDialog*>(wxWindow::FindWindowById(ToWxId(CGotoDialog::kTemplateId)));
            ASSERT_NE(dialog, nullptr);
            dialog->GetNumberEdit()->SetValue(c.typed);
            dialog->EndModal(wxID_OK);
        });
        EXPECT_TRUE(editor::RunGotoLine(m_frame, *editor));
        EXPECT_EQ(editor->GetCaretLine(), c.line);
    }
}
