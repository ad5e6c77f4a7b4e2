/// @file The local machine's name, the default host of the connection manager's pages, and the connection test.
#include "database_explorer/conn_mgr_pages.h"

#include "database/ado_data_source.h"
#include "database/database_ids.h"
#include "database_explorer/explorer_ids.h"
#include "platform/message_box.h"

#include <unistd.h>
#include <wx/utils.h>

namespace database_explorer {

std::string LocalHostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || !name[0])
        return "localhost";
    return name;
}

bool TestConnection(std::string connection, wxWindow* parent)
{
    database::CAdoDataSource source;
    bool opened;
    {
        wxBusyCursor wait;  // the driver holds this thread until it answers or times out
        opened = source.OpenConnection(&connection, database::CAdoDataSource::kInteractiveLoginTimeout) == 0;
        source.Close();
    }
    if (!opened) {
        platform::ShowMessageBox(database::IDS_DB_OPEN_FAILED, wxOK | wxICON_ERROR, {source.GetLastError()}, parent);
        return false;
    }
    platform::ShowMessageBox(IDS_DB_CONNECTION_CREATED, wxOK | wxICON_INFORMATION, {}, parent);
    return true;
}

}  // namespace database_explorer
