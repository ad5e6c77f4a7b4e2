/// @file Text documents, frames and views under Xvfb: load and save round trips, split panes, hints.
#include "real_view_fixture.h"

#include "editor/language_config.h"
#include "editor/scintilla_frame.h"
#include "editor/view_hint.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_host.h"
#include "editor/wispen_view.h"
#include "platform/file_replace.h"
#include "platform/inplace_copy.h"
#include "platform/message_box.h"
#include "platform/resources.h"
#include "platform/testing/test_env.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <unistd.h>
#include <wx/aui/tabmdi.h>
#include <wx/docview.h>
#include <wx/splitter.h>

using namespace editor;
using platform::testing::PumpEvents;

namespace {

// Binary mode keeps carriage returns and zero bytes as they are on disk. A file that cannot be
// opened reads as an empty string.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Opens real documents through the document manager, with m_host standing in for the program: it
// hands over the open request, answers the Save As question and keeps the list of frames. Tests
// then edit through the document's Scintilla control and compare the saved file byte for byte.
class WispenDocTest : public RealViewFixture {
protected:
    void SetUp() override
    {
        m_host.languages.LoadLanguages(PLUMORA_EDITOR_CONFIG_DIR);
        m_host.trackFrames = true;
        RealViewFixture::SetUp();
    }

    // CreateDocument takes only a path and flags, so the request travels through the host and must
    // be set before the call. A document that could not be opened comes back as null. Pending
    // events run before the test looks at the result.
    CWispenDoc* Open(const std::string& path, OpenRequest request = {})
    {
        m_host.request = request;
        auto* doc = dynamic_cast<CWispenDoc*>(m_manager->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT));
        PumpEvents(20);
        return doc;
    }

    static std::string Text(CMFCScintilla& editor)
    {
        // GetLength counts bytes, and one more is needed for the zero that Scintilla writes at the
        // end. For "xint a;\n" the buffer has 9 bytes and is then cut back to 8.
        std::string buffer(size_t(editor.GetLength() + 1), '\0');
        editor.GetText(intptr_t(buffer.size()), buffer.data());
        buffer.resize(size_t(editor.GetLength()));
        return buffer;
    }
};

TEST_F(WispenDocTest, OpenEditSaveKeepsEncodingBomAndLineEndingsByteForByte)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string expectedAfterEdit;  ///< "X" typed at the start
        TextEncoding encoding;
        LineEnding ending;
    };
    const std::string bom8 = "\xEF\xBB\xBF";
    // The UTF-16 strings need explicit lengths because they contain zero bytes: the mark and three
    // units make 8 bytes, and the typed X adds one unit for 10. The literal is split after FE
    // because the letter a would otherwise be read as part of the hex escape. The second row mixes
    // line endings: it is reported as Lf, yet its CR LF must survive the save.
    const Case cases[] = {
        {"utf8-bom-crlf.txt", bom8 + "a\r\nb\r\n", bom8 + "Xa\r\nb\r\n", TextEncoding::Utf8, LineEnding::CrLf},
        {"utf8-lf.txt", "caf\xC3\xA9\nline\r\n", "Xcaf\xC3\xA9\nline\r\n", TextEncoding::Utf8, LineEnding::Lf},
        {"utf16le.txt", std::string("\xFF\xFE" "a\0\r\0\n\0", 8), std::string("\xFF\xFE" "X\0a\0\r\0\n\0", 10),
         TextEncoding::Utf16Le, LineEnding::CrLf},
        {"ansi-cr.txt", "caf\xE9\rx", "Xcaf\xE9\rx", TextEncoding::Ansi, LineEnding::Cr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir.Write(c.name, c.bytes);
        CWispenDoc* doc = Open(path);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetEncoding(), c.encoding);
        EXPECT_EQ(doc->GetLineEnding(), c.ending);
        EXPECT_FALSE(doc->IsModified());
        CMFCScintilla* editor = doc->GetEditor();
        ASSERT_NE(editor, nullptr);
        editor->GotoPos(0);
        editor->AddText("X", 1);
        EXPECT_TRUE(doc->IsModified());
        ASSERT_TRUE(doc->Save());
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(ReadBytes(path), c.expectedAfterEdit);
        // The document goes away with its last view, so neither doc nor editor may be used after
        // this line.
        doc->DeleteAllViews();
        PumpEvents(10);
    }
    // None of the cases may raise a message or a question, on opening or on saving.
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// Plain ASCII and short UTF-8 files open as UTF-8 without a mark: what is
// typed into them saves as UTF-8, and what was there stays byte for byte.
// Files that are not valid UTF-8 keep opening as Ansi.
TEST_F(WispenDocTest, PlainAndShortFilesOpenAsUtf8AndKeepTheirBytes)
{
    // Includes Chinese characters, which a Western single-byte code page cannot hold; the Ansi
    // case therefore types a plain x instead.
    const std::string typed = "\xC3\xBC\xC3\xA9\xE2\x82\xAC \xE4\xB8\xAD\xE6\x96\x87";  // "üé€ 中文"
    // Puts the first non-ASCII byte after 3000 plain ones. A decision based on a shorter sample
    // from the start would take both late files for plain ASCII.
    const std::string asciiStart(3000, 'a');
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::string shown;  ///< the editor's text after loading
    };
    // The editor holds UTF-8 whatever the file's encoding: in the last row the byte E9 on disk is
    // shown as C3 A9, and the save has to turn it back into E9.
    const Case cases[] = {
        {"plain.txt", "int x = 1;\n", TextEncoding::Utf8, "int x = 1;\n"},
        {"short.txt", "hello world\r\nsecond line\r\nthird line with caf\xC3\xA9\r\n", TextEncoding::Utf8,
         "hello world\r\nsecond line\r\nthird line with caf\xC3\xA9\r\n"},
        {"late-utf8.txt", asciiStart + "\xC3\xA9\n", TextEncoding::Utf8, asciiStart + "\xC3\xA9\n"},
        {"late-ansi.txt", asciiStart + "\xE9\n", TextEncoding::Ansi, asciiStart + "\xC3\xA9\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir.Write(c.name, c.bytes);
        CWispenDoc* doc = Open(path);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetEncoding(), c.encoding);
        EXPECT_EQ(Text(*doc->GetEditor()), c.shown);
        // Text typed at the end is added in the file's own encoding; the
        // bytes that were there stay as they were.
        const std::string added = c.encoding == TextEncoding::Utf8 ? typed : std::string("x");
        doc->GetEditor()->GotoPos(doc->GetEditor()->GetLength());
        doc->GetEditor()->AddText(added.data(), intptr_t(added.size()));
        ASSERT_TRUE(doc->Save());
        // The expected bytes begin exactly as the file did, so saving must not add a byte order
        // mark to a file that had none.
        EXPECT_EQ(ReadBytes(path), c.bytes + added);
        doc->DeleteAllViews();
        PumpEvents(10);
    }
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(WispenDocTest, AnOddLastByteOfUtf16IsAskedAboutAndKeptOnSave)
{
    // "\xFF\xFE" "a\0b\0" and one byte more: not a whole UTF-16 unit.
    const std::string bytes("\xFF\xFE" "a\0b\0" "z", 7);
    // Yes drops the odd byte and No keeps it; each answer gets a file of its own.
    for (const int answer : {wxNO, wxYES}) {
        SCOPED_TRACE(answer == wxYES ? "dropped" : "kept");
        const std::string path = m_dir.Write(answer == wxYES ? "drop.txt" : "keep.txt", bytes);
        CWispenDoc* doc = Open(path);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetTrailingByte(), 'z');
        EXPECT_EQ(doc->GetEditor()->GetLength(), 2);  // "ab": no U+FFFD in the text
        // Forgets whatever opening the file may have shown, so that the list checked below holds
        // only the question asked by Save.
        m_boxes.Clear();
        m_boxes.Answer(answer);
        doc->GetEditor()->GotoPos(2);
        doc->GetEditor()->AddText("c", 1);
        ASSERT_TRUE(doc->Save());
        ASSERT_EQ(m_boxes.ShownIds(), std::vector<int>{6391});
        // The mark and the three units a, b, c make 8 bytes. When the odd byte is kept it follows
        // the new text as the ninth, so it stays last in the file and does not keep its old
        // offset.
        EXPECT_EQ(ReadBytes(path), answer == wxYES ? std::string("\xFF\xFE" "a\0b\0c\0", 8)
                                                   : std::string("\xFF\xFE" "a\0b\0c\0" "z", 9));
        // Asked once: the next save does the same without a question.
        doc->GetEditor()->AddText("d", 1);
        ASSERT_TRUE(doc->Save());
        EXPECT_EQ(m_boxes.Shown().size(), 1u);
        // With the byte dropped, the file ends in the zero high byte of the letter d.
        EXPECT_EQ(ReadBytes(path).back(), answer == wxYES ? '\0' : 'z');
        doc->DeleteAllViews();
        PumpEvents(10);
    }
}

TEST_F(WispenDocTest, SaveAsAppliesTheFilterExtensionAndClearsReadOnly)
{
    struct Row {
        const char* typed;
        const char* filter;
        const char* written;
    };
    // The extension is appended, not exchanged, so notes.txt becomes notes.txt.html. Nothing is
    // added for the * filter or when the name already ends in the extension, whatever its case.
    const Row rows[] = {
        {"notes.txt", "html", "notes.txt.html"},
        {"notes.txt", "*", "notes.txt"},
        {"page", "html", "page.html"},
        {"PAGE.HTML", "html", "PAGE.HTML"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        EXPECT_EQ(CWispenDoc::ApplyFilterExtension(r.typed, r.filter), r.written);
    }

    // The lone E9 is not valid UTF-8, so the file opens as Ansi and the save below has to convert
    // it.
    const std::string path = m_dir.Write("locked.txt", "t\xE9xt\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    OpenRequest request;
    request.readOnly = true;
    CWispenDoc* doc = Open(path, request);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsReadOnly());
    EXPECT_TRUE(doc->GetEditor()->GetReadOnly());

    // These fields are the host's prepared answer to the Save As question. The name has no
    // extension, so copy.cpp below also shows that the filter's extension is applied on this path.
    m_host.saveAsAccepted = true;
    m_host.saveAsAnswer.fileName = m_dir.File("copy");
    m_host.saveAsAnswer.filterExtension = "cpp";
    m_host.saveAsAnswer.encoding = TextEncoding::Utf8;
    m_host.saveAsAnswer.lineEnding = LineEnding::Lf;
    ASSERT_TRUE(doc->SaveAs());
    // The proposal is the bare file name, without its folder.
    EXPECT_EQ(m_host.lastProposedName, "locked.txt");
    EXPECT_EQ(doc->GetPath(), m_dir.File("copy.cpp"));
    EXPECT_EQ(doc->GetTitle(), "copy.cpp");
    // Read-only applied to locked.txt, not to the copy. The document and the editor each keep a
    // flag, and if only one were cleared the copy would still refuse either edits or saves.
    EXPECT_FALSE(doc->IsReadOnly());
    EXPECT_FALSE(doc->GetEditor()->GetReadOnly());
    // An Ansi file starts with the mark switched on: as UTF-8 it gets one.
    EXPECT_EQ(ReadBytes(m_dir.File("copy.cpp")), "\xEF\xBB\xBFt\xC3\xA9xt\n");
}

TEST_F(WispenDocTest, AFailedSaveShowsMessage10500AndKeepsTheFileAndModifiedFlag)
{
    CWispenDoc* doc = Open(m_dir.Write("keep.txt", "old\n"));
    ASSERT_NE(doc, nullptr);
    doc->GetEditor()->AddText("new", 3);
    // A folder in place of the target cannot be written over.
    EXPECT_FALSE(doc->DoSave(m_dir.Path()));
    EXPECT_EQ(m_boxes.Shown().size(), 1u);
    // The edit exists only in memory now, so the modified flag must stay set or closing could lose
    // it without a question.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(ReadBytes(m_dir.File("keep.txt")), "old\n");
}

// A save in place whose truncations both fail leaves the file damaged: the
// message says so plainly and names the whole copy of the old contents; the
// document stays modified.
TEST_F(WispenDocTest, ADamagedFileAfterAFailedSaveIsSaidPlainlyWithItsGoodCopy)
{
    // The message's text comes from the resource library.
    struct LoadedResources {
        // The order of the two calls matters: Load runs only if nothing was loaded before, so mine
        // is true only for a library this test must unload. The destructor does that even when an
        // ASSERT leaves the test early.
        bool mine = !platform::Resources::Instance().IsLoaded() && platform::Resources::Instance().Load();
        ~LoadedResources()
        {
            if (mine)
                platform::Resources::Instance().Unload();
        }
    } resources;
    ASSERT_TRUE(platform::Resources::Instance().IsLoaded());
    const std::string path = m_dir.Write("linked.txt", "old\n");
    // Replacing a file by renaming a new one over it would leave the second name with the old
    // contents, which is why a file with two names is written in place.
    ASSERT_EQ(::link(path.c_str(), m_dir.File("second-name.txt").c_str()), 0);  // saved in place
    CWispenDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    // The 18 new bytes and the 4 old ones make 22, so going back to the old contents would need
    // the file cut to 4 bytes again.
    doc->GetEditor()->AddText("a longer new text ", 18);
    platform::SetTruncateFunctionForTesting([](int, off_t) {
        errno = EIO;
        return -1;
    });
    EXPECT_FALSE(doc->Save());
    // Switched off before the ASSERTs that follow, so that a failure there cannot leave truncation
    // broken for later tests.
    platform::SetTruncateFunctionForTesting(nullptr);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(m_boxes.ShownIds(), std::vector<int>{6395});
    const std::string text = m_boxes.Shown()[0].text;
    EXPECT_THAT(text, ::testing::HasSubstr("damaged"));
    const std::string folder = platform::GetRecoveryFolder();
    // The copy's name is not known beforehand, so it is taken from the message: from the recovery
    // folder to the end of that line, or to the end of the text if no line break follows.
    const std::size_t at = text.find(folder + "/linked.txt.plumora-");
    ASSERT_NE(at, std::string::npos) << text;
    const std::string copy = text.substr(at, text.find('\n', at) - at);
    EXPECT_EQ(ReadBytes(copy), "old\n");
    EXPECT_NE(ReadBytes(path), "old\n");
    // The copy and its record stay for the next start; this test removes them.
    const std::string record = copy.substr(0, copy.size() - 5) + ".target";
    // The record lies beside the copy under the same name, with the last five characters replaced
    // by .target.
    EXPECT_TRUE(std::filesystem::exists(record));
    platform::RemoveLeftoverCopy({copy, record, path, 4, true});
    // The failed save left the document modified; clearing the flag lets the views close without
    // asking whether to save.
    doc->Modify(false);
    doc->DeleteAllViews();
    PumpEvents(10);
}

TEST_F(WispenDocTest, AMissingFileIsNotOpenedAndSaysWhy)
{
    EXPECT_EQ(Open(m_dir.File("missing.txt")), nullptr);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_THAT(m_boxes.Shown()[0].text, ::testing::HasSubstr("missing.txt"));
    // A failed load must not leave an empty frame behind.
    EXPECT_TRUE(m_host.frames.empty());
}

TEST_F(WispenDocTest, LargeFileModesLoadOnlyTheirPart)
{
    std::string bytes;
    // Each line has 22 bytes, so the loop stops after 136364 lines, at 3000008 bytes.
    while (bytes.size() < 3000000)
        bytes += "0123456789 abcdefghij\n";
    const std::string path = m_dir.Write("big.txt", bytes);
    OpenRequest request;
    request.encoding = {TextEncoding::Utf8, 0, false};
    request.largeFileMode = LargeFileMode::Last;
    CWispenDoc* doc = Open(path, request);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsPartlyLoaded());
    // The text is ASCII, so length equals bytes. 1024000 is not a multiple of 22, which shows that
    // the loaded part is not trimmed to whole lines.
    EXPECT_EQ(doc->GetEditor()->GetLength(), 1024000);
    // Saving a partial text over its own file would lose the rest of it.
    EXPECT_FALSE(doc->DoSave(path));
    EXPECT_EQ(ReadBytes(path).size(), bytes.size());
}

TEST_F(WispenDocTest, SplitPanesShareTheTextAndEachGetsAHintOnce)
{
    const std::string path = m_dir.Write("split.cpp", "int a;\n");
    CWispenDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    auto* frame = dynamic_cast<CWispenFrame*>(doc->GetFirstTextView()->GetFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(m_host.IsFrameRegistered(frame));
    // Splitting adds a second view to the same document, not a second document, which is why the
    // document lists two views below.
    ASSERT_TRUE(frame->Split());
    CWispenView* a = doc->GetFirstTextView();
    CWispenView* b = frame->GetSecondView();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(doc->GetViewsVector().size(), 2u);

    // Typed through the first pane only; the second shows it because both panes work on one text.
    a->GetScintilla()->AddText("x", 1);
    EXPECT_EQ(Text(*b->GetScintilla()), "xint a;\n");

    // Hint 91 from view A: B re-wraps, A (the sender) is left alone.
    m_host.settings.WordWrap = true;
    CViewHint hint(kHintWordWrap);
    // UpdateAllViews skips the view passed as sender. A view that sends a hint must therefore make
    // the change to itself.
    doc->UpdateAllViews(a, &hint);
    EXPECT_EQ(b->GetScintilla()->GetWrapMode(), 1);
    EXPECT_EQ(a->GetScintilla()->GetWrapMode(), 0);

    // Closing the frame closes the document with both panes.
    doc->Modify(false);
    EXPECT_TRUE(doc->Close());
    EXPECT_TRUE(doc->DeleteAllViews());
    // Windows may be destroyed only once the event loop runs, so the lists are checked after the
    // pending events.
    PumpEvents(20);
    EXPECT_TRUE(m_manager->GetDocumentsVector().empty());
    EXPECT_TRUE(m_host.frames.empty());
}

TEST_F(WispenDocTest, LanguageFollowsTheExtensionWithoutRegardToCase)
{
    // The file name has the extension in capitals, and the lookup must still find the language
    // that uses the cpp lexer.
    CWispenDoc* cpp = Open(m_dir.Write("a.CPP", "int a;\n"));
    ASSERT_NE(cpp, nullptr);
    const std::string lexer = m_host.languages.GetLanguage(cpp->GetLanguageIndex()).GetLexer();
    EXPECT_EQ(lexer, "cpp");
    auto* frame = dynamic_cast<CScintillaFrame*>(cpp->GetFirstTextView()->GetFrame());
    // The frame and the document each report a language index, and the two must agree.
    EXPECT_EQ(frame->GetLanguageIndex(), cpp->GetLanguageIndex());
}

}  // namespace
