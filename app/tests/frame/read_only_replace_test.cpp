/// @file The replace dialog in a read-only document: Replace and Replace All off, finding on, nothing changed or reported.
#include "../support/running_app_test.h"
#include "../support/typing.h"
#include "app/frame/command_bars_state.h"
#include "app/frame/command_ids.h"
#include "app/frame/find_service.h"
#include "editor/find_dialog.h"
#include "editor/mfc_scintilla.h"
#include "editor/toolbar_find_combo.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "editor/wispen_view_commands.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <wx/aui/auibar.h>
#include <wx/docview.h>

namespace {

using app_testing::ReadFile;
using editor::CWispenDoc;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::TempDir;

constexpr int kFindNext = 5080, kReplaceOne = 5087, kReplaceAll = 5088;
constexpr int kMsgReplacedCount = 6338;

class ReadOnlyReplaceTest : public app_testing::RunningAppTest {
protected:
    void TearDown() override
    {
        if (Frame())
            if (editor::CReplaceDialog* dialog = Frame()->GetFindService().GetReplaceDialog())
                dialog->Destroy();
        PumpEvents(10);
        for (const std::string& path : m_locked)
            std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    }
    static std::string Text(editor::CMFCScintilla& editor) { return editor.wxStyledTextCtrl::GetText().utf8_string(); }
    static bool Enabled(wxWindow& dialog, int id) { return dialog.FindWindow(platform::ToWxId(id))->IsEnabled(); }
    /// Waits until the dialog's buttons show `enabled` (they follow the
    /// document when the program is idle).
    static bool ReplaceButtonsShow(wxWindow& dialog, bool enabled)
    {
        return PumpUntil([&] {
            return Enabled(dialog, kReplaceOne) == enabled && Enabled(dialog, kReplaceAll) == enabled;
        }, 30000);
    }
    static void Click(wxWindow& dialog, int id) { ASSERT_TRUE(app_testing::PressButton(dialog, id)) << id; }
    /// Opens `text` as the active document, made read-only as a user does:
    /// a file without write permission (chmod 444), or Edit > Read Only.
    CWispenDoc* OpenReadOnly(const std::string& name, const std::string& text, bool fileReadOnly)
    {
        const std::string path = m_dir.Write(name, text);
        if (fileReadOnly) {
            using std::filesystem::perms;
            std::filesystem::permissions(path, perms::owner_read | perms::group_read | perms::others_read);
            m_locked.push_back(path);
        }
        CWispenDoc* doc = OpenActive(path);
        if (doc && !fileReadOnly)
            Command(editor::cmd::kReadOnly);
        return doc;
    }

    TempDir m_dir;
    std::vector<std::string> m_locked;
    platform::testing::ScriptedMessageBoxes m_boxes;
};

TEST_F(ReadOnlyReplaceTest, ReplaceIsOffWhileTheDocumentIsReadOnlyAndFindingGoesOn)
{
    const std::string text = "red fish\nred car\n";
    struct Row {
        const char* what;
        bool fileReadOnly;  ///< chmod 444; else Edit > Read Only on a writable file
    } rows[] = {{"a read-only file", true}, {"Edit > Read Only", false}};
    int file = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string name = "ro" + std::to_string(++file) + ".txt";
        CWispenDoc* doc = OpenReadOnly(name, text, row.fileReadOnly);
        ASSERT_NE(doc, nullptr);
        const std::string path = m_dir.File(name);
        editor::CMFCScintilla& editor = *doc->GetEditor();
        ASSERT_TRUE(editor.GetReadOnly());

        // Ctrl+H, "red" to "blue".
        editor.SetSelection(0, 0);
        Command(editor::cmd::kReplace);
        PumpEvents(10);
        editor::CReplaceDialog* dialog = Frame()->GetFindService().GetReplaceDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->GetFindBox()->ChangeValue("red");
        dialog->GetReplaceBox()->ChangeValue("blue");
        EXPECT_TRUE(ReplaceButtonsShow(*dialog, false)) << "Replace and Replace All stay on";
        EXPECT_TRUE(Enabled(*dialog, kFindNext));

        // A press that reaches the buttons all the same changes and reports nothing.
        m_boxes.Clear();
        Click(*dialog, kReplaceAll);
        Click(*dialog, kReplaceOne);
        PumpEvents(10);
        EXPECT_THAT(m_boxes.ShownIds(), ::testing::Not(::testing::Contains(kMsgReplacedCount)));
        EXPECT_EQ(Text(editor), text);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(ReadFile(path), text);

        // Finding still works.
        editor.SetSelection(0, 0);
        m_boxes.Clear();
        Click(*dialog, kFindNext);
        EXPECT_TRUE(m_boxes.ShownIds().empty());
        EXPECT_EQ(editor.GetSelectionStart(), 0);
        EXPECT_EQ(editor.GetSelectionEnd(), 3);

        // Writable again (Edit > Read Only): the buttons come back and work.
        Command(editor::cmd::kReadOnly);
        ASSERT_FALSE(editor.GetReadOnly());
        EXPECT_TRUE(ReplaceButtonsShow(*dialog, true)) << "Replace and Replace All stay off";
        m_boxes.Clear();
        editor.SetSelection(0, 0);
        Click(*dialog, kReplaceAll);
        EXPECT_EQ(m_boxes.ShownIds(), std::vector<int>{kMsgReplacedCount});
        EXPECT_EQ(Text(editor), "blue fish\nblue car\n");
        EXPECT_TRUE(doc->IsModified());
        dialog->Destroy();
        CloseAllDocuments();
    }
}

// Cut and Cut Append were on in a read-only document (Ctrl+X changed
// nothing) while Paste was off; now they follow the document as Paste does.
TEST_F(ReadOnlyReplaceTest, CutIsOffWhileTheDocumentIsReadOnlyAndCopyStaysOn)
{
    struct Row {
        const char* what;
        bool fileReadOnly;  ///< chmod 444; else Edit > Read Only on a writable file
    } rows[] = {{"a read-only file", true}, {"Edit > Read Only", false}};
    struct Item {
        int id;
        bool enabledWhileReadOnly;
    } items[] = {{editor::cmd::kCut, false},
                 {editor::cmd::kCutAppend, false},
                 {editor::cmd::kCopy, true},
                 {editor::cmd::kCopyAppend, true}};
    wxAuiToolBar* bar = Frame()->GetCommandBar(app::kMainToolbarId);
    ASSERT_NE(bar, nullptr);
    const int cut = platform::ToWxId(editor::cmd::kCut);
    ASSERT_NE(bar->FindTool(cut), nullptr);
    int file = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string name = "cut" + std::to_string(++file) + ".txt";
        CWispenDoc* doc = OpenReadOnly(name, "red fish\n", row.fileReadOnly);
        ASSERT_NE(doc, nullptr);
        const std::string path = m_dir.File(name);
        editor::CMFCScintilla& editor = *doc->GetEditor();
        ASSERT_TRUE(editor.GetReadOnly());
        editor.SetSelection(0, 3);

        for (const Item& item : items)
            EXPECT_EQ(CommandEnabled(item.id), item.enabledWhileReadOnly) << item.id;
        EXPECT_TRUE(PumpUntil([&] { return !bar->GetToolEnabled(cut); }, 30000)) << "the toolbar's Cut stays on";
        // Ctrl+X all the same changes nothing.
        Command(editor::cmd::kCut);
        EXPECT_EQ(Text(editor), "red fish\n");

        // Writable again: everything is on.
        Command(editor::cmd::kReadOnly);
        ASSERT_FALSE(editor.GetReadOnly());
        editor.SetSelection(0, 3);
        for (const Item& item : items)
            EXPECT_TRUE(CommandEnabled(item.id)) << item.id;
        EXPECT_TRUE(PumpUntil([&] { return bar->GetToolEnabled(cut); }, 30000)) << "the toolbar's Cut stays off";
        CloseAllDocuments();
    }
}

}  // namespace
