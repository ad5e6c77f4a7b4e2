/// @file Text document commands under Xvfb: title marks, encodings, line endings, reload, compare copies, mail.
#include "real_view_fixture.h"

#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "platform/id_table.h"
#include "platform/native_path.h"
#include "platform/testing/test_env.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <sys/stat.h>

using namespace editor;
using platform::testing::PumpEvents;

namespace {

// Reads in binary so that byte order marks, CR and NUL bytes arrive as they are on disk. A file
// that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The tests open real files, send menu commands through the view as the frame would, and then
// compare the editor text, the bytes on disk and the boxes shown. Message boxes and the host are
// scripted: an answer is set before the command that will ask for it.
class DocumentStateTest : public RealViewFixture {
protected:
    // Clears the host's last request, then opens without questions and lets pending events run, so
    // the view is ready when the caller gets the document. The result is null when opening fails
    // or gives another kind of document.
    CWispenDoc* Open(const std::string& path)
    {
        m_host.request = {};
        auto* doc = dynamic_cast<CWispenDoc*>(m_manager->CreateDocument(platform::PathToWx(path), wxDOC_SILENT));
        PumpEvents(20);
        return doc;
    }
    static CMFCScintilla& Editor(CWispenDoc& doc) { return *doc.GetEditor(); }
    static std::string Text(CWispenDoc& doc)
    {
        CMFCScintilla& editor = Editor(doc);
        // One byte more than the text, because GetText also writes a closing NUL; the resize below
        // cuts it off again.
        std::string buffer(size_t(editor.GetLength() + 1), '\0');
        editor.GetText(intptr_t(buffer.size()), buffer.data());
        buffer.resize(size_t(editor.GetLength()));
        return buffer;
    }
    /// A menu command as the frame sends it: to the first view, which hands
    /// it to its document first.
    static void Command(CWispenDoc& doc, int id)
    {
        wxCommandEvent event(wxEVT_MENU, platform::ToWxId(id));
        doc.GetFirstView()->ProcessEvent(event);
    }
    // Returns the event after the handlers have filled it in, so a test can ask whether the menu
    // item would be checked or enabled.
    static wxUpdateUIEvent Update(CWispenDoc& doc, int id)
    {
        wxUpdateUIEvent event(platform::ToWxId(id));
        doc.GetFirstView()->ProcessEvent(event);
        return event;
    }
    static std::string FrameLabel(CWispenDoc& doc) { return doc.GetFirstView()->GetFrame()->GetLabel().utf8_string(); }
};

TEST_F(DocumentStateTest, TitlesCarryReadOnlyOrModifiedMarksBuiltFromTheFileName)
{
    struct Case {
        const char* name;
        bool modified;
        bool readOnly;
        const char* title;
    };
    // Read-only wins over modified: a document that is both shows no star. The mark is built from
    // the file name and not from the last title, so a name that itself ends in a star keeps it.
    const Case cases[] = {
        {"notes.txt", false, false, "notes.txt"},
        {"notes.txt", true, false, "notes.txt*"},
        {"notes.txt", false, true, "notes.txt [Read Only]"},
        {"notes.txt", true, true, "notes.txt [Read Only]"},
        // A Linux name may end in "*": the mark is added, never cut off.
        {"a*", false, false, "a*"},
        {"a*", true, false, "a**"},
        {"a*", false, true, "a* [Read Only]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.modified ? " modified" : "") + (c.readOnly ? " read-only" : ""));
        CWispenDoc* doc = Open(m_dir.Write(c.name, "text"));
        ASSERT_NE(doc, nullptr);
        if (c.modified)
            Editor(*doc).AddText("x", 1);  // the save point drives the flag
        doc->SetReadOnly(c.readOnly);
        EXPECT_EQ(doc->IsModified(), c.modified);
        EXPECT_EQ(doc->GetTitle().utf8_string(), c.title);
        EXPECT_EQ(FrameLabel(*doc), c.title);
        // The readable name carries no marks in any of these states.
        EXPECT_EQ(doc->GetUserReadableName().utf8_string(), c.name);
        // Writable and back at the save point: the plain name again.
        doc->SetReadOnly(false);
        if (c.modified)
            Editor(*doc).Undo();
        EXPECT_EQ(doc->GetTitle().utf8_string(), c.name);
        // Cleared before closing so that nothing asks about saving. The document has to go because
        // a later case may open the same name, and wx would then bring back the open one instead
        // of reading the new file.
        doc->Modify(false);
        doc->DeleteAllViews();
        PumpEvents(10);
    }
}

TEST_F(DocumentStateTest, SwitchingUtf8ToAnsiShowsTheBytesAndSavesThemUnchanged)
{
    const std::string path = m_dir.Write("u.txt", "caf\xC3\xA9 au lait\n");
    CWispenDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetEncoding(), TextEncoding::Utf8);
    Editor(*doc).AddText("new ", 4);  // an unsaved edit survives the switch
    Command(*doc, 6211);
    EXPECT_EQ(doc->GetEncoding(), TextEncoding::Ansi);
    EXPECT_TRUE(Update(*doc, 6211).GetChecked());
    // The two bytes C3 A9 are now two characters, and each takes two bytes in the editor's UTF-8
    // text: C3 83 and C2 A9.
    EXPECT_EQ(Text(*doc), "new caf\xC3\x83\xC2\xA9 au lait\n");  // "é" shows as "Ã©"
    EXPECT_TRUE(doc->IsModified());
    // The re-decoding is one undo step; the edit before it is the next.
    Editor(*doc).Undo();
    // One Undo takes back the new reading only; the typed "new " is still there.
    EXPECT_EQ(Text(*doc), "new caf\xC3\xA9 au lait\n");
    Editor(*doc).Redo();
    ASSERT_TRUE(doc->DoSave(path));
    // Saving as Ansi turns the two characters back into the bytes C3 and A9, so the file's own
    // text is as it was and only the edit is added.
    EXPECT_EQ(ReadBytes(path), "new caf\xC3\xA9 au lait\n");
}

TEST_F(DocumentStateTest, OtherEncodingSwitchesKeepTheCharacters)
{
    struct Case {
        const char* name;
        std::string bytes;
        int command;
        std::string saved;
        std::string typed = {};  ///< typed at the start before the switch
    };
    // Going to UTF-16 converts the character: E9 becomes E9 00 or 00 E9 behind its mark. Going
    // from Ansi to UTF-8 keeps the bytes, so "caf\xE9" is saved as the three mark bytes and the
    // same four. Once a character outside the charset is typed this is not possible, and the E9 is
    // converted to C3 A9 instead. The explicit length 4 keeps NUL bytes in the strings.
    const Case cases[] = {
        // Ansi to UTF-16 keeps "é" (the old way garbled it).
        {"ansi16.txt", "\xE9", 6213, std::string("\xFF\xFE\xE9\x00", 4)},
        {"ansi16be.txt", "\xE9", 6214, std::string("\xFE\xFF\x00\xE9", 4)},
        // Ansi read as UTF-8: the file's byte is the text's byte, saved as it was.
        {"ansi8.txt", "caf\xE9", 6212, "\xEF\xBB\xBF" "caf\xE9"},
        // UTF-16 to UTF-8 keeps the character.
        {"u16.txt", std::string("\xFF\xFE\xE9\x00", 4), 6212, "\xEF\xBB\xBF\xC3\xA9"},
        // Text the Ansi charset cannot hold keeps its characters going to UTF-8.
        {"ansi-typed.txt", "\xE9", 6212, "\xEF\xBB\xBF\xD0\xBB\xC3\xA9", "\xD0\xBB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir.Write(c.name, c.bytes);
        CWispenDoc* doc = Open(path);
        ASSERT_NE(doc, nullptr);
        // For most cases this adds nothing; typed is filled only in the last one.
        Editor(*doc).AddText(c.typed.c_str(), intptr_t(c.typed.size()));
        Command(*doc, c.command);
        // The switch alone counts as a change, since the saved bytes will differ.
        EXPECT_TRUE(doc->IsModified());
        EXPECT_TRUE(Update(*doc, c.command).GetChecked());
        ASSERT_TRUE(doc->DoSave(path));
        EXPECT_EQ(ReadBytes(path), c.saved);
    }
}

TEST_F(DocumentStateTest, ANewDocumentIsUtf8AndAnEncodingChoiceIsAskedAboutOnClose)
{
    // An empty path with the new flag makes an untitled document without a file.
    auto* doc = dynamic_cast<CWispenDoc*>(m_manager->CreateDocument(wxString(), wxDOC_NEW));
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(Update(*doc, 6212).GetChecked());
    EXPECT_FALSE(Update(*doc, 6211).GetChecked());
    EXPECT_FALSE(Update(*doc, 6266).GetChecked());
    // Auto (a document read with detection pending) checks the Ansi item.
    doc->SetEncoding(TextEncoding::Auto);
    EXPECT_TRUE(Update(*doc, 6211).GetChecked());
    doc->SetEncoding(TextEncoding::Utf8);
    // The function list refresh needs its pane.
    EXPECT_FALSE(Update(*doc, 6252).GetEnabled());
    // Switches on the byte order mark. No text changes, yet the document becomes modified, because
    // the mark would be lost on closing.
    Command(*doc, 6266);
    EXPECT_TRUE(doc->GetWriteBom());
    EXPECT_TRUE(doc->IsModified());
    m_boxes.Answer(wxCANCEL);
    // False means that the close must not go on; here the answer was Cancel.
    EXPECT_FALSE(doc->OnSaveModified());
    EXPECT_THAT(m_boxes.ShownIds(), testing::ElementsAre(6390));
    doc->Modify(false);
}

TEST_F(DocumentStateTest, LineEndingsConvertOnYesAndOnlyChangeTheModeOnNo)
{
    struct Case {
        int answer;
        std::string text;
    };
    // The file is written again in each round, so both answers start from CR LF text.
    for (const Case& c : {Case{wxNO, "a\r\nb\r\n"}, Case{wxYES, "a\nb\n"}}) {
        SCOPED_TRACE(c.answer == wxYES ? "yes" : "no");
        const std::string path = m_dir.Write("crlf.txt", "a\r\nb\r\n");
        CWispenDoc* doc = Open(path);
        ASSERT_NE(doc, nullptr);
        // The file's own line ends choose the checked item: 6245 for CR LF, and 6247 after the
        // switch to LF.
        EXPECT_TRUE(Update(*doc, 6245).GetChecked());
        m_boxes.Clear();
        m_boxes.Answer(c.answer);
        Command(*doc, 6247);
        EXPECT_THAT(m_boxes.ShownIds(), testing::ElementsAre(6322));
        EXPECT_EQ(Text(*doc), c.text);
        EXPECT_TRUE(Update(*doc, 6247).GetChecked());
        // Also true after No, where the text itself is untouched.
        EXPECT_TRUE(doc->IsModified());
        // New lines get LF whatever was answered.
        Editor(*doc).DocumentEnd();
        Editor(*doc).NewLine();
        // After No the text is "a\r\nb\r\n\n": the old lines keep CR LF and the new one ends in
        // LF.
        EXPECT_EQ(Text(*doc), c.text + "\n");
        doc->Modify(false);
        doc->DeleteAllViews();
        PumpEvents(10);
    }
}

TEST_F(DocumentStateTest, ReloadAsksOnlyWhenModifiedAndKeepsTheCaret)
{
    const std::string path = m_dir.Write("r.txt", "one\ntwo\n");
    CWispenDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    Editor(*doc).GotoPos(5);
    // Changes the file behind the open document. Nothing was edited, so the reload may throw the
    // old text away without asking.
    m_dir.Write("r.txt", "ONE\nTWO\nthree\n");
    Command(*doc, 6240);
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_EQ(Text(*doc), "ONE\nTWO\nthree\n");
    // The caret is kept as a position: 5 is behind the first letter of the second line, before and
    // after.
    EXPECT_EQ(Editor(*doc).GetCurrentPos(), 5);

    Editor(*doc).AddText("x", 1);
    m_dir.Write("r.txt", "again\n");
    m_boxes.Answer(wxNO);
    Command(*doc, 6240);
    // The answer was No, so the edit and its modified flag stay.
    EXPECT_THAT(m_boxes.ShownIds(), testing::ElementsAre(6321));
    EXPECT_TRUE(doc->IsModified());
    m_boxes.Answer(wxYES);
    Command(*doc, 6240);
    EXPECT_EQ(Text(*doc), "again\n");
    EXPECT_FALSE(doc->IsModified());
    // The star has gone from the title together with the modified flag.
    EXPECT_EQ(doc->GetTitle().utf8_string(), "r.txt");
}

// The user agrees to drop the edit, but the read then fails. Text and undo history must still be
// there, so they may not be cleared before the file has been read.
TEST_F(DocumentStateTest, ReloadingARemovedFileKeepsTextUndoAndModifiedFlag)
{
    const std::string path = m_dir.Write("gone.txt", "kept\n");
    CWispenDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    Editor(*doc).AddText("edit ", 5);
    std::filesystem::remove(path);
    m_boxes.Answer(wxYES);
    doc->OnFileReload();
    EXPECT_EQ(Text(*doc), "edit kept\n");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(Editor(*doc).CanUndo());
    // The question about the unsaved edit comes first, and the failure is reported after it.
    EXPECT_EQ(m_boxes.ShownIds().front(), 6321);
    EXPECT_GE(m_boxes.Shown().size(), 2u);  // and the reason it could not be read
    doc->Modify(false);
}

TEST_F(DocumentStateTest, ComparisonsUsePrivateCopiesOfTheText)
{
    const std::string path = m_dir.Write("cmp.txt", "disk\n");
    const std::string other = m_dir.Write("other.txt", "other\n");
    CWispenDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    Editor(*doc).AddText("edited ", 7);

    // The copy is written from the editor, so it holds the unsaved edit, while the file on disk
    // still says "disk".
    const std::string copy = doc->MakePrivateCopy();
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(ReadBytes(copy), "edited disk\n");
    struct stat file {}, folder {};
    // lstat does not follow links, so a link in place of the copy would fail the regular file
    // check below.
    ASSERT_EQ(::lstat(copy.c_str(), &file), 0);
    ASSERT_EQ(::lstat(std::filesystem::path(copy).parent_path().c_str(), &folder), 0);
    EXPECT_TRUE(S_ISREG(file.st_mode));
    // Only the owner may read the copy or enter its folder, as it can hold text that was never
    // saved.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    // A search that may only match at 0 is a test for the prefix: the copy keeps the document's
    // name so that it can be recognised.
    EXPECT_EQ(std::filesystem::path(copy).filename().string().rfind("cmp.txt.", 0), 0u);
    EXPECT_NE(doc->MakePrivateCopy(), copy);  // every copy is a new file

    // 6249: the text against the file on disk, the text first.
    Command(*doc, 6249);
    ASSERT_EQ(m_host.comparisons.size(), 1u);
    EXPECT_EQ(ReadBytes(m_host.comparisons[0].first), "edited disk\n");
    EXPECT_EQ(m_host.comparisons[0].second, path);
    // 6241: the file against a chosen one; a cancelled choice compares nothing.
    m_host.fileToCompare = "";
    Command(*doc, 6241);
    EXPECT_EQ(m_host.comparisons.size(), 1u);
    m_host.fileToCompare = other;
    Command(*doc, 6241);
    ASSERT_EQ(m_host.comparisons.size(), 2u);
    // Both sides are real paths here. The unsaved edit plays no part, so no copy is made.
    EXPECT_EQ(m_host.comparisons[1], std::make_pair(path, other));
    // 6239: the text against a chosen file.
    Command(*doc, 6239);
    ASSERT_EQ(m_host.comparisons.size(), 3u);
    // The text side is a fresh copy again, while the chosen file is passed by its own path.
    EXPECT_EQ(ReadBytes(m_host.comparisons[2].first), "edited disk\n");
    EXPECT_EQ(m_host.comparisons[2].second, other);
    // Without the compare window the commands are off.
    m_host.canCompare = false;
    EXPECT_FALSE(Update(*doc, 6249).GetEnabled());
    doc->Modify(false);
}

TEST_F(DocumentStateTest, CompareCommandsNeedAPathExceptTextWithFile)
{
    auto* doc = dynamic_cast<CWispenDoc*>(m_manager->CreateDocument(wxString(), wxDOC_NEW));
    ASSERT_NE(doc, nullptr);
    // Comparing the text with a chosen file needs only the text. The other two comparisons and the
    // reload (6240) read the document's own file, which an untitled document lacks.
    EXPECT_TRUE(Update(*doc, 6239).GetEnabled());
    EXPECT_FALSE(Update(*doc, 6241).GetEnabled());
    EXPECT_FALSE(Update(*doc, 6249).GetEnabled());
    EXPECT_FALSE(Update(*doc, 6240).GetEnabled());
}

TEST_F(DocumentStateTest, SendAttachesTheSavedFileOrAPrivateCopy)
{
    const std::string path = m_dir.Write("mail.txt", "body\n");
    CWispenDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    Command(*doc, 57612);
    ASSERT_EQ(m_host.programs.size(), 1u);
    // Unmodified text equals the file, so the file itself is attached.
    EXPECT_EQ(m_host.programs[0], (std::vector<std::string>{"xdg-email", "--attach", path}));
    Editor(*doc).AddText("unsaved ", 8);
    Command(*doc, 57612);
    ASSERT_EQ(m_host.programs.size(), 2u);
    ASSERT_EQ(m_host.programs[1].size(), 3u);
    // With an unsaved edit the file is out of date. A copy with the current text is attached
    // instead, and the file is not saved on the way.
    EXPECT_NE(m_host.programs[1][2], path);
    EXPECT_EQ(ReadBytes(m_host.programs[1][2]), "unsaved body\n");
    doc->Modify(false);
}

TEST_F(DocumentStateTest, RestoringACursorLineShowsContextBelowIt)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + "\n";
    CWispenDoc* doc = Open(m_dir.Write("long.txt", text));
    ASSERT_NE(doc, nullptr);
    // The line is counted from 0 and read back the same way. Two hundred lines leave enough text
    // on both sides of it for scrolling.
    doc->RestoreCursorLine(100);
    EXPECT_EQ(doc->GetCursorLine(), 100);
    CMFCScintilla& editor = Editor(*doc);
    const intptr_t first = editor.SendDirect(2152 /* SCI_GETFIRSTVISIBLELINE */);
    EXPECT_LT(first, 100);
    // At least 25 lines from the restored one on must fit in the window. With 40 lines on screen,
    // for example, the first visible line has to be between 85 and 99.
    EXPECT_GE(first + editor.LinesOnScreen(), 100 + 25);
    EXPECT_EQ(doc->GetFirstView(), doc->GetFirstTextView());
}

}  // namespace
