/// @file CFindInFilesDlg: the modeless find-in-files dialog over Seekwell and the open documents.
#pragma once

#include "editor/find_in_files_callback.h"

#include "seekwell/find_in_files.h"

#include <string>
#include <vector>
#include <wx/accel.h>
#include <wx/dialog.h>
#include <wx/docview.h>
#include <wx/weakref.h>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;

namespace editor {

class CFindInFilesResults;
class CSmartComboBox;

/// The find-in-files dialog (140): collects the search, runs it through
/// Seekwell on its worker thread (or through the open documents, one per
/// posted step) and lists what it finds in a find-results pane. Modeless, at
/// most one (the main frame keeps the pointer), deletes itself. Destroying
/// it stops and waits for a running search. Main thread only.
class CFindInFilesDlg : public wxDialog {
public:
    static constexpr int kTemplateId = 140;
    static constexpr int kFindBoxId = 1018, kMasksBoxId = 8001, kOutputBoxId = 6295, kFolderBoxId = 1028;
    static constexpr int kStopId = 1002, kFindId = 5080, kBrowseId = 1030, kHelpId = 1015;
    static constexpr int kMatchCaseId = 1008, kMatchWordId = 1009, kRegExpId = 1010, kSubFoldersId = 1031;
    static constexpr int kLargeFilesId = 6294, kOpenOnlyId = 903;
    static constexpr int kHelpContext = 131212;

    explicit CFindInFilesDlg(wxWindow* parent);
    ~CFindInFilesDlg() override;
    /// Makes the modeless window with the parent given at construction.
    bool Create();
    /// Stops and joins a running search first.
    bool Destroy() override;

    void SetSearchText(const std::string& text);
    /// A library search is running.
    bool IsSearching() const { return m_searching; }
    /// An open-documents search is running (its steps are posted).
    bool IsSearchingDocuments() const { return m_documentSearch; }

    /// Find (5080): starts the search of the dialog's fields.
    void Find();
    /// Stop (1002).
    void Stop();
    /// Close (Cancel): beeps while searching, else writes the options and
    /// destroys the window; true when the window goes.
    bool CloseDialog();

    CSmartComboBox* GetFindBox() const { return m_findBox; }
    wxComboBox* GetMasksBox() const { return m_masksBox; }
    CSmartComboBox* GetFolderBox() const { return m_folderBox; }
    wxChoice* GetOutputBox() const { return m_outputBox; }
    CFindInFilesResults* GetResultsWindow() const { return m_results.get(); }
    int GetOption(int checkBoxId) const;
    /// The last search's trimmed text length in bytes.
    int GetSearchTextLength() const { return m_searchTextLength; }
    const std::vector<wxAcceleratorEntry>& GetAccelerators() const { return m_accelerators; }
    /// The most reports delivered in one post so far (hits arrive in batches).
    size_t GetLargestBatch() const { return m_largestBatch; }

private:
    void ReadOptions();
    void WriteOptions();
    void ApplyOpenOnly();
    void SetIdle();
    void SetBusy(bool library);
    bool FindInLibrary(const std::string& text, std::string masks, const std::string& folder);
    void FindInDocuments(const std::string& text);
    void SearchNextDocument(size_t index);
    void Deliver(std::vector<SearchReport>& reports);

    void OnFind(wxCommandEvent& event);
    void OnStop(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnOption(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxWindow* m_parentWindow;
    int m_stopRequest = 0;
    bool m_searching = false;
    bool m_documentSearch = false;
    int m_matchCase = 0, m_matchWord = 0, m_regExp = 0, m_subFolders = 0, m_openOnly = 0;
    int m_includeLargeFiles = 1;
    int m_searchTextLength = 0;
    std::string m_searchText;  ///< of the running open-documents search
    CSmartComboBox* m_findBox = nullptr;
    wxComboBox* m_masksBox = nullptr;
    wxChoice* m_outputBox = nullptr;
    CSmartComboBox* m_folderBox = nullptr;
    wxButton* m_stopButton = nullptr;
    wxButton* m_findButton = nullptr;
    wxButton* m_closeButton = nullptr;
    std::vector<wxAcceleratorEntry> m_accelerators;
    wxWeakRef<CFindInFilesResults> m_results;
    // Open-documents search state.
    std::vector<wxWeakRef<wxDocument>> m_documents;
    int m_total = 0, m_matchingDocuments = 0, m_searchedDocuments = 0;
    size_t m_largestBatch = 0;
    platform::PostTarget m_post;
    // The callback outlives the searcher, whose destructor joins the worker.
    CFindInFilesCallback m_callback;
    CFindInFiles m_searcher;
};

}  // namespace editor
