/// @file Edit > Uppercase and Lowercase map every letter, not only ASCII: in UTF-8 and UTF-16 files, in blocks, keys and macros.
#include "../support/running_app_test.h"
#include "../support/typing.h"
#include "app/frame/command_ids.h"
#include "app/macros/new_macro_dialog.h"
#include "editor/macro_store.h"
#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "editor/wispen_view_commands.h"

#include <functional>
#include <wx/aui/auibook.h>

namespace {

using app_testing::ReadFile;
using editor::CWispenDoc;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::TempDir;

// Checks that the case commands change letters of several scripts and that the result survives
// selection, undo, saving, block ranges, keys and macro playback. The constants give one line in
// its original, upper and lower form; the tests feed it through the running program and compare
// the editor's UTF-8 text and the saved bytes. Some letters change their byte length, so each test
// also looks at what is selected afterwards.
const std::string kLine = "éàü ñ σλ жд straße ǆ İ";
// Letters are mapped one to one: ß stays because its capital form would be two letters, and İ is a
// capital already.
const std::string kUpper = "ÉÀÜ Ñ ΣΛ ЖД STRAßE Ǆ İ";
const std::string kLowerOfUpper = "éàü ñ σλ жд straße ǆ i";  // İ lowers to i, one byte shorter
// This follows the selected line and must come through unchanged; a command that ran past the
// selection would turn "keep" into "KEEP".
const std::string kRest = "\nkeep\n";

// Builds the bytes of a UTF-16 file: the byte order mark FF FE, then each letter with its low byte
// first. For example ж, U+0436, becomes 36 04.
std::string Utf16Le(const std::string& utf8)
{
    std::string out("\xFF\xFE", 2);
    for (const wxUniChar ch : wxString::FromUTF8(utf8)) {
        const auto value = ch.GetValue();  // every letter here is in the BMP
        out += char(value & 0xFF);
        out += char(value >> 8);
    }
    return out;
}

class CaseCommandTest : public app_testing::RunningAppTest {
protected:
    CWispenDoc* Open(const std::string& name, const std::string& bytes)
    {
        return OpenActive(m_dir.Write(name, bytes));
    }
    static std::string Text(editor::CMFCScintilla& editor) { return editor.wxStyledTextCtrl::GetText().utf8_string(); }
    static std::string Selected(editor::CMFCScintilla& editor, int range)
    {
        const wxCharBuffer raw =
            editor.GetTextRangeRaw(editor.GetSelectionNStart(range), editor.GetSelectionNEnd(range));
        return std::string(raw.data(), raw.length());
    }
    /// The document's tab ends in "*".
    static bool TabMarked(CWispenDoc& doc)
    {
        wxAuiNotebook* book = Frame()->GetNotebook();
        // The index is negative if the frame is not a page of the notebook, which counts as not
        // marked.
        const int page = book->GetPageIndex(doc.GetFirstView()->GetFrame());
        return page >= 0 && book->GetPageText(size_t(page)).EndsWith("*");
    }

    TempDir m_dir;
};

TEST_F(CaseCommandTest, EditMenuMapsEveryLetterAndSaveWritesItInTheFilesEncoding)
{
    // Each row's function encodes both the file to open and the bytes expected after saving, so
    // the two cannot drift apart.
    struct Row {
        const char* name;
        std::function<std::string(const std::string&)> encode;
    } rows[] = {
        {"utf8.txt", [](const std::string& text) { return text; }},
        {"utf16.txt", Utf16Le},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CWispenDoc* doc = Open(row.name, row.encode(kLine + kRest));
        ASSERT_NE(doc, nullptr);
        editor::CMFCScintilla& editor = *doc->GetEditor();
        ASSERT_EQ(Text(editor), kLine + kRest);
        // Editor positions count UTF-8 bytes whatever the file's encoding, so the size of the
        // constant is the end of the line in both rows.
        const intptr_t lineEnd = intptr_t(kLine.size());
        editor.SetSelection(0, lineEnd);

        Command(editor::cmd::kUpperCase);
        EXPECT_EQ(Text(editor), kUpper + kRest);
        EXPECT_EQ(Selected(editor, 0), kUpper);
        // The mark need not be there as soon as the command returns, so events are pumped until it
        // appears or the limit is reached.
        EXPECT_TRUE(PumpUntil([&] { return TabMarked(*doc); }, 30000)) << "no * after Uppercase";

        Command(editor::cmd::kLowerCase);
        EXPECT_EQ(Text(editor), kLowerOfUpper + kRest);
        EXPECT_EQ(Selected(editor, 0), kLowerOfUpper) << "the selection covers the shorter text";

        // Each command is one undo step.
        wxWindow* frame = doc->GetFirstView()->GetFrame();
        Command(editor::cmd::kUndo, frame);
        EXPECT_EQ(Text(editor), kUpper + kRest);
        Command(editor::cmd::kUndo, frame);
        EXPECT_EQ(Text(editor), kLine + kRest);
        Command(editor::cmd::kRedo, frame);
        Command(editor::cmd::kRedo, frame);
        ASSERT_EQ(Text(editor), kLowerOfUpper + kRest);

        Command(ID_FILE_SAVE);
        EXPECT_EQ(ReadFile(doc->GetPath()), row.encode(kLowerOfUpper + kRest));
        CloseAllDocuments();
    }
}

TEST_F(CaseCommandTest, EveryRangeOfABlockChangesAndTheKeysMapLikeTheMenu)
{
    CWispenDoc* doc = Open("block.txt", "xİ\nxz\nxǆ\n");
    ASSERT_NE(doc, nullptr);
    editor::CMFCScintilla& editor = *doc->GetEditor();
    // From column 1 of line 1 to beyond the ends of lines 1 to 3: one range
    // per line, of 2, 1 and 2 bytes.
    editor.SetRectangularSelectionAnchor(1);
    editor.SetRectangularSelectionCaret(editor.GetLineEndPosition(2));
    // Virtual space puts the caret beyond the end of the last line, so the block is wide enough to
    // take each line up to its end.
    editor.SetRectangularSelectionCaretVirtualSpace(4);
    ASSERT_EQ(editor.GetSelections(), 3);
    ASSERT_EQ(Selected(editor, 0), "İ");

    Command(editor::cmd::kLowerCase);
    // İ takes two bytes and i one, so everything behind it moves up by one: the range on "z" goes
    // from 5..6 to 4..5. The checks of ranges 1 and 2 show that they moved along.
    EXPECT_EQ(Text(editor), "xi\nxz\nxǆ\n");
    EXPECT_EQ(Selected(editor, 0), "i");
    EXPECT_EQ(Selected(editor, 1), "z");
    EXPECT_EQ(Selected(editor, 2), "ǆ");

    // Ctrl+Shift+U and Ctrl+U reach the editor as Scintilla's own keys.
    app_testing::PressKey(editor, 'U', true, true);
    // The i becomes a plain I, not İ again: lowering dropped the dot for good.
    EXPECT_EQ(Text(editor), "xI\nxZ\nxǄ\n");
    EXPECT_EQ(Selected(editor, 2), "Ǆ");
    app_testing::PressKey(editor, 'U', true);
    EXPECT_EQ(Text(editor), "xi\nxz\nxǆ\n");

    // Nothing selected: nothing changes.
    editor.SetSel(1, 1);
    Command(editor::cmd::kUpperCase);
    EXPECT_EQ(Text(editor), "xi\nxz\nxǆ\n");
}

TEST_F(CaseCommandTest, ARecordedMacroMapsEveryLetterWhenPlayedBack)
{
    CWispenDoc* doc = Open("macro.txt", kLine + kRest);
    ASSERT_NE(doc, nullptr);
    editor::CMFCScintilla& editor = *doc->GetEditor();
    editor.SetSelection(0, intptr_t(kLine.size()));

    // Queued before the command because the name dialog is modal and the command does not return
    // until it closes. The dialog's own event loop runs this code, which fills in the name and
    // accepts.
    wxTheApp->CallAfter([] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CNewMacroDialog*>(window); dialog && dialog->IsModal()) {
                dialog->GetNameEdit()->SetValue("case up");
                dialog->Accept();
                return;
            }
        ADD_FAILURE() << "no new-macro dialog";
    });
    Command(editor::cmd::kRecordMacro);
    Command(editor::cmd::kUpperCase);
    Command(editor::cmd::kStopMacro);
    ASSERT_EQ(Text(editor), kUpper + kRest);
    editor::CMacroStore& macros = Frame()->GetMacroStore();
    ASSERT_TRUE(macros.FindMacro("case up"));
    // GetCommandId takes no name and answers for the macro found last, so FindMacro has to come
    // first.
    const int macroCommand = macros.GetCommandId();

    // Playback needs the original text and selection again; on text already in capitals it would
    // change nothing and prove nothing.
    Command(editor::cmd::kUndo, doc->GetFirstView()->GetFrame());
    ASSERT_EQ(Text(editor), kLine + kRest);
    editor.SetSelection(0, intptr_t(kLine.size()));
    Command(macroCommand);
    EXPECT_EQ(Text(editor), kUpper + kRest);
    EXPECT_EQ(Selected(editor, 0), kUpper);
    Command(ID_FILE_SAVE);
    EXPECT_EQ(ReadFile(doc->GetPath()), kUpper + kRest);
    // The macro store belongs to the main frame, not to the document, so the macro is removed by
    // hand.
    macros.DeleteMacro("case up");
}

}  // namespace
