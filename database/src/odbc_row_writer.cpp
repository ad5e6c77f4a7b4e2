/// @file The row writer over an ODBC connection.
#include "odbc_row_writer.h"

namespace database {

std::shared_ptr<IRowWriter> MakeOdbcRowWriter(std::function<odbc::Connection*()> /*connection*/) { return nullptr; }

}  // namespace database
