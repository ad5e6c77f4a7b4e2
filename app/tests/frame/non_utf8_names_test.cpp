/// @file Files whose names are not UTF-8 on the main window's roads: find in files, Copy Full Path, Save As.
#include "../support/clipboard_text.h"
#include "../support/folder_names.h"
#include "../support/running_app_test.h"
#include "app/frame/command_ids.h"
#include "app/frame/find_service.h"
#include "app/frame/main_frame.h"
#include "app/application/wispen_app.h"
#include "editor/find_in_files_dlg.h"
#include "editor/find_in_files_results.h"
#include "editor/mfc_scintilla.h"
#include "editor/smart_combo_box.h"
#include "editor/text/text_file.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view_commands.h"
#include "platform/id_table.h"
#include "platform/message_box.h"
#include "platform/native_path.h"
#include "platform/testing/test_env.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <wx/aui/tabmdi.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>

namespace {

using app_testing::ClipboardPath;
using app_testing::NamesIn;
using app_testing::ReadFile;
using editor::CWispenDoc;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::TempDir;

/// Names that are no UTF-8: a Latin-1 byte, and a lead byte before a dot.
const char* const kNames[] = {"caf\xE9.txt", "na\xEFve.txt"};

class NonUtf8NamesTest : public app_testing::RunningAppTest {
protected:
    CWispenDoc* Open(const std::string& path)
    {
        return dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(path));
    }

    TempDir m_dir;
    platform::testing::ScriptedMessageBoxes m_boxes;
};

// A hit in such a file listed U+FFFD for the byte, and opening it said the
// file no longer existed.
TEST_F(NonUtf8NamesTest, AFindInFilesHitListsTheNameAsTitlesShowItAndOpensTheFile)
{
    Frame()->SetFindResultsShown(false);
    for (const char* name : kNames)
        m_dir.Write(name, "one\nthe needle\n");
    Command(8602);
    editor::CFindInFilesDlg* dialog = Frame()->GetFindService().GetFindInFilesDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->SetSearchText("needle");
    dialog->GetMasksBox()->ChangeValue("*.txt");
    dialog->GetFolderBox()->ChangeValue(wxString::FromUTF8(m_dir.Path()));
    dialog->GetOutputBox()->SetSelection(0);
    dialog->Find();
    ASSERT_TRUE(PumpUntil([&] { return !dialog->IsSearching(); }, 30000));
    editor::CFindInFilesResults* results = dialog->GetResultsWindow();
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return results->GetItemCount() == results->GetLineCount(); }, 30000));

    std::vector<int> hits;
    for (int i = 0; i < results->GetLineCount(); ++i)
        if (results->GetItem(i))
            hits.push_back(i);
    ASSERT_EQ(hits.size(), std::size(kNames));
    for (int hit : hits) {
        const std::string path = results->GetItem(hit)->path;
        SCOPED_TRACE(path);
        // The list keeps the path's bytes and shows them as a title does.
        EXPECT_THAT(path, ::testing::AnyOf(m_dir.File(kNames[0]), m_dir.File(kNames[1])));
        EXPECT_EQ(results->GetItemText(hit), platform::PathToWx(path) + " (2,4): the needle");

        // A double click opens the file on its match.
        m_boxes.Clear();
        wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, results->GetId());
        activated.SetEventObject(results);
        activated.m_itemIndex = hit;
        results->ProcessWindowEvent(activated);
        EXPECT_TRUE(m_boxes.ShownIds().empty()) << m_boxes.Shown().front().text;
        wxDocument* doc = nullptr;
        ASSERT_TRUE(Frame()->ActivateDocument(path, &doc));
        auto* text = dynamic_cast<CWispenDoc*>(doc);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetEditor()->GetSelectedText().utf8_string(), "needle");
    }
    dialog->Destroy();
    PumpEvents(20);
}

// Copy Full Path put an empty text on the clipboard, losing what was there.
TEST_F(NonUtf8NamesTest, CopyFullPathCopiesThePathAsTitlesShowIt)
{
    for (const std::string& name : {std::string(kNames[0]), std::string("plain caf\xC3\xA9.txt")}) {
        SCOPED_TRACE(name);
        const std::string path = m_dir.Write(name, "text\n");
        CWispenDoc* doc = Open(path);
        ASSERT_NE(doc, nullptr);
        app_testing::SetClipboardText("what was there");
        ASSERT_TRUE(CommandEnabled(editor::cmd::kCopyPath));
        Command(editor::cmd::kCopyPath);
        EXPECT_EQ(ClipboardPath(), path);
        CloseAllDocuments();
    }
}

/// Reads what the file dialog proposes, as the toolkit's chooser holds it,
/// and cancels it.
class SaveAsProposal : public wxModalDialogHook {
public:
    SaveAsProposal() { Register(); }
    ~SaveAsProposal() override { Unregister(); }
    std::string folder, name;
    int shown = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* files = dynamic_cast<wxFileDialog*>(dialog);
        if (!files)
            return wxID_NONE;
        ++shown;
        folder = platform::PathFromWx(files->GetDirectory());
        name = platform::PathFromWx(files->GetFilename());
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// Save As proposed an empty name in the program's current folder.
TEST_F(NonUtf8NamesTest, SaveAsProposesTheFilesOwnNameInItsOwnFolder)
{
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        const std::string path = m_dir.Write(name, "old\n");
        CWispenDoc* doc = Open(path);
        ASSERT_NE(doc, nullptr);
        doc->GetEditor()->SetText("new\n");
        SaveAsProposal proposal;
        Command(ID_FILE_SAVE_AS);
        ASSERT_EQ(proposal.shown, 1);
        EXPECT_EQ(proposal.folder, m_dir.Path());
        EXPECT_EQ(proposal.name, name);
        // Cancelled: nothing written, the document as it was.
        EXPECT_EQ(doc->GetPath(), path);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(ReadFile(path), "old\n");
        CloseAllDocuments();
    }
}

// A file that did not open showed a tab "unnamed" while its message was up.
// Whether it fails before a window is made (it cannot be read) or while its
// window loads it (a line too long), the message names it and no tab stands
// for it meanwhile; the hex view's road is the same.
TEST_F(NonUtf8NamesTest, AFileThatDoesNotOpenIsNamedWithNoTabForIt)
{
    const std::string missing = m_dir.File("gone caf\xE9.txt");
    std::filesystem::create_symlink(m_dir.File("nowhere"), missing);
    const std::string longLine = m_dir.Write("long caf\xE9.txt", std::string(editor::kMaxLineBytes + 1, 'x'));
    struct Row {
        const char* what;
        std::string path;
        bool hex;
        std::string message;
    } rows[] = {
        {"cannot be read", missing, false, "No such file or directory\n\n" + missing},
        {"cannot be read, hex view", missing, true, "No such file or directory\n\n" + missing},
        {"a line too long", longLine, false, longLine},
    };
    auto* tabs = dynamic_cast<wxAuiMDIClientWindow*>(Frame()->GetClientWindow());
    ASSERT_NE(tabs, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CloseAllDocuments();
        std::vector<std::string> texts;
        std::vector<size_t> tabsMeanwhile;
        const platform::MessageBoxHandler previous = platform::SetMessageBoxHandler(
            [&](const platform::MessageBoxRequest& request) {
                texts.push_back(request.text);
                tabsMeanwhile.push_back(tabs->GetPageCount());
                return wxOK;
            });
        wxDocument* doc = row.hex ? wxGetApp().OpenFileAsHex(row.path) : wxGetApp().OpenDocumentFile(row.path);
        platform::SetMessageBoxHandler(previous);
        EXPECT_EQ(doc, nullptr);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_THAT(texts[0], ::testing::HasSubstr(row.message));
        EXPECT_EQ(tabsMeanwhile, std::vector<size_t>{0});
        PumpEvents(20);
        EXPECT_EQ(tabs->GetPageCount(), 0u);
        EXPECT_TRUE(wxGetApp().GetDocManager()->GetDocumentsVector().empty());
    }
}

}  // namespace
