/// @file CScintillaFrame and CWispenFrame: the MDI child frames of text documents.
#pragma once

#include "platform/tab_child_frame.h"

#include <string>
#include <wx/defs.h>
#include <wx/aui/tabmdi.h>
#include <wx/docview.h>
#include <wx/weakref.h>

class wxSplitterWindow;

namespace editor {

class CWispenView;

using CScintillaFrameBase = wxDocChildFrameAny<platform::TabChildFrame, wxAuiMDIParentFrame>;

/// The frame of a text (or SQL) document: an MDI tab that remembers its
/// language and applies one view setting at a time to its active view. It is
/// in the host's frame list from creation to destruction. Main thread only.
class CScintillaFrame : public CScintillaFrameBase {
public:
    /// `inFrameList` false keeps the frame out of the host's frame list (the
    /// SQL window, which closing all documents leaves open).
    CScintillaFrame(wxDocument* doc, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title,
                    bool inFrameList = true);
    ~CScintillaFrame() override;

    /// The frame leaves the frame list as soon as it is on its way out
    /// (closing it deletes its view and document before the frame itself).
    bool Destroy() override;
    /// A frame behind other tabs takes no part in idle time (its windows
    /// catch up once its tab is in front): with many documents open every
    /// idle pass would visit all their windows.
    bool SendIdleEvents(wxIdleEvent& event) override;

    virtual void ApplyWordWrap(int mode);
    virtual void ApplyWhitespace(int mode);
    virtual void ApplyLineEndings(bool on);
    virtual void ApplyCaretLine(bool on);
    virtual void ApplyLineNumbers(bool on);
    virtual void ApplyCodeFolding(bool on);
    virtual void ApplyRulers(bool on);
    virtual void ApplyBlockSelect(bool on);
    virtual void ApplyFont(const std::string& face, int size, bool bold, bool italic, int charset);
    virtual void SetLanguageIndex(int index) { m_languageIndex = index; }
    virtual int GetLanguageIndex() const { return m_languageIndex; }
    virtual void ApplyLanguage();
    virtual void ApplyTabSettings(bool tabsAsSpaces, bool tabGuides, int tabWidth, unsigned caretLineColour,
                                  int caretLineTransparency);

    /// The view that last had the focus (the frame's view until then).
    CWispenView* GetActiveTextView() const;
    void SetActiveTextView(CWispenView* view) { m_activeView = view; }

protected:
    CWispenView* m_activeView = nullptr;

private:
    int m_languageIndex = 0;
};

/// The text frame: a splitter of at most two panes above each other over one
/// document, and the document's HTML preview.
class CWispenFrame : public CScintillaFrame {
public:
    CWispenFrame(wxDocument* doc, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title,
                 bool inFrameList = true);
    ~CWispenFrame() override;

    wxSplitterWindow* GetSplitter() const { return m_splitter; }
    /// Adds a second pane below the first with a view of the same document.
    bool Split();
    /// Removes the second pane and its view.
    void Unsplit();
    bool IsSplit() const;
    CWispenView* GetSecondView() const { return m_secondView; }

    /// The preview frame is only ever a weak reference: it may close first.
    void SetPreviewFrame(wxWindow* frame) { m_previewFrame = frame; }
    wxWindow* GetPreviewFrame() const { return m_previewFrame.get(); }
    /// Command 521: shows the document's HTML preview (reused while it lives).
    void OnHtmlPreview(wxCommandEvent& event);
    static constexpr int kCmdHtmlPreview = 521;

private:
    void OnSplit(wxCommandEvent& event);
    void OnUnsplit(wxCommandEvent& event);
    void OnUpdateSplit(wxUpdateUIEvent& event);
    void OnUpdateUnsplit(wxUpdateUIEvent& event);

    wxSplitterWindow* m_splitter = nullptr;
    CWispenView* m_secondView = nullptr;
    wxWeakRef<wxWindow> m_previewFrame;
};

}  // namespace editor
