/// @file Our connection dialog: drivers with their libraries checked, keywords per driver, a string that reopens.
#include "database_explorer/connection_dialog.h"

#include "../core/db_test_env.h"

#include "database/database_connection.h"
#include "platform/testing/test_env.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/propgrid/propgrid.h>

using namespace database_explorer;

namespace {

int IndexOf(const std::vector<ConnectionTarget>& targets, const std::string& name)
{
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (targets[i].name == name)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

TEST(ConnectionDialog, AMissingDriverIsDisabledWithItsReasonAndSqliteBuildsAStringThatReopens)
{
    database::testing::EnsureOdbcTestConfig();
    platform::testing::TempDir dir;
    const auto targets = InstalledConnectionTargets();
    const int missing = IndexOf(targets, "Missing Driver");
    const int sqlite = IndexOf(targets, "SQLite3");
    ASSERT_GE(missing, 0);
    ASSERT_GE(sqlite, 0);
    EXPECT_FALSE(targets[missing].available);

    CConnectionDialog dialog(nullptr, targets);
    wxWindow* ok = dialog.FindWindow(wxID_OK);
    EXPECT_FALSE(dialog.SelectTarget(missing));
    EXPECT_NE(dialog.Reason().find("missing"), std::string::npos) << dialog.Reason();
    EXPECT_FALSE(ok->IsEnabled());
    EXPECT_TRUE(dialog.GetConnectionString().empty());

    ASSERT_TRUE(dialog.SelectTarget(sqlite));
    EXPECT_TRUE(ok->IsEnabled());
    EXPECT_EQ(dialog.Grid()->GetPropertyByName("Database") != nullptr, true);
    const std::string file = dir.File("built.db");
    dialog.SetKeyword("Database", file);
    const std::string built = dialog.GetConnectionString();
    EXPECT_EQ(built, "Driver=SQLite3;Database=" + file + ";");

    // The connection layer opens it as the Data Link dialog's result.
    database::CDatabaseConnection::SetDataLinksRunner([&](std::string& text) {
        text = built;
        return true;
    });
    database::CDatabaseConnection connection;
    ASSERT_EQ(connection.OpenWithDataLinks(), database::DB_S_OK) << connection.GetLastError();
    EXPECT_EQ(connection.GetInitializationString(), built);
    database::CDatabaseConnection reopened;
    const std::string again = connection.GetInitializationString();
    EXPECT_EQ(reopened.Open(&again, database::DB_CONN_OLEDB), database::DB_S_OK) << reopened.GetLastError();
    database::CDatabaseConnection::SetDataLinksRunner({});
    database::CDatabaseConnection cancelled;
    EXPECT_EQ(cancelled.OpenWithDataLinks(), database::DB_E_CANCELED);
}

TEST(ConnectionDialog, KeywordsPerDriverAndTheBuiltString)
{
    struct Case {
        ConnectionTarget target;
        std::vector<std::string> keywords;
    };
    const Case cases[] = {
        {{"SQLite3", false, true, {}}, {"Database"}},
        {{"MDBTools", false, true, {}}, {"DBQ"}},
        {{"PostgreSQL Unicode", false, true, {}}, {"Server", "Port", "Database", "UID", "PWD"}},
        {{"MariaDB Unicode", false, true, {}}, {"Server", "Port", "Database", "UID", "PWD"}},
        {{"FreeTDS", false, true, {}}, {"Server", "Port", "Database", "UID", "PWD"}},
        {{"shop", true, true, {}}, {"UID", "PWD"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeywordsFor(c.target), c.keywords) << c.target.name;

    ConnectionTarget pg{"PostgreSQL Unicode", false, true, {}};
    EXPECT_EQ(BuildInitializationString(pg, {{"Server", "h"}, {"Port", ""}, {"UID", "u"}, {"PWD", "p;w}d"}}, "sslmode=require"),
              "Driver=PostgreSQL Unicode;Server=h;UID=u;PWD={p;w}}d};sslmode=require;");
    ConnectionTarget dsn{"shop", true, true, {}};
    EXPECT_EQ(BuildInitializationString(dsn, {{"UID", ""}, {"PWD", ""}}, ""), "DSN=shop;");

    // The password is masked in the grid.
    CConnectionDialog dialog(nullptr, {pg});
    ASSERT_TRUE(dialog.SelectTarget(0));
    wxPGProperty* pwd = dialog.Grid()->GetPropertyByName("PWD");
    ASSERT_NE(pwd, nullptr);
    EXPECT_TRUE(pwd->GetAttribute(wxPG_STRING_PASSWORD).GetBool());
}
