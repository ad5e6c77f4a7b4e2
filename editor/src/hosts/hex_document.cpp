/// @file CHexDocument: opening and saving through the hex control.
#include "editor/hosts/hex_document.h"

#include "editor/hosts/hex_edit_view.h"
#include "editor/hosts/hex_ids.h"
#include "editor/wispen_host.h"
#include "platform/file_chooser_name.h"
#include "platform/message_box.h"
#include "platform/native_path.h"

#include <stdexcept>
#include <wx/filedlg.h>
#include <wx/filename.h>

namespace editor {

wxIMPLEMENT_DYNAMIC_CLASS(CHexDocument, wxDocument);

CHexEditView* CHexDocument::GetHexView() const
{
    return dynamic_cast<CHexEditView*>(GetFirstView());
}

std::string CHexDocument::GetPath() const
{
    return platform::PathFromWx(GetFilename());
}

bool CHexDocument::OnNewDocument()
{
    // A hex document always comes from a file; a new one is empty.
    return wxDocument::OnNewDocument();
}

bool CHexDocument::OnSaveModified()
{
    return AskToSaveModified(*this);
}

bool CHexDocument::LoadFile(const std::string& path)
{
    CHexEditView* view = GetHexView();
    if (!view)
        throw std::invalid_argument("hex document without a view");
    // The control answers 0 when it could not read the file: opening it
    // empty would let a save write nothing over it.
    if (!view->LoadFile(path)) {
        platform::ShowMessageBox(hex::kMsgOpenFailed, wxOK | wxICON_EXCLAMATION, {path});
        return false;
    }
    return true;
}

bool CHexDocument::DoOpenDocument(const wxString& file)
{
    GetWispenHost().RefreshOpenFilesPane(nullptr);
    return LoadFile(platform::PathFromWx(file));
}

bool CHexDocument::DoSaveDocument(const wxString& file)
{
    CHexEditView* view = GetHexView();
    return view && view->SaveFile(platform::PathFromWx(file));
}

bool CHexDocument::Save()
{
    return DoSave(GetPath(), true);
}

bool CHexDocument::SaveAs()
{
    return DoSave(std::string(), true);
}

bool CHexDocument::DoSave(const std::string& requested, bool replace)
{
    std::string path = requested;
    bool fromDialog = false;
    if (path.empty()) {
        // The file's own name in its own folder; its bytes go in losslessly
        // and come back as the name the user confirms.
        const std::string current = GetPath();
        const std::size_t slash = current.rfind('/');
        const std::string folder =
            slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : current.substr(0, slash);
        const std::string name = current.empty() ? std::string("untitled.txt") : current.substr(slash + 1);
        wxWindow* owner = GetWispenHost().GetMainWindow();
        wxFileDialog dialog(owner, "Save As", platform::PathToWx(folder), wxString(), "*",
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        platform::ProposeSaveName(dialog, name);
        if (!platform::RunSaveChooser(dialog, path, owner))
            return false;
        fromDialog = true;
    }
    GetWispenHost().RefreshOpenFilesPane(nullptr);
    CHexEditView* view = GetHexView();
    // A failed save leaves the file as it was and the document modified.
    if (!view || !view->SaveFile(path)) {
        platform::ShowMessageBox(hex::kMsgSaveFailed, wxOK | wxICON_EXCLAMATION, {path, std::string()});
        return false;
    }
    if (replace || fromDialog) {
        SetFilename(platform::PathToWx(path), true);
        SetTitle(wxString());
        if (wxDocManager* manager = GetDocumentManager())
            manager->AddFileToHistory(platform::PathToWx(path));
    }
    Modify(false);
    return true;
}

}  // namespace editor
