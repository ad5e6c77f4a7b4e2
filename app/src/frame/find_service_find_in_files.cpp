/// @file The find services' side of the find-in-files dialog: showing, keeping and forgetting it.
#include "app/frame/find_service.h"

#include "editor/dialog_placement.h"
#include "editor/find_dialog.h"
#include "editor/find_in_files_dlg.h"
#include "editor/smart_combo_box.h"

namespace app {

// Returns true when no dialog is left in the way. A running search keeps its dialog, which is
// raised instead, and the caller gets false.
bool CFindService::KeepOrCloseFindInFilesDialog()
{
    editor::CFindInFilesDlg* dialog = m_findInFilesDialog;
    if (!dialog)
        return true;
    if (dialog->IsSearching()) {
        dialog->Raise();
        return false;
    }
    // Cleared before Destroy, which wx may carry out later, so that nobody reaches the dying
    // dialog through the member.
    m_findInFilesDialog = nullptr;
    dialog->Destroy();
    return true;
}

void CFindService::ShowFindInFilesDialog(wxWindow* parent, const std::string& text)
{
    if (editor::CFindDialog* find = m_findDialog) {
        m_findDialog = nullptr;
        find->Destroy();
    }
    if (editor::CReplaceDialog* replace = m_replaceDialog) {
        m_replaceDialog = nullptr;
        replace->Destroy();
    }
    if (!m_findInFilesDialog) {
        auto* dialog = new editor::CFindInFilesDlg(parent);
        // The member is set only after Create succeeds, so a failure leaves it null and the next
        // call tries again.
        if (!dialog->Create()) {
            delete dialog;
            return;
        }
        m_findInFilesDialog = dialog;
        editor::ShowPlacedDialog(*dialog);
    } else {
        m_findInFilesDialog->Raise();
    }
    if (!text.empty())
        m_findInFilesDialog->SetSearchText(text);
    m_findInFilesDialog->GetFindBox()->SetFocus();
}

// A call for a dialog that is no longer the current one leaves the member untouched.
void CFindService::ClearFindInFilesDialog(wxWindow* dialog)
{
    if (dialog == m_findInFilesDialog)
        m_findInFilesDialog = nullptr;
}

}  // namespace app
