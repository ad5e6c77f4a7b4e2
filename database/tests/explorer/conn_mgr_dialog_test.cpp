/// @file The connection manager dialog driven through its controls.
#include "database_explorer/conn_mgr_dialog.h"
#include "database_explorer/conn_mgr_pages.h"
#include "database_explorer/explorer_ids.h"

#include "../core/db_test_env.h"

#include "database/database_connection.h"
#include "database/database_ids.h"
#include "platform/id_table.h"
#include "platform/registry_store.h"
#include "platform/testing/test_env.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <wx/utils.h>
#include <cstdlib>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace database_explorer;

namespace {

// Searches below the given window, so passing a page limits the search to that page. This matters
// because ids such as 7718 occur on more than one page. The result is null when the id is missing
// or the control has another type.
template <class T>
T* Control(wxWindow* in, int id)
{
    return dynamic_cast<T*>(in->FindWindow(platform::ToWxId(id)));
}

// Selects a choice as a click would. Setting a radio button's value in code sends no event, so the
// event is built and sent by hand to let the dialog react to the new choice.
void Choose(CConnMgrDialog& dialog, int radioId)
{
    auto* radio = Control<wxRadioButton>(&dialog, radioId);
    ASSERT_NE(radio, nullptr);
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
    event.SetEventObject(radio);
    radio->ProcessWindowEvent(event);
}

std::string Caption(CConnMgrDialog& dialog) { return Control<wxStaticText>(&dialog, 32785)->GetLabel().ToStdString(); }

// Id 1 stands for OK, which is looked up under wxID_OK instead of through the id table. A control
// that is not found counts as disabled.
bool Enabled(CConnMgrDialog& dialog, int id)
{
    wxWindow* w = id == 1 ? dialog.FindWindow(wxID_OK) : dialog.FindWindow(platform::ToWxId(id));
    return w && w->IsEnabled();
}

struct ConnMgrDialogTest : ::testing::Test {
    void SetUp() override { database::testing::EnsureOdbcTestConfig(); }
};

}  // namespace

TEST_F(ConnMgrDialogTest, TheChooserOffersOnlyDetectedKindsAndChecksTheFirst)
{
    {
        // The inner block destroys this dialog before the next one is made. MDBTools is listed but
        // not installed, so 7707 is off and the check falls to 7712, the first choice left
        // enabled.
        CConnMgrDialog dialog(nullptr, {{"SQLite3", true}, {"MDBTools", false}});
        EXPECT_EQ(Caption(dialog), "I would like to connect to:");
        EXPECT_FALSE(Control<wxRadioButton>(&dialog, 7707)->IsEnabled());
        EXPECT_TRUE(Control<wxRadioButton>(&dialog, 7712)->IsEnabled());
        EXPECT_TRUE(Control<wxRadioButton>(&dialog, 7712)->GetValue());
        EXPECT_EQ(dialog.Page(8)->GetConnectionType(), database::DB_CONN_OLEDB);
        // The chooser has 7704 on and 7702, 7703 and OK off. After OnNext the same four buttons
        // are expected the other way round.
        EXPECT_FALSE(Enabled(dialog, 7702) || Enabled(dialog, 7703) || Enabled(dialog, 1));
        EXPECT_TRUE(Enabled(dialog, 7704));
    }
    CConnMgrDialog dialog(nullptr, {{"MDBTools", true}, {"Oracle in XE", true}});
    EXPECT_TRUE(Control<wxRadioButton>(&dialog, 7707)->GetValue());
    Choose(dialog, 7710);
    dialog.OnNext();
    EXPECT_EQ(Caption(dialog), "Create an Oracle XE Connection:");
    EXPECT_TRUE(dialog.Page(4)->IsShown());
    EXPECT_FALSE(dialog.Page(8)->IsShown() || dialog.Page(0)->IsShown());
    EXPECT_TRUE(Enabled(dialog, 7702) && Enabled(dialog, 7703) && Enabled(dialog, 1));
    EXPECT_FALSE(Enabled(dialog, 7704));
    // Only the server and password are typed. The uid=admin in the final string comes from the
    // page's own default.
    Control<wxTextCtrl>(dialog.Page(4), 7718)->SetValue("db1");
    Control<wxTextCtrl>(dialog.Page(4), 7722)->SetValue("pw");
    EXPECT_TRUE(dialog.OnOK());
    EXPECT_EQ(dialog.GetConnectionType(), database::DB_CONN_ORACLEXE);
    EXPECT_EQ(dialog.GetConnectionString(), "Driver={Oracle in XE};dbq=db1/XE;uid=admin;pwd=pw;");
}

// Walks forward, back and forward again on the SQL Server page to show that typed values survive
// and that edits to the server text drive the port field.
TEST_F(ConnMgrDialogTest, BackThenNextKeepsTheValuesAndTheServerSetsThePort)
{
    CConnMgrDialog dialog(nullptr, {{"FreeTDS", true}});
    Choose(dialog, 7708);
    dialog.OnNext();
    auto* page = dialog.Page(1);
    auto* server = Control<wxTextCtrl>(page, 7718);
    auto* port = Control<wxTextCtrl>(page, 7719);
    EXPECT_EQ(server->GetValue(), "(local)");
    EXPECT_EQ(port->GetValue(), "1433");
    EXPECT_FALSE(Control<wxTextCtrl>(page, 7721)->IsEnabled());  // Windows authentication
    // SetValue on a text control sends a change event, unlike the radio button, so the port is
    // updated without further help.
    server->SetValue("db1,2000");
    EXPECT_EQ(port->GetValue(), "2000");
    port->SetValue("2100");
    server->SetValue("db2");  // no comma: the port goes back to 1433
    EXPECT_EQ(port->GetValue(), "1433");
    server->SetValue("db1,2000");

    dialog.OnBack();
    EXPECT_EQ(Caption(dialog), "I would like to connect to:");
    dialog.OnNext();
    // The pointers taken before OnBack are still used here, so the page has to be kept alive while
    // hidden. Coming back must not refill it with "(local)". The port is 2000 too, and the built
    // string names it once.
    EXPECT_EQ(server->GetValue(), "db1,2000");
    EXPECT_EQ(page->BuildConnectionString(), "Provider=SQLOLEDB;Server=db1,2000;trusted_connection=yes;");
}

// With no drivers detected, choice 7712 still leads to the page where a whole connection string is
// typed. The scripted message boxes record the ids shown in place of waiting for a user.
TEST_F(ConnMgrDialogTest, TestOpensTheStringAndTheOtherPageAsksAboutABlankPassword)
{
    platform::testing::TempDir dir;
    platform::testing::ScriptedMessageBoxes boxes;
    CConnMgrDialog dialog(nullptr, {});
    Choose(dialog, 7712);
    dialog.OnNext();
    EXPECT_EQ(Caption(dialog), "Create an Oledb Connection:");
    auto* edit = Control<wxTextCtrl>(dialog.Page(7), 7742);
    edit->SetValue(wxString::FromUTF8(database::testing::SqliteConnectionString(dir.File("t.db"))));
    EXPECT_TRUE(dialog.OnTest());
    EXPECT_EQ(boxes.ShownIds(), (std::vector<int>{IDS_DB_CONNECTION_CREATED}));

    boxes.Clear();
    edit->SetValue("Provider=SQLOLEDB;Data Source=s;User ID=u;Password=");
    EXPECT_FALSE(dialog.OnOK());  // the question's safe answer is no: the dialog stays
    EXPECT_EQ(boxes.ShownIds(), (std::vector<int>{IDS_DB_BLANK_PASSWORD}));
    // A refused OK must leave the dialog's result empty, so a caller cannot pick up the rejected
    // string.
    EXPECT_TRUE(dialog.GetConnectionString().empty());

    boxes.Clear();
    edit->SetValue("Provider=SQLOLEDB;Data Source=s;Integrated Security=SSPI");
    EXPECT_TRUE(dialog.OnOK());
    EXPECT_TRUE(boxes.ShownIds().empty());

    // With the registry's switch on, the question is not asked.
    const std::string key = std::string(platform::kAppRegistryKey) + "\\Settings";
    // The store is shared by the whole process, so the value is deleted at the end to keep the
    // question switched on for later tests. The string tried next is the one refused above.
    platform::RegistryStore::Instance().SetInt(platform::Hive::CurrentUser, key, "VerifyPasswordDialog", 1);
    edit->SetValue("Provider=SQLOLEDB;Data Source=s;User ID=u;Password=");
    EXPECT_TRUE(dialog.OnOK());
    EXPECT_TRUE(boxes.ShownIds().empty());
    platform::RegistryStore::Instance().DeleteValue(platform::Hive::CurrentUser, key, "VerifyPasswordDialog");
}

TEST_F(ConnMgrDialogTest, TestAgainstAServerThatNeverAnswersEndsWithTheReasonUnderABusyCursor)
{
    // Declared before the server, whose callback writes to it by reference, so that it outlives
    // the server. It is atomic so the callback may run on another thread.
    std::atomic<bool> busyWhileWaiting{false};
    database::testing::SilentServer server([&] { busyWhileWaiting = wxIsBusy(); });
    platform::testing::ScriptedMessageBoxes boxes;
    CConnMgrDialog dialog(nullptr, {});
    Choose(dialog, 7712);
    dialog.OnNext();
    // The password is filled in so that a blank one plays no part, and the port is the one the
    // server reports at run time.
    Control<wxTextCtrl>(dialog.Page(7), 7742)
        ->SetValue("Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=" + std::to_string(server.Port()) +
                   ";Database=postgres;UID=u;PWD=p;");
    EXPECT_FALSE(dialog.OnTest());
    // The login time-out (5 s) ended it, not the server hanging up after a minute.
    EXPECT_EQ(server.HungUp(), 0);
    // At least one connection proves that the wait took place at the server; a driver that tries
    // more than once is also accepted.
    EXPECT_GE(server.Accepted(), 1);
    EXPECT_TRUE(busyWhileWaiting);
    EXPECT_FALSE(wxIsBusy());
    ASSERT_EQ(boxes.ShownIds(), (std::vector<int>{database::IDS_DB_OPEN_FAILED}));
    EXPECT_NE(boxes.Shown()[0].text.find("Reason: "), std::string::npos) << boxes.Shown()[0].text;
}

// Opens the dialog the way a program would, through a connection object, and inspects it while it
// is modal.
TEST_F(ConnMgrDialogTest, OpensCentredOnItsParentWithEveryButtonInside)
{
    InstallConnectionManager();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(200, 150), wxSize(1000, 800));
    frame->Show();
    frame->Raise();
    platform::testing::PumpEvents(50);
    bool seen = false;
    // The modal call below blocks, so the checks are queued first and run inside the dialog's own
    // event loop. They look through the top-level windows because the test never receives the
    // dialog pointer itself.
    wxTheApp->CallAfter([&] {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<CConnMgrDialog*>(w);
            if (!dialog || !dialog->IsModal())
                continue;
            // Without this flag the test would pass even if no dialog appeared, since the checks
            // would just be skipped.
            seen = true;
            EXPECT_EQ(dialog->GetParent(), frame);
            const wxRect client(dialog->GetClientSize());
            // Sized to its contents: nothing of the layout is cut off.
            const wxSize needed = dialog->GetSizer()->GetMinSize();
            EXPECT_GE(client.width, needed.x);
            EXPECT_GE(client.height, needed.y);
            for (int id : {int(wxID_OK), int(wxID_CANCEL), int(wxID_HELP), platform::ToWxId(7702), platform::ToWxId(7704)}) {
                wxWindow* button = dialog->FindWindow(id);
                ASSERT_NE(button, nullptr) << id;
                EXPECT_TRUE(client.Contains(button->GetRect())) << id;
            }
            // Every page fits the room pages are shown in.
            const wxSize room = dialog->FindWindow(platform::ToWxId(7701))->GetSize();
            for (int page : {0, 1, 2, 3, 4, 5, 7, 8}) {
                EXPECT_LE(dialog->Page(page)->GetBestSize().x, room.x) << page;
                EXPECT_LE(dialog->Page(page)->GetBestSize().y, room.y) << page;
            }
            // Both centres come from the real screen rectangles, as the window manager may not
            // place the frame exactly as asked. At the requested place its centre would be 200 +
            // 500 = 700 across and 150 + 400 = 550 down. Four pixels of difference are allowed.
            const wxPoint centre = dialog->GetScreenRect().GetPosition() + dialog->GetSize() / 2;
            const wxPoint parentCentre = frame->GetScreenRect().GetPosition() + frame->GetSize() / 2;
            EXPECT_LE(std::abs(centre.x - parentCentre.x), 4) << centre.x << " vs " << parentCentre.x;
            EXPECT_LE(std::abs(centre.y - parentCentre.y), 4) << centre.y << " vs " << parentCentre.y;
            // Ends the modal loop so that the blocked call can return; the cancel code is what
            // turns into DB_E_CANCELED below.
            dialog->EndModal(wxID_CANCEL);
        }
    });
    database::CDatabaseConnection connection;
    EXPECT_EQ(connection.OpenWithConnectionManager(), database::DB_E_CANCELED);
    EXPECT_TRUE(seen);
    // The runner is static and would stay installed for later tests, so it is cleared here.
    database::CDatabaseConnection::SetConnectionManagerRunner({});
    frame->Destroy();
    // Destroying a top-level window is delayed until events are processed, so a short pump lets
    // the frame go before the test ends.
    platform::testing::PumpEvents(20);
}
