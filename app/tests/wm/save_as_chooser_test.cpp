/// @file Save As through the toolkit's own file chooser, shown under a window manager and used by keys,
/// for a file whose name is no UTF-8: the name shown, and the file written.
#include "../support/folder_names.h"
#include "../support/modal_script.h"
#include "window_manager_app_test.h"
#include "app/frame/command_ids.h"
#include "app/application/wispen_app.h"
#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "platform/native_path.h"
#include "platform/testing/native_dialog.h"
#include "platform/testing/test_env.h"
#include "platform/testing/toolkit_log.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <wx/filedlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

namespace {

using app_testing::ModalScript;
using app_testing::NamesIn;
using editor::CWispenDoc;
using platform::testing::TempDir;

class SaveAsChooserTest : public app_testing::WindowManagerAppTest {
protected:
    wxUIActionSimulator m_keys;
};

// The chooser's name field got the name's bytes, which GTK's text cannot lay
// out ("Invalid UTF-8 string passed to pango_layout_set_text()"), and the
// name it gave back on Enter was not the file's.
TEST_F(SaveAsChooserTest, SavingWritesExactlyTheNameTheUserConfirms)
{
    const std::string name = "caf\xE9.txt";
    const struct Row {
        const char* what;
        const char* typed;  ///< the name the user types over the proposal (none: Enter confirms it)
        const char* written;
    } rows[] = {
        {"the proposed name confirmed", nullptr, "caf\xE9.txt"},
        {"a new name typed", "copy.txt", "copy.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        const std::string path = dir.Write(name, "old\n");
        auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(path));
        ASSERT_NE(doc, nullptr);
        doc->GetEditor()->SetText("new text\n");
        platform::testing::ToolkitLogRecorder log;
        platform::testing::ScriptedMessageBoxes boxes;
        boxes.Answer(wxYES);  // the question before the file is replaced

        const std::string shownName = platform::PathToWx(name).utf8_string();
        ModalScript* running = nullptr;
        platform::testing::NativeDialogFocus seen;
        auto focus = [&running, &seen] {
            if (wxDialog* chooser = running ? running->Dialog() : nullptr)
                seen = platform::testing::GetNativeDialogFocus(*chooser);
            return seen;
        };
        std::vector<ModalScript::Step> steps = {
            {"the chooser has the keyboard in its name field, which shows the name as titles do",
             [&] { return focus().active && focus().field == shownName; },
             [&] {
                 if (row.typed) {
                     m_keys.Char('a', wxMOD_CONTROL);
                     m_keys.Text(row.typed);
                 } else {
                     m_keys.Char(WXK_RETURN);
                 }
             }},
        };
        if (row.typed)
            steps.push_back({"the name typed is in the field", [&] { return focus().field == row.typed; },
                             [&] { m_keys.Char(WXK_RETURN); }});
        ModalScript script([](wxDialog* dialog) { return dynamic_cast<wxFileDialog*>(dialog) != nullptr; },
                           std::move(steps));
        running = &script;
        // A chooser that Escape does not reach is closed all the same, so that the test reports.
        wxTimer watchdog;
        watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (wxDialog* chooser = script.Dialog())
                chooser->EndModal(wxID_CANCEL);
        });
        watchdog.StartOnce(75000);
        Command(ID_FILE_SAVE_AS);
        watchdog.Stop();
        EXPECT_TRUE(script.Shown());
        EXPECT_THAT(script.Missed(), ::testing::IsEmpty())
            << "last seen: active " << seen.active << ", field \"" << seen.field << "\"";

        const std::string written = dir.File(row.written);
        EXPECT_EQ(doc->GetPath(), written);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(app_testing::ReadFile(written), "new text\n");
        std::vector<std::string> expected = {name};
        if (row.written != name) {
            expected.push_back(row.written);
            EXPECT_EQ(app_testing::ReadFile(path), "old\n");
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(NamesIn(dir.Path()), expected);
        // The existing file is replaced only on the user's word.
        EXPECT_EQ(boxes.Shown().size(), row.typed ? 0u : 1u);
        EXPECT_THAT(log.Reports(), ::testing::IsEmpty());
        CloseAllDocuments();
    }
}

}  // namespace
