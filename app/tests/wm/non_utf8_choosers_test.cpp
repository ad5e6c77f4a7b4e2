/// @file The program's file and folder choosers, shown by the toolkit under a window manager and used with the
/// mouse and keys, on names that are no UTF-8: each gives back the chosen file's or folder's own bytes.
#include "../support/folder_names.h"
#include "../support/modal_script.h"
#include "window_manager_app_test.h"
#include "app/application/wispen_app.h"
#include "app/frame/command_ids.h"
#include "app/frame/find_service.h"
#include "app/frame/main_frame.h"
#include "app/panes/project_command_ids.h"
#include "app/panes/solution_bar_project.h"
#include "app/panes/solution_bar_project_tree.h"
#include "editor/find_in_files_dlg.h"
#include "editor/find_in_files_results.h"
#include "editor/hosts/hex_document.h"
#include "editor/mfc_scintilla.h"
#include "editor/smart_combo_box.h"
#include "editor/wispen_doc.h"
#include "platform/id_table.h"
#include "platform/native_path.h"
#include "platform/testing/file_chooser.h"
#include "platform/testing/test_env.h"
#include "platform/testing/toolkit_log.h"

#include <algorithm>
#include <filesystem>
#include <gmock/gmock.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

namespace {

using app::CSolutionBarProject;
using app_testing::ModalScript;
using app_testing::NamesIn;
using platform::testing::FileChooserView;
using platform::testing::GetFileChooserView;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::TempDir;

bool IsChooser(wxDialog* dialog)
{
    return dynamic_cast<wxFileDialog*>(dialog) != nullptr || dynamic_cast<wxDirDialog*>(dialog) != nullptr;
}

wxPoint Centre(const wxRect& rect) { return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2); }

class NonUtf8ChoosersTest : public app_testing::WindowManagerAppTest {
protected:
    /// What the user does in the chooser, once it lists the folder's entries.
    enum class Pick {
        DoubleClickFirst,  ///< double click on the first of `chosen`
        SelectAllEnter,    ///< click on the first of `chosen`, Ctrl+A, Enter
        ClickAccept,       ///< click on the first of `chosen`, then the accept button
    };

    /// Runs `command` and, in the chooser it shows, goes to `folder` when the
    /// chooser starts elsewhere (the folder's name typed, Enter: the user's
    /// way to a folder by keys; such a folder holds one entry, which the
    /// field completes), waits until `chosen` are listed and picks them. The
    /// chooser's misses come back as test failures.
    void RunWithChooser(const std::function<void()>& command, const std::string& folder,
                        const std::vector<std::string>& chosen, Pick pick)
    {
        ModalScript* running = nullptr;
        FileChooserView seen;
        auto view = [&running, &seen] {
            if (wxDialog* chooser = running ? running->Dialog() : nullptr)
                seen = GetFileChooserView(*chooser);
            return seen;
        };
        auto listed = [&] {
            const FileChooserView now = view();
            return now.active && now.folder == folder &&
                   std::all_of(chosen.begin(), chosen.end(),
                               [&](const std::string& path) { return !RowOf(now, path).IsEmpty(); });
        };
        std::vector<ModalScript::Step> steps = {
            {"the chooser is shown and active", [&] { return view().active; },
             [&] {
                 // A typed "/" opens the chooser's location field.
                 if (seen.folder != folder)
                     m_keys.Char('/');
             }},
            {"the location field is open", [&] { return view().folder == folder || view().field == "/"; },
             [&] {
                 if (seen.folder != folder)
                     m_keys.Text((folder.substr(1) + "/").c_str());
             }},
            // The field completes the folder's one entry, selected, after
            // the name: Delete takes it away, Enter goes to the folder.
            {"the field completes the folder's entry",
             [&] {
                 const FileChooserView now = view();
                 return now.folder == folder ||
                        (now.field.rfind(folder + "/", 0) == 0 && now.field.size() > folder.size() + 1);
             },
             [&] {
                 if (seen.folder != folder)
                     m_keys.Char(WXK_DELETE);
             }},
            {"the folder's name is typed", [&] { return view().folder == folder || view().field == folder + "/"; },
             [&] {
                 if (seen.folder != folder)
                     m_keys.Char(WXK_RETURN);
             }},
            {"the chooser lists the folder's entries", listed,
             [&] {
                 const wxPoint row = Centre(RowOf(seen, chosen.front()));
                 m_keys.MouseMove(row);
                 if (pick == Pick::DoubleClickFirst) {
                     m_keys.MouseDblClick();
                     return;
                 }
                 m_keys.MouseClick();
                 if (pick == Pick::SelectAllEnter) {
                     m_keys.Char('a', wxMOD_CONTROL);
                     m_keys.Char(WXK_RETURN);
                     return;
                 }
                 m_keys.MouseMove(Centre(seen.accept));
                 m_keys.MouseClick();
             }},
        };
        ModalScript script(IsChooser, std::move(steps));
        running = &script;
        // A chooser the script could not end is closed all the same, so that the test reports.
        wxTimer watchdog;
        watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (wxDialog* chooser = script.Dialog())
                chooser->EndModal(wxID_CANCEL);
        });
        watchdog.StartOnce(90000);
        command();
        watchdog.Stop();
        EXPECT_TRUE(script.Shown());
        std::string rows;
        for (const std::string& entry : seen.entries)
            rows += " [" + entry + "]";
        EXPECT_THAT(script.Missed(), ::testing::IsEmpty())
            << "last seen: active " << seen.active << ", field [" << seen.field << "], folder " << seen.folder << ", rows" << rows.substr(0, 200);
    }

    /// The open document of `path`, or null.
    static wxDocument* OpenDocument(const std::string& path)
    {
        for (wxDocument* doc : wxGetApp().GetDocManager()->GetDocumentsVector()) {
            if (auto* text = dynamic_cast<editor::CWispenDoc*>(doc); text && text->GetPath() == path)
                return doc;
            if (auto* hex = dynamic_cast<editor::CHexDocument*>(doc); hex && hex->GetPath() == path)
                return doc;
        }
        return nullptr;
    }

    static CSolutionBarProject* ProjectPane()
    {
        return dynamic_cast<CSolutionBarProject*>(Frame()->GetPaneWindow(CMainFrame::kPaneProject));
    }

    /// Presses a button as a click does.
    static void Press(wxWindow* button)
    {
        ASSERT_NE(button, nullptr);
        wxCommandEvent clicked(wxEVT_BUTTON, button->GetId());
        clicked.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(clicked);
    }

    wxUIActionSimulator m_keys;
    platform::testing::ScriptedMessageBoxes m_boxes;
};

// Each road opened the toolkit's display text ("caf\uFFFD.txt (invalid
// encoding)"): a box said "No such file or directory" over a tab "unnamed",
// and Open as Hex opened an empty document without a word.
TEST_F(NonUtf8ChoosersTest, TheOpenDialogsOpenExactlyTheChosenFiles)
{
    struct Row {
        const char* what;
        int command;
        std::vector<std::string> names;  ///< chosen; the first is clicked
        Pick pick;
        bool hex;
    } rows[] = {
        {"File > Open, one file", ID_FILE_OPEN, {"caf\xE9.txt"}, Pick::DoubleClickFirst, false},
        {"File > Open, several files", ID_FILE_OPEN, {"caf\xE9.txt", "na\xEFve.txt"}, Pick::SelectAllEnter, false},
        {"File > Open as Hex", ID_FILE_OPEN_HEX, {"bin\xE9.dat"}, Pick::DoubleClickFirst, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        std::vector<std::string> paths;
        for (const std::string& name : row.names)
            paths.push_back(dir.Write(name, "text of " + name + "\n"));
        // The open dialog starts in the folder of the last file opened.
        const std::string first = dir.Write("first.txt", "x\n");
        ASSERT_NE(wxGetApp().OpenDocumentFile(first), nullptr);
        CloseAllDocuments();
        std::filesystem::remove(first);
        m_boxes.Clear();
        platform::testing::ToolkitLogRecorder log;

        RunWithChooser([&] { Command(row.command); }, dir.Path(), paths, row.pick);

        EXPECT_THAT(m_boxes.Shown(), ::testing::IsEmpty());
        for (const std::string& path : paths) {
            wxDocument* doc = OpenDocument(path);
            ASSERT_NE(doc, nullptr) << path;
            EXPECT_EQ(dynamic_cast<editor::CHexDocument*>(doc) != nullptr, row.hex);
            if (auto* text = dynamic_cast<editor::CWispenDoc*>(doc)) {
                EXPECT_GT(text->GetEditor()->GetTextLength(), 0);  // the file's text, not an empty document
            }
        }
        EXPECT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector().size(), paths.size());
        EXPECT_THAT(log.Reports(), ::testing::IsEmpty());
        CloseAllDocuments();
    }
}

// Choosing the folder d\xE9p made a new empty folder of GTK's display text
// beside it and made that the project.
TEST_F(NonUtf8ChoosersTest, TheProjectFoldersChooserTakesTheChosenFolderAndMakesNone)
{
    CSolutionBarProject* pane = ProjectPane();
    ASSERT_NE(pane, nullptr);
    const std::string folder = m_dir.File("d\xE9p");
    std::filesystem::create_directory(folder);
    m_dir.Write("d\xE9p/inside.txt", "x\n");
    pane->AddDirectory(m_dir.Path());
    PumpEvents(10);

    RunWithChooser([&] { Press(pane->FindWindow(platform::ToWxId(app::project::kIdBrowse))); }, m_dir.Path(),
                   {folder}, Pick::ClickAccept);

    EXPECT_THAT(m_boxes.Shown(), ::testing::IsEmpty());
    EXPECT_EQ(NamesIn(m_dir.Path()), std::vector<std::string>{"d\xE9p"});
    EXPECT_EQ(platform::PathFromWx(pane->GetCombo()->GetValue()), folder);
    const auto* root = pane->GetTree()->GetRecord(pane->GetTree()->GetRootItem());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->path, folder);
}

// Add Existing Files copied nothing and said nothing.
TEST_F(NonUtf8ChoosersTest, AddExistingFilesCopiesAndOpensTheChosenFile)
{
    CSolutionBarProject* pane = ProjectPane();
    ASSERT_NE(pane, nullptr);
    TempDir source;
    const std::string chosen = source.Write("caf\xE9.txt", "copied\n");
    const std::string project = m_dir.File("project");
    std::filesystem::create_directory(project);
    pane->AddDirectory(project);
    PumpEvents(10);
    app::CSolutionBarProjectTree* tree = pane->GetTree();
    tree->SelectItem(tree->GetRootItem());

    RunWithChooser([&] { Command(app::project::kCmdAddFiles, tree); }, source.Path(), {chosen}, Pick::DoubleClickFirst);

    EXPECT_THAT(m_boxes.Shown(), ::testing::IsEmpty());
    const std::string copy = project + "/caf\xE9.txt";
    EXPECT_EQ(app_testing::ReadFile(copy), "copied\n");
    EXPECT_NE(OpenDocument(copy), nullptr);
    EXPECT_TRUE(tree->FindChild(tree->GetRootItem(), "caf\xE9.txt").IsOk());
    CloseAllDocuments();
}

// The folder a Browse button puts in its box showed the toolkit's display
// text and was searched under that name.
TEST_F(NonUtf8ChoosersTest, FindInFilesBrowseShowsTheFolderAsTitlesDoAndSearchesIt)
{
    Frame()->SetFindResultsShown(false);
    const std::string folder = m_dir.File("d\xE9p");
    std::filesystem::create_directory(folder);
    const std::string file = m_dir.Write("d\xE9p/caf\xE9.txt", "one\nthe needle\n");
    Command(8602);
    editor::CFindInFilesDlg* dialog = Frame()->GetFindService().GetFindInFilesDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->SetSearchText("needle");
    dialog->GetMasksBox()->ChangeValue("*.txt");
    dialog->GetFolderBox()->ChangeValue(wxString::FromUTF8(m_dir.Path()));
    dialog->GetOutputBox()->SetSelection(0);

    RunWithChooser([&] { Press(dialog->FindWindow(platform::ToWxId(editor::CFindInFilesDlg::kBrowseId))); },
                   m_dir.Path(), {folder}, Pick::ClickAccept);

    EXPECT_EQ(dialog->GetFolderBox()->GetValue(), platform::PathToWx(folder));
    dialog->Find();
    ASSERT_TRUE(PumpUntil([&] { return !dialog->IsSearching(); }, 30000));
    editor::CFindInFilesResults* results = dialog->GetResultsWindow();
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return results->GetItemCount() == results->GetLineCount(); }, 30000));
    std::vector<std::string> hits;
    for (int i = 0; i < results->GetLineCount(); ++i)
        if (results->GetItem(i))
            hits.push_back(results->GetItem(i)->path);
    EXPECT_EQ(hits, std::vector<std::string>{file});
    dialog->Destroy();
    PumpEvents(20);
}

}  // namespace
