/// @file Our connection dialog: drivers with their libraries checked, keywords per driver, a string that reopens.
#include "database_explorer/connection_dialog.h"

#include "../core/db_test_env.h"

#include "database/ado_data_source.h"
#include "database/database_connection.h"
#include "database_explorer/conn_mgr_child_dialog.h"
#include "database_explorer/conn_mgr_dialog.h"
#include "database_explorer/explorer_ids.h"
#include "platform/id_table.h"
#include "platform/testing/test_env.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/listbox.h>
#include <wx/propgrid/propgrid.h>

using namespace database_explorer;

namespace {

// Gives the position in the same list the dialog is built from, so the result can go straight to
// SelectTarget. The first of several equal names wins. A name that is not there gives -1, which
// callers must rule out before indexing.
int IndexOf(const std::vector<ConnectionTarget>& targets, const std::string& name)
{
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (targets[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Hands the event straight to the button's handlers, so the whole reaction has run when this
// returns. For a button that opens a modal dialog, that means only after the dialog has closed.
// The enabled state is not looked at.
void Click(wxWindow* button)
{
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// The manager page creates the dialog inside its Build handler, so a test holds no pointer to it
// and has to search the top-level windows. IsModal skips a dialog that was constructed but is not
// running its own loop.
CConnectionDialog* ShownConnectionDialog()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<CConnectionDialog*>(w); dialog && dialog->IsModal())
            return dialog;
    return nullptr;
}

// Types into a keyword's cell as a user does: the cell's own text editor, then commit.
void Type(CConnectionDialog& dialog, const std::string& keyword, const std::string& text)
{
    wxPGProperty* p = dialog.Grid()->GetPropertyByName(wxString::FromUTF8(keyword));
    ASSERT_NE(p, nullptr);
    // Selecting the property creates its editor control; without a selection GetEditorControl has
    // nothing to return.
    dialog.Grid()->SelectProperty(p, true);
    auto* editor = dynamic_cast<wxTextCtrl*>(dialog.Grid()->GetEditorControl());
    ASSERT_NE(editor, nullptr);
    editor->SetValue(wxString::FromUTF8(text));
    // Until the commit the new text lives only in the editor control and the property keeps its
    // old value.
    dialog.Grid()->CommitChangesFromEditor();
}

}  // namespace

TEST(ConnectionDialog, AMissingDriverIsDisabledWithItsReasonAndSqliteBuildsAStringThatReopens)
{
    // Has to come before the targets are listed, because the test looks up entries by the names it
    // expects in the test's ODBC set-up.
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
    // A target that cannot be used is refused, and the refusal has to leave the dialog consistent:
    // a reason to show, OK disabled and no connection string to pick up.
    EXPECT_FALSE(dialog.SelectTarget(missing));
    EXPECT_NE(dialog.Reason().find("missing"), std::string::npos) << dialog.Reason();
    EXPECT_FALSE(ok->IsEnabled());
    EXPECT_TRUE(dialog.GetConnectionString().empty());

    // The same dialog goes on after the refusal, so this also checks that a usable target enables
    // OK again.
    ASSERT_TRUE(dialog.SelectTarget(sqlite));
    EXPECT_TRUE(ok->IsEnabled());
    EXPECT_EQ(dialog.Grid()->GetPropertyByName("Database") != nullptr, true);
    const std::string file = dir.Write("built.db", "");  // an empty file is an empty database
    dialog.SetKeyword("Database", file);
    const std::string built = dialog.GetConnectionString();
    // The test sets only Database. The driver comes from the selected target, and NoCreat=1 is
    // added by the dialog itself.
    EXPECT_EQ(built, "Driver=SQLite3;Database=" + file + ";NoCreat=1;");

    // The connection layer opens it as the Data Link dialog's result.
    database::CDatabaseConnection::SetDataLinksRunner([&](std::string& text) {
        // Stands in for a user who accepts the dialog: the string goes out through the argument
        // and true means it was not cancelled.
        text = built;
        return true;
    });
    database::CDatabaseConnection connection;
    ASSERT_EQ(connection.OpenWithDataLinks(), database::DB_S_OK) << connection.GetLastError();
    EXPECT_EQ(connection.GetInitializationString(), built);
    database::CDatabaseConnection reopened;
    // A second connection opens from the string the first one reports, which shows that the stored
    // form is enough to reopen the database.
    const std::string again = connection.GetInitializationString();
    EXPECT_EQ(reopened.Open(&again, database::DB_CONN_OLEDB), database::DB_S_OK) << reopened.GetLastError();
    // The runner is static and outlives the test, while its lambda refers to a local string, so it
    // has to be cleared here. With no runner, OpenWithDataLinks reports a cancel.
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
    // The last entry differs in its second field, which marks a named data source: it offers only
    // the login keywords, and its string begins with DSN= instead of Driver=.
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
    // The empty Port is left out. The password "p;w}d" holds a semicolon, so it is put in braces
    // and its closing brace is doubled, giving {p;w}}d}. The extra keywords follow last and get a
    // closing semicolon.
    EXPECT_EQ(BuildInitializationString(pg, {{"Server", "h"}, {"Port", ""}, {"UID", "u"}, {"PWD", "p;w}d"}}, "sslmode=require"),
              "Driver=PostgreSQL Unicode;Server=h;UID=u;PWD={p;w}}d};sslmode=require;");
    // A SQLite file is never created by opening the string, unless the extra keywords say otherwise.
    ConnectionTarget sqlite{"SQLite3", false, true, {}};
    // A blank in the path does not call for braces.
    EXPECT_EQ(BuildInitializationString(sqlite, {{"Database", "/d/a b.db"}}, ""), "Driver=SQLite3;Database=/d/a b.db;NoCreat=1;");
    // The extra keyword is matched without regard to case: "nocreat=0" keeps NoCreat=1 from being
    // added.
    EXPECT_EQ(BuildInitializationString(sqlite, {{"Database", "/d/a.db"}}, "nocreat=0"), "Driver=SQLite3;Database=/d/a.db;nocreat=0;");
    ConnectionTarget dsn{"shop", true, true, {}};
    EXPECT_EQ(BuildInitializationString(dsn, {{"UID", ""}, {"PWD", ""}}, ""), "DSN=shop;");

    // The password is masked in the grid.
    CConnectionDialog dialog(nullptr, {pg});
    ASSERT_TRUE(dialog.SelectTarget(0));
    wxPGProperty* pwd = dialog.Grid()->GetPropertyByName("PWD");
    ASSERT_NE(pwd, nullptr);
    EXPECT_TRUE(pwd->GetAttribute(wxPG_STRING_PASSWORD).GetBool());
}

TEST(ConnectionDialog, BuildKeepsTheFolderReadsTheStringBackAndNeverMakesADatabaseFile)
{
    database::testing::EnsureOdbcTestConfig();
    InstallConnectionDialog();
    platform::testing::TempDir dir;
    // The user's database, in a folder of its own.
    const std::string mine = dir.File("data/trial.sqlite");
    std::filesystem::create_directories(dir.File("data"));
    {
        // The table created here marks the file as the user's own: a later query on it can succeed
        // only if the built string leads back to this file. The scope ends the data source before
        // the dialogs start.
        std::string text = database::testing::SqliteConnectionString(mine);
        database::CAdoDataSource source;
        ASSERT_EQ(source.OpenConnection(&text, -1), 0) << source.GetLastError();
        ASSERT_EQ(source.ExecuteSqlNow("CREATE TABLE kept (a INTEGER)"), 0) << source.GetLastError();
    }
    const std::string missing = dir.File("data/typo.sqlite");
    // A path cut down to its bare file name would resolve against the current folder, so that
    // folder is checked for stray files at the end.
    const std::string cwd = std::filesystem::current_path().string();

    CConnMgrDialog manager(nullptr, {});
    auto* radio = dynamic_cast<wxRadioButton*>(manager.FindWindow(platform::ToWxId(7712)));
    radio->SetValue(true);
    // SetValue on a radio button sends no event, so the choice is announced by hand before OnNext
    // moves to the page.
    wxCommandEvent chosen(wxEVT_RADIOBUTTON, radio->GetId());
    radio->ProcessWindowEvent(chosen);
    manager.OnNext();
    auto* edit = dynamic_cast<wxTextCtrl*>(manager.Page(7)->FindWindow(platform::ToWxId(7742)));
    // The driver's braces and the Timeout keyword test the reading back: the braces go, and
    // Timeout, which is no cell of its own, has to survive.
    edit->SetValue(wxString::FromUTF8("Driver={SQLite3};Database=" + mine + ";Timeout=100;"));

    platform::testing::ScriptedMessageBoxes boxes;
    bool shown = false;
    // Queued before the Build click because that click blocks in the dialog's modal loop. The
    // lambda runs inside that loop, so the locals it refers to are still alive.
    wxTheApp->CallAfter([&] {
        CConnectionDialog* dialog = ShownConnectionDialog();
        ASSERT_NE(dialog, nullptr);
        shown = true;
        // Read back from the page's string, the whole path in the cell's text.
        EXPECT_EQ(dialog->GetConnectionString(), "Driver=SQLite3;Database=" + mine + ";Timeout=100;NoCreat=1;");
        wxPGProperty* database = dialog->Grid()->GetPropertyByName("Database");
        ASSERT_NE(database, nullptr);
        EXPECT_EQ(database->GetValueAsString(0).utf8_string(), mine);

        // A file that is not there: Test and OK both say so and make none.
        Type(*dialog, "Database", missing);
        EXPECT_EQ(dialog->GetConnectionString(), "Driver=SQLite3;Database=" + missing + ";Timeout=100;NoCreat=1;");
        // Test and then OK each raise the message once, hence the same id twice below; OK must
        // also leave the dialog open.
        Click(dialog->TestButton());
        Click(dialog->FindWindow(wxID_OK));
        EXPECT_EQ(boxes.ShownIds(), (std::vector<int>{IDS_DB_FILE_MISSING, IDS_DB_FILE_MISSING}));
        ASSERT_FALSE(boxes.Shown().empty());
        EXPECT_NE(boxes.Shown()[0].text.find(missing), std::string::npos) << boxes.Shown()[0].text;
        EXPECT_TRUE(dialog->IsModal());

        // Typed whole, a path in another folder stays whole; Test opens it.
        boxes.Clear();
        Type(*dialog, "Database", mine);
        Click(dialog->TestButton());
        EXPECT_EQ(boxes.ShownIds(), (std::vector<int>{IDS_DB_CONNECTION_CREATED}));
        // This time OK is accepted and ends the modal loop, which lets the Build click return.
        Click(dialog->FindWindow(wxID_OK));
    });
    Click(manager.Page(7)->FindWindow(platform::ToWxId(7743)));  // Build
    // Without this check the test could pass with none of the lambda's expectations run.
    EXPECT_TRUE(shown);
    EXPECT_EQ(edit->GetValue().utf8_string(), "Driver=SQLite3;Database=" + mine + ";Timeout=100;NoCreat=1;");
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(std::filesystem::exists(cwd + "/trial.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(cwd + "/typo.sqlite"));

    // The built string reaches the user's table; the manager's own Test of a
    // missing file fails without making it.
    {
        std::string built = edit->GetValue().utf8_string();
        database::CAdoDataSource source;
        ASSERT_EQ(source.OpenConnection(&built, -1), 0) << source.GetLastError();
        EXPECT_EQ(source.ExecuteSqlNow("SELECT COUNT(*) FROM kept"), 0) << source.GetLastError();
    }
    boxes.Clear();
    edit->SetValue(wxString::FromUTF8("Driver=SQLite3;Database=" + missing + ";NoCreat=1;"));
    // NoCreat=1 in the string makes the open fail where SQLite would otherwise create an empty
    // file.
    EXPECT_FALSE(manager.OnTest());
    EXPECT_EQ(boxes.ShownIds(), (std::vector<int>{database::IDS_DB_OPEN_FAILED}));
    EXPECT_FALSE(std::filesystem::exists(missing));
    database::CDatabaseConnection::SetDataLinksRunner({});
}
