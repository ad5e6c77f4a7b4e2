/// @file The pieces of find in files that need no search: type-ahead, the callback's lines and bytes, CSV fields.
#include "editor/find_in_files_callback.h"
#include "editor/find_in_files_results.h"
#include "editor/smart_combo_box.h"
#include "platform/testing/test_env.h"
#include "platform/text.h"

#include <gmock/gmock.h>
#include <wx/app.h>
#include <wx/frame.h>

namespace {

using editor::CFindInFilesCallback;
using editor::SearchReport;
using platform::testing::PumpUntil;
using ::testing::ElementsAre;

// Whether text is completed depends on the key pressed before it: a letter key lets the box extend
// the text from its list, and Backspace turns that off. So each text below is preceded by its key
// event.
TEST(CSmartComboBox, TypedTextIsCompletedFromTheListUntilDeleteOrBackspace)
{
    wxFrame frame(nullptr, wxID_ANY, "t");
    editor::CSmartComboBox box;
    ASSERT_TRUE(box.Create(&frame, 1018));
    box.Append("Abcdef");
    box.Append("xyz");

    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'B';
    box.GetEventHandler()->ProcessEvent(key);
    box.SetValue("ab");  // the edit-update notification of typing
    EXPECT_EQ(box.GetValue(), "abcdef") << "the typed part keeps its letters";
    long from = 0, to = 0;
    box.GetSelection(&from, &to);
    // The added letters "cdef" are left selected, from 2 to 6, so the next typed character
    // replaces them instead of landing behind them.
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 6);

    key.m_keyCode = WXK_BACK;
    box.GetEventHandler()->ProcessEvent(key);
    EXPECT_FALSE(box.GetAutoComplete());
    box.SetValue("x");
    EXPECT_EQ(box.GetValue(), "x") << "no completion after Backspace";

    // History entries: new texts become item 0, equal ones (case-sensitive) are not repeated.
    EXPECT_TRUE(box.AddIfNew("abcdef"));
    // "Abcdef" is refused because Append put it in the list earlier; "abcdef" was accepted just
    // above since it differs in case. Adding entries leaves the edit text alone, which is why the
    // value is still "x" at the end.
    EXPECT_FALSE(box.AddIfNew("Abcdef"));
    EXPECT_FALSE(box.AddIfNew(""));
    EXPECT_EQ(box.GetString(0), "abcdef");
    EXPECT_EQ(box.GetValue(), "x");
}

TEST(CFindInFilesResults, CsvFieldsAreQuotedOnlyWhenTheyMustBe)
{
    // A comma, a quote, a line feed or a carriage return each force quoting, and a quote inside
    // the field is doubled. A path with none of them passes through unchanged.
    struct Row {
        const char* field;
        const char* csv;
    } const rows[] = {
        {"/home/a/b.txt", "/home/a/b.txt"},
        {"/a,b.txt", "\"/a,b.txt\""},
        {"/say \"hi\".txt", "\"/say \"\"hi\"\".txt\""},
        {"/line\nbreak", "\"/line\nbreak\""},
        {"/cr\rx", "\"/cr\rx\""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(editor::CFindInFilesResults::CsvField(row.field), row.csv) << row.field;
}

TEST(CFindInFilesCallback, ColumnsAndLengthsBecomeBytesOfTheLine)
{
    // Column and length count UTF-16 units, start and bytes count UTF-8 bytes. In the second row
    // the five units before "foo" are three one-byte letters, a two-byte é and a space, so column
    // 5 becomes byte 6. In the last row only two units follow column 3, so length 99 becomes 2.
    struct Row {
        std::u16string line;
        int column, length, start, bytes;
    } const rows[] = {
        {u"abc foo", 4, 3, 4, 3},
        {u"caf\u00e9 foo", 5, 3, 6, 3},
        {u"\u00e9t\u00e9", 0, 3, 0, 5},
        {u"x \U0001F600 y", 2, 2, 2, 4},  // a surrogate pair
        {u"short", 3, 99, 3, 2},           // held to the line
    };
    for (const Row& row : rows) {
        // No row expects -1, so an output that ToBytes leaves unwritten fails the check.
        int start = -1, bytes = -1;
        CFindInFilesCallback::ToBytes(row.line, row.column, row.length, start, bytes);
        EXPECT_EQ(start, row.start) << platform::Utf16ToUtf8(row.line);
        EXPECT_EQ(bytes, row.bytes) << platform::Utf16ToUtf8(row.line);
    }
}

TEST(CFindInFilesCallback, PiecesBecomeWholeLinesAndArriveInOrderOnTheMainThread)
{
    wxFrame frame(nullptr, wxID_ANY, "t");
    std::vector<std::string> seen;
    bool finished = false;
    CFindInFilesCallback callback;
    // The handler captures locals by reference without a lock, which works because it runs on this
    // thread, from the event loop pumped below. The last argument, 3, is the length of "foo" and
    // stands in for a match length of 0.
    callback.Start(platform::PostTarget(&frame),
                   [&](std::vector<SearchReport>& reports) {
                       // Each kind of hit is recorded in its own form, so the order of the
                       // branches matters. The excerpt of the oversized line is picked out by its
                       // match count first; a text of more than 4200 bytes becomes "long text",
                       // which is not expected, so a long line delivered uncut fails the test.
                       for (const SearchReport& r : reports) {
                           if (r.kind == SearchReport::Kind::Finished)
                               finished = true;
                           else if (r.kind == SearchReport::Kind::Hit && r.text.find("in this line") != std::string::npos)
                               seen.push_back(r.text + " at " + std::to_string(r.matchStart) + "+" +
                                              std::to_string(r.matchLength));
                           else if (r.kind == SearchReport::Kind::Hit && r.text.size() > 4200)
                               seen.push_back("long text");
                           else if (r.kind == SearchReport::Kind::Hit && r.text.rfind("...x", 0) == 0)
                               seen.push_back("excerpt " + std::to_string(r.text.find("foo")) + " " +
                                              std::to_string(r.matchStart));
                           else if (r.kind == SearchReport::Kind::Hit)
                               seen.push_back("hit " + r.path + " " + std::to_string(r.matchStart) + "+" +
                                              std::to_string(r.matchLength));
                           else
                               seen.push_back(r.text);
                       }
                   },
                   3);
    callback.OnOutputText(u"Find all \"foo\", Subfolders  \"*\"");  // the header has no line break
    // These three pieces form one line: the path continues the message, and the line break is
    // dropped from the delivered text.
    callback.OnOutputText(u"Error: Could not open file: ");
    callback.OnOutputText(u"/x/gone.txt");
    callback.OnOutputText(u"\r\n");
    // The second argument is the match length, the fourth the column. Column 2 lies behind é and a
    // space, hence byte 3, and the 0 becomes length 3: "3+3". The next call states its length, so
    // it keeps 4.
    callback.OnMatch(u"/x/a.txt", 0, 1, 2, u"\u00e9 foo\r\n");  // length unknown: the search text's
    callback.OnMatch(u"/x/a.txt", 4, 2, 0, u"fooo\n");
    std::u16string longLine(10000, u'x');
    longLine.replace(9000, 3, u"foo");
    callback.OnMatch(u"/x/min.js", 3, 1, 9000, longLine.c_str());  // shown around the match
    // A line too long to be handed over: its excerpt, the match's offset in
    // the whole line as UTF-8, and its count of matches.
    LongLineMatch longHit;
    longHit.path = u"/x/one.log";
    longHit.line = 3;
    // The match lies 5000000 - 4999998 = 2 units into the excerpt. Those units, é and a space,
    // take 3 bytes, so the reported offset is 5000100 + 3 = 5000103.
    longHit.column = 5000000;
    longHit.matchLength = 3;
    longHit.hits = 7;
    longHit.lineLength = 9000000;
    longHit.excerpt = u"\u00e9 foo bar";
    longHit.excerptColumn = 4999998;
    longHit.excerptUtf8Offset = 5000100;
    callback.OnLongLineMatch(longHit);
    callback.OnOutputText(u"Total found: 2 Matching files: 1 Total Files searched: 2");
    callback.OnSearchFinished();
    EXPECT_TRUE(seen.empty()) << "nothing is delivered before the main thread runs";
    ASSERT_TRUE(PumpUntil([&] { return finished; }, 30000));
    // In "excerpt 259 9000" the first number is where "foo" stands in the shortened text: three
    // dots and 256 characters of context come before it. The second is still the offset in the
    // whole line.
    EXPECT_THAT(seen, ElementsAre("Find all \"foo\", Subfolders  \"*\"", "Error: Could not open file: /x/gone.txt",
                                  "hit /x/a.txt 3+3", "hit /x/a.txt 0+4", "excerpt 259 9000",
                                  "...\u00e9 foo bar...   [7 matches in this line] at 5000103+3",
                                  "Total found: 2 Matching files: 1 Total Files searched: 2"));
}

}  // namespace
