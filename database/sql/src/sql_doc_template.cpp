/// @file The SQL query template and the names of its new documents.
#include "database_sql/sql_doc_template.h"

#include "database_sql/database_doc.h"
#include "database_sql/database_view.h"

namespace database_sql {

CSqlDocTemplate::CSqlDocTemplate(wxDocManager* manager)
    : wxDocTemplate(manager, "SQL Query", "*.sql", "", "sql", "SQL Document", "SQL View", wxCLASSINFO(CDatabaseDoc),
                    wxCLASSINFO(CDatabaseView), wxTEMPLATE_INVISIBLE)
{
}

std::string CSqlDocTemplate::NextDocumentName()
{
    // "\SQL Query\nSQL Query\n..." of template string 510: its document name.
    return "SQL Query" + std::to_string(++m_count);
}

}  // namespace database_sql
