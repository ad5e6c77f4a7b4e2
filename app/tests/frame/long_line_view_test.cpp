/// @file Documents of very long lines opened in the real main window: the editor settings that keep them cheap.
#include "../support/running_app_test.h"
#include "app/application/settings_folder.h"
#include "app/application/wispen_app.h"
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_frame.h"
#include "editor/scintilla_messages.h"
#include "editor/text_command_ids.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "platform/testing/test_env.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace editor::sci;
using editor::CMFCScintilla;
using editor::CWispenDoc;
using platform::testing::PumpEvents;
using platform::testing::TempDir;

/// A minified script on one line of about `bytes` bytes.
std::string MinifiedLine(std::size_t bytes)
{
    std::string text;
    for (int i = 0; text.size() < bytes; ++i)
        text += "!function(e){var n" + std::to_string(i) + "=function(r){return r.length>1?r:\"x\"};e.f" +
                std::to_string(i) + "=n" + std::to_string(i) + "}(window);";
    return text;
}

class LongLineViewTest : public app_testing::RunningAppTest {
protected:
    // The shipped text and script languages, as a user's settings folder holds them.
    void SetUp() override
    {
        RunningAppTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path config = GetConfigFolder();
        fs::create_directories(config);
        for (const char* name : {"01-text.config", "06-javascript.config"}) {
            const fs::path target = config / name;
            if (!fs::exists(target)) {
                fs::copy_file(fs::path(PLUMORA_EDITOR_CONFIG_DIR) / name, target);
                m_added.push_back(target);
            }
        }
        Frame()->ReloadLanguages(false);
    }
    void TearDown() override
    {
        CloseAllDocuments();
        for (const std::filesystem::path& path : m_added)
            std::filesystem::remove(path);
        Frame()->ReloadLanguages(false);
    }

    std::vector<std::filesystem::path> m_added;
    TempDir m_dir;
    platform::testing::ScriptedMessageBoxes m_boxes;
};

/// What a long-line document's editor must have: a position cache for every
/// piece of the line, the layouts of the page kept, idle styling after the
/// visible part.
void ExpectTunedForLongLines(CMFCScintilla& editor)
{
    EXPECT_GE(editor.SendDirect(SCI_GETPOSITIONCACHE), 200000);
    EXPECT_EQ(editor.SendDirect(SCI_GETLAYOUTCACHE), SC_CACHE_PAGE);
    EXPECT_EQ(editor.SendDirect(SCI_GETIDLESTYLING), SC_IDLESTYLING_AFTERVISIBLE);
}

TEST_F(LongLineViewTest, AMinifiedScriptOpensWithTheLongLineSettingsInBothPanes)
{
    // A document of short lines open beside them keeps the control's defaults.
    auto* small = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("small.js", "var a = 1;\n")));
    ASSERT_NE(small, nullptr);

    const std::string line = MinifiedLine(300000);
    struct Row {
        const char* name;
        bool coloured;
    };
    for (const Row row : {Row{"bundle.min.js", true}, Row{"bundle.txt", false}}) {
        SCOPED_TRACE(row.name);
        auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write(row.name, line)));
        ASSERT_NE(doc, nullptr);
        CMFCScintilla* editor = doc->GetEditor();
        ASSERT_NE(editor, nullptr);
        // Styled as far as it shows before anything drew or measured it.
        EXPECT_GE(editor->SendDirect(SCI_GETENDSTYLED), editor->GetLineEndPosition(0));
        PumpEvents(10);
        ExpectTunedForLongLines(*editor);
        if (row.coloured) {
            EXPECT_EQ(editor->GetLexer(), 3);  // the script's own lexer
        } else {
            // Plain text in short runs of two styles that look the same.
            EXPECT_EQ(editor->GetLexer(), SCLEX_CONTAINER);
            EXPECT_NE(editor->GetStyleAt(1), editor->GetStyleAt(9)) << "!function: a sign, then a word";
            EXPECT_EQ(editor->SendDirect(SCI_STYLEGETFORE, CMFCScintilla::kPlainTwinStyle),
                      editor->SendDirect(SCI_STYLEGETFORE, 0));
        }

        // Window > Split: the second pane shows the same line with the same settings.
        auto* frame = dynamic_cast<editor::CWispenFrame*>(doc->GetFirstTextView()->GetFrame());
        ASSERT_NE(frame, nullptr);
        Command(editor::ID_WINDOW_SPLIT, frame);
        PumpEvents(10);
        ASSERT_TRUE(frame->IsSplit());
        ASSERT_NE(frame->GetSecondView(), nullptr);
        ExpectTunedForLongLines(*frame->GetSecondView()->GetScintilla());
    }

    CMFCScintilla* smallEditor = small->GetEditor();
    EXPECT_EQ(smallEditor->SendDirect(SCI_GETPOSITIONCACHE), 1024);
    EXPECT_EQ(smallEditor->SendDirect(SCI_GETLAYOUTCACHE), SC_CACHE_CARET);
}

}  // namespace
