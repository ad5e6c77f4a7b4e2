/// @file Big files in the real main window: too large to open whole, and the large-file opens that read only their part.
#include "../support/running_app_test.h"
#include "app/application/wispen_app.h"
#include "app/frame/command_ids.h"
#include "editor/mfc_scintilla.h"
#include "editor/text/encoding.h"
#include "editor/text/text_file.h"
#include "editor/wispen_doc.h"
#include "platform/testing/test_env.h"

#include <functional>
#include <gmock/gmock.h>
#include <unistd.h>

namespace {

using editor::CWispenDoc;
using editor::TextEncoding;
using platform::testing::BytesReadByThisProcess;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::TempDir;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr int kTooLargeMessage = 6398;

/// A text block, then a hole up to size: the file costs no disk.
std::string SparseTextFile(TempDir& dir, const std::string& name, std::size_t textBytes, off_t size)
{
    std::string text;
    while (text.size() < textBytes)
        text += "line of plain text " + std::to_string(text.size()) + "\n";
    const std::string path = dir.Write(name, text);
    EXPECT_EQ(::truncate(path.c_str(), size), 0);
    return path;
}

class BigFileTest : public app_testing::RunningAppTest {
protected:
    void TearDown() override { CloseAllDocuments(); }

    static std::size_t DocumentCount() { return wxGetApp().GetDocManager()->GetDocumentsVector().size(); }
    static CWispenDoc* Find(const std::string& path)
    {
        for (wxDocument* doc : wxGetApp().GetDocManager()->GetDocumentsVector())
            if (auto* text = dynamic_cast<CWispenDoc*>(doc); text && text->GetPath() == path)
                return text;
        return nullptr;
    }
    /// What File > Open, Open Large File (Start) and (End) run for a file
    /// chosen in their dialog (encoding -1: the dialog's Auto).
    static void OpenAsTheDialogDoes(LargeFileMode mode, const std::string& path, int encoding = -1)
    {
        const int chosen = encoding < 0 ? int(TextEncoding::Auto) : encoding;
        wxGetApp().SetOpenRequest(kOpenDetect, chosen,
                                  encoding < 0 ? 0 : editor::GetBomLength(TextEncoding(chosen)), false,
                                  mode != kLargeFileWhole, mode);
        wxGetApp().OpenFile(path, false);
    }

    TempDir m_dir;
    platform::testing::ScriptedMessageBoxes m_boxes;
};

}  // namespace

TEST_F(BigFileTest, AFileTheEditorCannotHoldIsRefusedAndTheProgramGoesOn)
{
    // A modified document is open; each file comes by every road that
    // opens a file whole: a 2 GiB file, and a file with a line longer than
    // the editor lays out (a gigabyte on one line froze the
    // window, took gigabytes of memory and ended in the toolkit's assertion
    // dialog at every repaint).
    const std::string small = m_dir.Write("small.txt", "keep me\n");
    ASSERT_TRUE(wxGetApp().OpenDocumentFile(small));
    CWispenDoc* kept = Find(small);
    ASSERT_NE(kept, nullptr);
    kept->GetEditor()->AddText("typed ", 6);
    ASSERT_TRUE(kept->IsModified());
    struct File {
        const char* what;
        std::string path;
        int message;
    } files[] = {
        {"2 GiB", SparseTextFile(m_dir, "big.txt", 4096, off_t(1) << 31), kTooLargeMessage},
        {"a line too long",
         m_dir.Write("line.js", "// minified\n" + std::string(editor::kMaxLineBytes + 1, 'x') + "\n"),
         editor::kLineTooLongMessageId},
    };

    for (const File& file : files) {
        SCOPED_TRACE(file.what);
        const std::string& path = file.path;
        struct Road {
            const char* name;
            std::function<void()> open;
        } roads[] = {
            {"command line, hand-over, recent files, session",
             [&] { EXPECT_EQ(wxGetApp().OpenDocumentFile(path), nullptr); }},
            {"dropped on the main window",
             [&] {
                 // The event owns its array of names.
                 auto* names = new wxString[1]{wxString::FromUTF8(path)};
                 wxDropFilesEvent drop(wxEVT_DROP_FILES, 1, names);
                 drop.SetEventObject(Frame());
                 Frame()->GetEventHandler()->ProcessEvent(drop);
             }},
            {"folder pane, find in files", [&] { EXPECT_EQ(wxGetApp().OpenFileAutoDetect(path), nullptr); }},
            {"File > Open", [&] { OpenAsTheDialogDoes(kLargeFileWhole, path); }},
        };
        for (const Road& road : roads) {
            SCOPED_TRACE(road.name);
            m_boxes.Clear();
            road.open();
            ASSERT_THAT(m_boxes.ShownIds(), ElementsAre(file.message))
                << (m_boxes.Shown().empty() ? std::string() : m_boxes.Shown().front().text);
            EXPECT_THAT(m_boxes.Shown().front().text, HasSubstr(path));
            EXPECT_THAT(m_boxes.Shown().front().text, HasSubstr("Open Large File"));
            EXPECT_THAT(m_boxes.Shown().front().text, HasSubstr("Open as Hex"));
            EXPECT_EQ(Find(path), nullptr);
            EXPECT_EQ(DocumentCount(), 1u);
            EXPECT_TRUE(kept->IsModified());
            EXPECT_EQ(kept->GetEditor()->GetLength(), 14);
        }

        // Its parts still open.
        OpenAsTheDialogDoes(kLargeFileEnd, path);
        CWispenDoc* part = Find(path);
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(part->IsPartlyLoaded());
        wxGetApp().GetDocManager()->CloseDocument(part, true);
        PumpEvents(10);
    }
}

TEST_F(BigFileTest, OpenLargeFileReadsOnlyThePartItShows)
{
    // 1 GiB of ASCII (a text block, then a hole). Neither the choice of the
    // encoding nor the decision between UTF-8 and Ansi reads the rest.
    const std::string big = SparseTextFile(m_dir, "ascii.txt", 2 << 20, off_t(1) << 30);
    struct Case {
        const char* name;
        LargeFileMode mode;
        int encoding;  // the dialog's list; -1 leaves Auto
        TextEncoding opened;
    } cases[] = {
        {"start, detected", kLargeFileStart, -1, TextEncoding::Utf8},
        {"start, Ansi chosen", kLargeFileStart, int(TextEncoding::Ansi), TextEncoding::Ansi},
        {"end, detected", kLargeFileEnd, -1, TextEncoding::Utf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = BytesReadByThisProcess();
        OpenAsTheDialogDoes(c.mode, big, c.encoding);
        const std::uint64_t read = BytesReadByThisProcess() - before;
        CWispenDoc* doc = Find(big);
        ASSERT_NE(doc, nullptr);
        EXPECT_LT(read, std::uint64_t(2) << 20);
        EXPECT_EQ(doc->GetEncodingInfo().encoding, c.opened);
        EXPECT_GE(doc->GetEditor()->GetLength(), 1024000);
        CloseAllDocuments();
    }
}
