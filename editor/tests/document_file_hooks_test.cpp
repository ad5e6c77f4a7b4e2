/// @file What a text document tells its file hooks around opening, saving and closing.
#include "real_view_fixture.h"

#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_host.h"
#include "platform/testing/test_env.h"

#include <gmock/gmock.h>
#include <wx/docview.h>

using namespace editor;
using platform::testing::PumpEvents;

namespace {

/// Writes down every call as "name path".
class RecordingHooks : public IDocumentFileHooks {
public:
    // Keeps references to the test's own list and flag. The document owns this object, so the test
    // can read the calls and flip the flag without holding the hooks, but both variables must
    // outlive them.
    explicit RecordingHooks(std::vector<std::string>& calls, bool& active) : m_calls(calls), m_active(active) {}
    void WatchStart(const std::string& path) override { m_calls.push_back("watch " + path); }
    void WatchStop() override { m_calls.push_back("unwatch"); }
    void BackupAttach(const std::string& path) override { m_calls.push_back("attach " + path); }
    void BackupBeforeSave(const std::string& path) override { m_calls.push_back("copy " + path); }
    void DeleteHistoryOnClose() override { m_calls.push_back("close"); }
    // The flag is read anew at each question, so a change between two saves takes effect at once.
    bool BackupIsActive() const override { return m_active; }
    void BackupApplyVersionLimit() override { m_calls.push_back("limit"); }
    void BackupReset() override { m_calls.push_back("reset"); }

private:
    std::vector<std::string>& m_calls;
    bool& m_active;
};

// Records the order of hook calls over three saves and a close. The order matters as much as the
// calls: the watcher has to be off while the document writes its own file.
class DocumentFileHooksTest : public RealViewFixture {};

TEST_F(DocumentFileHooksTest, APlainSaveCopiesOnlyWhileBackupsAreActive)
{
    const std::string path = m_dir.Write("a.txt", "old\n");
    auto* doc = dynamic_cast<CWispenDoc*>(m_manager->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT));
    ASSERT_NE(doc, nullptr);
    PumpEvents(20);
    std::vector<std::string> calls;
    bool active = false;
    // The hooks go in after the file is open, so the list starts with the first save and not with
    // the opening.
    doc->SetFileHooks(std::make_unique<RecordingHooks>(calls, active));

    ASSERT_TRUE(doc->OnSaveDocument(wxString::FromUTF8(path)));
    active = true;
    ASSERT_TRUE(doc->OnSaveDocument(wxString::FromUTF8(path)));
    m_host.saveAsAccepted = true;
    // Backups are still active here, but the document moves to another path, so the new file is
    // attached and no copy of it is asked for.
    m_host.saveAsAnswer.fileName = m_dir.File("b.txt");
    m_host.saveAsAnswer.filterExtension = "*";
    ASSERT_TRUE(doc->SaveAs());
    doc->ApplyBackupSettings();
    doc->ResetBackupHistory();
    EXPECT_THAT(calls, ::testing::ElementsAre("unwatch", "attach " + path, "watch " + path,  // inactive
                                              "unwatch", "copy " + path, "watch " + path,    // active
                                              "unwatch", "attach " + m_dir.File("b.txt"), "watch " + m_dir.File("b.txt"),
                                              "limit", "reset"));
    calls.clear();
    // Closing is forced, so no question about saving can hold it up.
    m_manager->CloseDocument(doc, true);
    PumpEvents(20);
    // wx closes a document once for the manager and once more for its
    // last view: the hooks see the close at least once, watcher stopped first.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "unwatch");
    EXPECT_EQ(calls[1], "close");
}

}  // namespace
