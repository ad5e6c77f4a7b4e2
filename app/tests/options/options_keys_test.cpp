/// @file The options sheet used by the keyboard alone: Enter accepts it from a spin button.
#include "../support/modal_script.h"
#include "../support/running_app_test.h"
#include "app/options/option_pages.h"
#include "app/options/properties_sheet.h"
#include "platform/testing/test_env.h"

#include <gmock/gmock.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace {

using app_testing::ModalScript;

class OptionsKeysTest : public app_testing::RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        // Taken after the base SetUp, as that comes before any use of the frame; TearDown puts the
        // records back so that the new tab width does not reach other tests.
        m_saved = Frame()->GetRecords();
    }
    void TearDown() override { Frame()->GetRecords() = m_saved; }

    app::SettingsRecords m_saved;
};

// With the focus on the tab width's spin button, Enter did nothing.
TEST_F(OptionsKeysTest, EnterOnTheTabWidthsSpinButtonAcceptsTheSheet)
{
    // A width other than the present one, so the last check cannot pass unless the sheet was
    // accepted.
    const int width = Frame()->GetRecords().View.TabWidth == 7 ? 9 : 7;
    const std::string typed = std::to_string(width);
    wxUIActionSimulator keys;
    app::CPageGeneral* page = nullptr;
    // The script must exist before the command runs, since the modal sheet keeps Command from
    // returning. Its steps pair a condition with an action, and each action brings about the
    // condition of the next step.
    ModalScript script(
        [&page](wxDialog* dialog) {
            auto* sheet = dynamic_cast<app::CPropertiesSheet*>(dialog);
            page = sheet ? static_cast<app::CPageGeneral*>(sheet->FindPage(3003)) : nullptr;
            return page != nullptr;
        },
        {
            {"the sheet has the keyboard", [] { return wxWindow::FindFocus() != nullptr; },
             [&] { page->GetTabWidth().GetEdit()->SetFocus(); }},
            {"the tab width has the focus", [&] { return wxWindow::FindFocus() == page->GetTabWidth().GetEdit(); },
             [&] {
                 // The old text is selected so that the typed digit replaces it; added to the old
                 // text, it would make another number.
                 page->GetTabWidth().GetEdit()->SelectAll();
                 keys.Text(typed.c_str());
             }},
            {"the width typed", [&] { return page->GetTabWidth().GetEdit()->GetValue() == typed; },
             [&] { keys.Char(WXK_TAB); }},
            {"Tab reaches the spin button", [&] { return wxWindow::FindFocus() == page->GetTabWidth().GetSpin(); },
             [&] { keys.Char(WXK_RETURN); }},
        });
    Command(38806);  // View > Options
    EXPECT_TRUE(script.Shown());
    EXPECT_THAT(script.Missed(), ::testing::IsEmpty());
    EXPECT_EQ(Frame()->GetRecords().View.TabWidth, width);
}

}  // namespace
