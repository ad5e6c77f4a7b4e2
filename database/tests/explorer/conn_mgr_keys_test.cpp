/// @file The connection manager used by the keyboard alone: Enter goes on from a choice.
#include "database_explorer/conn_mgr_dialog.h"
#include "database_explorer/conn_mgr_pages.h"

#include "../core/db_test_env.h"

#include "platform/id_table.h"
#include "platform/testing/test_env.h"

#include <gtest/gtest.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

using namespace database_explorer;

namespace {

using platform::testing::PumpUntil;

std::string Caption(CConnMgrDialog& dialog)
{
    return dynamic_cast<wxStaticText*>(dialog.FindWindow(platform::ToWxId(32785)))->GetLabel().utf8_string();
}

// On the first page Enter did nothing: OK is off there and nothing else
// was the default button.
TEST(ConnMgrKeysTest, EnterOnTheFirstPagesChoiceGoesToItsPage)
{
    database::testing::EnsureOdbcTestConfig();
    CConnMgrDialog dialog(nullptr, {{"MySQL ODBC 8.0 Unicode Driver", true}});
    dialog.Show();
    dialog.Raise();
    auto* radio = dynamic_cast<wxRadioButton*>(dialog.FindWindow(platform::ToWxId(7711)));  // MySQL / MariaDB
    ASSERT_NE(radio, nullptr);
    ASSERT_TRUE(radio->GetValue());
    radio->SetFocus();
    ASSERT_TRUE(PumpUntil([radio] { return wxWindow::FindFocus() == radio; }, 30000)) << "the choice never got the focus";
    wxUIActionSimulator().Char(WXK_RETURN);
    EXPECT_TRUE(PumpUntil([&dialog] { return Caption(dialog) == "Create a MySql Connection:"; }, 30000))
        << "the caption reads \"" << Caption(dialog) << "\"";
    EXPECT_TRUE(dialog.Page(5)->IsShown());
}

}  // namespace
