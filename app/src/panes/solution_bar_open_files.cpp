/// @file CSolutionBarOpenFiles: the open-files pane.
#include "app/panes/solution_bar_open_files.h"

#include "app/application/app_helpers.h"
#include "app/application/wispen_app.h"
#include "app/panes/workspace_pane_ids.h"
#include "editor/hosts/hex_document.h"
#include "editor/wispen_doc.h"
#include "platform/clipboard_state.h"
#include "platform/id_table.h"
#include "platform/message_box.h"
#include "platform/terminal.h"
#include "platform/wx_resources.h"

#include <memory>
#include <wx/aui/tabmdi.h>
#include <wx/clntdata.h>
#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/weakref.h>

namespace app {

namespace {

/// A line's window: a weak reference, so a closed window reads as null.
class LineWindow : public wxClientData {
public:
    explicit LineWindow(wxWindow* window) : m_window(window) {}
    wxWindow* Get() const { return m_window.get(); }

private:
    // The reference clears itself when the window is destroyed, so a line left over from before
    // the next Refill cannot lead to a dangling pointer.
    wxWeakRef<wxWindow> m_window;
};

// The constructor binds handlers for these commands and the context menu sets their state from the
// same list. A new command needs an entry here as well as a case in RunCommand.
constexpr int kCommands[] = {panes::kCmdOpen,     panes::kCmdClose,      panes::kCmdCloseOthers,
                             panes::kCmdCopyPath, panes::kCmdOpenFolder, panes::kCmdTerminal,
                             panes::kCmdReload};

// Cuts a path at its last slash: "/home/a.txt" gives "/home", "/a.txt" gives "/", and a name
// without a slash gives an empty string.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

// The list is sorted by title, so a line number says nothing about the order of the pages. That is
// why a line carries its window as client data, and why the code goes through GetLineWindow
// instead of using the index.
CSolutionBarOpenFiles::CSolutionBarOpenFiles(wxWindow* parent, wxWindowID id, wxAuiMDIParentFrame& mdiParent)
    : wxListBox(parent, id, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE | wxLB_SORT | wxLB_NEEDED_SB),
      m_mdiParent(mdiParent)
{
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    Bind(wxEVT_LISTBOX, &CSolutionBarOpenFiles::OnSelected, this, GetId());
    Bind(wxEVT_RIGHT_DOWN, &CSolutionBarOpenFiles::OnRightDown, this);
    // Mouse and keyboard input is noted before the list box handles it, so that OnSelected can
    // tell a user's choice from other selection changes.
    Bind(wxEVT_LEFT_DOWN, &CSolutionBarOpenFiles::OnUserInput, this);
    Bind(wxEVT_KEY_DOWN, &CSolutionBarOpenFiles::OnUserInput, this);
    for (int command : kCommands) {
        Bind(wxEVT_MENU, &CSolutionBarOpenFiles::OnMenuCommand, this, platform::ToWxId(command));
        Bind(wxEVT_UPDATE_UI, &CSolutionBarOpenFiles::OnUpdateCommand, this, platform::ToWxId(command));
    }
    Refill(nullptr);
}

// Gives null for a null window and for a frame that shows no document; callers pass that on to
// DocumentPath, which accepts it.
wxDocument* CSolutionBarOpenFiles::DocumentOf(wxWindow* window)
{
    auto* frame = dynamic_cast<wxDocChildFrameAnyBase*>(window);
    return frame ? frame->GetDocument() : nullptr;
}

// Returns the file behind a document, or an empty string when there is none. IsCommandEnabled uses
// the empty result to turn off the commands that need a path.
std::string CSolutionBarOpenFiles::DocumentPath(const wxDocument* doc)
{
    if (!doc)
        return {};
    if (const auto* text = dynamic_cast<const editor::CWispenDoc*>(doc))
        return text->GetPath();
    if (const auto* hex = dynamic_cast<const editor::CHexDocument*>(doc))
        return hex->GetPath();
    // Compare and preview documents: their file when they have one on disk.
    const wxString file = doc->GetFilename();
    // Both tests are needed: the document must have been saved, and its file must still exist,
    // since the name alone may be just a title.
    return doc->GetDocumentSaved() && wxFileName::FileExists(file) ? file.utf8_string() : std::string();
}

// Accepts a window only while it is a page of the MDI client. The client may be missing, in which
// case no window counts as live.
bool CSolutionBarOpenFiles::IsLiveFrame(wxWindow* window) const
{
    wxAuiMDIClientWindow* client = m_mdiParent.GetClientWindow();
    return window && client && client->GetPageIndex(window) != wxNOT_FOUND;
}

// Arranges for the list to be rebuilt when the window is destroyed.
void CSolutionBarOpenFiles::FollowWindow(wxWindow* window)
{
    // Refill passes the same windows again on each run. The set lets only the first pass bind a
    // handler; otherwise one closing would cause many refills.
    if (!m_followed.insert(window).second)
        return;
    // The followed window can outlive this list, so the handler holds the list weakly and does
    // nothing once it is gone.
    wxWeakRef<CSolutionBarOpenFiles> self(this);
    window->Bind(wxEVT_DESTROY, [self, window](wxWindowDestroyEvent& event) {
        event.Skip();
        // Destroy events of child windows travel up to this handler too, and only the one of the
        // followed window itself counts.
        if (event.GetEventObject() != window || !self || self->IsBeingDeleted())
            return;
        // The address may be reused by a later window, which could not be followed if the old
        // entry stayed in the set.
        self->m_followed.erase(window);
        // The dying window may still be among the client's pages at this moment, so it is passed
        // on to be left out.
        if (!self->m_mdiParent.IsBeingDeleted())
            self->Refill(window);
    });
}

// Rebuilds all lines from the pages of the MDI client. A window given as skip is left out, as are
// windows already being deleted; null skips none.
void CSolutionBarOpenFiles::Refill(wxWindow* skip)
{
    if (m_mdiParent.IsBeingDeleted())
        return;
    Freeze();
    // The list box owns the client objects, so clearing it deletes the LineWindow of each old
    // line.
    Clear();
    if (wxAuiMDIClientWindow* client = m_mdiParent.GetClientWindow()) {
        // Runs from the last page to the first. The test comes before the decrement takes effect,
        // so the unsigned index visits 2, 1, 0 for three pages and stops without wrapping.
        for (std::size_t i = client->GetPageCount(); i-- > 0;) {
            wxWindow* window = client->GetPage(i);
            if (!window || window == skip || window->IsBeingDeleted())
                continue;
            auto* child = dynamic_cast<wxAuiMDIChildFrame*>(window);
            wxString title = child ? child->GetTitle() : window->GetLabel();
            // A frame without a title borrows the readable name of its document, so that its line
            // is not blank.
            if (title.empty())
                if (wxDocument* doc = DocumentOf(window))
                    title = doc->GetUserReadableName();
            Append(title, new LineWindow(window));
            FollowWindow(window);
        }
    }
    Thaw();
}

// Returns null for a line out of range, wxNOT_FOUND included, and for a window that is closed or
// no longer a page. Callers need only this one check.
wxWindow* CSolutionBarOpenFiles::GetLineWindow(int line) const
{
    if (line < 0 || unsigned(line) >= GetCount())
        return nullptr;
    const auto* data = static_cast<const LineWindow*>(GetClientObject(unsigned(line)));
    wxWindow* window = data ? data->Get() : nullptr;
    return IsLiveFrame(window) ? window : nullptr;
}

void CSolutionBarOpenFiles::ActivateLine(int line)
{
    if (auto* child = dynamic_cast<wxAuiMDIChildFrame*>(GetLineWindow(line))) {
        // A minimized child is restored first, since activating it alone would leave its content
        // out of sight.
        if (child->IsIconized())
            child->Restore();
        child->Activate();
    }
}

void CSolutionBarOpenFiles::OnUserInput(wxEvent& event)
{
    event.Skip();
    // The flag holds until the queued call clears it after the current event, long enough for a
    // selection that this input causes. It does not stay set for later selections made without
    // input.
    m_userInput = true;
    CallAfter([this] { m_userInput = false; });
}

void CSolutionBarOpenFiles::OnSelected(wxCommandEvent& event)
{
    // Showing the pane or giving it the focus must not switch documents.
    if (m_userInput)
        ActivateLine(event.GetSelection());
}

// The single place that decides whether a command applies to the selected line. The context menu,
// the update handler and RunCommand all ask it, so they cannot disagree.
bool CSolutionBarOpenFiles::IsCommandEnabled(int command) const
{
    wxWindow* window = GetSelectedWindow();
    if (!window)
        return false;
    const wxDocument* doc = DocumentOf(window);
    switch (command) {
    case panes::kCmdCopyPath:
    case panes::kCmdOpenFolder:
    case panes::kCmdTerminal:
        return !DocumentPath(doc).empty();
    case panes::kCmdReload:
        // Only a text document with a file reads it again.
        return dynamic_cast<const editor::CWispenDoc*>(doc) && !DocumentPath(doc).empty();
    default:
        return true;
    }
}

void CSolutionBarOpenFiles::RunCommand(int command)
{
    wxWindow* window = GetSelectedWindow();
    // Checked again here, because the selection or the window may have changed since the command
    // was last shown as enabled.
    if (!window || !IsCommandEnabled(command))
        return;
    const std::string path = DocumentPath(DocumentOf(window));
    switch (command) {
    case panes::kCmdOpen:
        ActivateLine(GetSelection());
        break;
    case panes::kCmdClose: {
        // As a posted close: the window goes once this command has returned.
        wxWeakRef<wxWindow> target(window);
        CallAfter([target] {
            if (target)
                target->Close();
        });
        break;
    }
    case panes::kCmdCloseOthers: {
        // Each frame is held weakly, because closing one may take others with it while the loop is
        // still running.
        std::vector<wxWeakRef<wxWindow>> others;
        for (wxWindow* frame : wxGetApp().GetFrames())
            if (frame != window)
                others.emplace_back(frame);
        CallAfter([others] {
            for (const wxWeakRef<wxWindow>& frame : others)
                if (frame)
                    frame->Close();
        });
        break;
    }
    case panes::kCmdCopyPath:
        platform::CopyPathToClipboard(path);
        break;
    case panes::kCmdOpenFolder:
        OpenContainingFolder(path);
        break;
    case panes::kCmdTerminal:
        // The folder goes in as the working directory, never into a command line.
        if (!platform::StartTerminalIn(FolderOf(path)))
            platform::ShowMessageBox(panes::kMsgNoTerminal, wxOK | wxICON_ERROR);
        break;
    case panes::kCmdReload:
        if (auto* text = dynamic_cast<editor::CWispenDoc*>(DocumentOf(window)))
            text->OnFileReload();
        break;
    default:
        break;
    }
}

void CSolutionBarOpenFiles::OnRightDown(wxMouseEvent& event)
{
    const int line = HitTest(event.GetPosition());
    if (line == wxNOT_FOUND) {
        event.Skip();
        return;
    }
    // The commands act on the selected line, so the line under the pointer is selected before
    // their state is worked out.
    SetSelection(line);
    // PopupMenu returns only after the menu is dismissed, so the menu can be owned by this
    // function and freed at its end.
    std::unique_ptr<wxMenu> menu(platform::MakePopupMenu(panes::kMenuOpenFiles));
    if (!menu)
        return;
    for (int command : kCommands)
        if (menu->FindItem(platform::ToWxId(command)))
            menu->Enable(platform::ToWxId(command), IsCommandEnabled(command));
    PopupMenu(menu.get(), event.GetPosition());
}

void CSolutionBarOpenFiles::OnMenuCommand(wxCommandEvent& event)
{
    // Menu events carry the wx id, which is turned back into the command number that RunCommand
    // switches on.
    RunCommand(platform::FromWxId(event.GetId()));
}

void CSolutionBarOpenFiles::OnUpdateCommand(wxUpdateUIEvent& event)
{
    event.Enable(IsCommandEnabled(platform::FromWxId(event.GetId())));
}

}  // namespace app
