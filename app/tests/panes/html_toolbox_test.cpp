/// @file The HTML toolbox: its three lists and insertion into real text views under Xvfb.
#include "../support/running_app_test.h"
#include "app/panes/html_toolbox_tables.h"
#include "app/frame/main_frame.h"
#include "app/panes/solution_bar_list.h"
#include "app/application/wispen_app.h"
#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "platform/testing/test_env.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/choice.h>
#include <wx/listctrl.h>

namespace {

using app::CSolutionBarList;
using app::GetToolboxRows;
using app::ToolboxRow;
using app::ToolboxTable;
using platform::testing::PumpEvents;
using platform::testing::TempDir;

// Checks the HTML toolbox at two levels: first the fixed tables of tags, entities and codes
// without any window, then the pane that lists them and inserts their texts into the active
// editor. FindRow finds a row by the first column of its label, and Line turns that row into a
// line of the pane's list, so tests name rows by what the user sees. A match must end at a tab or
// at the label's end: "a" finds the tag "a" and not "abbr". An unknown label gives null.
const ToolboxRow* FindRow(ToolboxTable table, const std::string& labelStart)
{
    for (const ToolboxRow& row : GetToolboxRows(table))
        if (row.label.compare(0, labelStart.size(), labelStart) == 0 &&
            (row.label.size() == labelStart.size() || row.label[labelStart.size()] == '\t'))
            return &row;
    return nullptr;
}

TEST(HtmlToolboxTables, HoldTheirRowsInOrder)
{
    EXPECT_EQ(GetToolboxRows(ToolboxTable::Tags).size(), 91u);
    EXPECT_EQ(GetToolboxRows(ToolboxTable::Entities).size(), 193u);
    const auto& codes = GetToolboxRows(ToolboxTable::Codes);
    // Codes 33 to 255 would be 223 rows; the eight missing ones listed below leave 215.
    ASSERT_EQ(codes.size(), 215u);
    // Code labels are padded with a blank to three places, so two-digit codes have to be looked up
    // as " 65", not "65".
    EXPECT_EQ(codes.front().label, " 33\t!");
    EXPECT_EQ(codes.back().label, "255\t\xC3\xBF");
    for (const char* missing : {"127", "129", "130", "141", "143", "144", "157", "160"})
        EXPECT_EQ(FindRow(ToolboxTable::Codes, missing), nullptr) << missing;
    // Tags and entities keep the table's order, the first and last as given.
    EXPECT_EQ(GetToolboxRows(ToolboxTable::Tags).front().label, "a");
    EXPECT_EQ(GetToolboxRows(ToolboxTable::Tags).back().label, "var");
    EXPECT_EQ(GetToolboxRows(ToolboxTable::Entities).front().text, "&aacute;");
    EXPECT_EQ(GetToolboxRows(ToolboxTable::Entities).back().text, "&Yuml;");
}

TEST(HtmlToolboxTables, InsertionTexts)
{
    struct Case {
        ToolboxTable table;
        const char* label;
        const char* text;
    };
    // The marker <%REPLACE%> is where the selected text goes: with "x" selected the row "b"
    // inserts <b>x</b>, and with nothing selected <b></b>. Elements without content, such as br,
    // have no marker.
    const Case cases[] = {
        {ToolboxTable::Tags, "b", "<b><%REPLACE%></b>"},
        {ToolboxTable::Tags, "table", "<table width=\"\" border=\"\" cellspacing=\"\" cellpadding=\"\"><%REPLACE%></table>"},
        {ToolboxTable::Tags, "area", "<area alt=\"\" ><%REPLACE%></area>"},
        {ToolboxTable::Tags, "abbr", "<abbr ><%REPLACE%></abbr>"},
        {ToolboxTable::Tags, "a", "<a href><%REPLACE%></a>"},
        {ToolboxTable::Tags, "br", "<br/>"},
        // Empty elements close without a blank before "/>", as "<br/>" does.
        {ToolboxTable::Tags, "hr", "<hr align=\"\" size=\"\" width=\"\"/>"},
        {ToolboxTable::Tags, "img", "<img src=\"\" alt=\"\"/>"},
        {ToolboxTable::Entities, "&amp", "&amp;"},
        {ToolboxTable::Codes, " 65", "A"},
        {ToolboxTable::Codes, "233", "\xC3\xA9"},         // é
        {ToolboxTable::Codes, "128", "\xE2\x82\xAC"},     // € in UTF-8, not the byte 0x80
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ToolboxRow* row = FindRow(c.table, c.label);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text, c.text);
    }
}

TEST(HtmlToolboxTables, EntityPreviewsAreUtf8WithTheExceptions)
{
    // An entity's label is its name, two tabs and the quoted preview, which the pane shows as two
    // columns.
    const std::pair<const char*, const char*> cases[] = {
        {"&eacute", "&eacute\t\t'\xC3\xA9'"},
        {"&euro", "&euro\t\t'\xE2\x82\xAC'"},
        {"&alefsym", "&alefsym\t\t'&alefsym'"},  // no such character: the reference
        {"&omega", "&omega\t\t'?'"},
        {"&asymp", "&asymp\t\t'\xCB\x9C'"},      // look-alike: Windows-1252's 0x98
        {"&nbsp", "&nbsp\t\t' '"},
    };
    for (const auto& [name, label] : cases) {
        const ToolboxRow* row = FindRow(ToolboxTable::Entities, name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(row->label, label);
    }
}

TEST(HtmlToolboxTables, CodeReferenceFillsBlanksWithZeros)
{
    // Only the three places before the tab count: the blank of " 65" becomes a zero, which gives
    // 065.
    EXPECT_EQ(app::CodeReference(" 65\tA"), "&#065;");
    EXPECT_EQ(app::CodeReference("233\t\xC3\xA9"), "&#233;");
    // Windows-1252 has no character at 129, so the result is empty.
    EXPECT_EQ(app::Cp1252ToUtf8(129), "");
}

class HtmlToolboxPaneTest : public app_testing::RunningAppTest {
protected:
    // Showing the pane comes first because its window is only made then; before that GetPaneWindow
    // gives null. Every call therefore also brings up the toolbox.
    static CSolutionBarList* Pane()
    {
        Frame()->ShowPane(CMainFrame::kPaneHtmlList, true);
        return dynamic_cast<CSolutionBarList*>(Frame()->GetPaneWindow(CMainFrame::kPaneHtmlList));
    }

    /// Opens a file and makes its view the active one.
    editor::CMFCScintilla* Open(const std::string& name, const std::string& text)
    {
        wxDocument* doc = wxGetApp().OpenFileAutoDetect(m_dir.Write(name, text));
        // Null when nothing was opened or the document has another kind of view; callers check the
        // result.
        auto* view = doc ? dynamic_cast<editor::CWispenView*>(doc->GetFirstView()) : nullptr;
        if (!view)
            return nullptr;
        // The toolbox inserts into the application's active view, so the view is set here
        // explicitly instead of relying on focus.
        wxGetApp().SetActiveView(view);
        PumpEvents(10);
        return view->GetScintilla();
    }

    // Switches the pane to the table as well, since a line number only has a meaning within the
    // table being shown.
    static long Line(ToolboxTable table, const std::string& labelStart)
    {
        CSolutionBarList* pane = Pane();
        pane->SelectTable(table);
        const ToolboxRow* row = FindRow(table, labelStart);
        const auto& rows = GetToolboxRows(table);
        // The distance from the first row is the line number: the tag "a" is the first row and
        // gives 0. This needs FindRow's pointer and these rows to belong to the same array. An
        // unknown label gives -1.
        return row ? long(row - rows.data()) : -1;
    }

    TempDir m_dir;
};

TEST_F(HtmlToolboxPaneTest, ComboFillsTheListWithTwoColumns)
{
    CSolutionBarList* pane = Pane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetCombo()->GetString(2), "Ascii Codes");
    pane->SelectTable(ToolboxTable::Entities);
    EXPECT_EQ(pane->GetList()->GetItemCount(), 193);
    const long amp = Line(ToolboxTable::Entities, "&amp");
    EXPECT_EQ(pane->GetList()->GetItemText(amp, 0), "&amp");
    // The quotes belong to the preview; the tabs between the label's parts are not shown.
    EXPECT_EQ(pane->GetList()->GetItemText(amp, 1), "'&'");
    pane->SelectTable(ToolboxTable::Codes);
    EXPECT_EQ(pane->GetList()->GetItemCount(), 215);
}

TEST_F(HtmlToolboxPaneTest, DoubleClickInsertsIntoTheActiveView)
{
    editor::CMFCScintilla* text = Open("plain.txt", "x");
    ASSERT_NE(text, nullptr);
    // 4 is Scintilla's HTML lexer. With it the codes would be inserted as numeric references, and
    // the cases below expect plain characters.
    ASSERT_NE(text->GetLexer(), 4);
    struct Case {
        ToolboxTable table;
        const char* label;
        bool selectAll;
        const char* expected;
    };
    const Case cases[] = {
        {ToolboxTable::Tags, "b", true, "<b>x</b>"},
        {ToolboxTable::Entities, "&amp", true, "&amp;"},
        {ToolboxTable::Codes, " 65", true, "A"},
        {ToolboxTable::Codes, "233", true, "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        text->SetText("x");
        // With "x" selected, a tag has to wrap it, while an entity or a code has to replace it.
        // Resetting the text each time keeps the cases independent.
        text->SelectAll();
        const long line = Line(c.table, c.label);
        Pane()->InsertLine(line);
        // The qualified call reads the text through the wx base class, whatever GetText the
        // derived editor has.
        EXPECT_EQ(text->wxStyledTextCtrl::GetText().utf8_string(), c.expected);
    }

    // In an HTML view the codes insert numeric references with the codes' numbers.
    editor::CMFCScintilla* html = Open("page.html", "");
    ASSERT_NE(html, nullptr);
    // The insertion depends on the lexer, so the test makes sure of it however the file was
    // recognised.
    if (html->GetLexer() != 4)
        html->SetLexer(4);
    for (const auto& [label, reference] : {std::pair{" 65", "&#065;"}, std::pair{"233", "&#233;"}}) {
        html->SetText("");
        Pane()->InsertLine(Line(ToolboxTable::Codes, label));
        EXPECT_EQ(html->wxStyledTextCtrl::GetText().utf8_string(), reference);
    }
    html->SetText("");
    // Nothing is selected here, so the marker simply disappears and leaves an empty element.
    Pane()->InsertLine(Line(ToolboxTable::Tags, "b"));
    EXPECT_EQ(html->wxStyledTextCtrl::GetText().utf8_string(), "<b></b>");
}

TEST_F(HtmlToolboxPaneTest, NothingHappensWithoutATextView)
{
    wxGetApp().SetActiveView(nullptr);
    EXPECT_EQ(Pane()->InsertionTextFor(Line(ToolboxTable::Tags, "b")), "");
    // A usable view is opened first, so that the empty results below come from the line numbers
    // and not from a missing view.
    editor::CMFCScintilla* text = Open("a.txt", "");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Pane()->InsertionTextFor(-1), "");
    EXPECT_EQ(Pane()->InsertionTextFor(100000), "");
}

}  // namespace

namespace {

// A pane that is not shown at start is made when the user first shows it: a
// new main window has the toolbox's tab but not its lists until the tab is
// picked; its place among the tabs is kept in the saved layout all the same.
TEST_F(HtmlToolboxPaneTest, TheToolboxIsMadeWhenItsTabIsFirstPicked)
{
    Frame()->ShowPane(CMainFrame::kPaneHtmlList, true);
    // Shown last, so the folder tree's tab is in front and the toolbox stays behind it when the
    // window closes.
    Frame()->ShowPane(CMainFrame::kPaneFolderTree, true);
    PumpEvents(20);
    // A new main window, with a document open, as a next start makes it.
    Frame()->Close();
    // wx destroys a closed frame only later, while events are handled, so the old window gets time
    // to go before the new one is made.
    PumpEvents(50);
    ASSERT_TRUE(wxGetApp().StartMainWindow());
    TempDir dir;
    ASSERT_NE(wxGetApp().OpenDocumentFile(dir.Write("page.html", "<p>x</p>\n")), nullptr);
    PumpEvents(50);

    // Having no window and counting as shown go together here: the tab exists, but its content has
    // not been made.
    EXPECT_EQ(Frame()->GetPaneWindow(CMainFrame::kPaneHtmlList), nullptr);
    EXPECT_TRUE(Frame()->IsPaneShown(CMainFrame::kPaneHtmlList));
    // The toolbox has no window to ask for its parent, so the notebook is found through the folder
    // tree, whose tab sits in the same one.
    auto* book = dynamic_cast<wxAuiNotebook*>(Frame()->GetPaneWindow(CMainFrame::kPaneFolderTree)->GetParent());
    ASSERT_NE(book, nullptr);
    int tab = wxNOT_FOUND;
    for (size_t i = 0; i < book->GetPageCount(); ++i)
        if (book->GetPageText(i) == "HTML Toolbox")
            tab = int(i);
    ASSERT_NE(tab, wxNOT_FOUND);

    // The user picks the tab.
    book->SetSelection(size_t(tab));
    // The lists are made in answer to the change of page, so events must run before the pane is
    // looked up again.
    PumpEvents(50);
    auto* pane = dynamic_cast<CSolutionBarList*>(Frame()->GetPaneWindow(CMainFrame::kPaneHtmlList));
    ASSERT_NE(pane, nullptr);
    // The new pane has to take over the same page, with its position, title and selection
    // unchanged.
    EXPECT_EQ(book->GetPage(size_t(tab)), pane);
    EXPECT_EQ(book->GetSelection(), tab);
    EXPECT_EQ(book->GetPageText(size_t(tab)), "HTML Toolbox");
    EXPECT_TRUE(pane->IsShownOnScreen());
    // A newly made pane starts with the tags.
    EXPECT_EQ(size_t(pane->GetList()->GetItemCount()), GetToolboxRows(ToolboxTable::Tags).size());
}

}  // namespace
