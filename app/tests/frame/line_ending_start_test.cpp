/// @file The line ending a document starts with: files without a line end, typed into and saved in the main window.
#include "../support/running_app_test.h"
#include "../support/typing.h"
#include "app/frame/command_ids.h"
#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"

#include <wx/docview.h>

namespace {

using app_testing::ReadFile;
using editor::CWispenDoc;
using platform::testing::PumpEvents;
using platform::testing::TempDir;

constexpr int kToCrLf = 6245, kReload = 6240;
constexpr int kAskToReload = 6321, kAskToConvert = 6322;

class LineEndingStartTest : public app_testing::RunningAppTest {
protected:
    CWispenDoc* Open(const std::string& path)
    {
        auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(path));
        if (!doc)
            return nullptr;
        wxGetApp().SetActiveView(doc->GetFirstTextView());
        PumpEvents(10);
        return doc;
    }
    /// Ctrl+End, then the keys as the keyboard sends them ("\n" is Enter).
    static void TypeAtEnd(editor::CMFCScintilla& editor, const std::string& keys)
    {
        app_testing::PressKey(editor, WXK_END, true);
        app_testing::TypeKeys(editor, keys);
        PumpEvents(5);
    }

    TempDir m_dir;
    platform::testing::ScriptedMessageBoxes m_boxes;
};

TEST_F(LineEndingStartTest, TypedLinesAreSavedWithTheFilesOwnLineEndOrLfWithoutOne)
{
    // A file without a line end (made by touch, or a one-line script) gets
    // LF, as new text does; a file with line ends keeps its own.
    struct Row {
        const char* what;
        std::string text;
        const char* keys;
        std::string saved;
    } rows[] = {
        {"an empty file", "", "echo a\necho b\n", "echo a\necho b\n"},
        {"one line without a line end", "#!/bin/sh", "\necho b", "#!/bin/sh\necho b"},
        {"a CR LF file", "a\r\nb\r\n", "c\n", "a\r\nb\r\nc\r\n"},
        {"a CR file", "a\rb\r", "c\n", "a\rb\rc\r"},
    };
    int file = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = m_dir.Write("start" + std::to_string(++file) + ".sh", row.text);
        CWispenDoc* doc = Open(path);
        ASSERT_NE(doc, nullptr);
        TypeAtEnd(*doc->GetEditor(), row.keys);
        Command(ID_FILE_SAVE);
        PumpEvents(10);
        EXPECT_EQ(ReadFile(path), row.saved);
        EXPECT_FALSE(doc->IsModified());
        CloseAllDocuments();
    }
}

TEST_F(LineEndingStartTest, ALineEndingChosenForAnEmptyFileSurvivesReload)
{
    const std::string path = m_dir.Write("empty.txt", "");
    CWispenDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetLineEnding(), editor::LineEnding::Lf);

    // Document > Line Endings > Windows, then Document > Reload.
    m_boxes.Answer(wxYES);
    m_boxes.Answer(wxYES);
    Command(kToCrLf);
    Command(kReload);
    EXPECT_EQ(m_boxes.ShownIds(), (std::vector<int>{kAskToConvert, kAskToReload}));
    EXPECT_EQ(doc->GetLineEnding(), editor::LineEnding::CrLf);

    TypeAtEnd(*doc->GetEditor(), "a\nb");
    Command(ID_FILE_SAVE);
    PumpEvents(10);
    EXPECT_EQ(ReadFile(path), "a\r\nb");
}

}  // namespace
