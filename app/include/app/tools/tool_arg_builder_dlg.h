/// @file CToolArgBuilderDlg: picks `$` macros into a tool's arguments or folder.
#pragma once

#include "app/tools/tool_arguments.h"

#include <string>
#include <wx/dialog.h>

class wxListCtrl;
class wxListEvent;
class wxTextCtrl;

/// Dialog 6083: the edit 6086 holds the text on one line; the list 6087 shows
/// each macro with its value, and a double click puts the name at the caret.
class CToolArgBuilderDlg : public wxDialog {
public:
    explicit CToolArgBuilderDlg(wxWindow* parent);

    void SetArguments(const std::string& text) { m_arguments = text; }
    void SetToolPath(const std::string& path) { m_toolPath = path; }
    std::string GetEnteredText() const { return m_arguments; }

    /// Expands the macros for a run with this file (and the tool path set).
    std::string ExpandArguments(const std::string& filePath, const std::string& text) const;

    /// Builds the controls (ShowModal does it; tests call it directly).
    void InitDialog() override;
    wxTextCtrl* GetEdit() const { return m_edit; }
    wxListCtrl* GetList() const { return m_list; }
    /// The double click's effect for a row (public for the tests).
    void InsertMacroOfRow(long row);

private:
    void OnEditChanged();

    std::string m_arguments;
    std::string m_toolPath;
    wxTextCtrl* m_edit = nullptr;
    wxListCtrl* m_list = nullptr;
    bool m_built = false;
};
