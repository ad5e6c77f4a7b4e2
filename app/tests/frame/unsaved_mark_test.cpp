/// @file Every command that changes a saved document's text marks it unsaved: "*" on its tab, Save writes, Close asks.
#include "../support/running_app_test.h"
#include "app/application/settings_folder.h"
#include "app/frame/command_ids.h"
#include "app/frame/find_service.h"
#include "app/macros/new_macro_dialog.h"
#include "editor/column_editor_dialog.h"
#include "editor/find_dialog.h"
#include "editor/macro_store.h"
#include "editor/marker_undo.h"
#include "editor/mfc_scintilla.h"
#include "editor/toolbar_find_combo.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "editor/wispen_view_commands.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <wx/aui/auibook.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>

namespace {

using app_testing::ReadFile;
using editor::CWispenDoc;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::TempDir;

// Control ids of the replace dialog in the program's own numbering; they must pass through
// platform::ToWxId before FindWindow can use them.
constexpr int kReplaceOne = 5087, kReplaceAll = 5088, kRegExpBox = 1008;
constexpr int kColumnText = 6271;
// Command ids sent to the main window, as are the two macro commands below.
constexpr int kToCrLf = 6245, kToUtf16Le = 6213, kReload = 6240;
constexpr int kRecordMacro = 6025, kStopMacro = 6012;
// Ids of the questions the program asks, compared with what m_boxes has recorded.
constexpr int kAskToSave = 6390, kAskToReload = 6321, kAskToConvert = 6322;

/// An opened document and the windows a user reaches it through.
struct Opened {
    // The three pointers stay null when the file could not be opened as a text document, so a test
    // need only assert on `editor`. None of them may be used once the document is closed.
    CWispenDoc* doc = nullptr;
    editor::CMFCScintilla* editor = nullptr;
    // Serves both to find the document's page in the notebook and as the target of its commands.
    wxWindow* frame = nullptr;  ///< its child frame: the tab
    std::string path;
};

/// Runs `act` on the modal dialog of that type once it shows.
template <class Dialog>
void WhenShown(std::function<void(Dialog&)> act)
{
    // Call this before the command that opens the dialog. That command blocks while the modal
    // dialog is up, and the queued call then runs from the dialog's own event loop.
    wxTheApp->CallAfter([act] {
        // Only the first modal dialog of the type is handled, since the return ends the search; a
        // modeless one is passed over.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<Dialog*>(window); dialog && dialog->IsModal())
                return act(*dialog);
        ADD_FAILURE() << "no dialog";
    });
}

/// A button by its wx id.
void ClickWx(wxWindow& dialog, wxWindowID id)
{
    // Takes the id unchanged, which suits standard ids such as wxID_OK; the program's own ids go
    // through Click.
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

/// A button by the program's id.
void Click(wxWindow& dialog, int id)
{
    ClickWx(dialog, platform::ToWxId(id));
}

/// Typing as the keyboard does: a key-down and a char event per character.
void Type(editor::CMFCScintilla& editor, const std::string& text)
{
    for (char ch : text) {
        wxKeyEvent down(wxEVT_KEY_DOWN);
        // wxWidgets gives letter keys upper-case codes on key-down, while the char event carries
        // the character itself: "m" is sent as 'M' and then 'm'. The text must be ASCII, as each
        // byte counts as one character.
        down.m_keyCode = std::toupper(static_cast<unsigned char>(ch));
        down.m_uniChar = wchar_t(ch);
        down.SetEventObject(&editor);
        editor.GetEventHandler()->ProcessEvent(down);
        wxKeyEvent typed(wxEVT_CHAR);
        typed.m_keyCode = ch;
        typed.m_uniChar = wchar_t(ch);
        typed.SetEventObject(&editor);
        editor.GetEventHandler()->ProcessEvent(typed);
    }
}

std::string Text(editor::CMFCScintilla& editor)
{
    return editor.wxStyledTextCtrl::GetText().utf8_string();
}

// Fixture that opens files from a temporary folder, changes them through the main window's
// commands and watches for the "*". Each document travels as an Opened, so the helpers can send
// commands to its frame and look up its tab. Message boxes are answered by m_boxes, which also
// records which ones appeared.
class UnsavedMarkTest : public app_testing::RunningAppTest {
protected:
    Opened Open(const std::string& name, const std::string& text)
    {
        Opened open;
        open.path = m_dir.Write(name, text);
        open.doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(open.path));
        // Returns with only the path set; the test stops at its assertion on the editor.
        if (!open.doc)
            return open;
        // Makes the document the active one, which commands sent without a frame, such as Save,
        // act on.
        wxGetApp().SetActiveView(open.doc->GetFirstTextView());
        open.editor = open.doc->GetEditor();
        open.frame = open.doc->GetFirstView()->GetFrame();
        PumpEvents(10);
        return open;
    }
    /// The document's tab and the main window's title both end in "*".
    static bool Marked(const Opened& open)
    {
        wxAuiNotebook* book = Frame()->GetNotebook();
        // The index is negative when the frame has no page in the notebook. That is tested before
        // the conversion to size_t and counts as not marked.
        const int page = book->GetPageIndex(open.frame);
        return page >= 0 && book->GetPageText(size_t(page)).EndsWith("*") && Frame()->GetTitle().EndsWith("*");
    }
    static bool MarkShows(const Opened& open, bool marked)
    {
        // The tab and the title may be updated only after the command has returned, so the state
        // is awaited rather than read once.
        return PumpUntil([&] { return Marked(open) == marked; }, 30000);
    }

    /// Ctrl+H in the document, the boxes filled and Regular expression set as asked.
    static editor::CReplaceDialog* ReplaceDialog(const Opened& open, const std::string& find,
                                                 const std::string& replace, bool regExp)
    {
        Command(editor::cmd::kReplace, open.frame);
        PumpEvents(10);
        editor::CReplaceDialog* dialog = Frame()->GetFindService().GetReplaceDialog();
        if (!dialog)
            return nullptr;
        // Overwrites whatever the dialog took from the caret or selection. ChangeValue sends no
        // text event.
        dialog->GetFindBox()->ChangeValue(wxString::FromUTF8(find));
        dialog->GetReplaceBox()->ChangeValue(wxString::FromUTF8(replace));
        auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(platform::ToWxId(kRegExpBox)));
        // SetValue changes the box without sending an event, so the click event is sent by hand
        // for the dialog to notice. A box that already has the wanted state is left alone.
        if (box && box->GetValue() != regExp) {
            box->SetValue(regExp);
            wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
            event.SetEventObject(box);
            box->GetEventHandler()->ProcessEvent(event);
        }
        return dialog;
    }
    static void ReplaceAll(const Opened& open, const std::string& find, const std::string& replace,
                           bool regExp = false)
    {
        editor::CReplaceDialog* dialog = ReplaceDialog(open, find, replace, regExp);
        ASSERT_NE(dialog, nullptr);
        Click(*dialog, kReplaceAll);
        // Closed after every use, so that the next Ctrl+H sets the dialog up from the selection of
        // that moment.
        dialog->Destroy();
        PumpEvents(10);
    }

    // Destroys a replace dialog left open when an assertion ended the test early.
    void TearDown() override
    {
        if (Frame())
            if (editor::CReplaceDialog* dialog = Frame()->GetFindService().GetReplaceDialog())
                dialog->Destroy();
        PumpEvents(10);
    }

    TempDir m_dir;
    platform::testing::ScriptedMessageBoxes m_boxes;
};

// A Replace All (and Tabs to Blanks, Trim Trailing Blanks, which run one)
// left a saved document unmarked: its undo group opens with a container
// action, which takes the document off its save point without telling the
// view, and the text changes after it no longer start at the save point.
TEST_F(UnsavedMarkTest, EveryTextChangeMarksTheTabAndSaveWritesTheText)
{
    namespace fs = std::filesystem;
    // The shipped C++ language gives "//" line comments.
    const fs::path cppConfig = fs::path(GetConfigFolder()) / "03-cpp.config";
    // Remembers whether the file was there before, so that the end of the test removes only a file
    // it added.
    const bool addedConfig = !fs::exists(cppConfig);
    if (addedConfig) {
        fs::create_directories(cppConfig.parent_path());
        fs::copy_file(fs::path(PLUMORA_EDITOR_CONFIG_DIR) / "03-cpp.config", cppConfig);
    }
    Frame()->ReloadLanguages(false);
    // Tidy's profile as the settings folder holds it.
    const fs::path tidyProfile = fs::path(GetSettingsFolder()) / "Tidy" / "html_clean.tidy";
    const bool addedProfile = !fs::exists(tidyProfile);
    if (addedProfile) {
        fs::create_directories(tidyProfile.parent_path());
        // The temporary stream is closed at the end of the statement, so the profile is complete
        // on disk before the Tidy command runs.
        std::ofstream(tidyProfile) << "indent: no\n";
    }
    // A macro that types "m", recorded in a scratch document.
    {
        // Recorded in a document of its own, so that none of the files compared below is touched
        // by it.
        Command(ID_FILE_NEW);
        PumpEvents(20);
        auto* scratch = dynamic_cast<CWispenDoc*>(wxGetApp().GetDocManager()->GetCurrentDocument());
        ASSERT_NE(scratch, nullptr);
        // Registered before the record command, because that command brings up the dialog asking
        // for the macro's name.
        WhenShown<CNewMacroDialog>([](CNewMacroDialog& dialog) {
            dialog.GetNameEdit()->SetValue("types m");
            dialog.Accept();
        });
        Command(kRecordMacro);
        Type(*scratch->GetEditor(), "m");
        Command(kStopMacro);
        CloseAllDocuments();
    }
    editor::CMacroStore& macros = Frame()->GetMacroStore();
    // GetCommandId takes no name, so it is asked directly after FindMacro has found the macro.
    ASSERT_TRUE(macros.FindMacro("types m"));
    const int macroCommand = macros.GetCommandId();

    // One tab width of blanks, as the commands for blanks, tabs and indentation use it under the
    // current settings.
    const std::string blanks(size_t(Frame()->GetViewSettings().TabWidth), ' ');
    using Act = std::function<void(const Opened&)>;
    // Makes an action that sends one command to the document's frame. The document is passed in
    // only when the row runs, as none is open yet while the table is built.
    auto command = [](int id) -> Act { return [id](const Opened& open) { Command(id, open.frame); }; };
    // Copies the pointers, not the text; that works because the table passes string literals,
    // which live as long as the program.
    auto replaceAll = [this](const char* find, const char* replace, bool regExp) -> Act {
        return [=](const Opened& open) { ReplaceAll(open, find, replace, regExp); };
    };
    // One command, the file it starts from and the selection it works on. `replacesAll` adds the
    // check of Undo and Redo; `onDisk` is given where the exact bytes after Save matter.
    struct Row {
        const char* what;
        const char* name;  ///< its extension picks the language
        std::string text;  ///< the saved file
        intptr_t anchor, caret;
        Act act;
        bool replacesAll = false;
        std::string onDisk = {};  ///< the file after Save; empty: the editor's text
    };
    // Some texts test more than the mark. Replacing "a" by "aa" has a result that contains the
    // searched text, so "a a" must not be searched over and over. The selection 0 to 3 in "a a\na
    // a\n" covers just the first line.
    const Row rows[] = {
        {"typing", "t.txt", "abc\n", 0, 0, [](const Opened& o) { Type(*o.editor, "x"); }},
        {"paste", "t.txt", "abc\n", 1, 1,
         [](const Opened& o) {
             ASSERT_TRUE(wxTheClipboard->Open());
             // The clipboard takes over the data object, so it must not be deleted here.
             wxTheClipboard->SetData(new wxTextDataObject("pasted"));
             wxTheClipboard->Close();
             Command(editor::cmd::kPaste, o.frame);
         }},
        {"cut", "t.txt", "abc\n", 0, 2, command(editor::cmd::kCut)},
        {"delete line", "t.txt", "a\nb\n", 0, 0, command(editor::cmd::kLineDelete)},
        {"Replace", "t.txt", "a b\n", 0, 0,
         [this](const Opened& o) {
             editor::CReplaceDialog* dialog = ReplaceDialog(o, "a", "z", false);
             ASSERT_NE(dialog, nullptr);
             Click(*dialog, kReplaceOne);  // finds
             Click(*dialog, kReplaceOne);  // replaces
             dialog->Destroy();
         }},
        {"Replace All", "t.txt", "a a\n", 0, 0, replaceAll("a", "aa", false), true},
        {"Replace All, regular expression", "t.txt", "ab abb\n", 0, 0, replaceAll("b+", "B", true), true},
        {"Replace All in a selection", "t.txt", "a a\na a\n", 0, 3, replaceAll("a", "b", false), true},
        {"Replace All in a selection, regular expression", "t.txt", "a1 a22\nb3\n", 0, 6,
         replaceAll("[0-9]+", "#", true), true},
        {"Replace All of line starts", "t.txt", "a\nb\n", 0, 0, replaceAll("^", "> ", true), true},
        {"Tabs to Blanks", "t.txt", "\tx\n", 0, 0, command(editor::cmd::kTabsToBlanks), true},
        {"Blanks to Tabs", "t.txt", blanks + "x\n", 0, 0, command(editor::cmd::kBlanksToTabs), true,
         "\tx\n"},
        {"Trim Trailing Blanks", "t.txt", "x  \ny\t\n", 0, 0, command(editor::cmd::kTrimTrailing), true,
         "x\ny\n"},
        {"sort", "t.txt", "b\na\n", 0, 4, command(editor::cmd::kSortAscending), false, "a\nb\n"},
        {"comment", "c.cpp", "int x;\n", 0, 0, command(editor::cmd::kComment), false, "// int x;\n"},
        {"uncomment", "c.cpp", "// int x;\n", 0, 0, command(editor::cmd::kUncomment), false, "int x;\n"},
        {"upper case", "t.txt", "abc\n", 0, 3, command(editor::cmd::kUpperCase), false, "ABC\n"},
        {"lower case", "t.txt", "ABC\n", 0, 3, command(editor::cmd::kLowerCase), false, "abc\n"},
        {"indent", "t.txt", "x\n", 0, 0, command(editor::cmd::kIndent)},
        {"outdent", "t.txt", blanks + "x\n", 0, 0, command(editor::cmd::kUnindent), false, "x\n"},
        {"column editor", "t.txt", "ab\ncd\n", 1, 1,
         [](const Opened& o) {
             // The answer is queued before the command below, which does not return until the
             // dialog is closed.
             WhenShown<editor::CColumnEditorDialog>([](editor::CColumnEditorDialog& dialog) {
                 dialog.GetEdit(kColumnText)->SetValue("|");
                 ClickWx(dialog, wxID_OK);
             });
             Command(editor::cmd::kColumnEditor, o.frame);
         }},
        {"Tidy", "page.html", "<p>x", 0, 0, command(editor::cmd::kTidyHtml)},
        {"snippet", "page.html", "x\n", 0, 0, command(6064)},
        {"macro played back", "t.txt", "abc\n", 0, 0, command(macroCommand), false, "mabc\n"},
        {"date", "t.txt", "x\n", 0, 0, command(editor::cmd::kInsertDate)},
        {"time", "t.txt", "x\n", 0, 0, command(editor::cmd::kInsertTime)},
        {"line ends to CR LF", "t.txt", "a\nb\n", 0, 0,
         [this](const Opened& o) {
             // The answer has to be in place before the command asks. The list of boxes was
             // cleared just before this action, so it should hold this one question alone.
             m_boxes.Answer(wxYES);
             Command(kToCrLf, o.frame);
             EXPECT_EQ(m_boxes.ShownIds(), std::vector<int>{kAskToConvert});
         },
         false, "a\r\nb\r\n"},
        {"encoding to UTF-16", "t.txt", "ab\n", 0, 0, command(kToUtf16Le), false, std::string("a\0b\0\n\0", 6)},
    };
    int folder = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The running number keeps the names apart while the extension that picks the language
        // stays: "1-t.txt", "2-t.txt".
        const std::string name = std::to_string(++folder) + "-" + row.name;
        const Opened open = Open(name, row.text);
        ASSERT_NE(open.editor, nullptr);
        // Waits for the unmarked state first; otherwise a "*" seen later could not be credited to
        // the command.
        ASSERT_TRUE(MarkShows(open, false)) << "opened unmarked";
        open.editor->SetSelection(row.anchor, row.caret);
        // After opening and before the action, so that only boxes caused by the command are
        // counted.
        m_boxes.Clear();
        row.act(open);
        PumpEvents(10);
        // Taken before Undo and Save, as both the Redo check and the comparison with the file
        // refer to it.
        const std::string changed = Text(*open.editor);
        // The encoding changes only what Save writes.
        ASSERT_TRUE(changed != row.text || row.onDisk != row.text) << "the command changed nothing";
        EXPECT_TRUE(MarkShows(open, true)) << "no * after the change";
        // The document's own flag is checked besides the visible mark, since the two could
        // disagree.
        EXPECT_TRUE(open.doc->IsModified());

        if (row.replacesAll) {
            // Undo back to the save point clears the mark; Redo sets it again.
            Command(editor::cmd::kUndo, open.frame);
            // A single Undo must bring back the whole text, so all replacements of one run have to
            // form one undo step.
            EXPECT_EQ(Text(*open.editor), row.text);
            EXPECT_TRUE(MarkShows(open, false)) << "Undo to the save point";
            Command(editor::cmd::kRedo, open.frame);
            EXPECT_EQ(Text(*open.editor), changed);
            EXPECT_TRUE(MarkShows(open, true)) << "Redo";
        }

        // Ctrl+S writes what the editor holds.
        Command(ID_FILE_SAVE);
        // Rows without `onDisk` expect the editor's text in the file. The UTF-16 row expects six
        // bytes, two each for "a", "b" and the line feed; its length is written out because the
        // literal contains zero bytes.
        EXPECT_EQ(ReadFile(open.path), row.onDisk.empty() ? changed : row.onDisk);
        EXPECT_TRUE(MarkShows(open, false)) << "saved";
        // Each row starts with no document open, so the main window's title can only refer to the
        // row's own file.
        CloseAllDocuments();
    }

    // The macro store belongs to the main window, so the macro is taken out by name.
    macros.DeleteMacro("types m");
    if (addedProfile)
        fs::remove(tidyProfile);
    if (addedConfig)
        fs::remove(cppConfig);
    // Reloads after the removal, so that the languages in memory match the folder again.
    Frame()->ReloadLanguages(false);
}

// Runs one renamed document through the three ways of saving: Save All, the question at exit and
// the question at close. A second, unchanged document shows that only changed ones are asked
// about.
TEST_F(UnsavedMarkTest, AfterReplaceAllSaveAllWritesAndCloseAndExitAsk)
{
    // Opened first, so that rename.txt becomes the active document and the one that Close applies
    // to.
    const Opened other = Open("other.txt", "other\n");
    const Opened open = Open("rename.txt", "a\n");
    ASSERT_NE(open.editor, nullptr);

    ReplaceAll(open, "a", "aa");
    EXPECT_TRUE(MarkShows(open, true));
    Command(ID_FILE_SAVE_ALL);
    EXPECT_EQ(ReadFile(open.path), "aa\n");
    // The unchanged document must come through Save All with its content as it was.
    EXPECT_EQ(ReadFile(other.path), "other\n");
    EXPECT_TRUE(MarkShows(open, false));

    // The text is "aa" by now, so this makes "bb", the content expected in the file at the end.
    ReplaceAll(open, "a", "b");
    ASSERT_TRUE(MarkShows(open, true));
    // File > Exit asks; Cancel keeps everything.
    m_boxes.Clear();
    // The answer is set before Exit is sent; without it the question would have no scripted reply.
    m_boxes.Answer(wxCANCEL);
    Command(ID_APP_EXIT);
    PumpEvents(20);
    ASSERT_NE(Frame(), nullptr);
    // Exactly one question: other.txt has no changes, so it must not be asked about.
    ASSERT_EQ(m_boxes.ShownIds(), std::vector<int>{kAskToSave});
    EXPECT_THAT(m_boxes.Shown().front().text, ::testing::HasSubstr("rename.txt"));
    // Ctrl+W asks; Yes saves and closes.
    m_boxes.Clear();
    m_boxes.Answer(wxYES);
    Command(ID_FILE_CLOSE);
    PumpEvents(20);
    EXPECT_EQ(m_boxes.ShownIds(), std::vector<int>{kAskToSave});
    EXPECT_EQ(ReadFile(open.path), "bb\n");
    // Only other.txt is left, which shows that Yes closed the document as well as saving it.
    EXPECT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector().size(), 1u);
}

// The bookmark lists kept for a Replace All's undo and redo were kept for
// the program's life; now only while those actions can be reached.
TEST_F(UnsavedMarkTest, BookmarkListsOfReplaceAllLastOnlyWhileItsUndoCanBeReached)
{
    using editor::CMarkerUndo;
    const Opened open = Open("marks.txt", "a\nb\na\n");
    ASSERT_NE(open.editor, nullptr);
    // Each Replace All that changes something notes one list, so the two runs give a count of 2.
    ReplaceAll(open, "a", "c");
    ReplaceAll(open, "b", "d");
    EXPECT_EQ(CMarkerUndo::NotedCount(*open.editor), 2u);

    // An undone Replace All stays reachable by Redo until a new change.
    Command(editor::cmd::kUndo, open.frame);
    EXPECT_EQ(CMarkerUndo::NotedCount(*open.editor), 2u);
    // Typing after an Undo discards what could be redone. The second run's list goes with it, and
    // the first run's stays because Undo can still reach it: 2 becomes 1.
    Type(*open.editor, "x");
    EXPECT_EQ(CMarkerUndo::NotedCount(*open.editor), 1u);

    // A reload empties the undo history.
    m_boxes.Clear();
    // The document has unsaved changes, so Reload asks first; Yes throws them away and reads the
    // file again.
    m_boxes.Answer(wxYES);
    Command(kReload, open.frame);
    ASSERT_EQ(m_boxes.ShownIds(), std::vector<int>{kAskToReload});
    // The file was never saved in this test, so the reload must bring back the text it was created
    // with.
    EXPECT_EQ(Text(*open.editor), "a\nb\na\n");
    EXPECT_EQ(CMarkerUndo::NotedCount(*open.editor), 0u);

    // Closing the document forgets its lists.
    ReplaceAll(open, "a", "c");
    // Counts from zero again after the reload: one new run, one list.
    EXPECT_EQ(CMarkerUndo::NotedCount(*open.editor), 1u);
    // No closes the document without writing, so the close goes through although the text has
    // changed.
    m_boxes.Answer(wxNO);
    Command(ID_FILE_CLOSE);
    // Asks for the count without naming an editor, because the editor goes away with its document
    // and open.editor must not be used any more. The wait allows for windows that are destroyed
    // only once events are handled.
    EXPECT_TRUE(PumpUntil([] { return CMarkerUndo::NotedCount() == 0; }, 30000));
}

}  // namespace
