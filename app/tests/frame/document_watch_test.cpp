/// @file Documents in the real main window: files restored at start are watched, and captions carry the title marks.
#include "../support/running_app_test.h"
#include "app/frame/main_frame.h"
#include "app/application/wispen_app.h"
#include "app/frame/command_ids.h"
#include "editor/file_watcher.h"
#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "platform/main_thread.h"
#include "platform/testing/test_env.h"

#include <gmock/gmock.h>
#include <wx/aui/tabmdi.h>
#include <wx/evtloop.h>

namespace {

using editor::CWispenDoc;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::TempDir;

class DocumentWatchTest : public app_testing::RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        if (HasFatalFailure())
            return;
        m_setting = Frame()->GetRecords().General.FileModification;
    }
    void TearDown() override
    {
        Frame()->GetRecords().General.FileModification = m_setting;
        wxGetApp().GetDocManager()->CloseDocuments(true);
        PumpEvents(20);
    }
    static std::string Text(CWispenDoc& doc)
    {
        editor::CMFCScintilla& editor = *doc.GetEditor();
        std::string buffer(size_t(editor.GetLength() + 1), '\0');
        editor.GetText(intptr_t(buffer.size()), buffer.data());
        buffer.resize(size_t(editor.GetLength()));
        return buffer;
    }

    TempDir m_dir;
    platform::testing::ScriptedMessageBoxes m_boxes;
    int m_setting = 2;
};

TEST_F(DocumentWatchTest, AFileRestoredAtStartIsWatchedOnceTheLoopRuns)
{
    const std::string path = m_dir.Write("restored.txt", "before\n");
    Frame()->GetSettingsStore().WriteString("FilesToOpen", "File_0", path);
    // Start-up restores the session before the main loop runs.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    wxEventLoopBase::SetActive(nullptr);
    const bool restored = wxGetApp().RestoreSession("");
    wxEventLoopBase::SetActive(loop);
    ASSERT_TRUE(restored);
    wxGetApp().OnEventLoopEnter(loop);
    auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().GetDocManager()->GetDocumentsVector().front());
    ASSERT_NE(doc, nullptr);

    // Reloaded without a question: FileModification 1, no unsaved edits.
    Frame()->GetRecords().General.FileModification = 1;
    m_dir.Write("restored.txt", "changed by another program\n");
    EXPECT_TRUE(PumpUntil([&] { return Text(*doc) == "changed by another program\n"; }, 30000)) << Text(*doc);
    EXPECT_TRUE(m_boxes.Shown().empty());

    // Asked, with the path, when FileModification is 2; No keeps the text.
    Frame()->GetRecords().General.FileModification = 2;
    m_boxes.Answer(wxNO);
    m_dir.Write("restored.txt", "again\n");
    ASSERT_TRUE(PumpUntil([&] { return !m_boxes.Shown().empty(); }, 30000));
    EXPECT_EQ(m_boxes.Shown().front().stringId, 6324);
    EXPECT_THAT(m_boxes.Shown().front().text, ::testing::HasSubstr(path));
    EXPECT_EQ(Text(*doc), "changed by another program\n");
}

// Another program appends to the file while the user edits it. Whatever
// FileModification says about the change itself, Save does not overwrite it
// without asking: No keeps the other program's line and the user's edits,
// Yes writes the document; the next save asks nothing more.
TEST_F(DocumentWatchTest, SaveAsksBeforeOverwritingAChangeMadeByAnotherProgram)
{
    for (const int setting : {0, 2}) {
        SCOPED_TRACE(setting);
        Frame()->GetRecords().General.FileModification = setting;
        m_boxes.Clear();
        const std::string path = m_dir.Write("shared.txt", "line 1\n");
        auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(path));
        ASSERT_NE(doc, nullptr);
        PumpEvents(50);

        const std::string outside = "line 1\nadded by another program\n";
        if (setting == 2) {
            m_boxes.Answer(wxNO);  // not reloaded
            m_dir.Write("shared.txt", outside);
            ASSERT_TRUE(PumpUntil([&] { return !m_boxes.Shown().empty(); }, 30000));
            EXPECT_EQ(m_boxes.Shown().front().stringId, 6324);
            m_boxes.Clear();
        } else {
            m_dir.Write("shared.txt", outside);
            // The watcher's report is ignored: first see it came and what it
            // posted was handled, then that nothing asked.
            auto& watcher = dynamic_cast<editor::CFileWatchHooks&>(doc->GetFileHooks()).GetWatcher();
            ASSERT_TRUE(PumpUntil([&] { return watcher.IsReported(); }, 30000));
            bool handled = false;
            platform::PostToMainThread([&handled] { handled = true; });
            ASSERT_TRUE(PumpUntil([&] { return handled; }, 30000));
            EXPECT_TRUE(m_boxes.Shown().empty());
        }
        ASSERT_EQ(Text(*doc), "line 1\n");
        doc->GetEditor()->GotoPos(0);
        doc->GetEditor()->AddText("typed ", 6);

        m_boxes.Answer(wxNO);
        Command(ID_FILE_SAVE);
        ASSERT_EQ(m_boxes.ShownIds(), std::vector<int>{6392});
        EXPECT_THAT(m_boxes.Shown().front().text, ::testing::HasSubstr(path));
        EXPECT_EQ(app_testing::ReadFile(path), outside);
        EXPECT_TRUE(doc->IsModified());

        m_boxes.Answer(wxYES);
        Command(ID_FILE_SAVE);
        EXPECT_EQ(m_boxes.ShownIds(), (std::vector<int>{6392, 6392}));
        EXPECT_EQ(app_testing::ReadFile(path), "typed line 1\n");
        EXPECT_FALSE(doc->IsModified());

        // The document's own save is the new reference: no question.
        doc->GetEditor()->AddText("x", 1);
        Command(ID_FILE_SAVE);
        EXPECT_EQ(m_boxes.Shown().size(), 2u);
        EXPECT_EQ(app_testing::ReadFile(path), "typed xline 1\n");
        CloseAllDocuments();
    }
}

TEST_F(DocumentWatchTest, CaptionsAndTabsCarryTheTitleMarksOnce)
{
    auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("marks.txt", "x\n")));
    ASSERT_NE(doc, nullptr);
    doc->GetEditor()->AddText("y", 1);
    EXPECT_TRUE(PumpUntil([] { return Frame()->GetTitle() == "Plumora Pro - marks.txt*"; }, 30000))
        << Frame()->GetTitle();
    EXPECT_EQ(Frame()->GetActiveChild()->GetTitle(), "marks.txt*");
    doc->SetReadOnly(true);
    EXPECT_TRUE(PumpUntil([] { return Frame()->GetTitle() == "Plumora Pro - marks.txt [Read Only]"; }, 30000))
        << Frame()->GetTitle();
    EXPECT_EQ(Frame()->GetActiveChild()->GetTitle(), "marks.txt [Read Only]");
    doc->SetReadOnly(false);
    doc->Modify(false);
}

}  // namespace
