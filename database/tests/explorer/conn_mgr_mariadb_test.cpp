/// @file The connection manager's MySQL / MariaDB page against the MariaDB server the tests start.
#include "database_explorer/conn_mgr_child_dialog.h"
#include "database_explorer/conn_mgr_dialog.h"

#include "../core/db_test_env.h"
#include "../core/mariadb_test_server.h"

#include "database/database_ids.h"
#include "database_explorer/explorer_ids.h"
#include "platform/id_table.h"
#include "platform/testing/test_env.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

using namespace database_explorer;
using database::testing::MariaDbServer;

namespace {

constexpr int kMySqlChoice = 7711;
constexpr int kMySqlPage = 5;
constexpr int kTestButton = 7702;
constexpr int kNextButton = 7704;

template <class T>
T* Control(wxWindow* in, int id)
{
    return dynamic_cast<T*>(in->FindWindow(platform::ToWxId(id)));
}

void Click(wxWindow* in, int id)
{
    auto* button = Control<wxButton>(in, id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->IsEnabled()) << id;
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// A port on 127.0.0.1 that refuses connections: bound, never listened on.
class ClosedPort {
public:
    ClosedPort() : m_socket(database::testing::BindLoopbackSocket(&m_port)) {}
    ~ClosedPort()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    int Port() const { return m_port; }

private:
    int m_port = 0;
    int m_socket;
};

}  // namespace

// The page a MariaDB user fills in: Test with the right password connects;
// a wrong password and a port nobody listens on each say why.
TEST(ConnMgrMariaDbTest, TheMySqlPageConnectsAndSaysWhyWhenItCannot)
{
    REQUIRE_MARIADB();
    MariaDbServer& server = MariaDbServer::Instance();
    ClosedPort closed;
    ASSERT_NE(closed.Port(), 0);
    platform::testing::ScriptedMessageBoxes boxes;
    // The drivers the program finds, the MariaDB driver among them.
    CConnMgrDialog dialog(nullptr);
    auto* choice = Control<wxRadioButton>(&dialog, kMySqlChoice);
    ASSERT_NE(choice, nullptr);
    ASSERT_TRUE(choice->IsEnabled());
    choice->SetValue(true);
    wxCommandEvent chosen(wxEVT_RADIOBUTTON, choice->GetId());
    chosen.SetEventObject(choice);
    choice->ProcessWindowEvent(chosen);
    Click(&dialog, kNextButton);
    wxWindow* page = dialog.Page(kMySqlPage);
    ASSERT_TRUE(page->IsShown());

    struct Case {
        const char* name;
        int port;
        const char* password;
        int shown;
        const char* reason;  // in the failure's text
    };
    const Case cases[] = {
        {"the right password", server.Port(), MariaDbServer::kUserPassword, IDS_DB_CONNECTION_CREATED, ""},
        {"a wrong password", server.Port(), "wrong-password", database::IDS_DB_OPEN_FAILED, "Access denied"},
        {"a closed port", closed.Port(), MariaDbServer::kUserPassword, database::IDS_DB_OPEN_FAILED,
         "Can't connect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        Control<wxTextCtrl>(page, 7718)->SetValue("127.0.0.1");
        Control<wxTextCtrl>(page, 7719)->SetValue(std::to_string(c.port));
        Control<wxTextCtrl>(page, 7721)->SetValue(MariaDbServer::kUser);
        Control<wxTextCtrl>(page, 7722)->SetValue(c.password);
        Click(&dialog, kTestButton);
        ASSERT_EQ(boxes.ShownIds(), (std::vector<int>{c.shown}));
        EXPECT_NE(boxes.Shown()[0].text.find(c.reason), std::string::npos) << boxes.Shown()[0].text;
    }
}
