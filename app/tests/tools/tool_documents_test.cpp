/// @file Tools writing into new documents, run from the real main window's Tools menu: several at once, Stop Tool, Exit.
#include "../support/running_app_test.h"
#include "tool_test_support.h"
#include "tool_watch.h"
#include "app/application/settings_folder.h"
#include "app/frame/command_ids.h"
#include "app/panes/process_output_view.h"
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_messages.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view_commands.h"
#include "platform/message_box.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <string>
#include <vector>
#include <wx/weakref.h>

namespace {

using app_testing::ChildProcessesNamed;
using app_testing::kFirstTool;
using app_testing::kStopTool;
using app_testing::MainThreadHasNothingToDo;
using app_testing::ProcessStatusMiB;
using app_testing::ThreadsNamed;
using app_testing::Tool;
using platform::testing::PumpEvents;
using platform::testing::PumpTimerTicks;
using platform::testing::PumpUntil;

constexpr int kFloodIntoDocument = 0;
constexpr int kFloodIntoPane = 1;
constexpr int kShortIntoDocument = 2;
/// Output a flood has written before the next tool starts.
constexpr int kStartedBytes = 1024 * 1024;

class ToolDocumentsTest : public app_testing::RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        app_testing::SetTools(*Frame(), {Tool("Flood into a document", "yes", "", app::kToolToNewDocument),
                                         Tool("Flood into the pane", "yes", ""),
                                         Tool("Short into a document", "printf", "done", app::kToolToNewDocument)});
    }
    void TearDown() override
    {
        if (Frame())
            Frame()->StopExternalTools();
    }

    /// Runs tool `index` from the Tools menu and waits until its output is
    /// coming in (a flood) or it is over (the short tool). The editor it
    /// writes into, or null for the pane.
    static wxWeakRef<editor::CMFCScintilla> RunAndWait(int index)
    {
        Command(kFirstTool + index);
        if (index == kFloodIntoPane) {
            EXPECT_TRUE(PumpUntil([] { return !Frame()->GetOutputView()->GetValue().empty(); }, 60000));
            return nullptr;
        }
        wxWeakRef<editor::CMFCScintilla> editor = Frame()->GetToolDocumentEditor();
        EXPECT_TRUE(editor);
        if (!editor)
            return editor;
        if (index == kShortIntoDocument)
            EXPECT_TRUE(PumpUntil([&] { return !editor->IsProcessRunning(); }, 60000));
        else
            EXPECT_TRUE(PumpUntil([&] { return editor->GetTextLength() >= kStartedBytes; }, 300000));
        return editor;
    }
};

// Two runs of a flood into new documents: the second run took the frame's
// only record of a tool document, so Stop Tool ended the second alone and
// the first went on filling the memory, with Stop Tool greyed once the
// second was over. Now one Stop Tool ends every tool whose output is
// captured, in documents switched away from too, and the program is quiet
// after it.
TEST_F(ToolDocumentsTest, OneStopToolEndsEveryToolWritingIntoDocumentsAndThePane)
{
    struct Case {
        const char* name;
        std::vector<int> runs;
        int floods;
    };
    const Case cases[] = {
        {"two floods into documents", {kFloodIntoDocument, kFloodIntoDocument}, 2},
        {"a flood into the pane, one into a document", {kFloodIntoPane, kFloodIntoDocument}, 2},
        {"a flood into a document, then a tool that ends in another", {kFloodIntoDocument, kShortIntoDocument}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseAllDocuments();
        std::vector<wxWeakRef<editor::CMFCScintilla>> editors;
        for (int run : c.runs)
            if (wxWeakRef<editor::CMFCScintilla> editor = RunAndWait(run))
                editors.push_back(editor);
        ASSERT_EQ(ChildProcessesNamed("yes"), c.floods);
        EXPECT_TRUE(Frame()->IsToolRunning());
        ASSERT_TRUE(CommandEnabled(kStopTool)) << "Stop Tool is greyed while a tool writes";

        Command(kStopTool);
        EXPECT_FALSE(Frame()->IsToolRunning());
        EXPECT_FALSE(CommandEnabled(kStopTool));
        EXPECT_EQ(ChildProcessesNamed("yes"), 0);
        EXPECT_EQ(ThreadsNamed("tool output"), 0);
        ASSERT_TRUE(PumpUntil(MainThreadHasNothingToDo, 60000)) << "the main thread still had work after the stop";
        std::vector<int> lengths;
        for (const auto& editor : editors) {
            ASSERT_TRUE(editor);
            EXPECT_FALSE(editor->IsProcessRunning());
            lengths.push_back(int(editor->GetTextLength()));
        }
        const double resident = ProcessStatusMiB("VmRSS");
        EXPECT_TRUE(PumpTimerTicks(100, 5));
        for (std::size_t i = 0; i < editors.size(); ++i)
            EXPECT_EQ(editors[i]->GetTextLength(), lengths[i]) << "output arrived after the stop";
        EXPECT_LT(ProcessStatusMiB("VmRSS") - resident, 32) << "MiB grown after the stop";
    }
}

// While a flood goes into a document the main loop answers what is posted
// to it (as a menu's command or a key is), again and again while the tool
// goes on writing, and Stop Tool ends the tool at once.
TEST_F(ToolDocumentsTest, WhileAToolFloodsADocumentTheMainLoopAnswersAndStopToolActs)
{
    wxWeakRef<editor::CMFCScintilla> editor = RunAndWait(kFloodIntoDocument);
    ASSERT_TRUE(editor);
    for (int turn = 0; turn < 5; ++turn) {
        SCOPED_TRACE(turn);
        const int before = int(editor->GetTextLength());
        bool answered = false;
        Frame()->CallAfter([&answered] { answered = true; });
        ASSERT_TRUE(PumpUntil([&] { return answered; }, 30000)) << "a posted command was not handled";
        ASSERT_TRUE(PumpUntil([&] { return editor->GetTextLength() > before; }, 60000)) << "the flood stopped";
    }
    EXPECT_TRUE(CommandEnabled(kStopTool));
    Command(kStopTool);
    EXPECT_FALSE(editor->IsProcessRunning());
    EXPECT_EQ(ChildProcessesNamed("yes"), 0);
    EXPECT_EQ(ThreadsNamed("tool output"), 0);
}

// A tool writing one line without end into a new document: every batch
// had the whole line styled again from its start, so each took longer than
// the one before (20 MB in 77 s, turns of 8 s). Now the styling of a batch
// goes on from where the styles ended: a style put on the line's first byte
// outlives megabytes more, the runs keep their alternation across the
// batches, the main loop answers throughout, and Stop Tool ends the tool.
TEST_F(ToolDocumentsTest, ALongLineFromAToolIsStyledOnFromWhereItsStylesEndedAndStopToolActs)
{
    using editor::CMFCScintilla;
    // The shipped text language, as a user's settings folder holds it: a new
    // document is plain text.
    namespace fs = std::filesystem;
    const fs::path textLanguage = fs::path(GetConfigFolder()) / "01-text.config";
    const bool added = !fs::exists(textLanguage);
    fs::create_directories(textLanguage.parent_path());
    if (added)
        fs::copy_file(fs::path(PLUMORA_EDITOR_CONFIG_DIR) / "01-text.config", textLanguage);
    Frame()->ReloadLanguages(false);
    struct Restore {
        fs::path path;
        ~Restore()
        {
            if (!path.empty())
                fs::remove(path);
            if (CMainFrame* frame = wxGetApp().GetMainFrame())
                frame->ReloadLanguages(false);
        }
    } restore{added ? textLanguage : fs::path()};

    app_testing::SetTools(*Frame(), {Tool("One long line", "printf", "%2000000000s", app::kToolToNewDocument)});
    Command(kFirstTool);
    wxWeakRef<CMFCScintilla> editor = Frame()->GetToolDocumentEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(PumpUntil(
        [&] {
            return editor->GetTextLength() >= kStartedBytes && editor->IsTunedForLongLines() &&
                   editor->GetEndStyled() > CMFCScintilla::kLongLineBytes;
        },
        300000));
    ASSERT_EQ(editor->GetLineCount(), 1);
    ASSERT_EQ(editor->GetStyleAt(0), CMFCScintilla::kPlainTwinStyle)
        << "lexer " << editor->GetLexer() << " styled " << editor->GetEndStyled() << " of " << editor->GetTextLength()
        << " styles " << editor->GetStyleAt(1) << editor->GetStyleAt(24) << editor->GetStyleAt(30) << " byte '"
        << char(editor->GetCharAt(0)) << "'";
    // A mark on the first byte that only styling the line again takes off.
    constexpr int kMark = 30;
    const intptr_t endStyled = editor->GetEndStyled();
    editor->SendDirect(editor::sci::SCI_STARTSTYLING, 0);
    editor->SendDirect(editor::sci::SCI_SETSTYLING, 1, kMark);
    editor->SendDirect(editor::sci::SCI_STARTSTYLING, uintptr_t(endStyled));

    constexpr intptr_t kMoreBytes = 4 * 1024 * 1024;
    // At least a few turns, however much output each of them brings.
    constexpr int kTurns = 3;
    int answers = 0;
    while (answers < kTurns || editor->GetEndStyled() < endStyled + kMoreBytes) {
        SCOPED_TRACE(answers);
        const intptr_t before = editor->GetTextLength();
        bool answered = false;
        Frame()->CallAfter([&answered] { answered = true; });
        ASSERT_TRUE(PumpUntil([&] { return answered; }, 30000)) << "a posted command was not handled";
        ++answers;
        ASSERT_TRUE(PumpUntil([&] { return editor->GetTextLength() > before; }, 60000)) << "the output stopped";
        ASSERT_EQ(editor->GetStyleAt(0), kMark) << "the line was styled again from its start";
    }
    EXPECT_TRUE(CommandEnabled(kStopTool));
    Command(kStopTool);
    EXPECT_FALSE(editor->IsProcessRunning());
    EXPECT_EQ(ChildProcessesNamed("printf"), 0);
    EXPECT_EQ(ThreadsNamed("tool output"), 0);

    // Spaces: pieces of 24 bytes, the twin's first, taking turns, over
    // every batch's seam.
    const intptr_t styled = editor->GetEndStyled();
    const wxMemoryBuffer cells = editor->GetStyledText(1, int(styled));
    const auto* bytes = static_cast<const unsigned char*>(cells.GetData());
    intptr_t wrong = -1;
    for (intptr_t pos = 1; pos < styled && wrong < 0; ++pos) {
        const int expected = (pos / 24) % 2 == 0 ? CMFCScintilla::kPlainTwinStyle : 0;
        if (bytes[2 * (pos - 1)] != ' ' || bytes[2 * (pos - 1) + 1] != expected)
            wrong = pos;
    }
    EXPECT_EQ(wrong, -1) << "a wrong style or byte at this position of " << styled;
}

// A tool's output is outside the undo history: undoing what the user typed
// after it stops at the output, which stays whole, and the document stays
// modified, so that closing it asks (and the answer No closes it).
TEST_F(ToolDocumentsTest, UndoAfterToolOutputKeepsTheOutputAndTheDocumentAsksBeforeClosing)
{
    app_testing::SetTools(*Frame(), {Tool("Lines", "seq", "1 200000", app::kToolToNewDocument)});
    Command(kFirstTool);
    wxWeakRef<editor::CMFCScintilla> editor = Frame()->GetToolDocumentEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(PumpUntil([&] { return !editor->IsProcessRunning(); }, 120000));
    const std::string output = editor->wxStyledTextCtrl::GetText().utf8_string();
    ASSERT_EQ(output.substr(output.size() - 7), "200000\n");
    auto* doc = dynamic_cast<editor::CWispenDoc*>(wxGetApp().GetDocManager()->GetCurrentDocument());
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetEditor(), editor.get());
    EXPECT_TRUE(doc->IsModified());

    editor->AddText("typed");
    for (int i = 0; i < 100 && editor->CanUndo(); ++i)
        Command(editor::cmd::kUndo);
    const std::string undone = editor->wxStyledTextCtrl::GetText().utf8_string();
    EXPECT_TRUE(undone == output) << "after Undo the document holds " << undone.size() << " bytes of the "
                                  << output.size() << " the tool wrote";
    EXPECT_TRUE(doc->IsModified());

    platform::testing::ScriptedMessageBoxes boxes;
    boxes.Answer(wxNO);
    Command(ID_FILE_CLOSE);
    PumpEvents(20);
    EXPECT_EQ(boxes.ShownIds(), std::vector<int>{6390});
    EXPECT_FALSE(editor) << "No closes the document";
}

// File > Exit during a flood into a document: the question about the
// document came up while the tool went on writing into it. Now the tool
// ends before the question, the document keeps what it had, and after No
// the program ends.
TEST_F(ToolDocumentsTest, ExitDuringAFloodIntoADocumentEndsTheToolBeforeAskingAndEndsAfterNo)
{
    wxWeakRef<editor::CMFCScintilla> editor = RunAndWait(kFloodIntoDocument);
    ASSERT_TRUE(editor);
    int questions = 0;
    int toolsAtQuestion = -1;
    int grownDuringQuestion = -1;
    platform::MessageBoxHandler previous =
        platform::SetMessageBoxHandler([&](const platform::MessageBoxRequest& request) {
            if (request.stringId != 6390)
                return int(wxCANCEL);
            ++questions;
            toolsAtQuestion = ChildProcessesNamed("yes");
            // The question's own loop turns while the user reads it.
            const int shown = editor ? int(editor->GetTextLength()) : 0;
            PumpTimerTicks(100, 5);
            grownDuringQuestion = editor ? int(editor->GetTextLength()) - shown : 0;
            return int(wxNO);
        });
    wxWeakRef<wxWindow> mainWindow = Frame();
    Command(ID_APP_EXIT);
    const bool ended = PumpUntil([&] { return !mainWindow; }, 60000);
    platform::SetMessageBoxHandler(std::move(previous));
    EXPECT_TRUE(ended) << "File > Exit did not end the program";
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(toolsAtQuestion, 0) << "the tool still ran while the question was up";
    EXPECT_EQ(grownDuringQuestion, 0) << "bytes written into the document while the question was up";
    EXPECT_EQ(ChildProcessesNamed("yes"), 0);
    if (!ended)
        return;
    wxGetApp().OnExit();
    PumpEvents(20);
    // Any test after this one finds the program started again.
    ASSERT_TRUE(app_testing::StartTheProgram());
}

}  // namespace
