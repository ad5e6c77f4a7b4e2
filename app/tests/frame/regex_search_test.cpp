/// @file Find and replace with regular expressions and without match case, through the real dialogs (issue 65).
#include "../support/running_app_test.h"
#include "../support/typing.h"
#include "app/frame/command_ids.h"
#include "app/frame/find_service.h"
#include "editor/find_dialog.h"
#include "editor/mfc_scintilla.h"
#include "editor/toolbar_find_combo.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "editor/wispen_view_commands.h"

#include <chrono>
#include <gmock/gmock.h>
#include <wx/checkbox.h>
#include <wx/docview.h>

namespace {

using app_testing::ReadFile;
using editor::CWispenDoc;
using platform::testing::PumpEvents;
using platform::testing::TempDir;

// Find dialog and replace dialog controls.
constexpr int kFindMatchCase = 1008, kFindMatchWord = 1009, kFindRegExp = 1010, kFindWrap = 1021;
constexpr int kFindUp = 1019, kFindDown = 1020, kMarkAll = 1011;
// The find dialog, the replace dialog and the toolbar's find box all take Find Next as 5080, so
// the tests send this one id to all three.
constexpr int kFindNext = 5080, kReplaceOne = 5087, kReplaceAll = 5088;
// 1008 is the regular expression box here but the match case box in the find dialog, so an id
// means something only together with its own dialog.
constexpr int kReplaceMatchCase = 5084, kReplaceMatchWord = 5083, kReplaceRegExp = 1008;
constexpr int kWholeDocument = 1018;
// Messages.
constexpr int kMsgNotFound = 10501, kMsgNoMatch = 6337, kMsgReplacedCount = 6338;
constexpr int kMsgTooComplex = 6430, kMsgInvalid = 6431;

// The tests fill this with braces, so the order of the fields counts: {true, false, true} is match
// case on, whole word off, regular expression on.
struct Options {
    bool matchCase = false;
    bool wholeWord = false;
    bool regExp = false;
};

// Works the program's own find and replace dialogs through commands and control events, then
// judges the outcome by the editor's text, selection and bookmarks and by the recorded message
// boxes.
class RegexSearchTest : public app_testing::RunningAppTest {
protected:
    // A failed ASSERT leaves the test body before its own Destroy, and some tests leave their
    // dialog open on purpose, so whatever dialog remains is closed here and the events are pumped
    // once more.
    void TearDown() override
    {
        if (Frame()) {
            if (editor::CReplaceDialog* dialog = Frame()->GetFindService().GetReplaceDialog())
                dialog->Destroy();
            if (editor::CFindDialog* dialog = Frame()->GetFindService().GetFindDialog())
                dialog->Destroy();
        }
        PumpEvents(10);
    }

    // The qualified call picks the wxStyledTextCtrl version, which gives a wxString, whatever
    // CMFCScintilla declares under that name. Line ends come back as they stand, so expected texts
    // spell out their "\r\n".
    static std::string Text(editor::CMFCScintilla& editor) { return editor.wxStyledTextCtrl::GetText().utf8_string(); }

    /// Opens a file with the text (written as given) as the active document.
    CWispenDoc* Open(const std::string& name, const std::string& bytes)
    {
        return OpenActive(m_dir.Write(name, bytes));
    }

    /// A check box of a dialog set as the user ticks it (the dialogs flip
    /// their option on each click).
    static void SetCheck(wxWindow& dialog, int id, bool on)
    {
        auto* box = dynamic_cast<wxCheckBox*>(dialog.FindWindow(platform::ToWxId(id)));
        // An ASSERT ends this helper only. The calling test runs on with the failure recorded.
        ASSERT_NE(box, nullptr) << id;
        // A box that already stands right gets no event: the handler would flip the option away
        // from what the box shows.
        if (box->GetValue() == on)
            return;
        // SetValue sends no event by itself, so the click's event is built and sent by hand below.
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetInt(on ? 1 : 0);
        event.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(event);
    }
    static void Click(wxWindow& dialog, int id) { ASSERT_TRUE(app_testing::PressButton(dialog, id)) << id; }
    static void Radio(wxWindow& dialog, int id)
    {
        wxWindow* radio = dialog.FindWindow(platform::ToWxId(id));
        ASSERT_NE(radio, nullptr) << id;
        // Only the event is sent and the button's own value is not set, so the choice takes effect
        // through the dialog's handler.
        wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
        event.SetInt(1);
        event.SetEventObject(radio);
        radio->GetEventHandler()->ProcessEvent(event);
    }

    /// Ctrl+H on the whole document, the texts and options entered.
    editor::CReplaceDialog* OpenReplace(const std::string& find, const std::string& replace, const Options& options)
    {
        Command(editor::cmd::kReplace);
        PumpEvents(10);
        editor::CReplaceDialog* dialog = Frame()->GetFindService().GetReplaceDialog();
        if (!dialog)
            return nullptr;
        // The scope is chosen at each opening, so neither an earlier choice nor the current
        // selection decides what Replace All covers.
        Radio(*dialog, kWholeDocument);
        // ChangeValue sets the text without a text event. FromUTF8 is needed for the Greek,
        // Cyrillic and accented search texts.
        dialog->GetFindBox()->ChangeValue(wxString::FromUTF8(find));
        dialog->GetReplaceBox()->ChangeValue(wxString::FromUTF8(replace));
        // Each option is set whether on or off, so a state left from an earlier row cannot leak
        // into this one.
        SetCheck(*dialog, kReplaceMatchCase, options.matchCase);
        SetCheck(*dialog, kReplaceMatchWord, options.wholeWord);
        SetCheck(*dialog, kReplaceRegExp, options.regExp);
        return dialog;
    }

    /// Ctrl+F, the text and options entered (downward, with wrap).
    editor::CFindDialog* OpenFind(const std::string& find, const Options& options)
    {
        Command(editor::cmd::kFind);
        PumpEvents(10);
        editor::CFindDialog* dialog = Frame()->GetFindService().GetFindDialog();
        if (!dialog)
            return nullptr;
        dialog->GetFindBox()->ChangeValue(wxString::FromUTF8(find));
        SetCheck(*dialog, kFindMatchCase, options.matchCase);
        SetCheck(*dialog, kFindMatchWord, options.wholeWord);
        SetCheck(*dialog, kFindRegExp, options.regExp);
        // Wrap lets a search go past the end of the text and start over, which the step test needs
        // for its fourth Find Next.
        SetCheck(*dialog, kFindWrap, true);
        // The direction is set at each opening as well, since a test may have switched it to
        // upward before.
        Radio(*dialog, kFindDown);
        return dialog;
    }

    /// Replace All in the whole document; the count reported (0 when the
    /// report was another message).
    int ReplaceAll(const std::string& find, const std::string& replace, const Options& options)
    {
        editor::CReplaceDialog* dialog = OpenReplace(find, replace, options);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. The -1 below differs from every count a test expects.
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return -1;
        // Cleared once the dialog is open, so only the boxes raised by the button count. They stay
        // recorded after the return, and callers that expect 0 look there for the message that
        // came instead.
        m_boxes.Clear();
        Click(*dialog, kReplaceAll);
        dialog->Destroy();
        PumpEvents(10);
        // The number must come first in the message: stoi reads the leading digits and throws when
        // there are none.
        if (m_boxes.Shown().size() == 1 && m_boxes.Shown()[0].stringId == kMsgReplacedCount)
            return std::stoi(m_boxes.Shown()[0].text);
        return 0;
    }

    /// The bookmarked lines (0-based).
    static std::vector<int> Bookmarks(editor::CMFCScintilla& editor)
    {
        std::vector<int> lines;
        for (int line = 0; line < editor.GetLineCount(); ++line)
            if (editor.MarkerGet(line) & (1 << 1))
                lines.push_back(line);
        return lines;
    }

    TempDir m_dir;
    // Keeps the string id and text of each message box. Clear it before the step to be judged, or
    // earlier messages are counted too.
    platform::testing::ScriptedMessageBoxes m_boxes;
};

TEST_F(RegexSearchTest, ReplaceAllKeepsWhatTheExpressionsFoundBefore)
{
    // The anchor rows cover empty lines: "a\r\nb\r\n\r\nc" has four lines, so "^" and "$" match
    // four times each, and "$" inserts before the "\r\n", not between its two characters.
    struct Row {
        const char* what;
        const char* text;
        // Written with C++ escapes: "\\(" reaches the dialog as \( and opens a group, while a bare
        // parenthesis would be an ordinary character.
        const char* find;
        const char* replace;
        bool matchCase;
        const char* expected;
        // Empty matches count too: "x*" in "abc\nxx\n" matches before a, b and c and then takes
        // "xx" as one match, which makes 4. There is none after the c or on the empty last line.
        int count;
    } rows[] = {
        {"group swap", "John Smith\nJane Doe\n", "\\([A-Za-z]+\\) \\([A-Za-z]+\\)", "\\2 \\1", true,
         "Smith John\nDoe Jane\n", 2},
        {"back-reference in the pattern", "hello hello world\nfoo bar bar\nno no\n", "\\([a-z]+\\) \\1", "\\1", true,
         "hello world\nfoo bar\nno\n", 3},
        {"^ on every line", "a\r\nb\r\n\r\nc", "^", "// ", true, "// a\r\n// b\r\n// \r\n// c", 4},
        {"$ on every line", "a\r\nb\r\n\r\nc", "$", ";", true, "a;\r\nb;\r\n;\r\nc;", 4},
        {"trailing blanks", "a  \nb\t\t\nc \t x\n", "[ \\t]+$", "", true, "a\nb\nc \t x\n", 2},
        {"closure", "ab abbb a b abab", "ab+", "X", true, "X X a b XX", 4},
        {"whole word", "cat concat cats cat.", "\\<cat\\>", "dog", true, "dog concat cats dog.", 2},
        {"lazy closure", "<b>bold</b> and <i>it</i>", "<.*?>", "", true, "bold and it", 4},
        {"empty match", "abc\nxx\n", "x*", "-", true, "-a-b-c\n-\n", 4},
        {"replacement escapes", "ab", "\\(a\\)\\(b\\)", "[\\0|\\2\\1]\\t\\\\\\q", true, "[ab|ba]\t\\\\q", 1},
        {"class", "a1 B22 c333", "[0-9]+", "#", false, "a# B# c#", 3},
        {"ASCII without match case", "Hello HELLO hello", "hello", "x", false, "x x x", 3},
        {"line break escape", "a,b", ",", "\\n", true, "a\nb", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CWispenDoc* doc = Open("table.txt", row.text);
        ASSERT_NE(doc, nullptr);
        editor::CMFCScintilla& editor = *doc->GetEditor();
        editor.SetSelection(0, 0);
        EXPECT_EQ(ReplaceAll(row.find, row.replace, {row.matchCase, false, true}), row.count);
        EXPECT_EQ(Text(editor), row.expected);
        // The next row writes the same file name, so this document has to go before that text can
        // be opened afresh.
        CloseAllDocuments();
    }
}

TEST_F(RegexSearchTest, FindNextAndPreviousStepThroughTheSameMatches)
{
    CWispenDoc* doc = Open("steps.txt", "one ab\nabb two abbb\n");
    ASSERT_NE(doc, nullptr);
    editor::CMFCScintilla& editor = *doc->GetEditor();
    editor.SetSelection(0, 0);
    editor::CFindDialog* dialog = OpenFind("ab+", {true, false, true});
    ASSERT_NE(dialog, nullptr);
    std::vector<std::pair<int, int>> forward, backward;
    // Four steps for three matches: the last one wraps from 15-19 back to 4-6.
    for (int i = 0; i < 4; ++i) {
        Click(*dialog, kFindNext);
        forward.emplace_back(int(editor.GetSelectionStart()), int(editor.GetSelectionEnd()));
    }
    // The upward steps start with 4-6 selected, so the first wraps to the last match. Each must
    // select the full match, 15-19 for "abbb", and not just its first "ab".
    Radio(*dialog, kFindUp);
    for (int i = 0; i < 3; ++i) {
        Click(*dialog, kFindNext);
        backward.emplace_back(int(editor.GetSelectionStart()), int(editor.GetSelectionEnd()));
    }
    using P = std::pair<int, int>;
    EXPECT_EQ(forward, (std::vector<P>{{4, 6}, {7, 10}, {15, 19}, {4, 6}}));
    EXPECT_EQ(backward, (std::vector<P>{{15, 19}, {7, 10}, {4, 6}}));
}

// The two searches the issue found holding the program for minutes, and
// one that goes past the budget: each answers at once and changes nothing.
TEST_F(RegexSearchTest, BacktrackingExpressionsStopAtTheirBudgetAndChangeNothing)
{
    std::string fields;
    for (int i = 0; i < 300; ++i)
        fields += (i ? "," : "") + std::string("field") + std::to_string(i);
    // 300 times "field" is 1500, the numbers 0 to 299 have 790 digits and the commas are 299,
    // together 2589. This pins the length that the backtracking depends on.
    ASSERT_EQ(fields.size(), 2589u);
    // From a single start, five "a*" can share out this run in more than 10^16 ways, and a plain
    // backtracking search would try them all before failing.
    const std::string as = std::string(5000, 'a') + "b";
    const std::string text = "first line\n" + fields + "\n" + as + "\nlast line\n";
    const std::string path = m_dir.Write("long.txt", text);
    auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    wxGetApp().SetActiveView(doc->GetFirstTextView());
    PumpEvents(10);
    editor::CMFCScintilla& editor = *doc->GetEditor();
    using Clock = std::chrono::steady_clock;
    // Generous: before the mend these took minutes each.
    constexpr auto kAtOnce = std::chrono::seconds(20);

    struct Row {
        // The text holds no c, x, semicolon or colon, so none of these expressions can match. They
        // differ in whether the search can tell so within its budget.
        const char* find;
        bool replaceAll;  ///< else Find Next in the find dialog
        int message;
        const char* messageText;  ///< a part of it
    } rows[] = {
        {"\\(.*\\),\\(.*\\),\\(.*\\);", true, kMsgNoMatch, ""},
        {"a*a*a*a*a*c", false, kMsgNotFound, ""},
        {"a*a*a*a*a*[cx]", true, kMsgTooComplex, "line 3"},
        {"a*a*a*a*a*[cx]", false, kMsgTooComplex, "line 3"},
        {".*.*.*.*.*[;:]", true, kMsgTooComplex, "line 2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.find);
        editor.SetSelection(0, 0);
        std::pair<intptr_t, intptr_t> selection;
        const auto start = Clock::now();
        if (row.replaceAll) {
            EXPECT_EQ(ReplaceAll(row.find, "Z", {true, false, true}), 0);
        } else {
            editor::CFindDialog* dialog = OpenFind(row.find, {true, false, true});
            ASSERT_NE(dialog, nullptr);
            m_boxes.Clear();
            // Taken after the dialog is open, so the comparison covers the click alone.
            selection = {editor.GetSelectionStart(), editor.GetSelectionEnd()};
            Click(*dialog, kFindNext);
            EXPECT_EQ(std::make_pair(editor.GetSelectionStart(), editor.GetSelectionEnd()), selection);
            dialog->Destroy();
            PumpEvents(10);
        }
        EXPECT_LT(Clock::now() - start, kAtOnce);
        // ASSERT, since the next line reads the first box and needs one to be there.
        ASSERT_EQ(m_boxes.ShownIds(), std::vector<int>{row.message});
        EXPECT_THAT(m_boxes.Shown()[0].text, ::testing::HasSubstr(row.messageText));
        EXPECT_EQ(Text(editor), text);
        EXPECT_FALSE(doc->IsModified());
    }

    // Mark All past the budget bookmarks nothing.
    editor::CFindDialog* dialog = OpenFind("a*a*a*a*a*[cx]", {true, false, true});
    ASSERT_NE(dialog, nullptr);
    m_boxes.Clear();
    Click(*dialog, kMarkAll);
    EXPECT_EQ(m_boxes.ShownIds(), std::vector<int>{kMsgTooComplex});
    EXPECT_TRUE(Bookmarks(editor).empty());
    EXPECT_EQ(ReadFile(path), text);
}

// Replace puts the new text in place of the selected match and finds the
// next one: when that search runs past its budget, the match is left as it
// was too, as the message says.
TEST_F(RegexSearchTest, ReplaceWhoseNextSearchStopsChangesNothing)
{
    // "\(.\)a*a*a*a*a*x\1" matches "bxb" at once; from "q" on the
    // back-reference fails and every split of the run of "a" is tried.
    const std::string text = "bxb\n-q" + std::string(5000, 'a') + "xb\n";
    // After "bxb" the search soon gives up on "-", as a "q" follows where "a" or "x" is needed.
    // From "q" the run and the "x" fit, but the "b" after them is not the "q" the group holds.
    CWispenDoc* doc = Open("next.txt", text);
    ASSERT_NE(doc, nullptr);
    editor::CMFCScintilla& editor = *doc->GetEditor();
    editor::CReplaceDialog* dialog = OpenReplace("\\(.\\)a*a*a*a*a*x\\1", "Z", {true, false, true});
    ASSERT_NE(dialog, nullptr);
    // Set after the dialog is open, so the first Replace starts at the top with no match selected
    // and only searches.
    editor.SetSelection(0, 0);
    // The first Replace finds "bxb", the second replaces it and goes on.
    m_boxes.Clear();
    Click(*dialog, kReplaceOne);
    EXPECT_TRUE(m_boxes.ShownIds().empty());
    ASSERT_EQ(editor.GetSelectionStart(), 0);
    ASSERT_EQ(editor.GetSelectionEnd(), 3);
    Click(*dialog, kReplaceOne);
    EXPECT_EQ(m_boxes.ShownIds(), std::vector<int>{kMsgTooComplex});
    // A "Z" at the start here would mean the replacement was kept although its follow-up search
    // had stopped.
    EXPECT_EQ(Text(editor), text);
    EXPECT_FALSE(doc->IsModified());
}

// Letters beyond ASCII without match case: found and replaced in any case,
// plain and regular expression alike; with match case only as written.
TEST_F(RegexSearchTest, WithoutMatchCaseEveryLetterMatchesInAnyCase)
{
    struct Row {
        const char* find;
        const char* text;     ///< holds the find text in other cases
        // The final sigma counts as a case of sigma: "σ" finds all three letters of "Σ σ ς", but
        // only the middle one with match case.
        int caseless;         ///< matches without match case
        int exact;            ///< matches with match case
    } rows[] = {
        {"été", "Été été ÉTÉ", 3, 1},
        {"ü", "Ü ü", 2, 1},
        {"ñ", "Ñ ñ", 2, 1},
        {"σ", "Σ σ ς", 3, 1},
        {"ж", "Ж ж", 2, 1},
        {"σίσυφος", "Σίσυφος σίσυφος ΣΊΣΥΦΟΣ", 3, 1},
        {"word", "Word WORD word", 3, 1},
    };
    for (const Row& row : rows) {
        for (const bool regExp : {false, true}) {
            for (const bool matchCase : {false, true}) {
                SCOPED_TRACE(std::string(row.find) + (regExp ? " regex" : " plain") +
                             (matchCase ? " match case" : " any case"));
                CWispenDoc* doc = Open("case.txt", row.text);
                ASSERT_NE(doc, nullptr);
                editor::CMFCScintilla& editor = *doc->GetEditor();
                const int expected = matchCase ? row.exact : row.caseless;

                // Find Next from the start selects the first match in either case.
                editor.SetSelection(0, 0);
                editor::CFindDialog* find = OpenFind(row.find, {matchCase, false, regExp});
                ASSERT_NE(find, nullptr);
                m_boxes.Clear();
                Click(*find, kFindNext);
                EXPECT_TRUE(m_boxes.Shown().empty());
                // Without match case the text's first word, in whatever case it is.
                const std::string text = row.text;
                // For "été" in "Été été ÉTÉ" this is "Été" without match case and the second word
                // "été" with it.
                EXPECT_EQ(editor.GetSelectedText().utf8_string(),
                          matchCase ? std::string(row.find) : text.substr(0, text.find(' ')));
                // Mark All on a one-line text: one bookmark (an odd count toggles it).
                Click(*find, kMarkAll);
                // All matches share one line and each toggles its bookmark: three matches leave it
                // set, two leave none.
                EXPECT_EQ(Bookmarks(editor).size(), size_t(expected % 2));
                find->Destroy();
                PumpEvents(10);

                EXPECT_EQ(ReplaceAll(row.find, "#", {matchCase, false, regExp}), expected);
                CloseAllDocuments();
            }
        }
    }
}

TEST_F(RegexSearchTest, TheToolbarFindBoxFindsEveryCase)
{
    CWispenDoc* doc = Open("box.txt", "x ÉTÉ y Σίσυφος\n");
    ASSERT_NE(doc, nullptr);
    editor::CMFCScintilla& editor = *doc->GetEditor();
    editor::CToolbarFindComboBox* box = Frame()->GetFindService().GetFindBox();
    ASSERT_NE(box, nullptr);
    struct Row {
        const char* find;
        // Positions are UTF-8 byte offsets: "É" takes two bytes, so "ÉTÉ" runs from 2 to 7, and
        // the seven two-byte Greek letters from 10 to 24. The box is given no options, so these
        // ranges hold only while match case is off.
        int start, end;
    } rows[] = {{"été", 2, 7}, {"σίσυφος", 10, 24}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.find);
        editor.SetSelection(0, 0);
        box->SetValue(wxString::FromUTF8(row.find));
        m_boxes.Clear();
        // Find Next (its key reaches the box as command 5080).
        Command(kFindNext, box);
        EXPECT_TRUE(m_boxes.Shown().empty());
        EXPECT_EQ(editor.GetSelectionStart(), row.start);
        EXPECT_EQ(editor.GetSelectionEnd(), row.end);
    }
}

TEST_F(RegexSearchTest, CaselessReplaceAllInAUtf16DocumentSavesEveryCase)
{
    const std::u16string text = u"\uFEFFÉté été ÉTÉ Σίσυφος\r\n";
    // The length is passed in bytes, two for each unit, because the zero bytes in UTF-16 text
    // would end a plain C string early.
    const std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    CWispenDoc* doc = Open("utf16.txt", bytes);
    ASSERT_NE(doc, nullptr);
    editor::CMFCScintilla& editor = *doc->GetEditor();
    EXPECT_EQ(ReplaceAll("été", "summer", {false, false, false}), 3);
    EXPECT_EQ(ReplaceAll("σίσυφος", "x", {false, false, true}), 1);
    EXPECT_EQ(Text(editor), "summer summer summer x\r\n");
    Command(ID_FILE_SAVE);
    const std::u16string saved = u"\uFEFFsummer summer summer x\r\n";
    // The mark at the front is not part of the editor's text, yet it must be back in the saved
    // file, with the text again in UTF-16.
    EXPECT_EQ(ReadFile(doc->GetFilename().utf8_string()),
              std::string(reinterpret_cast<const char*>(saved.data()), saved.size() * 2));
}

TEST_F(RegexSearchTest, AnInvalidExpressionIsReportedWithItsReason)
{
    // Contains "(abc" and "abc)" literally, so an expression wrongly read as plain text would find
    // a match and change something.
    const std::string text = "(abc) abc\n";
    CWispenDoc* doc = Open("invalid.txt", text);
    ASSERT_NE(doc, nullptr);
    editor::CMFCScintilla& editor = *doc->GetEditor();
    struct Row {
        const char* find;
        const char* reason;
    } rows[] = {{"\\(abc", "Unmatched \\("}, {"abc\\)", "Unmatched \\)"}, {"*abc", "Empty closure"}, {"[abc", "Missing ]"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.find);
        editor.SetSelection(0, 0);
        // Replace All, Replace and Find Next in the replace dialog, Find Next and Mark All in the find dialog.
        EXPECT_EQ(ReplaceAll(row.find, "x", {false, false, true}), 0);
        ASSERT_EQ(m_boxes.ShownIds(), std::vector<int>{kMsgInvalid});
        EXPECT_THAT(m_boxes.Shown()[0].text, ::testing::HasSubstr(row.reason));
        editor::CReplaceDialog* replace = OpenReplace(row.find, "x", {false, false, true});
        ASSERT_NE(replace, nullptr);
        // Replace is pressed twice because the first press normally only finds and the second
        // replaces. Both have to report the invalid expression.
        for (int id : {kReplaceOne, kReplaceOne, kFindNext}) {
            m_boxes.Clear();
            Click(*replace, id);
            EXPECT_EQ(m_boxes.ShownIds(), std::vector<int>{kMsgInvalid}) << id;
        }
        replace->Destroy();
        PumpEvents(10);
        editor::CFindDialog* find = OpenFind(row.find, {false, false, true});
        ASSERT_NE(find, nullptr);
        for (int id : {kFindNext, kMarkAll}) {
            m_boxes.Clear();
            Click(*find, id);
            EXPECT_EQ(m_boxes.ShownIds(), std::vector<int>{kMsgInvalid}) << id;
        }
        find->Destroy();
        PumpEvents(10);
        EXPECT_EQ(Text(editor), text);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_TRUE(Bookmarks(editor).empty());
    }
}

}  // namespace
