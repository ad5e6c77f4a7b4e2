/// @file Running the statements of a text on one connection and collecting their results.
#pragma once

#include "database/result_set.h"
#include "database/sql_splitter.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace database {

namespace odbc {
class Connection;
class Statement;
}

struct StatementRunResult {
    bool success = true;
    bool cancelled = false;        ///< stopped because `cancel` became true
    std::string errorText;         ///< the driver's text and the statement it came from
    std::string sqlState;          ///< of the failure
    std::vector<std::shared_ptr<const CResultSet>> sets;
    long long affected = -1;       ///< sum of the row counts; -1 when none was reported
    int executed = 0;              ///< statements that ran to their end, from the first
};

/// Runs the statements in order on the calling thread, reads every result
/// set whole, and stops at the first error or when `cancel` becomes true.
/// `publish` (when given) is called with each statement handle before it
/// runs and with null after, so that another thread may cancel it. `ran`
/// (when given) is called with the index of each statement that ran to its end.
StatementRunResult RunStatements(odbc::Connection& connection, const std::vector<SqlStatement>& statements,
                                 const std::atomic<bool>& cancel, int queryTimeoutSeconds,
                                 const std::function<void(odbc::Statement*)>& publish = {},
                                 const std::function<void(std::size_t index)>& ran = {});

}  // namespace database
