/// @file Server-side script coloured in ASP pages; File > Send says when no mail program is there.
#include "../support/running_app_test.h"
#include "app/application/settings_folder.h"
#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using editor::CWispenDoc;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::TempDir;

constexpr int kSendMail = 57612;

class DocumentServicesTest : public app_testing::RunningAppTest {
protected:
    CWispenDoc* Open(const std::string& name, const std::string& text)
    {
        return OpenActive(m_dir.Write(name, text));
    }

    TempDir m_dir;
    platform::testing::ScriptedMessageBoxes m_boxes;
};

// Inside <% %> the comment, keywords and strings were drawn in plain black:
// the ASP language coloured only the client-side script's styles.
TEST_F(DocumentServicesTest, ServerSideScriptInAnAspPageIsColouredAsClientSideScript)
{
    namespace fs = std::filesystem;
    const fs::path aspConfig = fs::path(GetConfigFolder()) / "24-asp.config";
    fs::create_directories(aspConfig.parent_path());
    fs::copy_file(fs::path(PLUMORA_EDITOR_CONFIG_DIR) / "24-asp.config", aspConfig,
                  fs::copy_options::overwrite_existing);
    Frame()->ReloadLanguages(false);

    const std::string page = "<html><body>\n"
                             "<script language=\"vbscript\">\n"
                             "' client note\nDim a\na = \"client\"\n"
                             "</script>\n"
                             "<%\n"
                             "' server note\nDim b\nb = \"server\"\n"
                             "%>\n"
                             "</body></html>\n";
    CWispenDoc* doc = Open("page.asp", page);
    ASSERT_NE(doc, nullptr);
    editor::CMFCScintilla& editor = *doc->GetEditor();
    editor.Colourise(0, -1);
    struct Probe {
        const char* what;
        const char* client;
        const char* server;
    } probes[] = {{"comment", "client note", "server note"}, {"keyword", "Dim a", "Dim b"}, {"string", "\"client\"", "\"server\""}};
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.what);
        const int clientStyle = editor.GetStyleAt(int(page.find(probe.client)));
        const int serverStyle = editor.GetStyleAt(int(page.find(probe.server)));
        ASSERT_NE(serverStyle, clientStyle) << "the server-side script has styles of its own";
        EXPECT_EQ(editor.StyleGetForeground(serverStyle), editor.StyleGetForeground(clientStyle))
            << "style " << serverStyle << " against " << clientStyle;
        EXPECT_EQ(editor.StyleGetBold(serverStyle), editor.StyleGetBold(clientStyle));
        EXPECT_NE(editor.StyleGetForeground(clientStyle), *wxBLACK);
    }
    CloseAllDocuments();
    fs::remove(aspConfig);
    Frame()->ReloadLanguages(false);
}

// With no mail program set up, xdg-email says "no method available" on its
// standard error and ends with 3; the user saw nothing at all.
TEST_F(DocumentServicesTest, SendSaysWhenNoMailProgramIsFound)
{
    namespace fs = std::filesystem;
    // An xdg-email that finds no mail program, first on the search path.
    const fs::path bin = fs::path(m_dir.Write("bin/.keep", "")).parent_path();
    const fs::path stub = bin / "xdg-email";
    std::ofstream(stub) << "#!/bin/sh\necho \"xdg-email: no method available for opening 'mailto:'\" >&2\nexit 3\n";
    fs::permissions(stub, fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);

    CWispenDoc* doc = Open("letter.txt", "Dear reader\n");
    ASSERT_NE(doc, nullptr);
    m_boxes.Clear();
    Command(kSendMail);
    EXPECT_TRUE(PumpUntil([&] { return !m_boxes.ShownIds().empty(); }, 30000)) << "nothing was said";
    EXPECT_EQ(m_boxes.ShownIds(), std::vector<int>{editor::kMsgNoMailProgram});
    setenv("PATH", savedPath.c_str(), 1);
    CloseAllDocuments();
}

}  // namespace
