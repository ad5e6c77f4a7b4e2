/// @file CFolderBrowseEdit: a folder text with a browse button.
#pragma once

#include <functional>
#include <string>
#include <wx/panel.h>

class wxButton;
class wxTextCtrl;

namespace app {

/// A folder edit: the text and a browse button that opens the folder
/// browser at the text, titled by the edit's title; the chosen folder
/// becomes the text.
class CFolderBrowseEdit : public wxPanel {
public:
    CFolderBrowseEdit(wxWindow* parent, int id, const std::string& folder, const std::string& title);

    std::string GetFolder() const;
    void SetFolder(const std::string& folder);
    wxTextCtrl* GetEdit() const { return m_edit; }
    wxButton* GetBrowseButton() const { return m_browse; }
    /// Runs after every change of the text (typed or chosen).
    void SetOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }
    bool Enable(bool enable = true) override;

private:
    void OnBrowse(wxCommandEvent& event);

    wxTextCtrl* m_edit;
    wxButton* m_browse;
    std::string m_title;
    std::function<void()> m_onChange;
};

}  // namespace app
