/// @file Helpers the ODBC layer's sources share; included only inside this folder, after the ODBC headers.
#pragma once

#include "odbc_api.h"

#include <sql.h>
#include <sqlext.h>

#include <cstddef>
#include <string>

namespace database::odbc {

/// UTF-16 code units from the wide API as UTF-8.
std::string FromWide(const SQLWCHAR* text, std::size_t units);

/// Fills `out` (when given) with the first diagnostic record of the handle.
void SetError(Diagnostic* out, SQLSMALLINT type, SQLHANDLE handle);

}  // namespace database::odbc
