/// @file The local machine's name, the default host of the connection manager's pages.
#include "database_explorer/conn_mgr_pages.h"

#include <unistd.h>

namespace database_explorer {

std::string LocalHostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || !name[0])
        return "localhost";
    return name;
}

}  // namespace database_explorer
