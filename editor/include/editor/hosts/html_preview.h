/// @file The HTML preview: CHTMLPreviewDoc, CHTMLPreviewView and the text splitter.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <wx/docview.h>
#include <wx/weakref.h>

namespace editor {

class IPreviewPage;

class CMFCScintilla;
class CWispenFrame;

namespace preview {
constexpr int kTemplateId = 520;
constexpr int kCmdPreview = 521;
constexpr int kCmdRefresh = 6052;
constexpr int kHintRefresh = 522;
constexpr std::intptr_t kMaxPiece = 512000;
/// "Failed to load the library %s": the preview library is missing or broken.
constexpr int kMsgLibraryLoadFailed = 6348;
}  // namespace preview

/// What the splitter asks of the text: Scintilla's line operations.
struct TextLines {
    std::function<std::intptr_t(std::intptr_t pos)> lineFromPosition;
    std::function<std::intptr_t(std::intptr_t line)> positionFromLine;
    std::function<std::intptr_t(std::intptr_t line)> lineEndPosition;
};

/// Cuts [0, length) into pieces of at most `maxPiece` bytes. A piece that
/// would end inside a line ends at the end of the line before, unless that is
/// not past the piece's start (a longer line is cut inside). Pieces are
/// [start, end) pairs that together cover the text exactly once.
std::vector<std::pair<std::intptr_t, std::intptr_t>> SplitTextIntoPieces(std::intptr_t length,
                                                                         std::intptr_t maxPiece,
                                                                         const TextLines& lines);

/// The preview's document: a weak reference to the source text editor.
class CHTMLPreviewDoc : public wxDocument {
public:
    void SetSourceEditor(CMFCScintilla* editor);
    /// Null once the source view is gone (or before one was set).
    CMFCScintilla* GetSourceEditor() const { return m_sourceEditor.get(); }
    /// True when a source was set and has since been closed.
    bool IsSourceGone() const { return m_hadSource && !m_sourceEditor; }
    bool OnSaveModified() override { return true; }
    bool IsModified() const override { return false; }
    /// The page is the source's text: nothing of its own to write.
    bool Save() override { return true; }
    bool SaveAs() override { return true; }

private:
    wxWeakRef<CMFCScintilla> m_sourceEditor;
    bool m_hadSource = false;

    wxDECLARE_DYNAMIC_CLASS(CHTMLPreviewDoc);
};

/// A web page written from the source editor's text, with "about:blank" as
/// its base (page scripts get no file access). The page comes from the
/// preview library, loaded by name when the first preview opens; when it
/// cannot be loaded the user is told so and no preview window opens.
class CHTMLPreviewView : public wxView {
public:
    CHTMLPreviewView();
    ~CHTMLPreviewView() override;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;

    /// Reads the source text and shows it; waits for the first load when
    /// asked before it ended; leaves the page when the source view is gone.
    void Refresh();
    /// The text the last refresh wrote.
    const std::string& GetPageText() const { return m_pageText; }
    /// The page's window (a web view).
    wxWindow* GetPageWindow() const;
    bool IsFirstLoadDone() const { return m_loaded; }
    int GetRefreshCount() const { return m_refreshCount; }

private:
    void OnLoaded();
    void OnRefreshCommand(wxCommandEvent& event);

    std::unique_ptr<IPreviewPage> m_page;
    bool m_loaded = false;
    bool m_refreshPending = false;
    int m_refreshCount = 0;
    std::string m_pageText;

    wxDECLARE_DYNAMIC_CLASS(CHTMLPreviewView);
};

/// The text frame's preview command: reuses and activates the frame's live
/// preview, or opens a new one on the frame's own editor (the text of both
/// panes of a split frame); then refreshes it.
wxDocument* OpenHtmlPreview(CWispenFrame& frame);

}  // namespace editor
