/// @file A split text window in the running program: the text view's commands, keys and status bar follow the
/// pane with the focus; close, unsplit, tabs and previews given from the lower pane; the column after a jump.
#include "../support/running_app_test.h"
#include "../support/typing.h"
#include "app/frame/command_ids.h"
#include "app/frame/main_frame.h"
#include "app/application/wispen_app.h"
#include "editor/column_editor_dialog.h"
#include "editor/goto_dialog.h"
#include "editor/macro_store.h"
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_frame.h"
#include "editor/text_command_ids.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "editor/wispen_view_commands.h"
#include "platform/id_table.h"
#include "platform/testing/test_env.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <wx/clipbrd.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

namespace {

using editor::CMFCScintilla;
using editor::CWispenDoc;
using editor::CWispenView;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;

constexpr int kScintillaReplaceSel = 2170;

/// Answers every modal dialog shown while it lives, from inside the
/// dialog's own loop, as the user would once it is on screen.
class DialogAnswers : public wxModalDialogHook {
public:
    explicit DialogAnswers(std::function<void(wxDialog&)> answer) : m_answer(std::move(answer)) { Register(); }
    ~DialogAnswers() override { Unregister(); }
    int Shown() const { return m_shown; }

protected:
    int Enter(wxDialog* dialog) override
    {
        ++m_shown;
        wxWeakRef<wxDialog> shown(dialog);
        wxTheApp->CallAfter([this, shown] {
            if (shown)
                m_answer(*shown);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::function<void(wxDialog&)> m_answer;
    int m_shown = 0;
};

/// The Go To dialog given a line number and OK.
void AnswerGoTo(wxDialog& dialog, int line)
{
    auto* go = dynamic_cast<editor::CGotoDialog*>(&dialog);
    ASSERT_NE(go, nullptr) << "not the Go To dialog";
    go->GetNumberEdit()->SetValue(std::to_string(line));
    dialog.EndModal(wxID_OK);
}

/// One pane of the split window.
struct Pane {
    CWispenView* view = nullptr;
    CMFCScintilla* editor = nullptr;
    int line = 0;  ///< the line its caret was put on (0-based)
};

class SplitViewTest : public app_testing::RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        Frame()->SetSize(100, 100, 1200, 900);
        PumpEvents(20);
    }

    /// Another document, then `name` with `text`, active, and Window > Split.
    void OpenSplit(const std::string& name, const std::string& text)
    {
        ASSERT_NE(wxGetApp().OpenDocumentFile(m_dir.Write("before.txt", "before\n")), nullptr);
        m_doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write(name, text)));
        ASSERT_NE(m_doc, nullptr);
        PumpEvents(20);
        m_upper = m_doc->GetFirstTextView();
        m_frame = dynamic_cast<editor::CWispenFrame*>(m_upper->GetFrame());
        ASSERT_NE(m_frame, nullptr);
        Command(editor::ID_WINDOW_SPLIT);
        ASSERT_TRUE(m_frame->IsSplit()) << "Window > Split did not split the window";
        m_lower = m_frame->GetSecondView();
        CMFCScintilla* lower = m_lower->GetScintilla();
        ASSERT_TRUE(PumpUntil([lower] { return lower->IsShownOnScreen() && lower->GetClientSize().y > 100; }))
            << "the lower pane never came on screen";
    }

    /// The keyboard focus put into a pane's editor.
    static ::testing::AssertionResult Focus(CMFCScintilla& editor)
    {
        editor.SetFocus();
        if (PumpUntil([&editor] { return wxWindow::FindFocus() == &editor; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the pane never got the focus";
    }
    static void PutCaret(CMFCScintilla& editor, int line, int column = 0)
    {
        editor.GotoPos(editor.PositionFromLine(line) + column);
    }
    static std::string Line(CMFCScintilla& editor, int line)
    {
        std::string text = editor.wxStyledTextCtrl::GetLine(line).utf8_string();
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }
    static std::string Status(int pane) { return Frame()->GetStatusBar()->GetStatusText(pane).utf8_string(); }
    static std::string Position(int line, int column)
    {
        char text[64];
        std::snprintf(text, sizeof text, "Ln %2d Col %2d", line, column);
        return text;
    }
    platform::testing::TempDir m_dir;
    platform::testing::ScriptedMessageBoxes m_boxes;
    CWispenDoc* m_doc = nullptr;
    editor::CWispenFrame* m_frame = nullptr;
    CWispenView* m_upper = nullptr;
    CWispenView* m_lower = nullptr;
};

std::string Label(int line)
{
    char text[32];
    std::snprintf(text, sizeof text, "alpha %02d", line + 1);
    return text;
}

// Each command of the text view, given through the main window (as its menu
// item and its key give it) while one pane of a split window has the focus,
// acts on that pane: its caret, its selection, its lines. The other pane's
// caret and lines stay as they were. Asked of the lower and of the upper pane.
TEST_F(SplitViewTest, EachTextCommandActsOnThePaneWithTheFocusOnly)
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += Label(i) + " tail\n";
    ASSERT_NO_FATAL_FAILURE(OpenSplit("split.cpp", text));

    // A macro that types an X where it is played.
    editor::CMacroStore& store = Frame()->GetMacroStore();
    ASSERT_TRUE(store.BeginRecording("split pane"));
    store.AddStep({kScintillaReplaceSel, 0, 0, "X"});
    ASSERT_EQ(store.SaveRecordedMacro(), editor::CMacroStore::SaveResult::Saved);
    ASSERT_TRUE(store.FindMacro("split pane"));
    const int macroCommand = store.GetCommandId();
    ASSERT_GE(macroCommand, editor::cmd::kFirstMacro);

    using Check = std::function<void(Pane& focused, Pane& other)>;
    struct Row {
        const char* what;
        int command;
        Check prepare;                        // before the command (may be empty)
        std::function<void(wxDialog&)> answer;  // the dialog it opens (may be empty)
        Check check;
    };
    auto unchanged = [](Pane& pane) {
        EXPECT_EQ(pane.editor->GetCurrentLine(), pane.line) << "the other pane's caret moved";
        EXPECT_EQ(Line(*pane.editor, pane.line), Label(pane.line) + " tail") << "the other pane's line changed";
    };
    auto selectLabel = [](Pane& pane) {
        const intptr_t start = pane.editor->PositionFromLine(pane.line);
        pane.editor->SetSelection(start, start + 5);
    };
    const Row rows[] = {
        {"Select All", editor::cmd::kSelectAll, {}, {},
         [](Pane& f, Pane& o) {
             EXPECT_EQ(f.editor->GetSelectionStart(), 0);
             EXPECT_EQ(f.editor->GetSelectionEnd(), f.editor->GetLength());
             EXPECT_EQ(o.editor->GetSelectionStart(), o.editor->GetSelectionEnd()) << "the other pane selected";
         }},
        {"Copy", editor::cmd::kCopy,
         [&](Pane& f, Pane& o) {
             selectLabel(f);
             selectLabel(o);
             o.editor->SetSelection(o.editor->GetSelectionStart(), o.editor->GetSelectionEnd() + 3);
         },
         {},
         [](Pane&, Pane&) {
             wxTextDataObject data;
             ASSERT_TRUE(wxTheClipboard->Open());
             wxTheClipboard->GetData(data);
             wxTheClipboard->Close();
             EXPECT_EQ(data.GetText().utf8_string(), "alpha");
         }},
        {"Upper case", editor::cmd::kUpperCase,
         [&](Pane& f, Pane& o) {
             selectLabel(f);
             selectLabel(o);
         },
         {},
         [&](Pane& f, Pane& o) {
             EXPECT_EQ(Line(*f.editor, f.line).substr(0, 5), "ALPHA");
             EXPECT_EQ(Line(*o.editor, o.line).substr(0, 5), "alpha") << "the other pane's selection changed case";
         }},
        {"Comment", editor::cmd::kComment, {}, {},
         [&](Pane& f, Pane& o) {
             EXPECT_NE(Line(*f.editor, f.line), Label(f.line) + " tail");
             unchanged(o);
         }},
        {"Indent", editor::cmd::kIndent, {}, {},
         [&](Pane& f, Pane& o) {
             const std::string line = Line(*f.editor, f.line);
             EXPECT_TRUE(!line.empty() && (line[0] == ' ' || line[0] == '\t')) << line;
             unchanged(o);
         }},
        {"Delete line", editor::cmd::kLineDelete, {}, {},
         [&](Pane& f, Pane& o) {
             const std::string all = f.editor->wxStyledTextCtrl::GetText().utf8_string();
             EXPECT_EQ(all.find(Label(f.line) + " "), std::string::npos) << "the focused pane's line is still there";
             EXPECT_NE(all.find(Label(o.line) + " "), std::string::npos) << "the other pane's line went";
         }},
        {"Toggle bookmark", editor::cmd::kToggleBookmark, {}, {},
         [&](Pane& f, Pane& o) {
             EXPECT_TRUE(f.editor->MarkerGet(f.line) & 2);
             EXPECT_FALSE(o.editor->MarkerGet(o.line) & 2) << "the other pane's line was bookmarked";
         }},
        {"Next bookmark", editor::cmd::kNextBookmark,
         [](Pane& f, Pane& o) {
             f.editor->MarkerAdd(f.line + 3, 1);
             o.editor->MarkerAdd(o.line + 3, 1);
         },
         {},
         [&](Pane& f, Pane& o) {
             EXPECT_EQ(f.editor->GetCurrentLine(), f.line + 3);
             unchanged(o);
         }},
        {"Go To", editor::cmd::kGotoLine, {}, [](wxDialog& dialog) { AnswerGoTo(dialog, 33); },
         [&](Pane& f, Pane& o) {
             EXPECT_EQ(f.editor->GetCurrentLine(), 32);
             unchanged(o);
         }},
        {"Column Editor", editor::cmd::kColumnEditor, {},
         [](wxDialog& dialog) {
             auto* column = dynamic_cast<editor::CColumnEditorDialog*>(&dialog);
             ASSERT_NE(column, nullptr) << "not the Column Editor";
             column->SetMode(editor::CColumnEditorDialog::kModeText);
             column->GetEdit(editor::CColumnEditorDialog::kTextEdit)->SetValue("#");
             dialog.EndModal(wxID_OK);
         },
         [&](Pane& f, Pane& o) {
             EXPECT_EQ(Line(*f.editor, f.line), "#" + Label(f.line) + " tail");
             EXPECT_EQ(Line(*f.editor, f.line - 1), Label(f.line - 1) + " tail") << "inserted from another line";
             // (Lines below the focused caret are rewritten, a caret among them with them.)
             if (o.line < f.line)
                 unchanged(o);
         }},
        {"Macro played", macroCommand, {}, {},
         [&](Pane& f, Pane& o) {
             EXPECT_EQ(Line(*f.editor, f.line), "X" + Label(f.line) + " tail");
             unchanged(o);
         }},
        {"Print Preview", ID_FILE_PRINT_PREVIEW, {}, {},
         [](Pane& f, Pane& o) {
             EXPECT_NE(f.view->GetPreviewFrame(), nullptr);
             EXPECT_EQ(o.view->GetPreviewFrame(), nullptr) << "the other pane was previewed";
         }},
    };

    for (const Row& row : rows) {
        for (const bool lowerFocused : {true, false}) {
            SCOPED_TRACE(std::string(row.what) + (lowerFocused ? " in the lower pane" : " in the upper pane"));
            CMFCScintilla& upperEditor = *m_upper->GetScintilla();
            upperEditor.SetText(wxString::FromUTF8(text));
            upperEditor.MarkerDeleteAll(-1);
            Pane upper{m_upper, &upperEditor, 4};
            Pane lower{m_lower, m_lower->GetScintilla(), 24};
            PutCaret(*upper.editor, upper.line);
            PutCaret(*lower.editor, lower.line);
            Pane& focused = lowerFocused ? lower : upper;
            Pane& other = lowerFocused ? upper : lower;
            ASSERT_TRUE(Focus(*focused.editor));
            if (row.prepare)
                row.prepare(focused, other);
            {
                std::unique_ptr<DialogAnswers> answers;
                if (row.answer)
                    answers = std::make_unique<DialogAnswers>(row.answer);
                Command(row.command);
                PumpEvents(10);
                if (answers) {
                    EXPECT_EQ(answers->Shown(), 1);
                }
            }
            row.check(focused, other);
            for (CWispenView* view : {m_upper, m_lower})
                if (wxWindow* preview = view->GetPreviewFrame())
                    preview->Destroy();
            PumpEvents(10);
        }
    }
    store.DeleteMacro("split pane");
}

// The status bar shows the caret of the pane with the focus, whichever pane
// reported last; a tab switched away and back keeps the focused pane.
TEST_F(SplitViewTest, TheStatusBarAndTheFocusFollowThePaneTheUserIsIn)
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += Label(i) + " tail\n";
    ASSERT_NO_FATAL_FAILURE(OpenSplit("status.txt", text));
    CMFCScintilla& upper = *m_upper->GetScintilla();
    CMFCScintilla& lower = *m_lower->GetScintilla();
    PutCaret(upper, 4, 2);
    PutCaret(lower, 24, 5);

    ASSERT_TRUE(Focus(lower));
    EXPECT_TRUE(PumpUntil([] { return Status(2) == Position(25, 6); })) << Status(2);
    ASSERT_TRUE(Focus(upper));
    EXPECT_TRUE(PumpUntil([] { return Status(2) == Position(5, 3); })) << Status(2);

    // A line deleted above the upper pane's caret moves both carets: both
    // panes report, the status stays with the lower one, where the user is.
    PutCaret(upper, 30, 2);
    PutCaret(lower, 2, 0);
    ASSERT_TRUE(Focus(lower));
    Command(editor::cmd::kLineDelete);
    EXPECT_EQ(upper.GetCurrentLine(), 29);
    EXPECT_TRUE(PumpUntil([] { return Status(2) == Position(3, 1); })) << Status(2);
    ASSERT_TRUE(platform::testing::PumpTimerTicks(50));
    EXPECT_EQ(Status(2), Position(3, 1));

    // Another tab and back: the lower pane has the focus again and the
    // text commands go on there.
    Command(ID_NEXT_WINDOW);
    ASSERT_TRUE(PumpUntil([this] { return Frame()->GetActiveChild() != m_frame; }));
    Command(ID_PREVIOUS_WINDOW);
    ASSERT_TRUE(PumpUntil([this] { return Frame()->GetActiveChild() == m_frame; }));
    EXPECT_TRUE(PumpUntil([&lower] { return wxWindow::FindFocus() == &lower; })) << "the focus went elsewhere";
    EXPECT_TRUE(PumpUntil([] { return Status(2) == Position(3, 1); })) << Status(2);
    {
        DialogAnswers answers([](wxDialog& dialog) { AnswerGoTo(dialog, 11); });
        Command(editor::cmd::kGotoLine);
    }
    EXPECT_EQ(lower.GetCurrentLine(), 10);
    EXPECT_EQ(upper.GetCurrentLine(), 29);
}

// The roads next to the split, given from the lower pane: its print preview
// goes with it when the window is unsplit, after which the keys go on in the
// upper pane; File > Close (Ctrl+W) asks about the unsaved text, and Cancel
// keeps the window as it was.
TEST_F(SplitViewTest, FromTheLowerPaneUnsplitPreviewAndCloseKeepWorking)
{
    ASSERT_NO_FATAL_FAILURE(OpenSplit("close.txt", "one\ntwo\nthree\nfour\n"));
    CMFCScintilla& upper = *m_upper->GetScintilla();
    CMFCScintilla& lower = *m_lower->GetScintilla();
    // A find-in-files hit goes to the upper pane, which takes the focus and
    // the commands, also when the lower one had them.
    ASSERT_TRUE(Focus(lower));
    m_doc->GoToLineColumn(2, 1, 2);
    EXPECT_EQ(upper.GetSelectedText().utf8_string(), "wo");
    EXPECT_TRUE(PumpUntil([&upper] { return wxWindow::FindFocus() == &upper; })) << "the hit did not take the focus";
    EXPECT_EQ(wxGetApp().GetActiveView(), m_upper);

    PutCaret(lower, 2);
    lower.SetSelection(lower.PositionFromLine(2), lower.PositionFromLine(3));
    ASSERT_TRUE(Focus(lower));

    Command(ID_FILE_PRINT_PREVIEW);
    wxWeakRef<wxWindow> preview = m_lower->GetPreviewFrame();
    ASSERT_TRUE(preview) << "no preview of the lower pane";
    EXPECT_EQ(m_upper->GetPreviewFrame(), nullptr);

    Command(editor::ID_WINDOW_UNSPLIT);
    EXPECT_FALSE(m_frame->IsSplit());
    EXPECT_TRUE(PumpUntil([&preview] { return !preview; })) << "the lower pane's preview outlived it";
    EXPECT_TRUE(PumpUntil([&upper] { return wxWindow::FindFocus() == &upper; })) << "the keys went nowhere";
    EXPECT_EQ(wxGetApp().GetActiveView(), m_upper);
    PutCaret(upper, 0);
    {
        DialogAnswers answers([](wxDialog& dialog) { AnswerGoTo(dialog, 4); });
        Command(editor::cmd::kGotoLine);
    }
    EXPECT_EQ(upper.GetCurrentLine(), 3);

    // Split again, typed into from the lower pane, closed from there.
    Command(editor::ID_WINDOW_SPLIT);
    ASSERT_TRUE(m_frame->IsSplit());
    m_lower = m_frame->GetSecondView();
    CMFCScintilla& again = *m_lower->GetScintilla();
    ASSERT_TRUE(Focus(again));
    PutCaret(again, 1);
    app_testing::TypeKeys(again, "z");
    ASSERT_TRUE(m_doc->IsModified());
    ASSERT_EQ(upper.wxStyledTextCtrl::GetText().utf8_string(), "one\nztwo\nthree\nfour\n");

    const std::size_t documents = wxGetApp().GetDocManager()->GetDocumentsVector().size();
    m_boxes.Answer(wxCANCEL);
    Command(ID_FILE_CLOSE);
    PumpEvents(20);
    ASSERT_EQ(m_boxes.Shown().size(), 1u) << "closing did not ask about the unsaved text";
    EXPECT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector().size(), documents);
    EXPECT_TRUE(m_frame->IsSplit());

    m_boxes.Answer(wxNO);
    wxWeakRef<wxWindow> frame = m_frame;
    Command(ID_FILE_CLOSE);
    EXPECT_TRUE(PumpUntil([&frame] { return !frame; })) << "the window stayed";
    EXPECT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector().size(), documents - 1);
    EXPECT_EQ(app_testing::ReadFile(m_dir.File("close.txt")), "one\ntwo\nthree\nfour\n");
}

// Window > Remove Split given in the lower pane: the typing went on at the
// upper pane's old caret (line 1) instead of where the user worked.
TEST_F(SplitViewTest, RemoveSplitFromTheLowerPaneKeepsTheUsersCaret)
{
    std::string text;
    for (int i = 1; i <= 200; ++i)
        text += "line " + std::to_string(i) + "\n";
    ASSERT_NO_FATAL_FAILURE(OpenSplit("unsplit.txt", text));
    CMFCScintilla& upper = *m_upper->GetScintilla();
    CMFCScintilla& lower = *m_lower->GetScintilla();
    PutCaret(upper, 0);
    ASSERT_TRUE(Focus(lower));
    PutCaret(lower, 9, 2);
    lower.SetFirstVisibleLine(4);

    Command(editor::ID_WINDOW_UNSPLIT);
    ASSERT_FALSE(m_frame->IsSplit());
    ASSERT_TRUE(PumpUntil([&upper] { return wxWindow::FindFocus() == &upper; })) << "the keys went nowhere";
    EXPECT_EQ(upper.GetFirstVisibleLine(), 4) << "the view jumped away from the user's place";

    wxUIActionSimulator user;
    user.Char('q');
    EXPECT_TRUE(PumpUntil([&] { return Line(upper, 9) == "liqne 10"; })) << "line 10 reads " << Line(upper, 9);
    EXPECT_EQ(Line(upper, 0), "line 1");
}

// Window > Split, a click in the lower pane, Ctrl+G, 3000, Enter: the lower
// pane goes to line 3000 and what is typed next lands there.
TEST_F(SplitViewTest, CtrlGInTheClickedLowerPaneMovesItAndTheTypingFollows)
{
    std::string text;
    for (int i = 1; i <= 5000; ++i)
        text += "line " + std::to_string(i) + "\n";
    ASSERT_NO_FATAL_FAILURE(OpenSplit("long.txt", text));
    CMFCScintilla& upper = *m_upper->GetScintilla();
    CMFCScintilla& lower = *m_lower->GetScintilla();

    wxUIActionSimulator user;
    const int lineHeight = lower.TextHeight(0);
    user.MouseMove(lower.ClientToScreen(wxPoint(lower.GetClientSize().x / 2, 2 * lineHeight + lineHeight / 2)));
    PumpEvents(5);
    user.MouseClick();
    ASSERT_TRUE(PumpUntil([&lower] { return wxWindow::FindFocus() == &lower && lower.GetCurrentLine() == 2; }))
        << "the click did not reach the lower pane";

    DialogAnswers answers([](wxDialog& dialog) { AnswerGoTo(dialog, 3000); });
    user.Char('g', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([&] { return answers.Shown() == 1 && lower.GetCurrentLine() == 2999; }))
        << "lower pane at line " << lower.GetCurrentLine() + 1 << ", upper at " << upper.GetCurrentLine() + 1;
    EXPECT_EQ(upper.GetCurrentLine(), 0);
    ASSERT_TRUE(PumpUntil([&lower] { return wxWindow::FindFocus() == &lower; }));

    user.Char('q');
    EXPECT_TRUE(PumpUntil([&] { return Line(lower, 2999) == "qline 3000"; })) << Line(lower, 2999);
    EXPECT_EQ(Line(lower, 0), "line 1");
    EXPECT_EQ(Line(lower, 2), "line 3");
}

// After a jump (Go To, the next bookmark) Shift+Down runs down the new
// caret's column, not the column the caret had before the jump.
TEST_F(SplitViewTest, ShiftDownAfterAJumpKeepsTheNewCaretsColumn)
{
    std::string text;
    for (int i = 1; i <= 1100; ++i)
        text += "line " + std::to_string(i) + " with enough text to reach far\n";
    auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("jump.txt", text)));
    ASSERT_NE(doc, nullptr);
    CMFCScintilla& editor = *doc->GetEditor();
    ASSERT_TRUE(Focus(editor));

    struct Row {
        const char* what;
        int command;
        bool dialog;
    } rows[] = {{"Go To", editor::cmd::kGotoLine, true}, {"Next bookmark", editor::cmd::kNextBookmark, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        editor.MarkerDeleteAll(-1);
        editor.MarkerAdd(999, 1);
        // The caret was at column 20 of line 5, put there by the keys.
        PutCaret(editor, 4);
        for (int i = 0; i < 20; ++i)
            app_testing::PressKey(editor, WXK_RIGHT);
        ASSERT_EQ(editor.GetColumn(editor.GetCurrentPos()), 20);
        {
            DialogAnswers answers([](wxDialog& dialog) { AnswerGoTo(dialog, 1000); });
            Command(row.command);
            EXPECT_EQ(answers.Shown(), row.dialog ? 1 : 0);
        }
        ASSERT_EQ(editor.GetCurrentPos(), editor.PositionFromLine(999));
        for (int i = 0; i < 50; ++i)
            app_testing::PressKey(editor, WXK_DOWN, false, true);
        EXPECT_EQ(editor.GetAnchor(), editor.PositionFromLine(999));
        EXPECT_EQ(editor.GetCurrentLine(), 1049);
        EXPECT_EQ(editor.GetColumn(editor.GetCurrentPos()), 0);
    }
}

}  // namespace
