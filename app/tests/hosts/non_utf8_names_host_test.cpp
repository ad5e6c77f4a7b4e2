/// @file Files whose names are not UTF-8 in the hex and compare windows of the running program.
#include "../support/clipboard_text.h"
#include "../support/running_app_test.h"
#include "app/application/wispen_app.h"
#include "app/frame/command_ids.h"
#include "editor/hosts/compare_document.h"
#include "editor/hosts/hex_document.h"
#include "editor/hosts/hex_edit_view.h"
#include "editor/hosts/hex_ids.h"
#include "editor/wispen_view_commands.h"
#include "platform/native_path.h"
#include "platform/testing/test_env.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>

namespace {

using app_testing::ClipboardPath;
using app_testing::ReadFile;
using platform::testing::PumpEvents;
using platform::testing::TempDir;

const std::string kLatin = "caf\xE9.bin";

class NonUtf8HostsTest : public app_testing::RunningAppTest {
protected:
    void TearDown() override { CloseAllDocuments(); }

    editor::CHexEditView* OpenHex(const std::string& path)
    {
        wxDocument* doc = wxGetApp().OpenFileAsHex(path);
        return doc ? dynamic_cast<editor::CHexEditView*>(doc->GetFirstView()) : nullptr;
    }

    TempDir m_dir;
    platform::testing::ScriptedMessageBoxes m_boxes;
};

// The hex window's Copy Full Path left the clipboard empty, and Open
// Containing Folder opened no folder.
TEST_F(NonUtf8HostsTest, HexCopyFullPathAndOpenContainingFolderTakeTheFilesOwnPath)
{
    const std::string path = m_dir.Write(kLatin, std::string("ab\0cd", 5));
    editor::CHexEditView* view = OpenHex(path);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(m_boxes.ShownIds().empty());
    app_testing::SetClipboardText("what was there");
    Command(editor::hex::kCmdCopyPath, view->GetFrame());
    EXPECT_EQ(ClipboardPath(), path);

    std::vector<std::string> opened;
    editor::ViewCommandHooks hooks = editor::GetViewCommandHooks();
    const editor::ViewCommandHooks saved = hooks;
    hooks.openFolder = [&opened](const std::string& folder) {
        opened.push_back(folder);
        return true;
    };
    editor::SetViewCommandHooks(std::move(hooks));
    Command(editor::hex::kCmdOpenFolder, view->GetFrame());
    editor::SetViewCommandHooks(saved);
    EXPECT_EQ(opened, std::vector<std::string>{m_dir.Path()});
}

// Save As of a hex window proposed "untitled.txt" in the program's current
// folder, and its title after a save was that of an empty name.
TEST_F(NonUtf8HostsTest, HexSaveAsProposesTheFilesOwnNameInItsOwnFolder)
{
    const std::string path = m_dir.Write(kLatin, std::string("ab\0cd", 5));
    editor::CHexEditView* view = OpenHex(path);
    ASSERT_NE(view, nullptr);
    struct Proposal : wxModalDialogHook {
        std::string folder, name;
        int Enter(wxDialog* dialog) override
        {
            auto* files = dynamic_cast<wxFileDialog*>(dialog);
            if (!files)
                return wxID_NONE;
            folder = platform::PathFromWx(files->GetDirectory());
            name = platform::PathFromWx(files->GetFilename());
            return wxID_CANCEL;
        }
        void Exit(wxDialog*) override {}
    } proposal;
    proposal.Register();
    Command(editor::hex::kCmdSaveAs, view->GetFrame());
    proposal.Unregister();
    EXPECT_EQ(proposal.folder, m_dir.Path());
    EXPECT_EQ(proposal.name, kLatin);
    // A save under another name of the same kind titles the window with it.
    auto* doc = dynamic_cast<editor::CHexDocument*>(view->GetDocument());
    ASSERT_NE(doc, nullptr);
    const std::string copy = m_dir.File("copie de " + kLatin);
    ASSERT_TRUE(doc->DoSave(copy, true));
    EXPECT_EQ(ReadFile(copy), std::string("ab\0cd", 5));
    EXPECT_EQ(doc->GetPath(), copy);
    EXPECT_EQ(view->GetFrame()->GetLabel(), platform::PathToWx("copie de " + kLatin));
}

// The compare window's header came out empty, and with it the header's room.
TEST_F(NonUtf8HostsTest, TheCompareHeaderShowsNamesThatAreNotUtf8)
{
    auto headerHeight = [this](const std::string& first, const std::string& second) {
        wxDocument* doc = wxGetApp().OpenCompare(m_dir.Write(first, "same\nleft\n"), m_dir.Write(second, "same\nright\n"));
        auto* view = doc ? dynamic_cast<editor::CCompareView*>(doc->GetFirstView()) : nullptr;
        if (!view)
            return -1;
        // Painted now: the header takes the height of its text.
        view->GetCanvas()->Refresh();
        view->GetCanvas()->Update();
        PumpEvents(20);
        const int height = view->GetHeaderHeight();
        CloseAllDocuments();
        return height;
    };
    const int utf8 = headerHeight("one.txt", "tw\xC3\xB6.txt");
    ASSERT_GT(utf8, 4);
    // As high as a line of text at least (the glyphs for the bytes may be higher).
    EXPECT_GE(headerHeight(kLatin, "na\xEFve.bin"), utf8);
}

}  // namespace

// The question before a modified hex window closes spelt a byte that is no
// UTF-8 out as four signs where the title and tab show one.
TEST_F(NonUtf8HostsTest, TheSaveQuestionNamesTheFileAsItsTitleDoes)
{
    const std::string name = "bin\xE9.dat";
    editor::CHexEditView* view = OpenHex(m_dir.Write(name, std::string("ab\0cd", 5)));
    ASSERT_NE(view, nullptr);
    view->GetDocument()->Modify(true);
    m_boxes.Clear();
    m_boxes.Answer(wxCANCEL);
    Command(ID_FILE_CLOSE, view->GetFrame());
    ASSERT_EQ(m_boxes.ShownIds(), std::vector<int>{6390});
    // The text carries the name's bytes, which the box shows as a title
    // shows them (before: the UTF-8 form of the title's stand-in sign).
    EXPECT_EQ(m_boxes.Shown()[0].text, "Do you want to save the changes to " + name + "?");
}
