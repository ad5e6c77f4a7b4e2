/// @file Find in files on the real main window: the dialog over real Seekwell searches, result panes, opening hits, export.
#include "../support/running_app_test.h"
#include "app/frame/command_ids.h"
#include "app/frame/find_service.h"
#include "app/frame/main_frame.h"
#include "settings/settings_helpers.h"
#include "app/application/wispen_app.h"
#include "editor/find_in_files_dlg.h"
#include "editor/find_in_files_results.h"
#include "editor/mfc_scintilla.h"
#include "editor/smart_combo_box.h"
#include "editor/toolbar_find_combo.h"
#include "editor/text/text_file.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "platform/id_table.h"
#include "platform/resources.h"
#include "platform/testing/test_env.h"
#include "seekwell/find_in_files.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <wx/aui/auibook.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/uiaction.h>

namespace {

using app_testing::ReadFile;

using editor::CFindInFilesDlg;
using editor::CFindInFilesResults;
using editor::CWispenDoc;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

/// RFC 4180 fields of one record (quotes doubled inside quoted fields).
std::vector<std::string> ParseCsvRecord(const std::string& text, size_t& pos)
{
    // Starts with one empty field, so back() is valid from the first character on and an empty
    // record gives one empty field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (quoted) {
            // pos already stands behind c, so text[pos] is the character after the quote. Two
            // quotes give one and the field goes on: "a""b" is read as a"b.
            if (c == '"' && pos < text.size() && text[pos] == '"') {
                fields.back() += '"';
                ++pos;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            // The new field starts empty, so a comma right before the line end leaves an empty
            // last field: a,\r\n gives "a" and "".
            fields.emplace_back();
        } else if (c == '\r' && pos < text.size() && text[pos] == '\n') {
            // pos is left on the first character of the next record, so repeated calls walk
            // through the text. A lone \r or \n does not end a record; it falls to the branch
            // below and becomes part of the field.
            ++pos;
            return fields;
        } else {
            fields.back() += c;
        }
    }
    // Reached when the text ends without \r\n; pos then equals text.size().
    return fields;
}

// Drives the dialog as a user would and reads the result rows back. SetUp and TearDown put aside
// what outlives a test in the shared main window: the result panes, the dialog and the stored
// histories.
class FindInFilesTest : public app_testing::RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        // A fatal failure in the base class returns from the base's SetUp alone, so it has to be
        // asked for here before Frame() is used.
        if (HasFatalFailure())
            return;
        // Gets rid of the panes of earlier tests; several tests count on their first search
        // getting the pane id 59601.
        Frame()->SetFindResultsShown(false);
        PumpEvents(20);
        for (const char* section : kHistories)
            m_histories.push_back(app::LoadComboHistory(Frame()->GetSettingsStore(), section));
    }
    void TearDown() override
    {
        // The dialog goes before the histories are written back, and the events are pumped between
        // the two because wx puts off the deletion of a top-level window. Anything stored while it
        // closes is thus overwritten.
        if (CFindInFilesDlg* dialog = Dialog())
            dialog->Destroy();
        PumpEvents(20);
        // The other tests of this program find the histories as they were.
        if (Frame() && m_histories.size() == std::size(kHistories)) {
            // The size check above fails when SetUp returned early or stopped halfway, and then
            // nothing is written over the stored histories.
            for (size_t i = 0; i < m_histories.size(); ++i)
                app::SaveComboHistory(Frame()->GetSettingsStore(), m_histories[i], kHistories[i]);
            // Until here just the store has changed, so the find box has to read it again.
            if (Frame()->GetFindBox())
                Frame()->GetFindBox()->LoadSearchHistory();
        }
    }
    // The position ties a name to its saved copy: m_histories[i] belongs to kHistories[i]. Both
    // loops follow the array, so a further section needs no more than its name here.
    static constexpr const char* kHistories[] = {"SearchHistory", "DirectoryHistory", "ExtensionHistory"};
    std::vector<app::ComboHistory> m_histories;

    // Asks the service afresh at each call, so null tells a test that the dialog is gone.
    static CFindInFilesDlg* Dialog() { return Frame()->GetFindService().GetFindInFilesDialog(); }


    /// Opens the dialog (8602) and fills its fields.
    CFindInFilesDlg* OpenDialog(const std::string& text, const std::string& masks, const std::string& folder,
                                int outputMode = 0)
    {
        // ASSERT macros need a void function, so a missing dialog is recorded with EXPECT and
        // returned as null; the callers assert on it before they go on.
        Command(8602);
        CFindInFilesDlg* dialog = Dialog();
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return nullptr;
        dialog->SetSearchText(text);
        // ChangeValue() sets the text without sending a text event, unlike SetValue().
        dialog->GetMasksBox()->ChangeValue(masks);
        dialog->GetFolderBox()->ChangeValue(wxString::FromUTF8(folder));
        dialog->GetOutputBox()->SetSelection(outputMode);
        // Subfolders are on for all callers, which is why the expected header rows contain
        // "Subfolders".
        SetOption(dialog, CFindInFilesDlg::kSubFoldersId, true);
        return dialog;
    }

    // SetValue() sends no event, so the checkbox event is built and sent by hand; otherwise the
    // dialog's handler would not learn of the change. A missing box fails the test but returns
    // from this helper alone.
    static void SetOption(CFindInFilesDlg* dialog, int id, bool on)
    {
        auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(platform::ToWxId(id)));
        ASSERT_NE(box, nullptr);
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetInt(on ? 1 : 0);
        event.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(event);
    }

    /// Find, then wait for the end of the search; the results window.
    static CFindInFilesResults* RunFind(CFindInFilesDlg* dialog)
    {
        dialog->Find();
        // Files and open documents are searched under separate flags, and both must be down. On a
        // timeout the failure is recorded and the window is still returned, so the rows can be
        // incomplete.
        EXPECT_TRUE(PumpUntil([&] { return !dialog->IsSearching() && !dialog->IsSearchingDocuments(); }, 30000));
        return dialog->GetResultsWindow();
    }

    // All rows in order, with header, error and summary rows among the hits, so an index here is
    // also the row number that GetItem() and OpenResult() take.
    static std::vector<std::string> Lines(const CFindInFilesResults& results)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < results.GetLineCount(); ++i)
            lines.push_back(results.GetLineText(i));
        return lines;
    }

    // The marker text makes a missing document or editor differ from an empty selection and shows
    // up in the failure message.
    static std::string Selection(CWispenDoc* doc)
    {
        editor::CMFCScintilla* editor = doc ? doc->GetEditor() : nullptr;
        return editor ? editor->GetSelectedText().utf8_string() : std::string("<no editor>");
    }

    TempDir m_dir;
    // The recorded boxes add up until Clear(), so tests clear them before the step whose messages
    // they compare.
    platform::testing::ScriptedMessageBoxes m_boxes;
};

TEST_F(FindInFilesTest, EveryKindOfHitListsItsLineAndOpensOnExactlyTheMatch)
{
    // One file with one search: the listed place is a line counted from 1 and a column counted
    // from 0 in characters, while the selection is compared as UTF-8 text.
    struct Case {
        const char* name;
        std::string bytes;
        const char* text;
        int regExp;
        std::string listed;    // after the path
        std::string selected;  // the editor's selection after opening
    };
    // In "café = foo" the match starts at column 7 although é takes two bytes in UTF-8; the Ansi
    // file with the single byte E9 gives the same column and is listed as UTF-8. The tab case
    // counts each tab as one column and drops the tabs from the listed text. The UTF-16 bytes
    // carry an explicit length of 16, 2 for the mark and 7 times 2, because the zero bytes would
    // end a plain literal; that literal is split so that the "a" is not read as another hex digit.
    const Case cases[] = {
        {"ascii.txt", "int value = foo(1);\n", "foo", 0, " (1,12): int value = foo(1);", "foo"},
        {"accent.txt", "caf\xC3\xA9 = foo;\n", "foo", 0, " (1,7): caf\xC3\xA9 = foo;", "foo"},
        {"accent2.txt", "x\n\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9\n", "\xC3\xA9t\xC3\xA9", 0,
         " (2,0): \xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {"ansi.txt", "caf\xE9 = foo;\n", "foo", 0, " (1,7): caf\xC3\xA9 = foo;", "foo"},
        {"tabs.txt", "\t\tfoo();\n", "foo", 0, " (1,2): foo();", "foo"},
        {"crlf.txt", "one\r\ntwo foo\r\n", "foo", 0, " (2,4): two foo", "foo"},
        {"utf16.txt", std::string("\xFF\xFE" "a\0\xE9\0 \0f\0o\0o\0\n\0", 16), "foo", 0, " (1,3): a\xC3\xA9 foo",
         "foo"},
        {"regex.txt", "say fooooo now\n", "fo+", 1, " (1,4): say fooooo now", "fooooo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case, so the mask *.txt finds this case's file and no earlier one.
        TempDir dir;
        const std::string path = dir.Write(c.name, c.bytes);
        CFindInFilesDlg* dialog = OpenDialog(c.text, "*.txt", dir.Path());
        ASSERT_NE(dialog, nullptr);
        SetOption(dialog, CFindInFilesDlg::kRegExpId, c.regExp != 0);
        CFindInFilesResults* results = RunFind(dialog);
        ASSERT_NE(results, nullptr);
        int hit = -1;
        // GetItem() is null for rows that are plain text, such as the header, so the first row
        // with an item is the first hit.
        for (int i = 0; i < results->GetLineCount(); ++i)
            if (results->GetItem(i) && hit < 0)
                hit = i;
        ASSERT_GE(hit, 0) << ::testing::PrintToString(Lines(*results));
        EXPECT_EQ(results->GetLineText(hit), path + c.listed);
        results->OpenResult(hit);
        wxDocument* doc = nullptr;
        // Finds the document by its path; it fails if OpenResult() opened nothing or another file.
        ASSERT_TRUE(Frame()->ActivateDocument(path, &doc));
        EXPECT_EQ(Selection(dynamic_cast<CWispenDoc*>(doc)), c.selected);
        SetOption(dialog, CFindInFilesDlg::kRegExpId, false);
        // Closed without questions, so the next case has to open its own document.
        wxGetApp().GetDocManager()->CloseDocuments(true);
        PumpEvents(10);
    }
}

TEST_F(FindInFilesTest, MasksWithBlanksOutputModesAndNextResult)
{
    // The mask takes a.c with one hit and b.h with two and leaves out c.txt, hence 3 hits, 2
    // matching files and 2 files searched in the summary.
    m_dir.Write("a.c", "foo\n");
    m_dir.Write("b.h", "x foo\nfoo\n");
    m_dir.Write("c.txt", "foo\n");
    CFindInFilesDlg* dialog = OpenDialog("foo", "*.c; *.h", m_dir.Path(), 0);
    ASSERT_NE(dialog, nullptr);
    CFindInFilesResults* first = RunFind(dialog);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Frame()->GetFindResultsById(59601), first);
    const std::vector<std::string> lines = Lines(*first);
    // One header, three hits and one summary; the header shows the masks without the blank that
    // was typed between them.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Find all \"foo\", Subfolders  \"*.c;*.h\"");
    EXPECT_EQ(lines[1], m_dir.File("a.c") + " (1,0): foo");
    EXPECT_EQ(lines[3], m_dir.File("b.h") + " (2,0): foo");
    EXPECT_EQ(lines[4], "Total found: 3 Matching files: 2 Total Files searched: 2");

    // Header and summary lines open nothing; 6255 walks the hits and wraps.
    first->OpenResult(0);
    first->OpenResult(4);
    EXPECT_TRUE(wxGetApp().GetDocManager()->GetDocumentsVector().empty());
    std::vector<int> visited;
    // Rows 1 to 3 are hits, so the fourth command has to go back to row 1, passing over the
    // summary in row 4 and the header in row 0.
    for (int i = 0; i < 4; ++i) {
        Command(6255);
        visited.push_back(int(first->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)));
    }
    EXPECT_THAT(visited, ElementsAre(1, 2, 3, 1));
    // Three hits in two files: the second hit in b.h must use the document that is already open.
    EXPECT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector().size(), 2u);

    // Mode 0 makes a new pane; mode 2 adds below a separator; mode 1 empties.
    CFindInFilesResults* second = RunFind(dialog);
    EXPECT_NE(second, first);
    EXPECT_EQ(Frame()->GetFindResultsById(59602), second);
    dialog->GetOutputBox()->SetSelection(2);
    EXPECT_EQ(RunFind(dialog), second);
    const std::vector<std::string> appended = Lines(*second);
    // The 5 rows of the earlier search, 1 separator and 5 new rows; the separator is row 5 and the
    // repeated header row 6.
    ASSERT_EQ(appended.size(), 11u);
    EXPECT_EQ(appended[5], platform::LoadStringById(6346));
    EXPECT_EQ(appended[6], appended[0]);
    dialog->GetOutputBox()->SetSelection(1);
    EXPECT_EQ(RunFind(dialog), second);
    // Emptied first and filled again, so 5 rows and not 16. No pane was made in modes 1 and 2, so
    // the next free id is still the one after 59602.
    EXPECT_EQ(second->GetLineCount(), 5);
    EXPECT_EQ(Frame()->GetNextFindResultsId(), 59603);

    // The toggle off destroys every pane; the next search starts at 59601 again.
    EXPECT_TRUE(Frame()->AreFindResultsShown());
    Command(CMainFrame::kPaneFindResults);
    EXPECT_FALSE(Frame()->AreFindResultsShown());
    EXPECT_EQ(Frame()->GetFindResultsById(59601), nullptr);
    EXPECT_EQ(Frame()->GetNextFindResultsId(), 59601);
    // Back to mode 0, which asks for a new pane.
    dialog->GetOutputBox()->SetSelection(0);
    RunFind(dialog);
    EXPECT_NE(Frame()->GetFindResultsById(59601), nullptr);

    // Closing the pane's tab hides it; the pane commands show the newest again.
    Frame()->ShowPane(CMainFrame::kPaneFindResults, false);
    EXPECT_FALSE(Frame()->IsPaneShown(CMainFrame::kPaneFindResults));
    Command(ID_SHOW_ALL_PANES);
    EXPECT_TRUE(Frame()->IsPaneShown(CMainFrame::kPaneFindResults));
    EXPECT_NE(Frame()->GetFindResultsById(59601), nullptr);
}

TEST_F(FindInFilesTest, ClosingAResultsTabKeepsItsListForTheNextShowing)
{
    m_dir.Write("a.txt", "foo\n");
    CFindInFilesDlg* dialog = OpenDialog("foo", "*.txt", m_dir.Path());
    ASSERT_NE(dialog, nullptr);
    CFindInFilesResults* results = RunFind(dialog);
    ASSERT_NE(results, nullptr);
    // The results window is itself a page of the notebook, so its parent is the book to send the
    // event to.
    auto* book = dynamic_cast<wxAuiNotebook*>(results->GetParent());
    ASSERT_NE(book, nullptr);
    // The event that wx sends for a click on a tab's close button, sent here by hand with the
    // page's index.
    wxAuiNotebookEvent close(wxEVT_AUINOTEBOOK_PAGE_CLOSE, book->GetId());
    close.SetSelection(book->GetPageIndex(results));
    close.SetEventObject(book);
    book->GetEventHandler()->ProcessEvent(close);
    // The page has left the book, but the window must not be destroyed: the lookup by id below
    // still returns the same pointer.
    EXPECT_EQ(book->GetPageIndex(results), wxNOT_FOUND);
    EXPECT_FALSE(Frame()->AreFindResultsShown());
    EXPECT_EQ(Frame()->GetFindResultsById(59601), results);

    // Next result shows the newest pane again and opens its first hit.
    Command(6255);
    // The same window is put back as a page, with its list; no new search has run.
    EXPECT_NE(book->GetPageIndex(results), wxNOT_FOUND);
    EXPECT_TRUE(Frame()->AreFindResultsShown());
    EXPECT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector().size(), 1u);
}

TEST_F(FindInFilesTest, TheListExportsAndCopiesAsRfc4180)
{
    // The name holds a comma, blanks and quotes, so its field must be quoted and the inner quotes
    // doubled for the parser to return the same path.
    const std::string odd = m_dir.Write("we,ird \"name\".txt", "foo\n");
    const std::string plain = m_dir.Write("plain.txt", "a foo\n");
    CFindInFilesDlg* dialog = OpenDialog("foo", "*.txt", m_dir.Path());
    ASSERT_NE(dialog, nullptr);
    CFindInFilesResults* results = RunFind(dialog);
    ASSERT_NE(results, nullptr);
    const std::string csv = results->BuildCsv();
    size_t pos = 0;
    EXPECT_THAT(ParseCsvRecord(csv, pos), ElementsAre("FileName", "Line", "Column"));
    // The rows are expected in name order, plain.txt before we,ird. The match in "a foo" stands at
    // column 2, counted from 0.
    EXPECT_THAT(ParseCsvRecord(csv, pos), ElementsAre(plain, "1", "2"));
    EXPECT_THAT(ParseCsvRecord(csv, pos), ElementsAre(odd, "1", "0"));
    // Three records use up the whole text, so the header and summary rows of the list were not
    // exported.
    EXPECT_EQ(pos, csv.size());
    EXPECT_THAT(csv, HasSubstr(plain + ",1,2\r\n"));  // ordinary paths stay unquoted

    // This file lies in the searched folder and fits the mask, but it is written after the search
    // and so is not among the hits.
    const std::string exported = m_dir.File("out.txt");
    ASSERT_TRUE(results->ExportTo(exported));
    EXPECT_EQ(ReadFile(exported), csv);
    ASSERT_TRUE(results->CopyToClipboard());
    // wx gives out clipboard data between Open() and Close(); while it stays open, other users of
    // the clipboard are kept out.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject data;
    EXPECT_TRUE(wxTheClipboard->GetData(data));
    wxTheClipboard->Close();
    EXPECT_EQ(data.GetText().utf8_string(), csv);

    // A list of text lines alone exports the header; a path Ansi cannot hold
    // goes out as UTF-8 with a byte-order mark.
    results->Clear();
    results->AddTextLine("Find all");
    ASSERT_TRUE(results->ExportTo(exported));
    EXPECT_EQ(ReadFile(exported), "FileName,Line,Column\r\n");
    // The 3 and the first 1 come back as Line and Column in the exported record.
    results->AddHit(nullptr, nullptr, "/tmp/\xE4\xB8\xAD.txt", "x", 3, 1, 1, 1);
    ASSERT_TRUE(results->ExportTo(exported));
    // The literal is split after \xBF because the F of FileName would otherwise be read as a
    // further hex digit.
    EXPECT_EQ(ReadFile(exported), "\xEF\xBB\xBF" "FileName,Line,Column\r\n/tmp/\xE4\xB8\xAD.txt,3,1\r\n");
    results->Clear();
    results->AddHit(nullptr, nullptr, "/tmp/caf\xC3\xA9.txt", "x", 3, 1, 1, 1);
    ASSERT_TRUE(results->ExportTo(exported));
    // é has a place in Ansi, so its two UTF-8 bytes C3 A9 become the single byte E9 and no mark is
    // written.
    EXPECT_EQ(ReadFile(exported), "FileName,Line,Column\r\n/tmp/caf\xE9.txt,3,1\r\n");
}

TEST_F(FindInFilesTest, ALongSearchStopsCloseOnlyBeepsAndTooLongTextsStayIdle)
{
    // 200 files of 3,000 matching lines make 600,000 hits, enough work for the search to be still
    // running when the next lines look at it.
    std::string content;
    for (int i = 0; i < 3000; ++i)
        content += "some text with foo in it\n";
    for (int f = 0; f < 200; ++f)
        m_dir.Write("f" + std::to_string(f) + ".txt", content);
    CFindInFilesDlg* dialog = OpenDialog("foo", "*.txt", m_dir.Path());
    ASSERT_NE(dialog, nullptr);
    dialog->Find();
    EXPECT_TRUE(dialog->IsSearching());
    // A refused close returns false and leaves the dialog in place, which the next check confirms
    // by its address.
    EXPECT_FALSE(dialog->CloseDialog()) << "close while searching only beeps";
    EXPECT_EQ(Dialog(), dialog);
    // The find dialog does not open over a running search.
    Frame()->GetFindService().ShowFindDialog(Frame(), "x");
    EXPECT_EQ(Frame()->GetFindService().GetFindDialog(), nullptr);
    // Stop() does not wait for the end; the search finishes while events are handled, so they are
    // pumped until the flag falls.
    dialog->Stop();
    ASSERT_TRUE(PumpUntil([&] { return !dialog->IsSearching(); }, 30000));
    CFindInFilesResults* results = dialog->GetResultsWindow();
    ASSERT_NE(results, nullptr);
    // A stopped search still ends its list with a summary row.
    EXPECT_THAT(results->GetLineText(results->GetLineCount() - 1), HasSubstr("Total found: "));
    // Fewer rows than the 600,000 possible hits show that the search broke off early.
    EXPECT_LT(results->GetLineCount(), 200 * 3000);
    EXPECT_GT(dialog->GetLargestBatch(), 1u) << "hits arrive in batches";

    // 4,096 characters: a message and the dialog stays idle.
    m_boxes.Clear();
    dialog->SetSearchText(std::string(4096, 'x'));
    dialog->Find();
    EXPECT_FALSE(dialog->IsSearching());
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(10531));
    m_boxes.Clear();
    // Blanks alone count as no search text and bring a message of their own, 6328 instead of
    // 10531.
    dialog->SetSearchText("   ");
    dialog->Find();
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(6328));

    // An idle dialog goes when the find dialog opens.
    Frame()->GetFindService().ShowFindDialog(Frame(), "x");
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_NE(Frame()->GetFindService().GetFindDialog(), nullptr);
    // TearDown destroys the find in files dialog but not this one, so it is taken away here.
    Frame()->GetFindService().DestroyDialogs();
}

TEST_F(FindInFilesTest, OpenDocumentsAreSearchedOneByOneAndStopActsBetweenThem)
{
    // a.txt has two hits on one line, b.txt none and c.txt one behind a tab.
    auto* a = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("a.txt", "foo foo\nbar\n")));
    auto* b = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("b.txt", "none\n")));
    auto* c = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("c.txt", "\tfoo\n")));
    ASSERT_TRUE(a && b && c);
    // Masks and folder stay empty, since the search takes its texts from the open documents.
    CFindInFilesDlg* dialog = OpenDialog("foo", "", "");
    ASSERT_NE(dialog, nullptr);
    SetOption(dialog, CFindInFilesDlg::kOpenOnlyId, true);
    // SetOption() sent the checkbox event, and its handler is what disables the folder box.
    EXPECT_FALSE(dialog->FindWindow(platform::ToWxId(CFindInFilesDlg::kFolderBoxId))->IsEnabled());
    EXPECT_TRUE(dialog->FindWindow(platform::ToWxId(CFindInFilesDlg::kMatchCaseId))->IsEnabled());
    CFindInFilesResults* results = RunFind(dialog);
    ASSERT_NE(results, nullptr);
    // Columns count from 1 here, unlike in a search of files: the second foo of "foo foo" is at 5,
    // and a leading tab reaches to column 4, so the foo behind it is also at 5. The summary takes
    // 3 hits, 2 documents with hits and 3 documents searched.
    EXPECT_THAT(Lines(*results),
                ElementsAre(m_dir.File("a.txt") + " (1,1): foo foo", m_dir.File("a.txt") + " (1,5): foo foo",
                            m_dir.File("c.txt") + " (1,5): foo",
                            platform::FormatStringById(6347, {3, 2, 3})));
    // The tab-expanded column is shown; the byte offset opens the match.
    wxGetApp().SetActiveView(b->GetFirstTextView());
    results->OpenResult(2);
    // The tab is a single byte, so the match covers bytes 1 to 4 although its listed column is 5.
    EXPECT_EQ(c->GetEditor()->GetSelectionStart(), 1);
    EXPECT_EQ(c->GetEditor()->GetSelectionEnd(), 4);

    // Stop acts before the next document (here: before the first).
    dialog->GetOutputBox()->SetSelection(1);
    // Find() returns before the first document is searched; Stop() is called without any events
    // handled in between, so all three totals stay 0.
    dialog->Find();
    EXPECT_TRUE(dialog->IsSearchingDocuments());
    EXPECT_TRUE(dialog->FindWindow(platform::ToWxId(CFindInFilesDlg::kStopId))->IsEnabled());
    dialog->Stop();
    ASSERT_TRUE(PumpUntil([&] { return !dialog->IsSearchingDocuments(); }, 30000));
    EXPECT_THAT(Lines(*results), ElementsAre(platform::FormatStringById(6347, {0, 0, 0})));
}

TEST_F(FindInFilesTest, APatternErrorAndLongPathsStandOnLinesOfTheirOwn)
{
    // Names of 200 bytes in folders of 200: a path far beyond 260 characters.
    std::string folder = m_dir.Path();
    // One folder is made inside the last. Each name stays below the usual limit of 255 bytes for a
    // single name, while the three folders alone add 603 bytes to the path.
    for (int i = 0; i < 3; ++i) {
        folder += "/" + std::string(200, char('a' + i));
        std::filesystem::create_directory(folder);
    }
    const std::string deep = folder + "/" + std::string(200, 'z') + ".txt";
    std::ofstream(deep) << "foo\n";
    CFindInFilesDlg* dialog = OpenDialog("foo", "*.txt", m_dir.Path());
    ASSERT_NE(dialog, nullptr);
    CFindInFilesResults* results = RunFind(dialog);
    ASSERT_NE(results, nullptr);
    ASSERT_NE(results->GetItem(1), nullptr);
    // Row 0 is the header, so the single hit is row 1, and its path must come back whole, neither
    // cut nor abbreviated.
    EXPECT_EQ(results->GetItem(1)->path, deep);
    EXPECT_EQ(results->BuildCsv(), "FileName,Line,Column\r\n" + deep + ",1,0\r\n");

    // As a regular expression, \( opens a group that is not closed here, so the pattern cannot be
    // compiled.
    dialog->SetSearchText("\\(foo");
    SetOption(dialog, CFindInFilesDlg::kRegExpId, true);
    results = RunFind(dialog);
    // Switched off before the assertion, which would leave the test on failure with the option
    // still on.
    SetOption(dialog, CFindInFilesDlg::kRegExpId, false);
    ASSERT_NE(results, nullptr);
    // The error takes the place of the hits, between the header and a summary of zeros.
    EXPECT_THAT(Lines(*results), ElementsAre("Find all \"\\(foo\", Subfolders Regular Expressions  \"*.txt\"",
                                             "Unmatched \\(",
                                             "Total found: 0 Matching files: 0 Total Files searched: 0"));
}

TEST_F(FindInFilesTest, ALineLongerThanAPieceIsListedOnceAndOpensOnItsFirstMatch)
{
    // issue 48: a line of several MiB (a log on one line) came to the list
    // with its whole text for every match. A two-byte character before the
    // matches makes columns and bytes differ; the first match crosses the
    // first cut of the line.
    std::string line = "caf\xC3\xA9 ";
    // Fills the line up to 3 bytes before the first cut, so "nee" falls in the first piece and
    // "dle" in the second. A search that looked at each piece alone would miss this match.
    line += std::string(CFindInFiles::kLongLinePieceBytes - 3 - line.size(), 'x');
    const std::size_t firstByte = line.size();
    // Two more matches follow far behind the first, which makes three on this line.
    line += "needle" + std::string(300000, 'y') + " needle tail needle";
    const std::string path = m_dir.Write("one.log", "short needle\n" + line + "\n");
    CFindInFilesDlg* dialog = OpenDialog("needle", "*.log", m_dir.Path());
    ASSERT_NE(dialog, nullptr);
    CFindInFilesResults* results = RunFind(dialog);
    ASSERT_NE(results, nullptr);
    const auto lines = Lines(*results);
    // Header, short line, long line and summary: the three matches of the long line share one row.
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[1], path + " (1,6): short needle");
    // The é before the match takes two bytes but one column, so the listed column is one less than
    // the byte offset.
    const std::string listed = path + " (2," + std::to_string(firstByte - 1) + "): ...";
    EXPECT_EQ(lines[2].substr(0, listed.size()), listed);
    EXPECT_THAT(lines[2], HasSubstr("xxxneedleyyy"));
    EXPECT_THAT(lines[2], HasSubstr("...   [3 matches in this line]"));
    EXPECT_LT(lines[2].size(), 4096u);
    // The total counts matches and not rows: 1 in the short line and 3 in the long one.
    EXPECT_EQ(lines[3], "Total found: 4 Matching files: 1 Total Files searched: 1");

    results->OpenResult(2);
    wxDocument* doc = nullptr;
    ASSERT_TRUE(Frame()->ActivateDocument(path, &doc));
    auto* text = dynamic_cast<CWispenDoc*>(doc);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Selection(text), "needle");
    // Editor positions are bytes, so the distance from the start of the second line, index 1, is
    // firstByte itself and not the listed column.
    EXPECT_EQ(text->GetEditor()->GetSelectionStart() - text->GetEditor()->PositionFromLine(1), intptr_t(firstByte));
    wxGetApp().GetDocManager()->CloseDocuments(true);
    PumpEvents(10);
}

TEST_F(FindInFilesTest, AHitWhoseFileIsGoneSaysSo)
{
    const std::string path = m_dir.Write("gone.txt", "foo\n");
    CFindInFilesDlg* dialog = OpenDialog("foo", "*.txt", m_dir.Path());
    ASSERT_NE(dialog, nullptr);
    CFindInFilesResults* results = RunFind(dialog);
    ASSERT_NE(results, nullptr);
    // Removed after the search, so the row is still there but opening it finds no file.
    std::filesystem::remove(path);
    m_boxes.Clear();
    results->OpenResult(1);
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(10530));
    // The message must not leave an empty document behind.
    EXPECT_TRUE(wxGetApp().GetDocManager()->GetDocumentsVector().empty());
}

TEST_F(FindInFilesTest, AHitInALineTooLongForTheEditorSaysSoAndOpensNothing)
{
    // A minified script on one line longer than the editor lays out: its
    // hit is listed, and a double click on it says why it does not open.
    const std::string path =
        m_dir.Write("app.min.js", "var needle = 1;" + std::string(editor::kMaxLineBytes, 'x') + "\n");
    CFindInFilesDlg* dialog = OpenDialog("needle", "*.js", m_dir.Path());
    ASSERT_NE(dialog, nullptr);
    // Large files are included, so that the size of this one does not keep it out of the search.
    SetOption(dialog, CFindInFilesDlg::kLargeFilesId, true);
    CFindInFilesResults* results = RunFind(dialog);
    ASSERT_NE(results, nullptr);
    const auto lines = Lines(*results);
    ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
    // Just the start of the row is compared, because the listed text goes on behind it.
    EXPECT_THAT(lines[1], HasSubstr(path + " (1,4): var needle = 1;"));

    m_boxes.Clear();
    // Sent as the list's own activation event, so the path from a double click to the opening of
    // the hit is tested, not just OpenResult().
    wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, results->GetId());
    activate.m_itemIndex = 1;
    activate.SetEventObject(results);
    results->GetEventHandler()->ProcessEvent(activate);
    ASSERT_THAT(m_boxes.ShownIds(), ElementsAre(editor::kLineTooLongMessageId));
    EXPECT_THAT(m_boxes.Shown().front().text, HasSubstr(path));
    EXPECT_THAT(m_boxes.Shown().front().text, HasSubstr("Open Large File"));
    EXPECT_THAT(m_boxes.Shown().front().text, HasSubstr("Open as Hex"));
    EXPECT_TRUE(wxGetApp().GetDocManager()->GetDocumentsVector().empty());
}

TEST_F(FindInFilesTest, OptionsAndHistoriesRoundTripThroughTheSettings)
{
    // The values differ from those most tests here use, output mode 2 among them, so that finding
    // them again means they were stored.
    CFindInFilesDlg* dialog = OpenDialog("pin", "*.cpp", m_dir.Path(), 2);
    ASSERT_NE(dialog, nullptr);
    SetOption(dialog, CFindInFilesDlg::kMatchCaseId, true);
    SetOption(dialog, CFindInFilesDlg::kLargeFilesId, false);
    RunFind(dialog);
    EXPECT_TRUE(dialog->CloseDialog());
    // The dialog is deleted while events are handled; until then Dialog() could still return it.
    PumpEvents(20);
    EXPECT_EQ(Dialog(), nullptr);

    app::CSettingsStore& store = Frame()->GetSettingsStore();
    // The fallback passed to GetInt() is the opposite of the expected value, so a key that was
    // never written fails the check: 0 against 1 here, 1 against 0 in the next line.
    EXPECT_EQ(store.GetInt("FindReplace", "MatchCase", 0), 1);
    EXPECT_EQ(store.GetInt("FindReplace", "IncludeLargeFiles", 1), 0);
    EXPECT_EQ(store.GetString("FindReplace", "LastValue"), "pin");
    EXPECT_EQ(Frame()->GetViewSettings().SeekwellOutputType, 2);
    EXPECT_EQ(app::LoadComboHistory(store, "DirectoryHistory").Entries.front(), m_dir.Path());

    // A dialog made anew, so the values below can come from the settings and not from the old
    // controls.
    Command(8602);
    dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetOption(CFindInFilesDlg::kMatchCaseId), 1);
    EXPECT_EQ(dialog->GetOption(CFindInFilesDlg::kLargeFilesId), 0);
    EXPECT_EQ(dialog->GetFindBox()->GetText(), "pin");
    EXPECT_EQ(dialog->GetMasksBox()->GetValue(), "*.cpp");
    EXPECT_EQ(dialog->GetFolderBox()->GetText(), m_dir.Path());
    EXPECT_EQ(dialog->GetOutputBox()->GetSelection(), 2);
    // A box that loses the focus puts its new text first in its history.
    dialog->GetMasksBox()->ChangeValue("*.zz");
    // The loss of focus is sent by hand, so the test does not depend on the window system moving
    // the real focus.
    wxFocusEvent lost(wxEVT_KILL_FOCUS, dialog->GetMasksBox()->GetId());
    lost.SetEventObject(dialog->GetMasksBox());
    dialog->GetMasksBox()->GetEventHandler()->ProcessEvent(lost);
    EXPECT_EQ(app::LoadComboHistory(store, "ExtensionHistory").Entries.front(), "*.zz");
    // The drop-down list must show the new entry too, not just the stored history.
    EXPECT_EQ(dialog->GetMasksBox()->GetString(0), "*.zz");
    // These settings outlive the dialog and TearDown restores just the histories, so the options
    // go back to match case off, large files on and output mode 0 before it closes.
    SetOption(dialog, CFindInFilesDlg::kMatchCaseId, false);
    SetOption(dialog, CFindInFilesDlg::kLargeFilesId, true);
    dialog->GetOutputBox()->SetSelection(0);
    EXPECT_TRUE(dialog->CloseDialog());
}

// Keyboard only, with real keys: each box's text field is a stop of Tab and
// Shift+Tab, and what is typed there lands in the box (a stop on a box's
// drop-down arrow swallowed the typing).
TEST_F(FindInFilesTest, TabAndShiftTabStopOnEachBoxsTextField)
{
    CFindInFilesDlg* dialog = OpenDialog("pin", "", m_dir.Path());
    ASSERT_NE(dialog, nullptr);
    dialog->Raise();
    // The window system moves the focus and reports it through events, so each check pumps them
    // instead of comparing at once.
    auto focusIs = [](wxWindow* window) { return PumpUntil([window] { return wxWindow::FindFocus() == window; }, 30000); };
    dialog->GetFindBox()->SetFocus();
    ASSERT_TRUE(focusIs(dialog->GetFindBox())) << "the find box never got the focus";
    // Simulated keys go to whichever window holds the focus, so the dialog is raised and the focus
    // confirmed before the first one is sent.
    wxUIActionSimulator keys;
    // Each step starts where the one before ended: from Find what forward to File types and In
    // folder, then back over the same stops. The order of the rows therefore matters.
    const struct Step {
        const char* name;
        bool back;
        wxWindow* reached;
        // Differs in each step, so text left from an earlier visit to the same box cannot pass for
        // newly typed text.
        const char* typed;  ///< typed there and read back
    } steps[] = {
        {"Tab to File types", false, dialog->GetMasksBox(), "hq"},
        {"Tab to In folder", false, dialog->GetFolderBox(), "zw"},
        {"Shift+Tab to File types", true, dialog->GetMasksBox(), "kv"},
        {"Shift+Tab to Find what", true, dialog->GetFindBox(), "jx"},
    };
    // The Output list is no stop here: wx cannot tell when a drop-down list
    // holds the focus.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        keys.Char(WXK_TAB, step.back ? wxMOD_SHIFT : wxMOD_NONE);
        ASSERT_TRUE(focusIs(step.reached));
        // A stop that is no wxComboBox is checked for the focus alone.
        if (auto* box = dynamic_cast<wxComboBox*>(step.reached)) {
            // Selects the old content so that the keys replace it; otherwise "*.x" and "hq" would
            // stand together and the comparison would fail.
            box->SelectAll();
            keys.Text(step.typed);
            EXPECT_TRUE(PumpUntil([box, &step] { return box->GetValue() == step.typed; }, 30000))
                << "the box holds \"" << box->GetValue().utf8_string() << "\"";
        }
    }
}

TEST_F(FindInFilesTest, ClosingTheMainWindowDuringASearchIsClean)
{
    // The same 600,000 hits as in the test of a long search, so that the window closes while the
    // search still runs.
    std::string content;
    for (int i = 0; i < 3000; ++i)
        content += "some text with foo in it\n";
    for (int f = 0; f < 200; ++f)
        m_dir.Write("f" + std::to_string(f) + ".txt", content);
    CFindInFilesDlg* dialog = OpenDialog("foo", "*.txt", m_dir.Path());
    ASSERT_NE(dialog, nullptr);
    dialog->Find();
    // Without a running search the rest would prove nothing, so the test ends here in that case.
    ASSERT_TRUE(dialog->IsSearching());
    Frame()->Close();  // stops and joins the search with the dialog
    PumpEvents(50);
    // Frame() needs a main window again, for TearDown and for the tests that follow. The old
    // dialog pointer must not be used from here on.
    ASSERT_TRUE(wxGetApp().StartMainWindow());
    PumpEvents(50);
    EXPECT_EQ(Dialog(), nullptr);
}

}  // namespace
