/// @file CCompareDocument, CCompareView and CMFCCompare: the compare document host.
#pragma once

#include <cstdint>
#include <string>
#include <wx/docview.h>

namespace editor {

/// The "CompareWin" child of a compare view, reached only by message.
class CMFCCompare {
public:
    static constexpr int kChildId = 5005;  ///< in wx's reserved range: through the id table
    /// Creates the window; false when the compare library is not there.
    bool Create(wxWindow* parent);
    wxWindow* GetWindow() const { return m_window; }
    /// Sends 3000; true when the report is shown. On failure `error` says why.
    bool Compare(const std::string& first, const std::string& second, const std::string& report,
                 std::string* error);
    void Copy() const;
    void SelectAll() const;
    bool HasSelection() const;

private:
    std::intptr_t Send(unsigned msg, std::uintptr_t wParam = 0) const;
    wxWindow* m_window = nullptr;
};

/// An empty document that is never modified; the comparison lives in its view.
class CCompareDocument : public wxDocument {
public:
    /// Compares in the first view; a document without a view throws
    /// std::invalid_argument. False when the comparison failed.
    bool CompareFiles(const std::string& first, const std::string& second);
    bool OnNewDocument() override { return wxDocument::OnNewDocument(); }
    bool IsModified() const override { return false; }
    bool OnSaveModified() override { return true; }
    /// Nothing to write: Save and Save As leave the disk alone.
    bool Save() override { return true; }
    bool SaveAs() override { return true; }

    wxDECLARE_DYNAMIC_CLASS(CCompareDocument);
};

/// Header "a : b" above the compare window, whose report goes into a
/// private temporary file that is removed once the window has mapped it.
class CCompareView : public wxView {
public:
    CCompareView();
    ~CCompareView() override;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC* dc) override;

    /// Compares two files; a failure shows the compare window's reason and
    /// leaves the window as it was.
    bool CompareFiles(const std::string& first, const std::string& second);

    CMFCCompare& GetCompare() { return m_compare; }
    wxWindow* GetCanvas() const { return m_canvas; }
    std::string GetHeaderText() const { return m_firstName + " : " + m_secondName; }
    int GetHeaderHeight() const { return m_headerHeight; }
    /// Lays the compare window out below the header.
    void Layout();

private:
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);

    wxWindow* m_canvas = nullptr;
    CMFCCompare m_compare;
    std::string m_firstName;
    std::string m_secondName;
    int m_headerHeight = 20;
    bool m_recalcHeader = true;

    friend class CCompareCanvas;
    wxDECLARE_DYNAMIC_CLASS(CCompareView);
};

}  // namespace editor
