/// @file CHexDocument: a file opened in hex mode; the bytes live in the hex control.
#pragma once

#include <string>
#include <wx/docview.h>

namespace editor {

class CHexEditView;

/// No data of its own: loading, saving and the bytes belong to the control
/// of its first view. Its modified flag follows the control's notifications.
class CHexDocument : public wxDocument {
public:
    /// Loads the file into the first view's control; false (after a message
    /// naming the file) when the control could not read it.
    bool LoadFile(const std::string& path);
    /// Save to `path` ("" asks for one, proposing the file's own name in its
    /// own folder, or "untitled.txt"); with
    /// `replace` the document takes the path. False when cancelled or when
    /// the control could not write it (message 10500; still modified).
    bool DoSave(const std::string& path, bool replace);

    bool Save() override;
    bool SaveAs() override;
    bool OnNewDocument() override;
    /// Asks through the program's message boxes (6390) before unsaved bytes go.
    bool OnSaveModified() override;
    /// The path as the control needs it (native bytes).
    std::string GetPath() const;

protected:
    bool DoOpenDocument(const wxString& file) override;
    bool DoSaveDocument(const wxString& file) override;

private:
    CHexEditView* GetHexView() const;

    wxDECLARE_DYNAMIC_CLASS(CHexDocument);
};

}  // namespace editor
