/// @file CToolbarFindComboBox: the find box of the toolbar and of the find and replace dialogs.
#pragma once

#include <string>
#include <vector>
#include <wx/accel.h>
#include <wx/combobox.h>

namespace editor {

/// An editable combo box with the search history, auto-completion from it
/// and Enter to search. As the toolbar's box it searches the active view;
/// in the dialogs its no-find flag leaves Enter to the dialog (or, in the
/// replace dialog, searches its own text). Main thread only.
class CToolbarFindComboBox : public wxComboBox {
public:
    static constexpr char kSearchHistory[] = "SearchHistory";
    static constexpr char kReplaceHistory[] = "ReplaceHistory";
    /// Sent by the program's Enter handling (WM_FINDBOX_ENTER).
    static constexpr int kFindBoxEnter = 32769;

    explicit CToolbarFindComboBox(int noFind = 0);
    CToolbarFindComboBox(wxWindow* parent, int id, int noFind = 0);
    ~CToolbarFindComboBox() override;

    /// Makes the window (id: the program's id) and loads "SearchHistory".
    bool Create(wxWindow* parent, int id);

    /// The section the box saves on destroy and on a list choice
    /// ("SearchHistory" unless it is the replace dialog's replacement box).
    void SetHistorySection(const std::string& section) { m_historySection = section; }
    const std::string& GetHistorySection() const { return m_historySection; }

    void SetNoFind(int noFind) { m_noFind = noFind; }
    int GetNoFind() const { return m_noFind; }
    /// The window passed on to the find and replace dialogs this box opens.
    void SetOwner(wxWindow* owner) { m_owner = owner; }
    wxWindow* GetOwner() const { return m_owner; }
    bool GetAutoComplete() const { return m_autoComplete; }

    /// The first key of `source` for the command joins the box's own keys.
    void AddAccelerator(const std::vector<wxAcceleratorEntry>& source, int commandId);
    const std::vector<wxAcceleratorEntry>& GetAccelerators() const { return m_accelerators; }

    /// An empty text does nothing; an entry equal to it regardless of case is
    /// selected; otherwise the text becomes entry 0 (the list keeps at most
    /// 50), the history is saved to the section and the new entry selected.
    void AddToHistory(const std::string& text, const std::string& section);
    /// Refills the list from "SearchHistory".
    void LoadSearchHistory();
    /// Refills the list from a history section.
    void LoadHistory(const std::string& section);
    /// Writes the list and its selection to a section.
    void SaveHistory(const std::string& section);

    /// The box's text as UTF-8.
    std::string GetText() const;
    std::vector<std::string> GetEntries() const;

    /// Enter in the box (ignored while the no-find flag is set).
    void OnFindBoxEnter();
    /// Search the box's text in the active view (commands 5080 and 149).
    void SearchFromBox();

private:
    void Init();
    void OnKeyDown(wxKeyEvent& event);
    void OnTextChanged(wxCommandEvent& event);
    void OnTextEnter(wxCommandEvent& event);
    void OnSelectionChanged(wxCommandEvent& event);
    void OnFindCommand(wxCommandEvent& event);
    void OnOpenFindDialog(wxCommandEvent& event);
    void OnOpenReplaceDialog(wxCommandEvent& event);

    int m_noFind = 0;
    bool m_autoComplete = false;
    bool m_completing = false;  ///< the box changes its own text
    wxWindow* m_owner = nullptr;
    std::string m_historySection = kSearchHistory;
    std::vector<wxAcceleratorEntry> m_accelerators;
};

}  // namespace editor
