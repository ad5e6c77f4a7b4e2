/// @file The text view's editing commands on real views under Xvfb: posted command ids, checked text and caret.
#include "fifo_watchdog.h"
#include "real_view_fixture.h"

#include "settings/settings_store.h"
#include "editor/find_services.h"
#include "editor/language_config.h"
#include "editor/scintilla_frame.h"
#include "editor/tidy_tools.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_host.h"
#include "editor/wispen_view.h"
#include "editor/wispen_view_commands.h"
#include "platform/id_table.h"
#include "platform/testing/test_env.h"

#include <functional>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <wx/aui/tabmdi.h>
#include <wx/clipbrd.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>

using namespace editor;
using platform::testing::PumpEvents;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// Only what the view's find commands use.
class Services final : public IFindServices {
public:
    explicit Services(const std::string& file) : store(file) {}
    app::CSettingsStore& GetSettingsStore() override { return store; }
    // The searching and replacing entry points are stubs. Tests that search call the view itself
    // or send it a command, and then look at its text, its selection and the calls recorded below.
    void FindNext(const std::string&, bool, bool, bool, bool, bool) override {}
    void MarkAll(const std::string&, bool, bool, bool) override {}
    int Replace(const std::string&, const std::string&, bool, bool, bool, bool, bool, int) override { return -1; }
    void FindInHexView(const std::string&, bool, bool, bool) override {}
    // The dialog calls open no window. They append a word for the call and the text they were
    // given to calls, so a test can check both what was asked for and in which order.
    void ShowFindDialog(wxWindow*, const std::string& text) override { calls.push_back("Find " + text); }
    void ShowReplaceDialog(wxWindow*, const std::string& text, bool inSelection) override
    {
        // The suffix keeps the scope flag visible in the recorded string: "Replace alpha sel" was
        // asked for inside the selection, "Replace alpha" was not.
        calls.push_back("Replace " + text + (inSelection ? " sel" : ""));
    }
    void ClearFindDialog(wxWindow*) override {}
    void ClearReplaceDialog(wxWindow*) override {}
    ActiveViewKind GetActiveViewKind() const override { return ActiveViewKind::Text; }
    std::vector<wxAcceleratorEntry> GetAccelerators() const override { return {}; }
    void AddToFindHistory(const std::string& text) override { calls.push_back("History " + text); }
    // A test sets boxText before it sends a find command, to stand for what the user typed into
    // the find box.
    std::string GetFindBoxText() const override { return boxText; }

    app::CSettingsStore store;
    std::vector<std::string> calls;
    std::string boxText;
};

// Collects what FindAll reports. AddResult puts a readable string into lines and the offset and
// length into spans, so a test can check the shown position and the raw one separately.
class Results final : public IFindResultsWindow {
public:
    void Clear() override { lines.clear(); }
    void AddResult(wxView*, const std::string& path, const std::string& text, int line, int column, int offset,
                   int length) override
    {
        lines.push_back(path.substr(path.find_last_of('/') + 1) + ":" + std::to_string(line) + ":" +
                        std::to_string(column) + ":" + text);
        spans.emplace_back(offset, length);
    }
    void Show() override { shown = true; }
    std::vector<std::string> lines;
    std::vector<std::pair<int, int>> spans;
    bool shown = false;
};

// Drives a real view through its event handlers. Open must succeed first: it sets m_view and
// m_editor, which Command, Update and Text use without a check. A second Open points both at the
// newer view, and the helpers then act on that one.
class ViewCommandsTest : public RealViewFixture {
protected:
    // Only the address of m_services is handed over, so the previous services must be put back by
    // RemoveServices before this fixture goes away.
    void InstallServices() override { m_previousServices = SetFindServices(&m_services); }
    void RemoveServices() override { SetFindServices(m_previousServices); }

    /// A view over a file holding text; the caret at 0.
    CWispenView* Open(const std::string& text, const std::string& name = "page.html")
    {
        const std::string path = m_dir.Write(name, text);
        // With wxDOC_SILENT the given path is used and no file dialog opens. The cast turns a
        // failed creation and a document of another class alike into null, which Open passes on as
        // null for the caller's ASSERT_TRUE.
        auto* doc = dynamic_cast<CWispenDoc*>(m_manager->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT));
        PumpEvents(20);
        if (!doc)
            return nullptr;
        m_view = doc->GetFirstTextView();
        m_editor = m_view->GetScintilla();
        m_editor->SetSel(0, 0);
        return m_view;
    }
    void Command(int id)
    {
        // Tests write plain command numbers; ToWxId maps them the same way here and in Update.
        // ProcessEvent runs the handler before it returns, so the text and caret can be checked on
        // the next line.
        wxCommandEvent event(wxEVT_MENU, platform::ToWxId(id));
        m_view->ProcessEvent(event);
    }
    wxUpdateUIEvent Update(int id)
    {
        wxUpdateUIEvent event(platform::ToWxId(id));
        m_view->ProcessEvent(event);
        // The handler leaves the enabled state, the check mark and the label in the event, so the
        // event itself is the result.
        return event;
    }
    std::string Text()
    {
        // One byte more than the text leaves room for the terminating zero that Scintilla writes;
        // the resize drops it again. For "ab" the buffer has 3 bytes, then 2.
        std::string buffer(size_t(m_editor->GetLength() + 1), '\0');
        m_editor->GetText(intptr_t(buffer.size()), buffer.data());
        buffer.resize(size_t(m_editor->GetLength()));
        return buffer;
    }
    static std::string Clipboard()
    {
        wxString clip;
        // A clipboard that cannot be opened, or that holds no text, gives an empty string. Each
        // successful Open needs its Close, or later opens fail.
        if (wxTheClipboard->Open()) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data))
                clip = data.GetText();
            wxTheClipboard->Close();
        }
        return clip.utf8_string();
    }

    // m_dir belongs to the base fixture and so exists before this member is built. The settings
    // file lies in the test's own directory, away from any real settings.
    Services m_services{m_dir.File("AppSettings.xml")};
    IFindServices* m_previousServices = nullptr;
    CWispenView* m_view = nullptr;
    CMFCScintilla* m_editor = nullptr;
};

}  // namespace

TEST_F(ViewCommandsTest, TabsAndBlanksUseTheTabWidth)
{
    m_host.settings.TabWidth = 4;
    ASSERT_TRUE(Open("\tx\n        y   z\n"));
    // With width 4 the tab becomes four blanks. The way back turns the eight leading blanks into
    // two tabs but leaves the three blanks between y and z, although they run from column 9 up to
    // the tab stop at column 12.
    Command(9005);
    EXPECT_EQ(Text(), "    x\n        y   z\n");
    Command(9006);
    EXPECT_EQ(Text(), "\tx\n\t\ty   z\n");
    // One undo takes back the second command and leaves the result of the first, so the two
    // conversions are separate undo steps.
    m_editor->Undo();
    EXPECT_EQ(Text(), "    x\n        y   z\n");
}

TEST_F(ViewCommandsTest, SortingStopsAtALineStartWhereverTheCaretIs)
{
    // A selection ending at a line start (Select All over a text ending with
    // a line end included) sorts the lines before it; that line and its line
    // end stay where they are, whichever end of the selection the caret is at.
    struct Row {
        const char* what;
        const char* text;
        intptr_t anchor;  // -1: Select All
        intptr_t caret;
        const char* sorted;
    };
    // In "c\nb\na\n" offset 4 is the start of the line "a". A selection from 0 to 4 therefore
    // sorts c and b and leaves a alone. Offset 3 lies just after "b", still inside that line, and
    // gives the same result.
    const Row rows[] = {
        {"select all, final line end", "c\nb\na\n", -1, -1, "a\nb\nc\n"},
        {"select all, CR LF", "c\r\nb\r\na\r\n", -1, -1, "a\r\nb\r\nc\r\n"},
        {"select all, no final line end", "c\nb\na", -1, -1, "a\nb\nc"},
        {"caret at the selection's end", "c\nb\na\n", 0, 4, "b\nc\na\n"},
        {"caret at the selection's start", "c\nb\na\n", 4, 0, "b\nc\na\n"},
        {"ends inside a line", "c\nb\na\n", 3, 0, "b\nc\na\n"},
    };
    // A new file name for each row keeps a row from meeting the document that an earlier one left
    // open.
    int file = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(Open(row.text, "lines" + std::to_string(++file) + ".txt"));
        // The other rows pass anchor and caret separately, because a plain start and end could not
        // put the caret at the front, as the pair 4, 0 does.
        if (row.anchor < 0)
            Command(cmd::kSelectAll);
        else
            m_editor->SendDirect(2160, uintptr_t(row.anchor), row.caret);  // SETSEL: anchor, caret
        Command(cmd::kSortAscending);
        EXPECT_EQ(Text(), row.sorted);
    }
}

TEST_F(ViewCommandsTest, GrowingBulkEditsOfALoadedTextUndoInOneStepToTheSameBytes)
{
    // Far more than a loaded text's old spare room: the edits must grow the
    // buffer, and one undo must still give back every byte.
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "\tline " + std::to_string(i) + (i % 3 ? "\r\n" : "\n");
    m_host.settings.TabWidth = 4;
    ASSERT_TRUE(Open(text, "big.txt"));
    // Checks that loading kept every byte, so that a later difference can be put down to the
    // edits.
    ASSERT_EQ(Text(), text);
    struct Step {
        const char* name;
        std::function<void()> run;
    } steps[] = {
        {"tabs to blanks", [this] { Command(9005); }},
        {"regex line ends",
         [this] {
             // "$" matches once at each of the 3000 line ends; the empty line after the last one
             // adds no match. The regex flag is set in the view and also passed to ReplaceAll.
             m_view->SetSearchFlags(false, false, true);
             EXPECT_EQ(m_view->ReplaceAll("$", ";", false, true), 3000);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Drops older undo steps. Only then does CanUndo being false after one Undo prove that the
        // whole bulk edit was a single step.
        m_editor->EmptyUndoBuffer();
        step.run();
        const std::string changed = Text();
        EXPECT_GT(changed.size(), text.size());
        m_editor->Undo();
        EXPECT_EQ(Text(), text);
        EXPECT_FALSE(m_editor->CanUndo());
        m_editor->Redo();
        EXPECT_EQ(Text(), changed);
        // Brings the original text back, because the next step starts from it and compares against
        // it.
        m_editor->Undo();
    }
}

TEST_F(ViewCommandsTest, ReplaceAllOverManyLinesKeepsBookmarksOnTheirLines)
{
    // Replace All writes its new text over the range from the first to the
    // last match in a few big pieces (this text takes several); the
    // bookmarks of the lines in between must stay on their lines, the text
    // must be the one match-by-match replacement gives, and one undo must
    // give back every byte.
    m_host.settings.TabWidth = 4;
    constexpr int kLines = 120000;
    std::string text;
    for (int i = 0; i < kLines; ++i)
        text += "\tline " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    // The plain reference to compare with: it scans from left to right and goes on behind each
    // hit, so matches do not overlap and inserted text is not searched again. find must not be
    // empty, or at would stop moving and the loop would not end.
    auto replaced = [&text](const std::string& find, const std::string& by) {
        std::string out;
        for (size_t at = 0; at < text.size();) {
            const size_t hit = text.find(find, at);
            // Without a further hit the count is npos, which appends the rest of the text before
            // the loop breaks.
            out.append(text, at, hit == std::string::npos ? std::string::npos : hit - at);
            if (hit == std::string::npos)
                break;
            out += by;
            at = hit + find.size();
        }
        return out;
    };
    std::string lineEnds;
    // Builds the text expected from replacing "$" by ";". For CR LF the CR is already in lineEnds
    // when the LF arrives, so the semicolon goes in one place before the end: "0\r" becomes "0;\r"
    // and then "0;\r\n". A lone LF just gets the semicolon in front.
    for (const char c : text) {
        if (c == '\n' && !lineEnds.empty() && lineEnds.back() == '\r')
            lineEnds.insert(lineEnds.size() - 1, ";");
        else if (c == '\n')
            lineEnds += ';';
        lineEnds += c;
    }
    // The expected texts are worked out from the original text, since every step opens a fresh
    // copy of it. "l[i]ne" matches the same places as "line", so the literal and the regex
    // replacement must give equal results.
    struct Step {
        const char* name;
        bool regex;
        std::function<void()> run;
        std::string expected;
    } steps[] = {
        {"tabs to blanks", false, [this] { Command(9005); }, replaced("\t", "    ")},
        {"regex line ends", true, [this] { m_view->ReplaceAll("$", ";", false, true); }, lineEnds},
        {"literal", false, [this] { m_view->ReplaceAll("line", "row", false, false); }, replaced("line", "row")},
        {"regex", true, [this] { m_view->ReplaceAll("l[i]ne", "row", false, true); }, replaced("line", "row")},
    };
    // The first and the last numbered line are included, as the two ends of the replaced range,
    // along with lines spread between them.
    const std::vector<intptr_t> bookmarks = {0, 3, 17, 40000, 77777, kLines - 1};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(Open(text, std::string("marks ") + step.name + ".txt"));
        for (const intptr_t line : bookmarks) {
            m_editor->GotoLine(line);
            Command(cmd::kToggleBookmark);
        }
        // From here on the replacement is the one thing to undo, which the CanUndo check at the
        // end relies on.
        m_editor->EmptyUndoBuffer();
        m_view->SetSearchFlags(false, false, step.regex);
        step.run();
        // EXPECT_TRUE keeps a failure short; EXPECT_EQ would print both texts, each well over a
        // megabyte.
        EXPECT_TRUE(Text() == step.expected);
        std::vector<intptr_t> marked;
        // The message returns the first line at or after the given one that has a marker in the
        // mask, or -1 when there is none. The search must go on from line + 1, or it would find
        // the same line forever.
        for (intptr_t line = m_editor->SendDirect(2047, 0, 2); line >= 0;  // SCI_MARKERNEXT, the bookmark bit
             line = m_editor->SendDirect(2047, uintptr_t(line + 1), 2))
            marked.push_back(line);
        EXPECT_EQ(marked, bookmarks);
        m_editor->Undo();
        EXPECT_TRUE(Text() == text);
        EXPECT_FALSE(m_editor->CanUndo());
    }
}

TEST_F(ViewCommandsTest, ReplaceAllThatJoinsOrSplitsLinesMovesBookmarksWithTheirText)
{
    struct Case {
        const char* find;
        const char* replace;
        const char* expected;
        std::vector<intptr_t> marked;
    } cases[] = {
        // Joined lines carry one bookmark: a toggle clears it.
        {"^n", " ", "a b c d ", {0}},
        // A line start inside a match follows the end of its replacement.
        {"b", "b^nx", "a\nb\nx\nc\nd\n", {2, 3}},
        {"c^n", "", "a\nb\nd\n", {1, 2}},
    };
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.find);
        ASSERT_TRUE(Open("a\nb\nc\nd\n", "join" + std::to_string(++file) + ".txt"));
        for (const int line : {1, 2}) {
            m_editor->GotoLine(line);
            Command(cmd::kToggleBookmark);
        }
        // The regex flag is off, and "^n" still stands for a line end in the find text and in the
        // replacement.
        m_view->SetSearchFlags(false, false, false);
        m_view->ReplaceAll(c.find, c.replace, false, false);
        EXPECT_EQ(Text(), c.expected);
        std::vector<intptr_t> marked;
        for (intptr_t line = 0; line < m_editor->GetLineCount(); ++line)
            if (m_editor->SendDirect(2046, uintptr_t(line)) & 2)  // SCI_MARKERGET, the bookmark bit
                marked.push_back(line);
        EXPECT_EQ(marked, c.marked);
        m_editor->GotoLine(marked.front());
        Command(cmd::kToggleBookmark);
        EXPECT_EQ(m_editor->SendDirect(2046, uintptr_t(marked.front())) & 2, 0);
    }
}

TEST_F(ViewCommandsTest, UndoAndRedoOfReplaceAllLeaveEveryBookmarkOnItsLine)
{
    // None of these replacements adds or removes a line, so the same line numbers must hold after
    // the replacement, after each undo and after each redo. In the last row the group puts "a" in
    // twice, so "ab one" becomes "aa one".
    struct Case {
        const char* name;
        const char* text;
        std::vector<intptr_t> bookmarks;
        const char* find;
        const char* replace;
        bool regex;
    } cases[] = {
        {"three lines", "x one\nx two\nx three\n", {1, 2}, "x", "yyy", false},
        {"six lines", "x 1\nx 2\nx 3\nx 4\nx 5\nx 6\n", {1, 3}, "x", "yyy", false},
        {"shorter text", "abc one\nabc two\nabc three\nabc four\n", {0, 2, 3}, "abc", "", false},
        {"line ends", "a\r\nb\r\nc\r\nd\r\n", {1, 2}, "$", ";", true},
        {"match by match", "ab one\nab two\nab three\n", {1, 2}, "\\(a\\)b", "\\1\\1", true},
    };
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Open(c.text, "undo marks " + std::to_string(++file) + ".txt"));
        for (const intptr_t line : c.bookmarks) {
            m_editor->GotoLine(line);
            Command(cmd::kToggleBookmark);
        }
        auto marked = [this] {
            std::vector<intptr_t> lines;
            for (intptr_t line = m_editor->SendDirect(2047, 0, 2); line >= 0;  // SCI_MARKERNEXT, the bookmark bit
                 line = m_editor->SendDirect(2047, uintptr_t(line + 1), 2))
                lines.push_back(line);
            return lines;
        };
        m_view->SetSearchFlags(false, false, c.regex);
        // Stops the case if nothing was replaced, because the undo and redo checks below need a
        // change to work on.
        ASSERT_GT(m_view->ReplaceAll(c.find, c.replace, false, c.regex), 0);
        const std::string replaced = Text();
        EXPECT_EQ(marked(), c.bookmarks);
        // Edit > Undo and Edit > Redo go through the document's processor.
        wxCommandProcessor* processor = m_view->GetDocument()->GetCommandProcessor();
        // The second round undoes an edit that was itself redone, so the bookmarks must survive
        // being carried back and forth more than once.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(processor->Undo());
            EXPECT_EQ(Text(), c.text);
            EXPECT_EQ(marked(), c.bookmarks) << "after undo " << round;
            ASSERT_TRUE(processor->Redo());
            EXPECT_EQ(Text(), replaced);
            EXPECT_EQ(marked(), c.bookmarks) << "after redo " << round;
        }
    }
}

TEST_F(ViewCommandsTest, MarkAllLeavesTheControlsSizeLive)
{
    // Mark All answers the control's size questions from one answer taken
    // at its start; afterwards the size must follow the window again.
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += i % 3 ? "plain\n" : "key line\n";
    ASSERT_TRUE(Open(text, "keys.txt"));
    const wxSize before = m_editor->GetClientSize();
    // The control is made 40 pixels narrower below, so it must be wider than that to begin with.
    ASSERT_GT(before.x, 40);
    // The result is 1 although 100 lines match, so it must not be read as a number of matches.
    EXPECT_EQ(m_view->BookmarkAllMatches("key"), 1);
    EXPECT_EQ(m_editor->SendDirect(2046, 99) & 2, 2);  // SCI_MARKERGET, the bookmark bit
    EXPECT_EQ(m_editor->SendDirect(2046, 98) & 2, 0);
    m_editor->SetSize(m_editor->GetSize() - wxSize(40, 30));
    const wxSize after = m_editor->GetClientSize();
    EXPECT_LT(after.x, before.x);
    EXPECT_LT(after.y, before.y);
}

TEST_F(ViewCommandsTest, TrimRemovesTrailingBlanksOnlyAndKeepsTheCaretLine)
{
    // Line ends, the two blanks in front of "c" and the missing line end after it must all stay;
    // blanks and tabs before a line end go.
    ASSERT_TRUE(Open("a  \nb\t \nkeep\n  c"));
    // The trim removes four bytes above this line. The caret's offset therefore has to move back
    // while its line number stays 2.
    m_editor->GotoLine(2);
    Command(9007);
    EXPECT_EQ(Text(), "a\nb\nkeep\n  c");
    EXPECT_EQ(m_editor->GetCaretLine(), 2);
}

TEST_F(ViewCommandsTest, CopyAppendTwiceKeepsBoth)
{
    ASSERT_TRUE(Open("one two three"));
    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard outlives a single test, so it is emptied first; otherwise the first append
    // would add to whatever was there.
    wxTheClipboard->Clear();
    wxTheClipboard->Close();
    m_editor->SetSel(0, 3);
    Command(32852);
    m_editor->SetSel(8, 13);
    Command(32852);
    // The pieces are joined with nothing between them, and copying leaves the document as it was.
    EXPECT_EQ(Clipboard(), "onethree");
    EXPECT_EQ(Text(), "one two three");

    // Bytes 4 to 8 are "two " with its blank. The append cut adds exactly that to the clipboard
    // and takes exactly that out of the text.
    m_editor->SetSel(4, 8);
    Command(32851);
    EXPECT_EQ(Clipboard(), "onethreetwo ");
    EXPECT_EQ(Text(), "one three");
    // With nothing selected there is nothing to cut, so the command must report itself disabled.
    m_editor->SetSel(0, 0);
    EXPECT_FALSE(Update(32851).GetEnabled());
}

TEST_F(ViewCommandsTest, CutsNeverDeleteTextTheClipboardDidNotTake)
{
    // "caf\xE9" is not UTF-8: the reader passed the byte through.
    ASSERT_TRUE(Open("x"));
    const std::string raw = "caf\xE9 ok";
    // The lone byte E9 reaches the clipboard as the character é, which is C3 A9 in UTF-8. A cut
    // may remove the bytes from the text only together with that; a copy must leave the original
    // single byte in the document. The append rows also keep the "<" that was there before.
    struct Case {
        int command;
        const char* clipboardBefore;
        const char* expectedClipboard;
        const char* expectedText;
    } cases[] = {
        {57635, "", "caf\xC3\xA9", " ok"},        // cut
        {57634, "", "caf\xC3\xA9", "caf\xE9 ok"},  // copy
        {32851, "<", "<caf\xC3\xA9", " ok"},      // cut appending
        {32852, "<", "<caf\xC3\xA9", "caf\xE9 ok"},  // copy appending
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        m_editor->ClearAll();
        m_editor->AddText(raw.c_str(), intptr_t(raw.size()));
        ASSERT_TRUE(wxTheClipboard->Open());
        // The clipboard takes ownership of the data object, so it must not be deleted here.
        wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(c.clipboardBefore)));
        wxTheClipboard->Close();
        // Positions are bytes: 0 to 4 covers "caf" and the single byte E9.
        m_editor->SetSel(0, 4);
        Command(c.command);
        EXPECT_EQ(Clipboard(), c.expectedClipboard);
        EXPECT_EQ(Text(), c.expectedText);
    }
    // Plain text still goes through Scintilla's own copy.
    m_editor->ClearAll();
    m_editor->AddText("plain text");
    m_editor->SetSel(0, 5);
    Command(57635);
    EXPECT_EQ(Clipboard(), "plain");
    EXPECT_EQ(Text(), " text");
}

TEST_F(ViewCommandsTest, FindPreviousDoesNotWrapButFindNextDoes)
{
    // The two matches start at 3 and 11. Searching back from 1 finds nothing, so a message box
    // appears and the caret stays. Searching forward from the end, 15, wraps round to 3.
    ASSERT_TRUE(Open("xx word yy word"));
    m_services.boxText = "word";
    m_editor->SetSel(1, 1);
    Command(32841);
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(10501));
    EXPECT_EQ(m_editor->GetSelectionStart(), 1);

    m_editor->SetSel(15, 15);
    Command(149);
    EXPECT_EQ(m_editor->GetSelectionStart(), 3);
    // The selected match is now the find text; the next one follows.
    Command(149);
    EXPECT_EQ(m_editor->GetSelectionStart(), 11);
    // The two forward searches each left a history entry; the backward search that found nothing
    // left none.
    EXPECT_THAT(m_services.calls, ElementsAre("History word", "History word"));
}

TEST_F(ViewCommandsTest, SnippetsPutTheCaretWhereTheTextWantsIt)
{
    ASSERT_TRUE(Open("ab"));
    // Mode 0 is CR LF and mode 2 is LF in Scintilla. The first two rows insert the same snippet,
    // and the caret differs by one byte because one line end lies before it. A caret of 0 stays at
    // the insertion point, in front of the snippet.
    struct Case {
        int command;
        int eolMode;
        intptr_t caret;  // from the insertion point
    } cases[] = {{6064, 0, 53}, {6064, 2, 52}, {6065, 2, 11}, {6055, 0, 228}, {6057, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        m_editor->SetEOLMode(c.eolMode, false);
        m_editor->SetSel(1, 1);
        Command(c.command);
        EXPECT_EQ(m_editor->GetCurrentPos(), 1 + c.caret);
        // A single undo must take out the whole snippet, which also gives the next row the same
        // starting text.
        m_editor->Undo();
        EXPECT_EQ(Text(), "ab");
    }
    m_editor->SetEOLMode(2, false);
    m_editor->SetSel(0, 0);
    // The first argument is the number of cells in a row and the second the number of rows: 2, 1
    // gives one row with two cells. The table goes in front of "ab", and the caret stays before
    // the table.
    m_view->InsertHtmlTable(2, 1);
    EXPECT_EQ(Text(), "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\n<tr>\n    <td></td>\n"
                      "    <td></td>\n</tr>\n</table>ab");
    EXPECT_EQ(m_editor->GetCurrentPos(), 0);
}

TEST_F(ViewCommandsTest, TidyAndTheXmlCheckWriteToTheToolOutput)
{
    const std::string settings = m_dir.Path() + "/settings";
    std::filesystem::create_directories(settings + "/Tidy");
    // The temporary stream closes at the end of this statement, so the profile is fully written
    // before the command reads it.
    std::ofstream(settings + "/Tidy/html_clean.tidy") << "indent: auto\n";
    std::string output;
    ViewCommandHooks hooks;
    hooks.settingsFolder = [settings] { return settings; };
    // output is captured by reference, so the previous hooks must be back in place before this
    // test returns. The folder is captured by copy.
    hooks.toolOutput = [&output](const std::string& text) { output = text; };
    ViewCommandHooks previous = SetViewCommandHooks(hooks);

    const std::string page = "<html><head><title>t</title></head><body><p>x</body></html>";
    ASSERT_TRUE(Open(page));
    m_editor->EmptyUndoBuffer();
    Command(1305);
    // The page has no closing tag for its paragraph, so finding one shows that Tidy's result
    // replaced the text.
    EXPECT_THAT(Text(), HasSubstr("</p>"));
    m_editor->Undo();
    EXPECT_EQ(Text(), page);

    // A severe result changes nothing.
    TidyEngine engine = SetTidyEngine([](const std::string&, const std::string&) {
        // Stands in for the Tidy engine and returns a failing code with empty output. Had the view
        // taken that output, the document would be empty; it must keep the text and report the
        // code instead.
        return TidyResult{-5, "", ""};
    });
    Command(1306);
    SetTidyEngine(engine);
    EXPECT_EQ(Text(), page);
    EXPECT_EQ(output, "A severe error (-5) occurred.\n");

    m_editor->ClearAll();
    m_editor->AddText("<a><b></a>");
    Command(1308);
    EXPECT_THAT(output, testing::MatchesRegex("Line: 1 Col: [0-9]+ Error parsing xml := '.+'\\."));
    // A document ending inside a character is reported, not read past.
    const std::pair<const char*, const char*> cut[] = {
        {"<a b=\"1\">\xF3", "Line: "}, {"<a>&\xF0", "Line: "}, {"<a/>\xE1", "** document is well formed"}};
    // The texts end in the lead byte of a longer UTF-8 character: F3 and F0 announce four bytes,
    // E1 three. The first two give an error with its line. The third follows a complete root
    // element and is still reported as well formed.
    for (const auto& [text, report] : cut) {
        m_editor->ClearAll();
        m_editor->AddText(text);
        // Without this, the report of the previous row could satisfy the check for this one.
        output.clear();
        Command(1308);
        EXPECT_THAT(output, testing::StartsWith(report)) << text;
    }
    SetViewCommandHooks(previous);
}

// A Tidy command whose profile is a named pipe refuses it with the
// profile-read message and leaves the text alone, without waiting on the pipe.
TEST_F(ViewCommandsTest, TidyRefusesAProfileThatIsNotARegularFile)
{
    const std::string settings = m_dir.Path() + "/settings";
    std::filesystem::create_directories(settings + "/Tidy");
    // Opening a pipe to read normally blocks until something opens it to write, so a command that
    // simply opened its profile would hang here.
    FifoWatchdog pipe(settings + "/Tidy/html_clean.tidy");
    ASSERT_TRUE(pipe.Made());
    std::string output;
    ViewCommandHooks hooks;
    hooks.settingsFolder = [settings] { return settings; };
    hooks.toolOutput = [&output](const std::string& text) { output = text; };
    ViewCommandHooks previous = SetViewCommandHooks(hooks);

    const std::string page = "<html><head><title>t</title></head><body><p>x</body></html>";
    ASSERT_TRUE(Open(page));
    Command(1305);
    SetViewCommandHooks(previous);
    EXPECT_FALSE(pipe.Released());
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(6981));
    EXPECT_EQ(Text(), page);
    // The refusal is told through the message box alone; the tool output stays untouched.
    EXPECT_EQ(output, "");
}

TEST_F(ViewCommandsTest, ReadOnlyKeepsUnsavedEditsModified)
{
    ASSERT_TRUE(Open("text"));
    m_editor->AddText("more ");
    PumpEvents(10);
    ASSERT_TRUE(m_view->GetDocument()->IsModified());
    Command(6248);
    EXPECT_TRUE(m_editor->GetReadOnly());
    // The flag is kept both by the control and by the document, and the command has to set the two
    // together. The edit made before must still count as unsaved.
    EXPECT_TRUE(m_view->GetTextDocument()->IsReadOnly());
    EXPECT_TRUE(m_view->GetDocument()->IsModified());
    EXPECT_TRUE(Update(6248).GetChecked());
    Command(6248);
    EXPECT_FALSE(m_editor->GetReadOnly());
}

TEST_F(ViewCommandsTest, FindAllListsMatchesFromTheCaretAndBookmarksToggle)
{
    Results results;
    ViewCommandHooks hooks;
    hooks.findResults = [&results]() -> IFindResultsWindow* { return &results; };
    ViewCommandHooks previous = SetViewCommandHooks(hooks);
    ASSERT_TRUE(Open("a cat\nno\ncat cat\n", "pets.txt"));
    m_editor->SetSel(8, 8);
    EXPECT_EQ(m_view->FindAll("cat", true), 3);
    EXPECT_THAT(results.lines, ElementsAre("pets.txt:3:1:cat cat", "pets.txt:3:5:cat cat", "pets.txt:1:3:a cat"));
    EXPECT_TRUE(results.shown);
    EXPECT_EQ(m_editor->GetCurrentPos(), 8);
    SetViewCommandHooks(previous);
    EXPECT_EQ(m_view->FindAll("cat", true), 0);  // no results window

    // Two matches on one line toggle its bookmark twice.
    EXPECT_EQ(m_view->BookmarkAllMatches("cat"), 1);
    EXPECT_EQ(m_editor->SendDirect(2046, 0) & 2, 2);
    EXPECT_EQ(m_editor->SendDirect(2046, 2) & 2, 0);
    // A Replace All without any match returns -1, not 0.
    EXPECT_EQ(m_view->ReplaceAll("dog", "x", false, false), -1);
}

TEST_F(ViewCommandsTest, FindAllHandsByteOffsetsAndBulkEditsRefreshTheMargin)
{
    Results results;
    ViewCommandHooks hooks;
    hooks.findResults = [&results]() -> IFindResultsWindow* { return &results; };
    ViewCommandHooks previous = SetViewCommandHooks(hooks);
    m_host.settings.LineNumbers = true;
    std::string text;
    for (int i = 0; i < 50; ++i)
        text += "caf\xC3\xA9 key\n";
    ASSERT_TRUE(Open(text, "many.txt"));
    EXPECT_EQ(m_view->FindAll("key", true), 50);
    ASSERT_FALSE(results.spans.empty());
    EXPECT_EQ(results.spans[0], std::make_pair(6, 3));  // bytes: "caf\xC3\xA9 " is 6
    EXPECT_EQ(results.lines[0], "many.txt:1:6:caf\xC3\xA9 key");  // the column counts characters
    SetViewCommandHooks(previous);

    // A Replace All that makes 12,500 lines: its change events were
    // narrowed, yet the margin still widens for five digits.
    const intptr_t narrow = m_editor->SendDirect(2243, 2);  // SCI_GETMARGINWIDTHN of the number margin
    std::string many = "k";
    // Every replacement brings 250 line ends. Fifty matches add 12,500 lines to the 51 there were,
    // which gives 12,551 and so passes the check below.
    for (int i = 0; i < 250; ++i)
        many += "^nk";
    EXPECT_EQ(m_view->ReplaceAll("key", many, false, false), 50);
    EXPECT_GT(m_editor->GetLineCount(), 12500);
    EXPECT_GT(m_editor->SendDirect(2243, 2), narrow);
    m_editor->Undo();
    EXPECT_EQ(Text(), text);
}

TEST_F(ViewCommandsTest, CommentWithoutAValidLanguageUsesTheFallbackQuote)
{
    ASSERT_TRUE(Open("a\nb\n", "plain.unknown"));
    m_view->GetScintillaFrame()->SetLanguageIndex(99);
    // The selection ends just after "b", inside the second line, so both lines are commented. The
    // result is 8 bytes long, and 0 to 7 below again reaches just before the last line end.
    m_editor->SetSel(0, 3);
    Command(32825);
    EXPECT_EQ(Text(), "' a\n' b\n");
    m_editor->SetSel(0, 7);
    Command(32826);
    EXPECT_EQ(Text(), "a\nb\n");
}

TEST_F(ViewCommandsTest, FindAndReplaceOpenTheDialogsWithTheSelection)
{
    ASSERT_TRUE(Open("alpha beta\nx"));
    m_editor->SetSel(6, 10);
    Command(57636);
    m_editor->SetSel(0, 5);
    Command(57641);
    // The word at the caret is a find text, not a scope; at a line end the
    // word before the caret is taken, never the line end.
    m_editor->SetSel(2, 2);
    Command(57641);
    m_editor->SetSel(10, 10);
    Command(57641);
    // Taking the word "beta" as the find text must not carry the selection past offset 10 onto the
    // line end.
    EXPECT_EQ(m_editor->GetSelectionEnd(), 10);
    EXPECT_THAT(m_services.calls, ElementsAre("Find beta", "Replace alpha sel", "Replace alpha", "Replace beta"));
}

TEST_F(ViewCommandsTest, LanguageItemsSayWhenThereAreNoLanguages)
{
    ASSERT_TRUE(Open("x"));
    const wxUpdateUIEvent first = Update(25102);
    EXPECT_FALSE(first.GetEnabled());
    // The update handler also replaces the label, so the menu item itself says why it is disabled.
    EXPECT_EQ(first.GetText(), "Coloring Not Available");
    // Modules still to come are disabled.
    EXPECT_FALSE(Update(6045).GetEnabled());
}

TEST_F(ViewCommandsTest, ViewTogglesFlipTheSettingApplyItHereAndTellTheOthers)
{
    // Passes some questions on to the fixture's host but keeps its own view settings and records
    // every broadcast. The setViewSettings hook writes to the same settings that GetViewSettings
    // returns, so a toggle reads back what the one before it stored.
    class BroadcastHost final : public IWispenHost {
    public:
        explicit BroadcastHost(IWispenHost& inner) : m_inner(inner) {}
        OpenRequest GetOpenRequest() const override { return m_inner.GetOpenRequest(); }
        app::ViewSettingsRec GetViewSettings() const override { return settings; }
        const CLanguageConfigList* GetLanguageList() const override { return m_inner.GetLanguageList(); }
        bool GetResetUndoOnSave() const override { return true; }
        void SetProgress(bool, std::uint64_t, std::uint64_t) override {}
        void RefreshOpenFilesPane(wxWindow*) override {}
        void RegisterFrame(wxWindow*, bool) override {}
        bool IsFrameRegistered(wxWindow*) const override { return true; }
        void SetLastActiveFrame(wxWindow*) override {}
        void SetActiveView(wxView*) override {}
        void ViewDestroyed(wxView*) override {}
        bool RunSaveAsDialog(SaveAsChoice&) override { return false; }
        void BroadcastViewUpdate(wxView* sender, int hint) override { hints.emplace_back(sender, hint); }
        wxWindow* GetMainWindow() const override { return m_inner.GetMainWindow(); }

        app::ViewSettingsRec settings;
        std::vector<std::pair<wxView*, int>> hints;

    private:
        IWispenHost& m_inner;
    };

    ASSERT_TRUE(Open("text"));
    BroadcastHost host(m_host);
    // Swapped in after Open, so the view was created with the fixture's host. The previous host
    // must return before this local one goes out of scope.
    IWispenHost* previousHost = SetWispenHost(&host);
    ViewCommandHooks hooks;
    hooks.setViewSettings = [&host](const app::ViewSettingsRec& s) { host.settings = s; };
    ViewCommandHooks previous = SetViewCommandHooks(hooks);

    Command(31000);
    EXPECT_TRUE(host.settings.Whitespace);
    EXPECT_EQ(m_editor->SendDirect(2020), 1);  // SCI_GETVIEWWS
    EXPECT_TRUE(Update(31000).GetChecked());
    Command(31002);
    EXPECT_TRUE(host.settings.LineEndings);
    EXPECT_EQ(m_editor->SendDirect(2355), 1);  // SCI_GETVIEWEOL
    Command(31000);
    EXPECT_FALSE(host.settings.Whitespace);
    EXPECT_EQ(m_editor->SendDirect(2020), 0);
    // The three toggles broadcast in order, with the view itself as sender. Whitespace, switched
    // twice, sends 92 each time, and line endings send 93.
    EXPECT_THAT(host.hints, ElementsAre(std::make_pair(static_cast<wxView*>(m_view), 92),
                                        std::make_pair(static_cast<wxView*>(m_view), 93),
                                        std::make_pair(static_cast<wxView*>(m_view), 92)));

    wxFont font(wxFontInfo(13).FaceName("Monospace").Bold());
    m_view->ApplyFontChoice(font);
    EXPECT_EQ(host.settings.FontSize, 13);
    EXPECT_TRUE(host.settings.FontBold);
    EXPECT_FALSE(host.settings.FontItalic);
    EXPECT_EQ(host.hints.back().second, 97);

    SetViewCommandHooks(previous);
    SetWispenHost(previousHost);
}

TEST_F(ViewCommandsTest, PathCommandsCopyThePathAndOpenItsFolder)
{
    std::vector<std::string> opened;
    ViewCommandHooks hooks;
    // Records the folder instead of opening a file manager; returning true reports success.
    hooks.openFolder = [&opened](const std::string& folder) {
        opened.push_back(folder);
        return true;
    };
    ViewCommandHooks previous = SetViewCommandHooks(hooks);
    // Quotes, blanks and a dollar sign would be changed by a shell, so the copied path must come
    // out exactly as the file is named.
    ASSERT_TRUE(Open("x", "name with 'quotes' $HOME.txt"));
    EXPECT_TRUE(Update(28000).GetEnabled());
    Command(28000);
    EXPECT_EQ(Clipboard(), m_dir.File("name with 'quotes' $HOME.txt"));
    Command(28001);
    EXPECT_THAT(opened, ElementsAre(m_dir.Path()));
    SetViewCommandHooks(previous);
}
