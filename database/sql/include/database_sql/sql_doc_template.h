/// @file The SQL query template: names new documents "SQL Query1", "SQL Query2", ...
#pragma once

#include <string>
#include <wx/docview.h>

namespace database_sql {

/// Template 510 (CDatabaseDoc, CDatabaseView; the view makes the frame).
/// Counts its new documents as the class library numbers untitled ones.
class CSqlDocTemplate : public wxDocTemplate {
public:
    explicit CSqlDocTemplate(wxDocManager* manager);
    /// The document name of template string 510 with the next number.
    std::string NextDocumentName();

private:
    int m_count = 0;
};

}  // namespace database_sql
