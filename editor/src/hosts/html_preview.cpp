/// @file The HTML preview: document, web view, refresh and the preview command.
#include "editor/hosts/html_preview.h"

#include "editor/hosts/host_frame.h"
#include "editor/hosts/preview_page.h"
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_frame.h"
#include "editor/view_hint.h"
#include "editor/wispen_host.h"
#include "editor/wispen_view.h"
#include "platform/id_table.h"
#include "platform/message_box.h"

namespace editor {

// Shows an editor's text as a web page in a frame of its own and renders it again on request.
// OpenHtmlPreview reuses the text frame's preview or creates a document and view, then sends a
// hint that OnUpdate turns into Refresh. Refresh copies the source text in pieces, cut here at
// line ends where possible, and hands it to the page; before the page has loaded it only notes the
// request, which OnLoaded carries out later. The pieces join without gaps, and maxPiece must be
// above zero or the split never advances.
std::vector<std::pair<std::intptr_t, std::intptr_t>> SplitTextIntoPieces(std::intptr_t length,
                                                                         std::intptr_t maxPiece,
                                                                         const TextLines& lines)
{
    std::vector<std::pair<std::intptr_t, std::intptr_t>> pieces;
    std::intptr_t start = 0;
    while (start < length) {
        std::intptr_t end = std::min(length, start + maxPiece);
        if (end < length) {
            const std::intptr_t line = lines.lineFromPosition(end);
            // Inside a line: end where the line before ends.
            if (lines.positionFromLine(line) != end && line > 0) {
                const std::intptr_t cut = lines.lineEndPosition(line - 1);
                // A line longer than maxPiece has no line end after start. The piece then keeps
                // its full size, since moving back would make it empty and stall the loop.
                if (cut > start)
                    end = cut;
            }
        }
        pieces.emplace_back(start, end);
        start = end;
    }
    return pieces;
}

// --- CHTMLPreviewDoc ---------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(CHTMLPreviewDoc, wxDocument);

void CHTMLPreviewDoc::SetSourceEditor(CMFCScintilla* editor)
{
    // m_hadSource is kept apart from the pointer, so that a document that never had an editor can
    // be told from one whose editor has gone.
    m_sourceEditor = editor;
    m_hadSource = editor != nullptr;
}

// --- CHTMLPreviewView --------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(CHTMLPreviewView, wxView);

CHTMLPreviewView::CHTMLPreviewView()
{
    Bind(wxEVT_MENU, &CHTMLPreviewView::OnRefreshCommand, this, platform::ToWxId(preview::kCmdRefresh));
}

CHTMLPreviewView::~CHTMLPreviewView()
{
    GetWispenHost().RefreshOpenFilesPane(GetFrame());
}

bool CHTMLPreviewView::OnCreate(wxDocument* doc, long flags)
{
    if (!wxView::OnCreate(doc, flags))
        return false;
    // Every early return from here on makes the creation of the view fail.
    wxAuiMDIParentFrame* parent = GetMdiParent();
    if (!parent)
        return false;
    // The web engine is loaded with the first preview, not at start-up.
    std::string why;
    const PreviewPageFactory factory = LoadPreviewPageFactory(&why);
    if (!factory) {
        platform::ShowMessageBox(preview::kMsgLibraryLoadFailed, wxOK | wxICON_EXCLAMATION, {why}, parent);
        return false;
    }
    auto* frame = new CHostFrame(doc, this, parent, doc->GetUserReadableName(), true);
    SetFrame(frame);
    // F5 refreshes in this frame's own table (the SQL window binds it to execute).
    wxAcceleratorEntry keys[] = {{wxACCEL_NORMAL, WXK_F5, platform::ToWxId(preview::kCmdRefresh)}};
    frame->SetAcceleratorTable(wxAcceleratorTable(1, keys));
    // The page is created inside the frame and reports its first load through the callback. Until
    // then Refresh only records that it was asked.
    m_page.reset(factory(frame, [this] { OnLoaded(); }));
    if (!m_page || !m_page->GetWindow())
        return false;
    // Focus inside the page goes to the page's window and not to the frame, so the frame's own
    // handler would miss it and the host would keep an older frame as the last active one.
    m_page->GetWindow()->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        if (GetFrame())
            GetWispenHost().SetLastActiveFrame(GetFrame());
    });
    frame->SetViewWindow(m_page->GetWindow());
    Activate(true);
    return true;
}

void CHTMLPreviewView::OnDraw(wxDC*) {}

wxWindow* CHTMLPreviewView::GetPageWindow() const
{
    return m_page ? m_page->GetWindow() : nullptr;
}

void CHTMLPreviewView::OnLoaded()
{
    // Only the first load counts; the callbacks that follow later page changes must not start
    // another refresh.
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_refreshPending) {
        m_refreshPending = false;
        // Not from inside the engine's callback.
        CallAfter([this] { Refresh(); });
    }
}

void CHTMLPreviewView::OnUpdate(wxView* sender, wxObject* hint)
{
    // A null sender, as OpenHtmlPreview passes, is accepted. A missing or foreign hint makes the
    // cast null and is ignored.
    auto* viewHint = dynamic_cast<CViewHint*>(hint);
    if (sender != this && viewHint && viewHint->GetHint() == preview::kHintRefresh)
        Refresh();
}

void CHTMLPreviewView::OnRefreshCommand(wxCommandEvent&)
{
    Refresh();
}

void CHTMLPreviewView::Refresh()
{
    auto* doc = dynamic_cast<CHTMLPreviewDoc*>(GetDocument());
    if (!doc || !GetPageWindow())
        return;
    // Requests made before the page is ready collapse into one flag, so several of them lead to a
    // single refresh with the text as it is by then.
    if (!m_loaded) {
        m_refreshPending = true;
        return;
    }
    // The source view was closed: the page stays as it is.
    if (doc->IsSourceGone())
        return;
    std::string text;
    // With no source editor, or an empty one, the text stays empty and a blank page is set.
    if (CMFCScintilla* editor = doc->GetSourceEditor()) {
        const std::intptr_t length = editor->GetLength();
        if (length > 0) {
            TextLines lines;
            lines.lineFromPosition = [editor](std::intptr_t pos) { return editor->LineFromPosition(pos); };
            lines.positionFromLine = [editor](std::intptr_t line) {
                return std::intptr_t(editor->PositionFromLine(int(line)));
            };
            lines.lineEndPosition = [editor](std::intptr_t line) { return editor->GetLineEndPosition(line); };
            text.reserve(std::size_t(length));
            std::vector<char> buffer;
            for (const auto& [start, end] : SplitTextIntoPieces(length, preview::kMaxPiece, lines)) {
                // One byte more than the piece, for the NUL that Scintilla writes after a text
                // range. The append passes the length explicitly, so that NUL stays out and NUL
                // bytes within the text survive.
                buffer.assign(std::size_t(end - start) + 1, '\0');
                editor->GetTextRange(start, end, buffer.data());
                text.append(buffer.data(), std::size_t(end - start));
            }
        }
    }
    m_pageText = std::move(text);
    ++m_refreshCount;
    m_page->SetPage(m_pageText);
}

// --- The text frame's preview command ----------------------------------------

wxDocument* OpenHtmlPreview(CWispenFrame& frame)
{
    CViewHint hint(preview::kHintRefresh);
    // The remembered pointer may belong to a preview closed since. A CHostFrame leaves the host's
    // list when destroyed, so the pointer is looked up there before anything is called through it.
    if (wxWindow* existing = frame.GetPreviewFrame(); existing && GetWispenHost().IsFrameRegistered(existing)) {
        if (auto* child = dynamic_cast<wxAuiMDIChildFrame*>(existing))
            child->Activate();
        auto* previewFrame = dynamic_cast<wxDocChildFrameAnyBase*>(existing);
        wxDocument* doc = previewFrame ? previewFrame->GetDocument() : nullptr;
        if (doc)
            doc->UpdateAllViews(nullptr, &hint);
        GetWispenHost().RefreshOpenFilesPane(nullptr);
        return doc;
    }
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    if (!manager)
        return nullptr;
    wxDocTemplate* tmpl = nullptr;
    // The template is recognised by its document class, not by a name; without a match no preview
    // can be made.
    for (wxDocTemplate* candidate : manager->GetTemplatesVector())
        if (candidate->GetDocClassInfo() == wxCLASSINFO(CHTMLPreviewDoc))
            tmpl = candidate;
    if (!tmpl)
        return nullptr;
    // Both panes of a split frame show the one text: the source is the
    // frame's own pane, which lives as long as the frame (a lower pane that
    // asked may be unsplit while the preview stays).
    auto* source = dynamic_cast<CWispenView*>(frame.GetView());
    // Creating the document also creates its view, which runs CHTMLPreviewView::OnCreate; a
    // failure there comes back as null.
    wxDocument* doc = tmpl->CreateDocument(wxString(), wxDOC_NEW);
    if (!doc)
        return nullptr;
    doc->OnNewDocument();
    // Must precede UpdateAllViews, because the refresh set off by the hint reads the text from
    // this editor.
    if (auto* previewDoc = dynamic_cast<CHTMLPreviewDoc*>(doc))
        previewDoc->SetSourceEditor(source ? source->GetScintilla() : nullptr);
    if (wxView* view = doc->GetFirstView())
        frame.SetPreviewFrame(view->GetFrame());
    doc->UpdateAllViews(nullptr, &hint);
    GetWispenHost().RefreshOpenFilesPane(nullptr);
    return doc;
}

void CWispenFrame::OnHtmlPreview(wxCommandEvent&)
{
    OpenHtmlPreview(*this);
}

}  // namespace editor
