/// @file CHexEditView: control creation, notifications, commands and search.
#include "editor/hosts/hex_edit_view.h"

#include "bytewarden/protocol.h"
#include "editor/find_services.h"
#include "editor/hosts/hex_document.h"
#include "editor/hosts/hex_find_dialog.h"
#include "editor/hosts/hex_goto.h"
#include "editor/hosts/hex_ids.h"
#include "editor/hosts/host_frame.h"
#include "editor/language_config.h"
#include "editor/view_hint.h"
#include "editor/wispen_host.h"
#include "editor/wispen_view_commands.h"
#include "editor/wispen_view_notify.h"
#include "platform/child_process.h"
#include "platform/clipboard_state.h"
#include "platform/hex_text.h"
#include "platform/id_table.h"
#include "platform/message_box.h"
#include "platform/message_window.h"
#include "platform/native_path.h"
#include "platform/resources.h"
#include "platform/wx_resources.h"

#include <wx/clipbrd.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace editor {

namespace {

namespace bw = bytewarden;

/// The view's window: holds the control and sizes it to its whole area.
class CHexCanvas : public wxWindow {
public:
    explicit CHexCanvas(wxWindow* parent) : wxWindow(parent, wxID_ANY)
    {
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            event.Skip();
            // Looked up by id at each resize, since the canvas exists before its control does.
            // Until the control is made, nothing is found and the size event has no further
            // effect.
            if (wxWindow* control = FindWindow(platform::ToWxId(hex::kControlId))) {
                control->SetSize(0, 0, GetClientSize().x, GetClientSize().y);
                control->Refresh();
            }
        });
    }
    // Lets the canvas take the focus, which CHexEditView::OnCanvasFocus then passes on to the
    // control.
    bool AcceptsFocus() const override { return true; }
};

bool OpenFolderInFileManager(const std::string& folder)
{
    // argv, never a shell line.
    return platform::StartProgram({"xdg-open", folder}) > 0;
}

// The constructor binds both handlers for each id listed here. A new command needs an entry here
// and a case in OnCommand, where an id without one is skipped.
const int kCommands[] = {hex::kCmdCopy, hex::kCmdCut,      hex::kCmdPaste,    hex::kCmdUndo,
                         hex::kCmdRedo, hex::kCmdFind,     hex::kCmdFindNext, hex::kCmdGoto,
                         hex::kCmdCopyPath, hex::kCmdOpenFolder};

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CHexEditView, wxView);

wxBEGIN_EVENT_TABLE(CHexEditView, wxView)
wxEND_EVENT_TABLE()

CHexEditView::CHexEditView()
{
    for (int id : kCommands) {
        Bind(wxEVT_MENU, &CHexEditView::OnCommand, this, platform::ToWxId(id));
        Bind(wxEVT_UPDATE_UI, &CHexEditView::OnUpdateCommand, this, platform::ToWxId(id));
    }
}

CHexEditView::~CHexEditView()
{
    // The pane is refreshed and the host told while the view is being destroyed, so that the host
    // can drop the active view it was given by SetActiveView.
    GetWispenHost().RefreshOpenFilesPane(GetFrame());
    GetWispenHost().ViewDestroyed(this);
}

CHexDocument* CHexEditView::GetHexDocument() const
{
    return dynamic_cast<CHexDocument*>(GetDocument());
}

// Builds frame, canvas and control in that order, each being the parent of the next. Activate
// stands at the end because OnActivateView does its work only once m_control is set.
bool CHexEditView::OnCreate(wxDocument* doc, long flags)
{
    if (!wxView::OnCreate(doc, flags))
        return false;
    wxAuiMDIParentFrame* parent = GetMdiParent();
    if (!parent)
        return false;
    auto* frame = new CHostFrame(doc, this, parent, doc->GetUserReadableName(), false);
    SetFrame(frame);
    m_canvas = new CHexCanvas(frame);
    frame->SetViewWindow(m_canvas);
    m_control = platform::CreateNamedWindow(bw::kWindowClass, m_canvas, platform::ToWxId(hex::kControlId),
                                            bw::kWindowName, hex::kControlStyle);
    // Without the control there is no hex document.
    if (!m_control)
        return false;
    // The canvas may have had its size event before the control existed, so the first size is
    // given by hand.
    m_control->SetSize(m_canvas->GetClientSize());
    // Notifications are received on the canvas, the control's parent, and OnNotify then checks
    // that they come from this control.
    m_canvas->Bind(platform::EVT_PLATFORM_NOTIFY, &CHexEditView::OnNotify, this);
    m_canvas->Bind(wxEVT_SET_FOCUS, &CHexEditView::OnCanvasFocus, this);
    m_control->Bind(wxEVT_SET_FOCUS, &CHexEditView::OnCanvasFocus, this);
    m_control->Bind(wxEVT_RIGHT_DOWN, &CHexEditView::OnControlRightDown, this);
    ApplyColours();
    Send(bw::kSetOption, bw::kOptionEditable);
    Activate(true);
    return true;
}

bool CHexEditView::OnClose(bool deleteWindow)
{
    // The base class may refuse to close, for instance when the document is not to be closed. The
    // view then stays active.
    if (!wxView::OnClose(deleteWindow))
        return false;
    Activate(false);
    return true;
}

void CHexEditView::OnDraw(wxDC*) {}

// Without a control the answer is 0, which callers take as failure, position 0 or nothing to do.
// This also covers messages sent before OnCreate has finished.
std::intptr_t CHexEditView::Send(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) const
{
    return m_control ? platform::SendMessage(m_control, msg, wParam, lParam) : 0;
}

bool CHexEditView::LoadFile(const std::string& path)
{
    // An empty path counts as success without asking the control, so a document that has no file
    // yet can start empty. SaveFile treats an empty path the other way, as a failure.
    if (path.empty())
        return true;
    return Send(bw::kLoadFile, reinterpret_cast<std::uintptr_t>(path.c_str())) != 0;
}

bool CHexEditView::SaveFile(const std::string& path)
{
    if (path.empty())
        return false;
    return Send(bw::kSaveFile, reinterpret_cast<std::uintptr_t>(path.c_str())) != 0;
}

// The hex view has no language of its own and takes the colours of the default one. Without a list
// or a valid index the control keeps the colours it has. Four colour indexes share the text
// colour, and index 0 gets the background.
void CHexEditView::ApplyColours()
{
    const CLanguageConfigList* list = GetWispenHost().GetLanguageList();
    if (!list)
        return;
    const int index = list->GetDefaultLanguageIndex();
    if (index < 0 || index >= list->GetCount())
        return;
    const CLanguageConfig language = list->GetLanguage(index);
    for (unsigned colourIndex : {2u, 7u, 3u, 4u})
        Send(bw::kSetColour, colourIndex, std::intptr_t(language.GetDefaultText()));
    Send(bw::kSetColour, 0, std::intptr_t(language.GetBackground()));
}

void CHexEditView::UpdatePosPane()
{
    GetTypingServices().SetStatusPaneText(hex::kPanePos,
                                          "Pos: " + std::to_string(static_cast<long long>(Send(bw::kGetPos))));
}

// An empty string clears the pane when the control is not in insert mode.
void CHexEditView::UpdateInsertPane()
{
    GetTypingServices().SetStatusPaneText(hex::kPaneInsert,
                                          Send(bw::kIsInsertMode) ? platform::LoadStringById(59598) : std::string());
}

void CHexEditView::OnActivateView(bool activate, wxView* activeView, wxView* deactiveView)
{
    wxView::OnActivateView(activate, activeView, deactiveView);
    // Losing activation changes nothing here; the view that becomes active fills the panes with
    // its own values.
    if (!activate || !m_control)
        return;
    GetWispenHost().SetActiveView(this);
    UpdateInsertPane();
    UpdatePosPane();
}

void CHexEditView::OnCanvasFocus(wxFocusEvent& event)
{
    event.Skip();
    GetWispenHost().SetActiveView(this);
    // The canvas only holds the control: the keys go to the control.
    if (event.GetEventObject() == m_canvas && m_control)
        m_control->SetFocus();
}

void CHexEditView::OnUpdate(wxView* sender, wxObject* hint)
{
    auto* viewHint = dynamic_cast<CViewHint*>(hint);
    // A hint of another type, or none, makes the cast null and is ignored, as is an update this
    // view sent itself.
    if (sender != this && viewHint && viewHint->GetHint() == hex::kHintLanguage)
        ApplyColours();
}

void CHexEditView::OnNotify(platform::NotifyEvent& event)
{
    event.Skip();
    if (event.GetEventObject() != m_control)
        return;
    switch (event.GetCode()) {
    case bw::kCaretMoved:
        UpdatePosPane();
        break;
    case bw::kInsertModeChanged:
        UpdateInsertPane();
        break;
    case bw::kModifiedChanged:
        // The control is asked for its state instead of being assumed modified, so the document's
        // flag can also go back to unmodified.
        if (wxDocument* doc = GetDocument())
            doc->Modify(Send(bw::kIsModified) != 0);
        break;
    default:
        break;
    }
}

void CHexEditView::OnControlRightDown(wxMouseEvent& event)
{
    event.Skip();
    wxMenu* menu = platform::MakePopupMenu(hex::kContextMenu);
    if (!menu)
        return;
    // The menu's commands go to the frame, and so to this view.
    if (wxWindow* frame = GetFrame())
        frame->PopupMenu(menu, frame->ScreenToClient(m_control->ClientToScreen(event.GetPosition())));
    // PopupMenu has returned by now, so the menu is finished with. It is deleted even when there
    // was no frame to show it.
    delete menu;
}

// Returns 1 when a match was found and selected, otherwise 0. The 0 covers a text that is no hex,
// a pattern the control refused and a search without a match, so callers must tell these apart
// themselves.
int CHexEditView::FindBytes(const std::string& text, bool searchUp, int flag, bool textIsAscii)
{
    std::vector<std::uint8_t> bytes;
    int patternFlag = flag;
    if (textIsAscii) {
        bytes.assign(text.begin(), text.end());
    } else {
        auto parsed = platform::HexTextToBytes(text);
        if (!parsed) {
            platform::ShowMessageBox(hex::kMsgNotHex, wxOK | wxICON_EXCLAMATION);
            return 0;
        }
        bytes = std::move(*parsed);
        // Hex input replaces the caller's flag with 1; the flag passed in counts for ASCII text
        // alone.
        patternFlag = 1;
    }
    bw::FindPattern pattern;
    // Points into the local vector, which therefore has to stay alive and unchanged until the
    // search below is done.
    pattern.data = bytes.data();
    pattern.length = int(bytes.size());
    pattern.searchUp = searchUp ? 1 : 0;
    pattern.flag = patternFlag;
    if (!Send(bw::kSetFindPattern, reinterpret_cast<std::uintptr_t>(&pattern)))
        return 0;
    std::int64_t found = 0;
    bw::FindRequest request;
    request.foundOffset = &found;
    // The search starts at the caret and runs in the direction given with the pattern, so both
    // requests carry the same searchUp.
    request.fromOffset = std::int64_t(Send(bw::kGetPos));
    request.searchUp = pattern.searchUp;
    const std::intptr_t result = Send(bw::kFindNext, reinterpret_cast<std::uintptr_t>(&request));
    if (result) {
        // The selection is sent as start and length: a match at 100 with a three-byte pattern
        // sends 100 and 3. m_control cannot be null here, as Send would then have given 0.
        Send(bw::kSetSel, std::uintptr_t(found), std::intptr_t(bytes.size()));
        Send(bw::kScrollTo, std::uintptr_t(found));
        m_control->Refresh();
    }
    return result ? 1 : 0;
}

// The dialog gets the current position and the length of the data. A cancelled dialog leaves the
// caret alone; otherwise the caret is moved before the view scrolls to it. OnCommand has already
// made sure that m_control exists.
void CHexEditView::GotoOffset()
{
    CHexGoto dialog(m_canvas, std::uint64_t(Send(bw::kGetPos)), std::uint64_t(Send(bw::kGetLength)));
    if (dialog.ShowModal() != wxID_OK)
        return;
    Send(bw::kSetPos, std::uintptr_t(dialog.GetOffset()));
    Send(bw::kScrollTo, std::uintptr_t(dialog.GetOffset()));
    m_control->Refresh();
    m_control->SetFocus();
}

void CHexEditView::OnCommand(wxCommandEvent& event)
{
    if (!m_control)
        return;
    const int id = platform::FromWxId(event.GetId());
    switch (id) {
    case hex::kCmdCopy:
    case hex::kCmdCut:
    case hex::kCmdPaste: {
        const unsigned msg = id == hex::kCmdCopy ? bw::kCopy : id == hex::kCmdCut ? bw::kCut : bw::kPaste;
        // The follow-up message is sent when the control answers 0 to the copy, cut or paste, and
        // left out for any other answer.
        if (Send(msg) == 0)
            Send(bw::kAfterEdit);
        break;
    }
    case hex::kCmdUndo:
        Send(bw::kUndo);
        break;
    case hex::kCmdRedo:
        Send(bw::kRedo);
        break;
    case hex::kCmdFind:
        CHexFindDialog::ShowShared();
        break;
    case hex::kCmdFindNext: {
        IFindServices* services = GetFindServices();
        const std::string text = services ? services->GetFindBoxText() : std::string();
        // FindBytes has already shown a message for text that is no hex. Parsing the text again
        // keeps the "not found" message from following it.
        if (!text.empty() && !FindBytes(text, false, 0, false) && platform::HexTextToBytes(text))
            platform::ShowMessageBox(hex::kMsgNotFound, wxOK | wxICON_INFORMATION);
        break;
    }
    case hex::kCmdGoto:
        GotoOffset();
        break;
    case hex::kCmdCopyPath:
        if (CHexDocument* doc = GetHexDocument())
            platform::CopyPathToClipboard(doc->GetPath());
        break;
    case hex::kCmdOpenFolder:
        if (CHexDocument* doc = GetHexDocument(); doc && !doc->GetPath().empty()) {
            const std::string folder = platform::PathFromWx(
                wxFileName(platform::PathToWx(doc->GetPath())).GetPath(wxPATH_GET_VOLUME));
            // An installed hook takes precedence, and the file manager is started when there is
            // none.
            const auto& open = GetViewCommandHooks().openFolder;
            if (open)
                open(folder);
            else
                OpenFolderInFileManager(folder);
        }
        break;
    default:
        event.Skip();
    }
}

void CHexEditView::OnUpdateCommand(wxUpdateUIEvent& event)
{
    switch (platform::FromWxId(event.GetId())) {
    case hex::kCmdCopy:
    case hex::kCmdCut:
        event.Enable(Send(bw::kHasSelection) != 0);
        break;
    case hex::kCmdPaste:
        // Both sides must agree: the control has to accept a paste and the clipboard has to hold
        // text in one of the two formats.
        event.Enable(Send(bw::kPasteState) != 0 &&
                     (wxTheClipboard->IsSupported(wxDF_TEXT) || wxTheClipboard->IsSupported(wxDF_UNICODETEXT)));
        break;
    case hex::kCmdUndo:
        event.Enable(Send(bw::kCanUndo) != 0);
        break;
    case hex::kCmdRedo:
        event.Enable(Send(bw::kCanRedo) != 0);
        break;
    default:
        event.Enable(true);
    }
}

}  // namespace editor
