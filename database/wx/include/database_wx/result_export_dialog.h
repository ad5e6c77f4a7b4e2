/// @file CResultDataExportDialog: file, delimiter, header line and quoting of a text export.
#pragma once

#include <functional>
#include <string>
#include <wx/dialog.h>

class wxButton;
class wxCheckBox;
class wxTextCtrl;

namespace database_wx {

/// Control ids of dialog 6102.
enum ExportDialogId : int {
    kIdExportDialog = 6102,
    kIdExportFile = 6104,
    kIdExportBrowse = 6105,
    kIdExportHeaders = 6107,
    kIdExportDelimiter = 6108,
    kIdExportQuote = 6109,
};

/// Registry section and values of the export settings.
inline constexpr const char* kExportSettingsSection = "ExportSettings";

class CResultDataExportDialog : public wxDialog {
public:
    explicit CResultDataExportDialog(wxWindow* parent);

    std::string GetFileName() const { return m_fileName; }
    std::string GetDelimiter() const { return m_delimiter; }
    int GetIncludeHeaders() const { return m_includeHeaders; }
    int GetQuoteFields() const { return m_quoteFields; }

    wxTextCtrl* FileBox() const { return m_fileBox; }
    wxTextCtrl* DelimiterBox() const { return m_delimiterBox; }
    wxCheckBox* HeadersBox() const { return m_headersBox; }
    wxCheckBox* QuoteBox() const { return m_quoteBox; }
    wxButton* OkButton() const { return m_ok; }

    /// OK: stores the delimiter, header and quoting choices, then closes.
    void ConfirmOk();
    void Browse();

    /// Tests run the dialog here instead of a user: answers wxID_OK or wxID_CANCEL.
    using Runner = std::function<int(CResultDataExportDialog& dialog)>;
    static Runner SetRunner(Runner runner);
    int Run();

private:
    void UpdateOk();
    std::string m_fileName;
    std::string m_delimiter = ",";
    int m_includeHeaders = 0;
    int m_quoteFields = 1;
    wxTextCtrl* m_fileBox = nullptr;
    wxTextCtrl* m_delimiterBox = nullptr;
    wxCheckBox* m_headersBox = nullptr;
    wxCheckBox* m_quoteBox = nullptr;
    wxButton* m_ok = nullptr;
};

/// Registry key of a section under the application's key.
std::string SettingsKey(const char* section);

}  // namespace database_wx
