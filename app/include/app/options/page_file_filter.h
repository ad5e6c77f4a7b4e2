/// @file CPageFileFilter: the user's file types for the file dialogs (dialog 3000).
#pragma once

#include "app/options/options_page.h"

#include <string>

class wxListCtrl;
class wxTextCtrl;

namespace app {

/// Lists the store's file types; adding and deleting change the store at
/// once, so the page has nothing to apply.
class CPageFileFilter : public COptionsPage {
public:
    enum {
        kDialogId = 3000,
        kList = 3004,
        kAdd = 3005,
        kDelete = 3006,
        kShowDialog = 3007,
        kLabel = 3008,
        kExtension = 3009,
    };

    CPageFileFilter(wxWindow* parent, CMainFrame& frame);
    wxString GetCaption() const override { return "File Types"; }

    /// Add (3005) with the two edits' texts; false when nothing was added.
    bool AddFileType();
    /// Delete (3006) of the selected lines; the count deleted.
    int DeleteSelected();

    wxListCtrl* GetList() const { return m_list; }
    wxTextCtrl* GetLabelEdit() const { return m_label; }
    wxTextCtrl* GetExtensionEdit() const { return m_extension; }
    /// The key name a line stands for.
    std::string KeyOf(long line) const;

private:
    void InsertLine(long at, const std::string& key, const std::string& label, const std::string& extension);

    wxListCtrl* m_list;
    wxTextCtrl* m_label;
    wxTextCtrl* m_extension;
    std::vector<std::string> m_keys;  ///< item data indexes into it
};

}  // namespace app
