/// @file The row writer over an ODBC connection: parameterised UPDATE, INSERT and DELETE by primary key.
#pragma once

#include "database/ado_data_source.h"

#include <functional>
#include <memory>

namespace database {

namespace odbc {
class Connection;
}

/// A writer for rows whose columns name one base table that has a primary
/// key in the result. `connection` answers the connection to write through,
/// or null while it is busy (the write is then refused).
std::shared_ptr<IRowWriter> MakeOdbcRowWriter(std::function<odbc::Connection*()> connection);

}  // namespace database
