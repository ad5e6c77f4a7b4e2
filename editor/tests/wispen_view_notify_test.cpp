/// @file The view's editor notifications under Xvfb: typing aids, status panes, navigation, margins, folds, macro steps.
#include "editor_fixture.h"
#include "real_view_fixture.h"

#include "editor/navigation_history.h"
#include "editor/scintilla_frame.h"
#include "editor/scintilla_helpers.h"
#include "editor/scintilla_messages.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_host.h"
#include "editor/wispen_view.h"
#include "editor/wispen_view_notify.h"
#include "platform/id_table.h"

#include <gmock/gmock.h>
#include <wx/aui/tabmdi.h>
#include <wx/docview.h>

using namespace editor;
using namespace editor::sci;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;

namespace {

// Drives a Scintilla editor by typed characters, margin clicks and direct calls, then checks its
// text, its state and what reached a recording set of typing services. One fixture attaches the
// notifications to a bare editor with a null view; the other goes through a real document, frame
// and view. Both put the recorder in place of the current services and restore the old ones
// afterwards. Caret results arrive only once events are pumped, so those tests wait until the text
// of status pane 2 appears. The navigation history outlives a single test, so the tests clear it
// or count from where it stood.
constexpr int kNewLine = 2329;
constexpr int kMarkerGet = 2046;
constexpr int kAutoCActive = 2102;

/// Services that keep what the notifications hand out.
class RecordingServices : public ITypingServices {
public:
    // Handed out by copy, so a test's change takes effect at the next GetViewSettings call, not in
    // settings already fetched.
    app::ViewSettingsRec settings;
    CLanguageConfig language;
    bool autoComplete = true;
    // Keeps only the latest text for each pane. Tests clear the map and take the return of key 2
    // as the sign that a caret update has run.
    std::map<int, std::string> panes;
    std::vector<MacroRecordStep> steps;
    int syncs = 0;
    int refreshes = 0;

    app::ViewSettingsRec GetViewSettings() const override { return settings; }
    bool GetAutoComplete() const override { return autoComplete; }
    CLanguageConfig GetLanguage(CWispenView*) const override { return language; }
    void SetStatusPaneText(int pane, const std::string& text) override { panes[pane] = text; }
    void SyncFunctionList() override { ++syncs; }
    void RefreshFunctionList(CWispenView*) override { ++refreshes; }
    void RecordMacroStep(const MacroRecordStep& step) override { steps.push_back(step); }
};

// Tests the notifications without a document or view. Some tests let editor events reach them,
// others call the handlers on m_notify directly.
class NotifyTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // The recorder goes in before the notifications are attached, so they never see the
        // previous services.
        m_previous = SetTypingServices(&m_services);
        m_services.language.SetAutoNest(true);
        m_editor->SetDefaultStyles();
        // With a null view, the places this editor adds to the navigation history are filed under
        // nullptr; TearDown and the history test remove them by that key.
        m_notify = &CViewNotifications::Attach(*m_editor, nullptr);
    }
    void TearDown() override
    {
        // The base teardown runs while the recorder is still installed, so a late notification
        // still finds it. The old services must be back before m_services is destroyed with the
        // fixture.
        EditorFixture::TearDown();
        SetTypingServices(m_previous);
        GetNavigationHistory().RemoveView(nullptr);
    }

    /// Type one character as the keyboard would (a char event; Enter as the
    /// editor's new-line command).
    void Type(wchar_t ch)
    {
        if (ch == '\n') {
            m_editor->SendDirect(kNewLine);
            return;
        }
        wxKeyEvent event(wxEVT_CHAR);
        event.m_uniChar = ch;
        event.m_keyCode = ch < 128 ? int(ch) : WXK_NONE;
        event.SetEventObject(m_editor);
        m_editor->GetEventHandler()->ProcessEvent(event);
    }
    void Type(const wchar_t* text)
    {
        for (; *text; ++text)
            Type(*text);
    }
    void SetLexer(const char* name)
    {
        m_editor->SendDirect(SCI_SETLEXERLANGUAGE, 0, intptr_t(name));
        // Restyles the whole text at once (0 to -1), because style and fold checks would otherwise
        // read results from before the lexer change.
        m_editor->SendDirect(SCI_COLOURISE, 0, -1);
    }
    std::string TextAndCaret()
    {
        std::string text = Text();
        // The caret position is a byte offset, which suits the UTF-8 bytes in the string. Caret 2
        // in "abc" gives "ab|c".
        text.insert(size_t(m_editor->GetCurrentPos()), "|");
        return text;
    }

    RecordingServices m_services;
    ITypingServices* m_previous = nullptr;
    CViewNotifications* m_notify = nullptr;
};

}  // namespace

TEST_F(NotifyTest, TypingEnterIndentsAfterAnOpenBrace)
{
    m_editor->SendDirect(SCI_SETINDENT, 4);
    m_editor->SendDirect(SCI_SETUSETABS, 0);
    // Mode 2 is a bare line feed, which the expected strings rely on.
    m_editor->SetEOLMode(2, false);
    SetLexer("cpp");
    Type(L"if (a) {\n");
    EXPECT_EQ(TextAndCaret(), "if (a) {\n    |");
    Type(L"b;\n}");
    EXPECT_EQ(Text(), "if (a) {\n    b;\n}") << "the closing brace aligns with its partner's line";

    // Without auto nesting a new line just copies the indent above it, here two spaces. The
    // expected text also depends on SetText leaving the caret at the end.
    m_services.language.SetAutoNest(false);
    SetText("  x");
    Type(L"\n");
    EXPECT_EQ(TextAndCaret(), "  x\n  |");
}

TEST_F(NotifyTest, TypingInHtmlClosesTagsAndQuotesAttributes)
{
    SetLexer("hypertext");
    // "href" is listed and gets quotes after its =, while "class" is not listed and its = stays
    // bare in the first check.
    m_services.language.AddKeywordList("div href");
    Type(L"<div class=a>");
    EXPECT_EQ(TextAndCaret(), "<div class=a>|</div>");

    SetText("<a href title=\"x\">");
    m_editor->SendDirect(SCI_COLOURISE, 0, -1);
    // Position 7 is just behind "<a href", so the = lands directly after the attribute name. The
    // caret must end between the two new quotes.
    m_editor->GotoPos(7);
    Type(L"=");
    EXPECT_EQ(TextAndCaret(), "<a href=\"|\" title=\"x\">");

    struct Case {
        const char* text;
        int caret;
        bool autoComplete;
        const char* expected;
    };
    // Each case removes one condition for adding quotes, and the typed = must then go in alone.
    const Case cases[] = {
        {"<a href\"x\">", 7, true, "<a href=|\"x\">"},      // a quote already follows
        {"<a href title=\"x\">", 7, false, "<a href=| title=\"x\">"},  // completion off
        {"<a  title=\"x\">", 3, true, "<a =| title=\"x\">"},  // no attribute name before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_services.autoComplete = c.autoComplete;
        SetText(c.text);
        // SetText brings in new, unstyled text, so it is styled before the = is typed into it.
        m_editor->SendDirect(SCI_COLOURISE, 0, -1);
        m_editor->GotoPos(c.caret);
        Type(L"=");
        EXPECT_EQ(TextAndCaret(), c.expected);
    }
}

TEST_F(NotifyTest, TypingOpensMemberOrWordCompletion)
{
    SetLexer("cpp");
    m_services.language.AddKeywordList("return struct");
    // The source is set on the class, not on this editor, so it is emptied again further down to
    // keep "run" out of other tests.
    CScintillaHelpers::SetFunctionNamesSource([](std::vector<std::string>& names) {
        names.push_back("run");
        return true;
    });
    // Tries to select the word, then reads back the entry that is really selected. Only an equal
    // text proves the word is in the list; a word must fit the 64-byte buffer with its terminator.
    auto listHas = [this](const char* word) {
        char current[64] = {};
        m_editor->AutoCSelect(word);
        m_editor->SendDirect(2610, 0, intptr_t(current));
        return std::string(current) == word;
    };
    Type(L"p->");
    ASSERT_TRUE(m_editor->SendDirect(kAutoCActive));
    EXPECT_TRUE(listHas("run"));
    EXPECT_FALSE(listHas("return")) << "after -> only the function names";
    m_editor->AutoCCancel();

    // The space ends the member context, so a single letter now offers keywords and function names
    // together.
    Type(L" r");
    ASSERT_TRUE(m_editor->SendDirect(kAutoCActive));
    EXPECT_TRUE(listHas("return"));
    EXPECT_TRUE(listHas("run"));
    Type(L" ");
    EXPECT_FALSE(m_editor->SendDirect(kAutoCActive));
    CScintillaHelpers::SetFunctionNamesSource({});

    // Choosing an entry replaces the word typed so far.
    SetText("x = re");
    // Called directly with the caret after "re". Plain insertion would give "x = rereturn".
    m_notify->OnAutoCompletionSelection("return");
    EXPECT_EQ(TextAndCaret(), "x = return|");
}

TEST_F(NotifyTest, StatusShowsLineColumnAndTheByteAtTheCaret)
{
    // Seven positions, 0 to 6: "ab" and the line feed take bytes 0 to 2, the accented letter bytes
    // 3 and 4, and "z" byte 5.
    SetText("ab\n\xC3\xA9z");
    struct Case {
        intptr_t caret;
        const char* position;
        const char* code;
    };
    const Case cases[] = {
        {3, "Ln  2 Col  1", "Hex C3 "},  // the first byte of an accented letter
        {0, "Ln  1 Col  1", "Hex 61 "},
        {6, "Ln  2 Col  3", "Hex 7A "},  // at the end: the last byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // Emptied before the move, so the wait below can't be satisfied by the text of the
        // previous case.
        m_services.panes.clear();
        m_editor->GotoPos(c.caret);
        ASSERT_TRUE(PumpUntil([&] { return m_services.panes.count(2) != 0; }));
        EXPECT_EQ(m_services.panes[2], c.position);
        EXPECT_EQ(m_services.panes[1], c.code);
    }
    EXPECT_GT(m_services.syncs, 0);
}

TEST_F(NotifyTest, CaretMovesToOtherLinesFillTheNavigationHistory)
{
    GetNavigationHistory().RemoveView(nullptr);
    SetText("l0\nl1\nl2\nl3\n");
    const int before = GetNavigationHistory().GetCount();
    for (intptr_t pos : {1, 2, 4, 7})  // lines 0, 0, 1, 2
    {
        m_editor->GotoPos(pos);
        m_services.panes.clear();
        // Every move needs its own wait; without it several moves could merge into one update and
        // leave fewer places.
        ASSERT_TRUE(PumpUntil([&] { return m_services.panes.count(2) != 0; }));
    }
    const CNavigationHistory& history = GetNavigationHistory();
    ASSERT_EQ(history.GetCount() - before, 3) << "one place per line reached";
    EXPECT_EQ(history.GetAt(history.GetCount() - 2).position, 4);
    EXPECT_EQ(history.GetAt(history.GetCount() - 1).position, 7);
}

TEST_F(NotifyTest, MarginClicksToggleBookmarksAndSelectLines)
{
    SetText("first\nsecond\n");
    const intptr_t second = m_editor->PositionFromLine(1);
    m_notify->OnMarginClick(0, second);
    // The call returns a bit mask of the line's markers, and 2 is the bit of marker number 1, the
    // bookmark.
    EXPECT_TRUE(m_editor->SendDirect(kMarkerGet, 1) & 2);
    m_notify->OnMarginClick(0, second);
    EXPECT_FALSE(m_editor->SendDirect(kMarkerGet, 1) & 2);

    // The click falls inside the line, yet the selection must start at the line's first byte and
    // cover the six letters of "second".
    m_notify->OnMarginClick(1, second + 2);
    EXPECT_EQ(m_editor->GetSelectionStart(), second);
    EXPECT_EQ(m_editor->GetSelectionEnd(), second + 6) << "without the line end";
}

TEST_F(NotifyTest, FoldsStayReachableWhenTheirHeaderGoes)
{
    m_services.settings.CodeFolding = true;
    m_editor->SetupFolding(true);
    SetLexer("cpp");
    SetText("f() {\n  a;\n  b;\n}\nc;\n");
    m_editor->SendDirect(SCI_COLOURISE, 0, -1);
    ASSERT_TRUE(m_editor->GetFoldLevel(0) & 0x2000);

    m_notify->OnMarginClick(4, 0);
    EXPECT_FALSE(m_editor->GetLineVisible(1));
    EXPECT_THAT(m_notify->GetCollapsedFolds(), ::testing::ElementsAre(0));

    // Removing the "{" takes the header away; the hidden lines come back.
    m_editor->SetSel(4, 5);
    m_editor->ReplaceSel("");
    m_editor->SendDirect(SCI_COLOURISE, 0, -1);
    PumpEvents(20);
    EXPECT_TRUE(m_editor->GetLineVisible(1));
    EXPECT_TRUE(m_editor->GetLineVisible(2));

    m_editor->SetSel(4, 4);
    m_editor->ReplaceSel("{");
    m_editor->SendDirect(SCI_COLOURISE, 0, -1);
    m_notify->OnMarginClick(4, 0);  // closed again, then opened
    m_notify->OnMarginClick(4, 0);
    EXPECT_TRUE(m_editor->GetLineVisible(1));
}

TEST_F(NotifyTest, MacroStepsCarryTheirText)
{
    SetLexer("null");
    m_editor->StartRecord();
    Type(L"\u00e9a");
    m_editor->ReplaceSel("xyz");  // an edit made from code
    m_editor->SendDirect(SCI_CHARLEFT);
    m_editor->StopRecord();

    std::vector<std::pair<int, std::string>> steps;
    for (const MacroRecordStep& step : m_services.steps)
        steps.emplace_back(step.message, step.text);
    // Typed text and the ReplaceSel from code are recorded under the same message, 2170, in the
    // order they happened. The caret movement is a step with empty text.
    EXPECT_THAT(steps, ::testing::ElementsAre(std::make_pair(2170, std::string("\xC3\xA9")),
                                              std::make_pair(2170, std::string("a")),
                                              std::make_pair(2170, std::string("xyz")),
                                              std::make_pair(int(SCI_CHARLEFT), std::string())));
}

TEST_F(NotifyTest, LineNumberMarginGrowsWithTheLineCount)
{
    m_services.settings.LineNumbers = true;
    m_editor->SetLineNumberMargin(true);
    const intptr_t narrow = m_editor->SendDirect(SCI_GETMARGINWIDTHN, 2);
    std::string many;
    for (int i = 0; i < 20000; ++i)
        many += "x\n";
    // The 20000 line feeds make 20001 lines, so the numbers need five digits. No events are pumped
    // before the check: the margin must already have grown when AddText returns.
    m_editor->AddText(many.c_str(), intptr_t(many.size()));
    EXPECT_GT(m_editor->SendDirect(SCI_GETMARGINWIDTHN, 2), narrow);
}

TEST_F(NotifyTest, UserListChoiceGoesInAsSnippet)
{
    SetText("say word");
    m_editor->SetSel(4, 8);
    // The marker, its angle brackets included, gives way to the selected "word", and the result
    // replaces the selection.
    m_notify->OnUserListSelection("<i><%REPLACE%></i>");
    EXPECT_EQ(Text(), "say <i>word</i>");
}

// --- With the real document, frame and view

namespace {

// Here the view makes its editor and binds the notifications itself, so these tests also cover the
// wiring that NotifyTest bypasses.
class RealViewTest : public RealViewFixture {
protected:
    void InstallServices() override { m_previousServices = SetTypingServices(&m_services); }
    void RemoveServices() override { SetTypingServices(m_previousServices); }

    /// A new document; its view binds its notifications as it makes its editor.
    CWispenView* NewView(const std::string& text)
    {
        auto* doc = dynamic_cast<CWispenDoc*>(m_manager->CreateDocument("", wxDOC_NEW));
        PumpEvents(20);
        auto* view = doc ? doc->GetFirstTextView() : nullptr;
        if (view) {
            view->GetScintilla()->AddText(text.c_str(), intptr_t(text.size()));
            // Makes the inserted text the saved state, so the document starts out unmodified and
            // undo has a point to return to.
            view->GetScintilla()->SetSavePoint();
        }
        return view;
    }
    /// Only the shown tab paints, and update-UI comes with painting: the
    /// view's frame goes to the front first.
    void MoveCaret(CWispenView* view, intptr_t pos)
    {
        if (auto* child = dynamic_cast<wxAuiMDIChildFrame*>(view->GetFrame()))
            child->Activate();
        PumpEvents(20);
        view->GetScintilla()->GotoPos(pos);
        // Cleared after activation and the move, so the wait ends on an update that comes after
        // both, not on one caused by bringing the tab forward.
        m_services.panes.clear();
        ASSERT_TRUE(PumpUntil([&] { return m_services.panes.count(2) != 0; }));
    }
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, platform::ToWxId(id));
        event.SetEventObject(m_parent);
        m_parent->GetEventHandler()->ProcessEvent(event);
        PumpEvents(20);
    }
    // Asks the way a menu would, by sending an update-UI event to the parent window and reading
    // the answer from it.
    bool Enabled(int id)
    {
        wxUpdateUIEvent event(platform::ToWxId(id));
        event.SetEventObject(m_parent);
        m_parent->GetEventHandler()->ProcessEvent(event);
        return event.GetEnabled();
    }

    RecordingServices m_services;
    ITypingServices* m_previousServices = nullptr;
};

}  // namespace

TEST_F(RealViewTest, BackAndForwardCommandsStepAcrossViews)
{
    CWispenView* first = NewView("a\nb\nc\n");
    CWispenView* second = NewView("x\ny\nz\n");
    ASSERT_TRUE(first && second);
    MoveCaret(first, 2);
    MoveCaret(second, 4);

    const CNavigationHistory& history = GetNavigationHistory();
    ASSERT_GE(history.GetCount(), 2);
    EXPECT_EQ(history.GetAt(history.GetCount() - 1).view, second);
    // 9003 steps back and 9002 forward. The current place is the newest one, so only back is
    // available.
    EXPECT_TRUE(Enabled(9003));
    EXPECT_FALSE(Enabled(9002));

    // Back until the place in the first view comes up (the views' own
    // activation recorded places of their own on the way).
    NavigationEntry entry;
    // At most six steps, so a history lacking the first view's place fails the assertion below
    // instead of looping on.
    for (int i = 0; i < 6 && entry.view != first; ++i) {
        Command(9003);
        entry = history.GetAt(history.GetCurrent());
    }
    ASSERT_EQ(entry.view, first);
    EXPECT_EQ(entry.position, 2);
    EXPECT_EQ(first->GetScintilla()->GetCurrentPos(), 2);
    EXPECT_TRUE(Enabled(9002));
    while (Enabled(9002))
        Command(9002);  // forward to the newest
    EXPECT_EQ(history.GetCurrent(), history.GetCount() - 1);
    EXPECT_EQ(second->GetScintilla()->GetCurrentPos(), 4);

    // Closing a document takes its places with it.
    second->GetDocument()->DeleteAllViews();
    PumpEvents(50);
    // The closed view's pointer is only compared here, never followed.
    for (int i = 0; i < history.GetCount(); ++i)
        EXPECT_NE(history.GetAt(i).view, second);
    EXPECT_EQ(history.GetCurrent(), history.GetCount() - 1);
}

TEST_F(RealViewTest, UndoToTheSavePointClearsTheModifiedMark)
{
    CWispenView* view = NewView("text");
    ASSERT_TRUE(view);
    wxDocument* doc = view->GetDocument();
    EXPECT_FALSE(doc->IsModified());
    // Leaving the save point must set the mark and undoing back to it must clear it. The second
    // insertion shows that the mark can be set again after that.
    view->GetScintilla()->AddText("!");
    PumpEvents(20);
    EXPECT_TRUE(doc->IsModified());
    view->GetScintilla()->Undo();
    PumpEvents(20);
    EXPECT_FALSE(doc->IsModified());
    view->GetScintilla()->AddText("?");
    PumpEvents(20);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(RealViewTest, FoldsClosedByTheMarginReopenWhenFoldingGoesOff)
{
    CWispenView* view = NewView("f() {\n  a;\n}\ng() {\n  b;\n}\n");
    ASSERT_TRUE(view);
    CMFCScintilla& editor = *view->GetScintilla();
    m_services.settings.CodeFolding = true;
    editor.SendDirect(SCI_SETLEXERLANGUAGE, 0, intptr_t("cpp"));
    editor.SetupFolding(true);
    editor.SendDirect(SCI_COLOURISE, 0, -1);
    ASSERT_TRUE(editor.GetFoldLevel(3) & 0x2000);

    // Sends a real margin event through the editor's handler, so it reaches the notifications by
    // the view's own binding. Margin 4 is the fold margin.
    auto clickFoldMargin = [&](int line) {
        wxStyledTextEvent event(wxEVT_STC_MARGINCLICK, editor.GetId());
        event.SetEventObject(&editor);
        event.SetMargin(4);
        event.SetPosition(int(editor.PositionFromLine(line)));
        editor.GetEventHandler()->ProcessEvent(event);
    };
    clickFoldMargin(0);  // closed
    clickFoldMargin(3);  // closed
    clickFoldMargin(3);  // open again: no longer listed
    EXPECT_THAT(view->GetCollapsedFolds(), ::testing::ElementsAre(0));
    EXPECT_FALSE(editor.GetLineVisible(1));
    // The fold command (8713) or a search opens line 0 again behind the list's back.
    editor.ToggleFold(0);
    clickFoldMargin(3);  // closed once more

    view->SetFolding(false);
    EXPECT_TRUE(editor.GetLineVisible(1));
    EXPECT_TRUE(editor.GetLineVisible(4));
    EXPECT_TRUE(editor.GetFoldExpanded(0));
    EXPECT_TRUE(editor.GetFoldExpanded(3));
    EXPECT_TRUE(view->GetCollapsedFolds().empty());
}
