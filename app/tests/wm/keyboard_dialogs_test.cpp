/// @file Dialogs of the main window used by the keyboard alone, under a window manager that gives
/// them the keyboard as a desktop does: focus at opening, Tab order, Yes/No questions.
#include "../support/modal_script.h"
#include "window_manager_app_test.h"
#include "app/frame/command_ids.h"
#include "app/application/wispen_app.h"
#include "database_explorer/conn_mgr_child_dialog.h"
#include "database_explorer/conn_mgr_dialog.h"
#include "database_sql/sql_window_ids.h"
#include "editor/column_editor_dialog.h"
#include "editor/hosts/compare_dialog.h"
#include "editor/hosts/compare_document.h"
#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view_commands.h"
#include "platform/message_box.h"
#include "platform/testing/native_dialog.h"
#include "platform/testing/test_env.h"

#include <gmock/gmock.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace {

using app_testing::ModalScript;
using editor::CWispenDoc;
using platform::testing::GetNativeDialogFocus;
using platform::testing::PumpEvents;
using platform::testing::TempDir;

// The null test comes first because FindFocus also returns null when no window of the program has
// the focus, and the two nulls would compare equal. The comparison is of exact windows, so focus
// on a child of the given window does not count.
bool HasFocus(wxWindow* window) { return window && wxWindow::FindFocus() == window; }

/// The control with the focus, by label and id, for a failure's message.
std::string FocusedControl()
{
    wxWindow* focus = wxWindow::FindFocus();
    return focus ? focus->GetLabel().utf8_string() + " #" + std::to_string(platform::FromWxId(focus->GetId()))
                 : "nothing";
}

// Google Test builds a new fixture for each test, so each one starts with its own folder and its
// own input simulator.
class KeyboardDialogsTest : public app_testing::WindowManagerAppTest {
protected:
    // Null means either that nothing was opened or that the document is of another type, so
    // callers assert on the result before they use it.
    CWispenDoc* Open(const std::string& name, const std::string& text)
    {
        return dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write(name, text)));
    }

    TempDir m_dir;
    // The simulator sends input to the desktop, not to a chosen window: a key lands wherever the
    // focus is. That is why the scripts wait for a focus condition before they press anything.
    wxUIActionSimulator m_keys;
};

// Tab from Yes went to the question's text, where Enter answered Yes: the
// user who tabbed to No lost the unsaved text to the reload.
TEST_F(KeyboardDialogsTest, InAYesNoQuestionTabMovesBetweenTheButtonsAndEnterAnswersTheFocusedOne)
{
    CWispenDoc* doc = Open("work.txt", "on disk\n");
    ASSERT_NE(doc, nullptr);
    doc->GetEditor()->SetText("unsaved work\n");
    // A precondition of the test: without unsaved changes, the checks at the end would not show
    // that answering No kept them.
    ASSERT_TRUE(doc->IsModified());
    // The real box, as the user sees it.
    const platform::MessageBoxHandler scripted = platform::SetMessageBoxHandler({});
    std::vector<std::string> focusAfterTabs;
    // The step lambdas need the script, which does not exist until they have been passed to its
    // constructor. They reach it through this pointer, which stays null until the script is built.
    ModalScript* running = nullptr;
    platform::testing::NativeDialogFocus seen;
    auto focus = [&running, &seen] {
        auto* box = running ? running->Dialog() : nullptr;
        // With no box to ask, the last reading is kept, so the failure message can still tell what
        // was focused after the box has closed.
        if (box)
            seen = GetNativeDialogFocus(*box);
        return seen;
    };
    ModalScript script([](wxDialog* dialog) { return dynamic_cast<wxMessageDialog*>(dialog) != nullptr; },
                       {
                           {"the question takes the keyboard with Yes focused",
                            [&] { return focus().active && focus().button == "Yes"; },
                            [&] { m_keys.Char(WXK_TAB); }},
                           {"Tab moves to No", [&] { return focus().button == "No"; },
                            [&] {
                                focusAfterTabs.push_back("No");
                                m_keys.Char(WXK_TAB);
                            }},
                           {"Tab moves back to Yes", [&] { return focus().button == "Yes"; },
                            [&] {
                                focusAfterTabs.push_back("Yes");
                                // Going backwards from Yes wraps round to No, as there are two
                                // buttons. The whole path is Yes, Tab, No, Tab, Yes, Shift+Tab,
                                // No, and Enter is then pressed on No.
                                m_keys.Char(WXK_TAB, wxMOD_SHIFT);
                            }},
                           {"Shift+Tab moves to No again", [&] { return focus().button == "No"; },
                            [&] { m_keys.Char(WXK_RETURN); }},
                       });
    // Must be set before the command: the question is modal, so the steps run while that call has
    // not yet returned.
    running = &script;
    Command(6240);  // File > Reload
    // Restores the handler that the earlier call returned, so the empty one is in force for this
    // command alone.
    platform::SetMessageBoxHandler(scripted);
    EXPECT_TRUE(script.Shown());
    EXPECT_THAT(script.Missed(), ::testing::IsEmpty())
        << "last seen: active " << seen.active << ", button \"" << seen.button << "\", text " << seen.text;
    // No: the unsaved text stays.
    EXPECT_EQ(doc->GetEditor()->wxStyledTextCtrl::GetText().utf8_string(), "unsaved work\n");
    EXPECT_TRUE(doc->IsModified());
}

// The Compare Files dialog opened with no field focused: a path typed at
// once was lost, and OK asked for the first file.
TEST_F(KeyboardDialogsTest, CompareFilesTakesAPathTypedAtOnce)
{
    const std::string first = m_dir.Write("left.txt", "same\nleft\n");
    const std::string second = m_dir.Write("right.txt", "same\nright\n");
    platform::testing::ScriptedMessageBoxes boxes;
    editor::CBRCompareDlg* dialog = nullptr;
    ModalScript script(
        [&dialog](wxDialog* shown) {
            // The matcher also keeps the typed pointer. The steps use it without a null check,
            // relying on a dialog having been accepted here first.
            dialog = dynamic_cast<editor::CBRCompareDlg*>(shown);
            return dialog != nullptr;
        },
        {
            {"the first field has the focus", [&] { return HasFocus(dialog->GetFirstEdit()); },
             [&] {
                 // Selecting everything makes the typed path replace whatever the field already
                 // holds; otherwise the exact comparison in the next step could fail.
                 dialog->GetFirstEdit()->SelectAll();
                 m_keys.Text(first.c_str());
             }},
            {"the path typed is in the first field",
             [&] { return dialog->GetFirstEdit()->GetValue().utf8_string() == first; },
             [&] {
                 // The second as Browse puts it there; Enter accepts.
                 dialog->GetSecondEdit()->ChangeValue(wxString::FromUTF8(second));
                 m_keys.Char(WXK_RETURN);
             }},
        });
    // Counted beforehand so that the later check is for one added document, whatever was already
    // open.
    const size_t before = wxGetApp().GetDocManager()->GetDocumentsVector().size();
    Command(ID_FILE_COMPARE);
    EXPECT_TRUE(script.Shown());
    EXPECT_THAT(script.Missed(), ::testing::IsEmpty()) << "focus on " << FocusedControl();
    EXPECT_TRUE(boxes.ShownIds().empty());
    const wxDocVector docs = wxGetApp().GetDocManager()->GetDocumentsVector();
    ASSERT_EQ(docs.size(), before + 1);
    auto* view = dynamic_cast<editor::CCompareView*>(docs.back()->GetFirstView());
    ASSERT_NE(view, nullptr);
    // The header gives the names in field order, so this also shows that the typed path became the
    // first file and the other the second.
    EXPECT_EQ(view->GetHeaderText(), "left.txt : right.txt");
}

// Tab from the "Insert numbers" choice passed over "Start at".
TEST_F(KeyboardDialogsTest, TabFromEachColumnEditorChoiceReachesItsFirstField)
{
    const struct Row {
        int radio;
        int mode;
        int field;
    } rows[] = {
        // The choices whose fields start disabled (the dialog opens on "Insert text").
        {editor::CColumnEditorDialog::kNumbersRadio, editor::CColumnEditorDialog::kModeNumbers,
         editor::CColumnEditorDialog::kStartEdit},
        {editor::CColumnEditorDialog::kRepeatRadio, editor::CColumnEditorDialog::kModeRepeat,
         editor::CColumnEditorDialog::kRepeatTextEdit},
    };
    CWispenDoc* doc = Open("columns.txt", "a\nb\nc\n");
    ASSERT_NE(doc, nullptr);
    // The new document takes the focus once it is shown: that comes first.
    ASSERT_TRUE(platform::testing::PumpUntil([doc] { return HasFocus(doc->GetEditor()); }, 30000));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.radio);
        editor::CColumnEditorDialog* dialog = nullptr;
        std::string lastFocus;
        // Counts failed polls over the first two steps together, without a reset between them. If
        // the dialog needed 10 polls to get the keyboard, the radio button is focused again after
        // 15 more failures, when the count reaches 25.
        int waits = 0;
        wxWindow* radio = nullptr;
        ModalScript script(
            [&](wxDialog* shown) {
                dialog = dynamic_cast<editor::CColumnEditorDialog*>(shown);
                return dialog != nullptr;
            },
            {
                {"the dialog has the keyboard",
                 [&] {
                     // Focus on any control inside the dialog is enough here; the next step is the
                     // one that asks for a particular control.
                     if (wxWindow::FindFocus() && wxGetTopLevelParent(wxWindow::FindFocus()) == dialog)
                         return true;
                     // The manager may map the first dialog without the focus: asked again now and then.
                     if (++waits % 25 == 0)
                         dialog->Raise();
                     return false;
                 },
                 [&] {
                     // The mode is set before Tab is pressed because Tab skips disabled fields,
                     // and the fields of these choices start disabled.
                     dialog->SetMode(row.mode);
                     radio = dialog->FindWindow(platform::ToWxId(row.radio));
                     radio->SetFocus();
                 }},
                {"the choice has the focus",
                 [&] {
                     if (HasFocus(radio))
                         return true;
                     if (++waits % 25 == 0)
                         radio->SetFocus();
                     return false;
                 },
                 [&] { m_keys.Char(WXK_TAB); }},
                {"Tab reaches its first field",
                 [&] {
                     // Recorded at each poll, since by the time the failure message is written the
                     // dialog may be gone and the focus elsewhere.
                     lastFocus = FocusedControl();
                     return HasFocus(dialog->GetEdit(row.field));
                 },
                 [&] { m_keys.Char(WXK_ESCAPE); }},
            });
        Command(editor::cmd::kColumnEditor);
        EXPECT_TRUE(script.Shown());
        EXPECT_THAT(script.Missed(), ::testing::IsEmpty()) << "focus on " << lastFocus;
    }
}

// After Enter on the connection manager's first page the next page had no
// focus: typed keys were lost and Escape did nothing until Tab.
TEST_F(KeyboardDialogsTest, TheConnectionManagersNextPageTakesTheKeysAtOnce)
{
    database_explorer::InstallConnectionManager();
    database_explorer::CConnMgrDialog* dialog = nullptr;
    auto shownPage = [&dialog]() -> wxWindow* {
        // Searches pages 0 to 7 and leaves out 8, the page the first step waits for. While page 8
        // is showing the result is null, so the second step cannot pass before Enter has moved the
        // dialog on.
        for (int index = 0; index < 8; ++index)
            if (wxWindow* page = dialog->Page(index); page && page->IsShown())
                return page;
        return nullptr;
    };
    auto focusedField = [&shownPage]() -> wxTextCtrl* {
        wxWindow* page = shownPage();
        auto* field = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus());
        // A focused text field counts only if it lies inside the page now shown; focus left on a
        // hidden page or on a control of the dialog itself gives null.
        return page && field && page->IsDescendant(field) ? field : nullptr;
    };
    wxString before;
    std::string seen;
    ModalScript script(
        [&dialog](wxDialog* shown) {
            dialog = dynamic_cast<database_explorer::CConnMgrDialog*>(shown);
            return dialog != nullptr;
        },
        {
            {"the first page has the keyboard",
             [&] {
                 return dialog->Page(8)->IsShown() && dialog->IsActive();
             },
             [&] { m_keys.Char(WXK_RETURN); }},
            {"the next page's first field has the focus",
             [&] {
                 seen = "focus on " + FocusedControl();
                 return focusedField() != nullptr;
             },
             [&] {
                 // Read before typing, because the field may already hold text that the later
                 // comparison needs.
                 before = focusedField()->GetValue();
                 m_keys.Text("zq");
             }},
            {"the keys typed are in that field",
             [&] {
                 wxTextCtrl* field = focusedField();
                 seen = field ? field->GetValue().utf8_string() : "focus on " + FocusedControl();
                 // Contains is used because the keys may replace the old text or join it: "abc"
                 // could become "zq" or "abczq". Comparing with the earlier value rules out a
                 // field that held "zq" from the start.
                 return field && field->GetValue() != before && field->GetValue().Contains("zq");
             },
             [&] { m_keys.Char(WXK_ESCAPE); }},
        });
    Command(database_sql::ID_NEW_SQL_QUERY);
    EXPECT_TRUE(script.Shown());
    EXPECT_THAT(script.Missed(), ::testing::IsEmpty()) << "the field read " << seen;
    EXPECT_EQ(script.Dialog(), nullptr) << "Escape closed the dialog";
}

}  // namespace
