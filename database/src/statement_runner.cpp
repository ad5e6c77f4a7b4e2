/// @file Running statements one after the other and materialising their results.
#include "statement_runner.h"

#include "database/database_ids.h"
#include "odbc/odbc_api.h"
#include "platform/resources.h"

namespace database {

// Works in two passes: the first turns down the whole batch if a text holds a NUL, the second
// gives each statement its own handle, executes it and drains its results into `out`. Sets and row
// counts gathered before a failure stay in `out`, so a failed run can still carry data.
StatementRunResult RunStatements(odbc::Connection& connection, const std::vector<SqlStatement>& statements,
                                 const std::atomic<bool>& cancel, int queryTimeoutSeconds,
                                 const std::function<void(odbc::Statement*)>& publish,
                                 const std::function<void(std::size_t index)>& ran)
{
    StatementRunResult out;
    // Drivers read a statement as a C string (SQLite drops what follows a
    // NUL without a word): refuse such text before any statement runs.
    for (std::size_t index = 0; index < statements.size(); ++index) {
        const std::string& text = statements[index].text;
        if (text.find('\0') == std::string::npos)
            continue;
        out.success = false;
        out.errorText = platform::FormatStringById(
            IDS_DB_STATEMENT_FAILED, {platform::LoadStringById(IDS_DB_STATEMENT_HOLDS_NUL), static_cast<int>(index + 1),
                                      text.substr(0, text.find('\0'))});
        return out;
    }
    for (std::size_t index = 0; index < statements.size(); ++index) {
        const SqlStatement& statement = statements[index];
        // Looked at only before a statement starts, so a cancel that arrives after the last one
        // has finished leaves the run successful.
        if (cancel) {
            out.success = false;
            out.cancelled = true;
            break;
        }
        odbc::Diagnostic diag;
        std::unique_ptr<odbc::Statement> stmt = connection.NewStatement(&diag);
        // A null handle skips the block below and is reported as a failure with what NewStatement
        // left in `diag`.
        bool ok = stmt != nullptr;
        if (ok) {
            if (queryTimeoutSeconds > 0)
                stmt->SetQueryTimeout(queryTimeoutSeconds);
            if (publish)
                publish(stmt.get());
            // A cancel between the check above and the publication would be
            // lost by the driver; look at the flag once more.
            ok = !cancel && stmt->Execute(statement.text, &diag);
            while (ok) {
                if (stmt->ColumnCount() > 0) {
                    std::vector<ColumnInfo> columns;
                    ok = stmt->DescribeColumns(columns, &diag);
                    if (!ok)
                        break;
                    CResultSetBuilder builder(std::move(columns));
                    ok = stmt->ReadResult(builder, cancel, &diag);
                    if (!ok)
                        break;
                    out.sets.push_back(builder.Finish());
                } else {
                    // A negative count means none was reported and is left out: counts 3, -1, 2
                    // take the sum from -1 to 3, 3, 5.
                    long long n = stmt->AffectedRows();
                    if (n >= 0)
                        out.affected = (out.affected < 0 ? 0 : out.affected) + n;
                }
                // Zero ends the loop with `ok` still true, a positive value goes on to the next
                // result, a negative one makes the statement fail.
                int more = stmt->MoreResults(&diag);
                if (more == 0)
                    break;
                ok = more > 0;
            }
            // The breaks above leave only the inner loop, so the pointer is withdrawn on success
            // and failure alike, before `stmt` is destroyed at the end of this pass.
            if (publish)
                publish(nullptr);
        }
        if (!ok) {
            out.success = false;
            out.sqlState = diag.sqlState;
            // The flag decides, not the error: a failure while it is set counts as a cancel and
            // carries the bare message.
            if (cancel) {
                out.cancelled = true;
                out.errorText = diag.message;
            } else {
                out.errorText = platform::FormatStringById(
                    IDS_DB_STATEMENT_FAILED, {diag.Text(), static_cast<int>(index + 1), statement.text});
            }
            break;
        }
        // Counts from one: if the second of three statements fails, this stays 1.
        out.executed = static_cast<int>(index + 1);
        if (ran)
            ran(index);
    }
    return out;
}

}  // namespace database
