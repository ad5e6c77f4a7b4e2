/// @file Editing text documents in the real main window under Xvfb: the find and replace dialogs, Tab in Makefiles.
#include "../support/running_app_test.h"
#include "app/application/settings_folder.h"
#include "app/frame/find_service.h"
#include "app/frame/main_frame.h"
#include "app/application/wispen_app.h"
#include "editor/find_dialog.h"
#include "editor/mfc_scintilla.h"
#include "editor/toolbar_find_combo.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "editor/wispen_view_commands.h"
#include "platform/id_table.h"
#include "platform/testing/test_env.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <wx/button.h>
#include <wx/docview.h>
#include <wx/radiobut.h>
#include <wx/uiaction.h>

namespace {

using editor::CWispenDoc;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::TempDir;

// Fixture for tests that edit files in the running main window. Files are written to m_dir and
// opened through the application. Keys and clicks are mostly events handed straight to the editor
// or button, so they are handled before the helper returns and need no keyboard focus. Language
// files added to the settings folder are noted in m_addedLanguages and taken out again in
// TearDown.
class TextEditingTest : public app_testing::RunningAppTest {
protected:
    // Also cleans up after a test that stopped at a failed ASSERT, which is why it looks for
    // leftovers itself instead of relying on the test body.
    void TearDown() override
    {
        // The files go first and the reload follows; a reload before the removal would read the
        // added languages in again.
        if (!m_addedLanguages.empty() && Frame()) {
            for (const std::filesystem::path& path : m_addedLanguages)
                std::filesystem::remove(path);
            Frame()->ReloadLanguages(false);
        }
        if (Frame())
            if (editor::CReplaceDialog* dialog = Frame()->GetFindService().GetReplaceDialog())
                dialog->Destroy();
        PumpEvents(10);
    }

    /// Opens a file in the main window as the active document; its editor.
    editor::CMFCScintilla* Open(const std::string& name, const std::string& text)
    {
        // The cast gives null both when nothing was opened and when the document is of another
        // type. Callers assert on the returned editor, so either case stops the test.
        auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write(name, text)));
        if (!doc)
            return nullptr;
        // Commands sent to the main window act on the active view, so the new document's text view
        // is made active before the caller issues one.
        wxGetApp().SetActiveView(doc->GetFirstTextView());
        PumpEvents(10);
        return doc->GetEditor();
    }
    static std::string Text(editor::CMFCScintilla& editor)
    {
        // The qualified call picks the wxStyledTextCtrl version, which returns the whole text as a
        // wxString, whatever GetText the derived editor class may declare.
        return editor.wxStyledTextCtrl::GetText().utf8_string();
    }
    /// A key the editor handles itself, as the keyboard sends it.
    static void Key(editor::CMFCScintilla& editor, int code, bool control = false)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.m_controlDown = control;
        event.SetEventObject(&editor);
        editor.GetEventHandler()->ProcessEvent(event);
    }
    /// Typed text as the keyboard sends it: a key down, then for a
    /// character the char event that the editor inserts; "\n" is Enter.
    /// Each key is followed by the repaints that follow it on screen.
    static void Type(editor::CMFCScintilla& editor, const std::string& keys)
    {
        // Goes byte by byte, so the keys must be ASCII; a multi-byte UTF-8 character would arrive
        // as several wrong characters.
        for (char ch : keys) {
            const int code = ch == '\n' ? WXK_RETURN : int(ch);
            Key(editor, code);
            // Enter gets no char event: its key-down alone has to insert the line end and the
            // indentation.
            if (ch != '\n') {
                wxKeyEvent event(wxEVT_CHAR);
                event.m_uniChar = wxChar(ch);
                event.m_keyCode = code;
                event.SetEventObject(&editor);
                editor.GetEventHandler()->ProcessEvent(event);
            }
            PumpEvents(5);
        }
    }
    /// The shipped language files, as a user's settings folder holds them,
    /// for the rest of the test.
    void UseShippedLanguages(std::initializer_list<const char*> names)
    {
        namespace fs = std::filesystem;
        const fs::path config = GetConfigFolder();
        fs::create_directories(config);
        for (const char* name : names) {
            const fs::path target = config / name;
            // A file already in the settings folder is kept and not noted, so TearDown removes
            // only what this test copied.
            if (fs::exists(target))
                continue;
            // This overload throws on failure, so a path is noted below only once its copy exists.
            fs::copy_file(fs::path(PLUMORA_EDITOR_CONFIG_DIR) / name, target);
            m_addedLanguages.push_back(target);
        }
        // Must run before the test opens its documents, so that the copied languages are known
        // when a file name is matched to one.
        Frame()->ReloadLanguages(false);
    }
    // False for a missing control as well as for an unchecked one; only a true result proves that
    // the radio button exists.
    static bool RadioChecked(wxWindow& dialog, int id)
    {
        auto* radio = dynamic_cast<wxRadioButton*>(dialog.FindWindow(platform::ToWxId(id)));
        return radio && radio->GetValue();
    }
    static void Click(wxWindow& dialog, int id)
    {
        wxWindow* button = dialog.FindWindow(platform::ToWxId(id));
        // ASSERT leaves only this helper, not the calling test, which goes on with its next
        // statement.
        ASSERT_NE(button, nullptr);
        // The event carries the button's own wx id, so handlers bound by id find it just as for a
        // mouse click.
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }

    TempDir m_dir;
    platform::testing::ScriptedMessageBoxes m_boxes;
    // Full paths of the language files this test copied itself.
    std::vector<std::filesystem::path> m_addedLanguages;
};

TEST_F(TextEditingTest, ReplaceTakesTheCaretWordButOnlyAUserSelectionLimitsIt)
{
    // Ctrl+H (57641) through the main window opens the replace dialog;
    // Replace All then reports how many it changed.
    const std::string text = "cat dog cat\ncat end \nend cat\n";
    // One caret or selection and what the dialog should make of it. A null `find` means that no
    // word may be taken over; a null `replaced` skips the Replace All step; `count` must occur in
    // the text of the box that reports the result.
    struct Row {
        const char* what;
        intptr_t anchor, caret;
        const char* find;
        bool inSelection;
        const char* replaced;
        const char* count;
    };
    // Offsets count from 0: the first line holds 0 to 10 with its line end at 11, the second
    // starts at 12 and has its line end at 20, the third ends at 28. So 9 lies inside the second
    // "cat", 20 follows the blank after "end", and 12 to 15 is the "cat" that opens line two, the
    // only one changed in the last row.
    const Row rows[] = {
        {"caret in a word", 9, 9, "cat", false, "cow dog cow\ncow end \nend cow\n", "4"},
        {"caret at a line end behind a word", 28, 28, "cat", false, "cow dog cow\ncow end \nend cow\n", "4"},
        {"caret at a line end behind a blank", 20, 20, nullptr, false, nullptr, nullptr},
        {"caret at a line start", 12, 12, "cat", false, "cow dog cow\ncow end \nend cow\n", "4"},
        {"the user's selection", 0, 11, "cat dog cat", true, nullptr, nullptr},
        {"a word the user selected", 12, 15, "cat", true, "cat dog cat\ncow end \nend cat\n", "1"},
    };
    int file = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new file name for each row gives a fresh document, so no replacement of an earlier row
        // is left in the text.
        editor::CMFCScintilla* editor = Open("scope" + std::to_string(++file) + ".txt", text);
        ASSERT_NE(editor, nullptr);
        // Equal anchor and caret make an empty selection: the dialog then has to find the word by
        // itself and must not limit the search to it.
        editor->SetSelection(row.anchor, row.caret);
        Command(editor::cmd::kReplace);
        PumpEvents(10);
        editor::CReplaceDialog* dialog = Frame()->GetFindService().GetReplaceDialog();
        ASSERT_NE(dialog, nullptr);
        if (row.find)
            EXPECT_EQ(dialog->GetFindBox()->GetText(), row.find);
        else
            EXPECT_EQ(editor->GetSelectionStart(), editor->GetSelectionEnd()) << "no blank is taken";
        // Exactly one of the two radio buttons should be checked: 1019 when the user's selection
        // limits the replacing, 1018 otherwise.
        EXPECT_EQ(RadioChecked(*dialog, 1019), row.inSelection);
        EXPECT_EQ(RadioChecked(*dialog, 1018), !row.inSelection);
        EXPECT_EQ(dialog->FindWindow(platform::ToWxId(5080))->IsEnabled(), !row.inSelection) << "Find Next";
        EXPECT_EQ(dialog->FindWindow(platform::ToWxId(5087))->IsEnabled(), !row.inSelection) << "Replace";
        if (row.replaced) {
            dialog->GetFindBox()->ChangeValue(wxString::FromUTF8(row.find));
            dialog->GetReplaceBox()->ChangeValue("cow");
            // Forgets earlier boxes, so the list checked below can hold only the one that Replace
            // All shows.
            m_boxes.Clear();
            Click(*dialog, 5088);
            EXPECT_EQ(Text(*editor), row.replaced);
            // An ASSERT, because front() below must not be called on an empty list.
            ASSERT_EQ(m_boxes.ShownIds(), std::vector<int>{6338});
            EXPECT_THAT(m_boxes.Shown().front().text, ::testing::HasSubstr(row.count));
        }
        // The next row needs a dialog that reads its own caret and selection. Destroying a
        // top-level window is completed later by the event loop, hence the pumping afterwards.
        dialog->Destroy();
        PumpEvents(10);
    }
}

TEST_F(TextEditingTest, TabFromFindWhatGoesToTheNextField)
{
    // Real keys: GTK's own chain would stop on each box's drop-down arrow.
    editor::CMFCScintilla* editor = Open("tab.txt", "alpha\n");
    ASSERT_NE(editor, nullptr);
    // Focus changes arrive through the event loop, so the check pumps events until the window has
    // the focus or the wait runs out.
    auto focusIs = [](wxWindow* window) { return PumpUntil([window] { return wxWindow::FindFocus() == window; }, 30000); };
    wxUIActionSimulator keys;

    Command(editor::cmd::kReplace);
    PumpEvents(10);
    editor::CReplaceDialog* replace = Frame()->GetFindService().GetReplaceDialog();
    ASSERT_NE(replace, nullptr);
    // The simulator's keys go to whichever window has the focus, so the dialog is raised and the
    // focus confirmed before the first Tab.
    replace->Raise();
    replace->GetFindBox()->SetFocus();
    ASSERT_TRUE(focusIs(replace->GetFindBox())) << "the find box never got the focus";
    keys.Char(WXK_TAB);
    EXPECT_TRUE(focusIs(replace->GetReplaceBox())) << "Tab from Find what";
    keys.Char(WXK_TAB, wxMOD_SHIFT);
    EXPECT_TRUE(focusIs(replace->GetFindBox())) << "Shift+Tab from Replace with";
    keys.Char(WXK_TAB);
    // Two Tabs from Find what: the first reaches Replace with, the second has to leave it for
    // Match case in a single step.
    keys.Char(WXK_TAB);
    EXPECT_TRUE(focusIs(replace->FindWindow(platform::ToWxId(5084)))) << "Tab from Replace with: Match case";
    // Back into a box: its text field, where typing lands.
    keys.Char(WXK_TAB, wxMOD_SHIFT);
    EXPECT_TRUE(focusIs(replace->GetReplaceBox())) << "Shift+Tab from Match case";
    // With everything selected, the typed "qz" replaces the old content, so the box must hold
    // exactly that text.
    replace->GetReplaceBox()->SelectAll();
    keys.Text("qz");
    EXPECT_TRUE(PumpUntil([replace] { return replace->GetReplaceBox()->GetValue() == "qz"; }, 30000))
        << "typed after Shift+Tab: \"" << replace->GetReplaceBox()->GetValue().utf8_string() << "\"";

    Command(editor::cmd::kFind);
    PumpEvents(10);
    editor::CFindDialog* find = Frame()->GetFindService().GetFindDialog();
    ASSERT_NE(find, nullptr);
    find->Raise();
    find->GetFindBox()->SetFocus();
    ASSERT_TRUE(focusIs(find->GetFindBox()));
    keys.Char(WXK_TAB);
    EXPECT_TRUE(focusIs(find->FindWindow(platform::ToWxId(1008)))) << "Tab from Find what: Match case";
    // TearDown destroys only the replace dialog, so the find dialog has to be closed here.
    find->Destroy();
}

TEST_F(TextEditingTest, TabInAMakefileInsertsATabWhateverTheBlanksSetting)
{
    UseShippedLanguages({"01-text.config", "03-cpp.config", "18-makefile.config"});
    // Without this setting every row would expect a tab character and the test could not tell
    // Makefiles from other files.
    ASSERT_TRUE(Frame()->GetViewSettings().TabAsSpaces) << "blanks for tabs is the default";
    const std::string blanks(size_t(Frame()->GetViewSettings().TabWidth), ' ');

    struct Row {
        const char* name;
        std::string typed;
    };
    // Makefiles are recognised by whole name or by the .mk extension. The other rows, one of them
    // without an extension, must still follow the blanks setting.
    const Row rows[] = {
        {"Makefile", "\t"},
        {"GNUmakefile", "\t"},
        {"rules.mk", "\t"},
        {"main.cpp", blanks},
        {"notes.txt", blanks},
        {"README", blanks},
    };
    int folder = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each file in a folder of its own: the names may repeat.
        editor::CMFCScintilla* editor = Open(std::to_string(++folder) + "/" + row.name, "all:\n");
        ASSERT_NE(editor, nullptr);
        // The text ends in a line end, so the caret lands in column 0 of an empty line, where a
        // Tab turned into blanks gives one full tab width.
        editor->GotoPos(editor->GetLength());
        Key(*editor, WXK_TAB);
        EXPECT_EQ(Text(*editor), "all:\n" + row.typed);
    }
}

TEST_F(TextEditingTest, ATypedClosingBraceAlignsWithTheLineOfItsPartner)
{
    // A C file, the caret at its end (Ctrl+End), keys typed as a user types
    // them. Every "}" after the first one was typed into an edited document
    // and met no partner: it stayed where Enter's indentation put it.
    UseShippedLanguages({"01-text.config", "02-c.config"});
    // `text` is the file as opened, `keys` is typed at its end, and `typed` is what must then
    // follow the unchanged `text`, indentation included.
    struct Row {
        const char* what;
        const char* text;
        const char* keys;
        const char* typed;  ///< what the keys added to the text
    };
    // In the first row the first "}" belongs to the "if" line, which has four blanks, so it
    // becomes "    }". Enter carries those blanks over, and the second "}" then moves back to
    // column 0 to match the function's brace. In the last row nothing matches, so the second brace
    // keeps the two blanks that Enter copied.
    const Row rows[] = {
        {"the closing braces of an if and a function", "int f(void)\n{\n    if (x) {\n        y();\n", "}\n}",
         "    }\n}"},
        {"braces in a string and a comment before them",
         "int f(void)\n{\n    s = \"}\";\n    /* { */\n    if (x) {\n        y(\"{\");\n", "}\n}", "    }\n}"},
        {"nested blocks", "void g(void)\n{\n    while (a) {\n        if (b) {\n            c();\n", "}\n}\n}",
         "        }\n    }\n}"},
        {"a line typed at the left edge, then the brace", "int f(void)\n{\n    if (x) {\n        y();\n", "z;\n}",
         "z;\n    }"},
        {"braces without partner stay", "int a;\n", "  }\n}", "  }\n  }"},
    };
    int file = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        editor::CMFCScintilla* editor = Open("brace" + std::to_string(++file) + ".c", row.text);
        ASSERT_NE(editor, nullptr);
        Key(*editor, WXK_END, true);
        Type(*editor, row.keys);
        // Comparing the whole text also shows that aligning a brace left the lines above it alone.
        EXPECT_EQ(Text(*editor), std::string(row.text) + row.typed);
    }
}

}  // namespace
