/// @file CMainFrame: opening many documents in one go, with the work that follows each tab done once at the end.
#include "app/frame/main_frame.h"

#include "app/application/app_helpers.h"

#include <wx/aui/auibook.h>

CMainFrame::DocumentBatch::DocumentBatch(CMainFrame* frame) : m_frame(frame)
{
    if (m_frame)
        m_frame->BeginDocumentBatch();
}

CMainFrame::DocumentBatch::~DocumentBatch()
{
    if (m_frame)
        m_frame->EndDocumentBatch();
}

void CMainFrame::BeginDocumentBatch()
{
    if (m_batchDepth++ > 0)
        return;
    PinTabStripHeight();
}

void CMainFrame::PinTabStripHeight()
{
    // The strip's height does not depend on the tabs (wxAUI measures a fixed
    // text with one bitmap size for all), yet the notebook measures every
    // tab again for each tab added: pinned to the height one tab gives, a
    // batch costs one measure at its end instead of one per tab per tab.
    wxAuiNotebook* book = GetNotebook();
    if (m_batchDepth > 0 && book && m_records.MDITabsActive && book->GetPageCount() > 0)
        book->SetTabCtrlHeight(book->GetTabCtrlHeight());
}

void CMainFrame::EndDocumentBatch()
{
    if (m_batchDepth == 0 || --m_batchDepth > 0)
        return;
    m_batchCanonical.clear();
    // The strip measures itself again (once) and follows the tabs setting.
    SetTabsShown(m_records.MDITabsActive);
    FollowActiveMenuBar();
    RefreshTabToolTips();
    RefreshOpenFilesPane(nullptr);
    CallAfter([this] { FocusActiveDocument(); });
}

std::string CMainFrame::BatchCanonicalPath(const std::string& path)
{
    if (m_batchDepth == 0)
        return CanonicalPath(path);
    auto [entry, added] = m_batchCanonical.try_emplace(path);
    if (added)
        entry->second = CanonicalPath(path);
    return entry->second;
}
