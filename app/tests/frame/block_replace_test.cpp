/// @file Replace All in a block selection, done twice: the second stays inside the block as the first left it.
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

#include <gmock/gmock.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>

namespace {

using app_testing::ReadFile;
using editor::CWispenDoc;
using platform::testing::PumpEvents;
using platform::testing::TempDir;

// Drives the replace dialog of the running program over a block selection and checks the text, the
// selected pieces, the reported count and the saved file. The tests open a file, select columns
// with the keyboard, open the dialog by command and press its Replace All button. The selection
// left by one run is the input of the next, so it has to follow the text as pieces grow. The last
// test covers a search that is given up, which must leave the document untouched.
constexpr int kReplaceAll = 5088, kInSelection = 1019, kRegExp = 1008, kMsgTooComplex = 6430;

// Holds the steps the tests share. Dialog, block mode and documents belong to the running program
// rather than to the test object, so they have to be put back after each test.
class BlockReplaceTest : public app_testing::RunningAppTest {
protected:
    void TearDown() override
    {
        if (Frame()) {
            // A failed ASSERT leaves a test early with its dialog still open, so the dialog is
            // removed here as well.
            if (editor::CReplaceDialog* dialog = Frame()->GetFindService().GetReplaceDialog())
                dialog->Destroy();
            // The command toggles block mode, so it may run only while the mode is on; otherwise
            // it would switch it on for the next test.
            if (Frame()->GetViewSettings().BlockSelect)
                if (wxDocument* doc = wxGetApp().GetDocManager()->GetCurrentDocument())
                    Command(editor::cmd::kBlockSelect, doc->GetFirstView()->GetFrame());
            CloseAllDocuments();
        }
        PumpEvents(10);
    }
    // The qualified name reaches the toolkit's GetText, which returns the whole text. The editor
    // class has a GetText of its own, which fills a buffer and hides this one.
    static std::string Text(editor::CMFCScintilla& editor) { return editor.wxStyledTextCtrl::GetText().utf8_string(); }
    /// What each selected range holds, in text order.
    static std::vector<std::string> SelectedPieces(editor::CMFCScintilla& editor)
    {
        std::vector<std::pair<int, int>> ranges;
        for (int r = 0; r < editor.GetSelections(); ++r)
            ranges.emplace_back(editor.GetSelectionNStart(r), editor.GetSelectionNEnd(r));
        // The ranges of a selection need not come in text order. Sorting the pairs orders them by
        // start position, so piece 0 belongs to the topmost line.
        std::sort(ranges.begin(), ranges.end());
        std::vector<std::string> pieces;
        for (const auto& [start, end] : ranges) {
            const wxCharBuffer raw = editor.GetTextRangeRaw(start, end);
            pieces.emplace_back(raw.data(), raw.length());
        }
        return pieces;
    }
    /// Replace All in the open replace dialog; the count it reported.
    std::string ReplaceAll(editor::CReplaceDialog& dialog, const std::string& find, const std::string& replace)
    {
        dialog.GetFindBox()->ChangeValue(wxString::FromUTF8(find));
        dialog.GetReplaceBox()->ChangeValue(wxString::FromUTF8(replace));
        // Earlier boxes are dropped so that the first one shown is this run's report. If none
        // appears, the result is an empty string.
        m_boxes.Clear();
        app_testing::PressButton(dialog, kReplaceAll);
        PumpEvents(10);
        return m_boxes.Shown().empty() ? std::string() : m_boxes.Shown().front().text;
    }

    /// View > Block Selection on, then columns 3 to 6 of the first `lines`
    /// lines selected with Shift and the arrow keys.
    static void SelectColumnsThreeToSix(editor::CMFCScintilla& editor, wxWindow* frame, int lines)
    {
        if (!Frame()->GetViewSettings().BlockSelect)
            Command(editor::cmd::kBlockSelect, frame);
        ASSERT_TRUE(Frame()->GetViewSettings().BlockSelect);
        editor.SetFocus();
        // Position 2 is column 3 of the first line. Four steps to the right with Shift take the
        // selection to position 6, and each step down adds one line, so 4 lines need 3 steps.
        editor.GotoPos(2);
        for (int i = 0; i < 4; ++i)
            app_testing::PressKey(editor, WXK_RIGHT, false, true);
        for (int i = 0; i < lines - 1; ++i)
            app_testing::PressKey(editor, WXK_DOWN, false, true);
        // A failed ASSERT ends only this helper, not the test. The callers therefore check the
        // selected pieces themselves before they go on.
        ASSERT_TRUE(editor.SelectionIsRectangle());
    }

    TempDir m_dir;
    platform::testing::ScriptedMessageBoxes m_boxes;
};

TEST_F(BlockReplaceTest, ASecondReplaceAllStaysInsideTheBlockAsTheFirstLeftIt)
{
    const std::string text = "12ab34 bar1\n12xa56\nabab78abab\n12ba90\n";
    const std::string noAOnLine2 = "12ab34 bar1\n12xy56\nabab78abab\n12ba90\n";
    struct Row {
        const char* what;
        std::string original;
        std::string first;  ///< replacement of "a"
        std::string count;  ///< the first Replace All's report
        std::vector<std::string> piecesAfterFirst;
        std::string saved;
        std::vector<std::string> piecesAfterSecond;
    } rows[] = {
        {"every line's piece keeps its length", text, "A", "4 occurrence(s) replaced.", {"Ab34", "xA56", "Ab78", "bA90"},
         "12AB34 bar1\n12xA56\nabAB78abab\n12BA90\n", {"AB34", "xA56", "AB78", "BA90"}},
        {"every piece grows alike", text, "AAA", "4 occurrence(s) replaced.",
         {"AAAb34", "xAAA56", "AAAb78", "bAAA90"}, "12AAAB34 bar1\n12xAAA56\nabAAAB78abab\n12BAAA90\n",
         {"AAAB34", "xAAA56", "AAAB78", "BAAA90"}},
        {"only some pieces grow", noAOnLine2, "AAA", "3 occurrence(s) replaced.", {"AAAb34", "xy56", "AAAb78", "bAAA90"},
         "12AAAB34 bar1\n12xy56\nabAAAB78abab\n12BAAA90\n", {"AAAB34", "xy56", "AAAB78", "BAAA90"}},
    };
    int file = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string& original = row.original;
        const std::string path = m_dir.Write("block" + std::to_string(++file) + ".txt", original);
        CWispenDoc* doc = OpenActive(path);
        ASSERT_NE(doc, nullptr);
        editor::CMFCScintilla& editor = *doc->GetEditor();
        wxWindow* frame = doc->GetFirstView()->GetFrame();
        SelectColumnsThreeToSix(editor, frame, 4);
        ASSERT_THAT(SelectedPieces(editor), ::testing::ElementsAre(original.substr(2, 4), original.substr(14, 4),
                                                                   "ab78", "ba90"));

        // Ctrl+H: "Selection" is chosen.
        Command(editor::cmd::kReplace, frame);
        PumpEvents(10);
        editor::CReplaceDialog* dialog = Frame()->GetFindService().GetReplaceDialog();
        ASSERT_NE(dialog, nullptr);
        auto* inSelection = dynamic_cast<wxRadioButton*>(dialog->FindWindow(platform::ToWxId(kInSelection)));
        ASSERT_NE(inSelection, nullptr);
        EXPECT_TRUE(inSelection->GetValue());

        EXPECT_EQ(ReplaceAll(*dialog, "a", row.first), row.count);
        EXPECT_EQ(SelectedPieces(editor), row.piecesAfterFirst);
        EXPECT_EQ(ReplaceAll(*dialog, "b", "B"), "3 occurrence(s) replaced.") << Text(editor);
        EXPECT_EQ(Text(editor), row.saved);
        EXPECT_EQ(SelectedPieces(editor), row.piecesAfterSecond);
        dialog->Destroy();
        // The pumped events finish the dialog's deletion before the next row opens its own.
        PumpEvents(10);

        // Each Replace All is one undo step.
        Command(editor::cmd::kUndo, frame);
        Command(editor::cmd::kUndo, frame);
        EXPECT_EQ(Text(editor), original);
        Command(editor::cmd::kRedo, frame);
        Command(editor::cmd::kRedo, frame);
        Command(ID_FILE_SAVE);
        EXPECT_EQ(ReadFile(path), row.saved);
        CloseAllDocuments();
    }
}

// A match that starts left of the block is skipped and the search goes on
// inside it: there the expression runs past its budget. Replace All stops
// before it replaces anything, also the match inside the first line's piece.
TEST_F(BlockReplaceTest, ASearchPastItsBudgetBehindASkippedMatchChangesNothing)
{
    // "\(.\)a*a*a*a*a*x\1" matches "bxb" and "qxq" at once; from inside the
    // run of "a" the back-reference fails and every split of the run is tried.
    const std::string text = "--bxb--\n-b" + std::string(5000, 'a') + "xb\n-qxq---\n";
    const std::string path = m_dir.Write("budget.txt", text);
    CWispenDoc* doc = OpenActive(path);
    ASSERT_NE(doc, nullptr);
    editor::CMFCScintilla& editor = *doc->GetEditor();
    wxWindow* frame = doc->GetFirstView()->GetFrame();
    SelectColumnsThreeToSix(editor, frame, 3);
    ASSERT_THAT(SelectedPieces(editor), ::testing::ElementsAre("bxb-", "aaaa", "xq--"));

    Command(editor::cmd::kReplace, frame);
    PumpEvents(10);
    editor::CReplaceDialog* dialog = Frame()->GetFindService().GetReplaceDialog();
    ASSERT_NE(dialog, nullptr);
    auto* inSelection = dynamic_cast<wxRadioButton*>(dialog->FindWindow(platform::ToWxId(kInSelection)));
    ASSERT_NE(inSelection, nullptr);
    EXPECT_TRUE(inSelection->GetValue());
    auto* regExp = dynamic_cast<wxCheckBox*>(dialog->FindWindow(platform::ToWxId(kRegExp)));
    ASSERT_NE(regExp, nullptr);
    if (!regExp->GetValue()) {
        // SetValue changes the box without sending an event, so the event of a real click is made
        // by hand for the dialog to notice. A box that is already ticked needs neither.
        regExp->SetValue(true);
        wxCommandEvent event(wxEVT_CHECKBOX, regExp->GetId());
        event.SetInt(1);
        event.SetEventObject(regExp);
        regExp->GetEventHandler()->ProcessEvent(event);
    }

    ReplaceAll(*dialog, "\\(.\\)a*a*a*a*a*x\\1", "Z");
    // Exactly one box is expected: the search's complaint, with no count of replacements beside
    // it.
    EXPECT_EQ(m_boxes.ShownIds(), std::vector<int>{kMsgTooComplex});
    EXPECT_EQ(Text(editor), text);
    EXPECT_FALSE(doc->IsModified());
    dialog->Destroy();
    PumpEvents(10);
    Command(ID_FILE_SAVE);
    EXPECT_EQ(ReadFile(path), text);
}

}  // namespace
