/// @file The compare document host: document, view, header and the compare window.
#include "editor/hosts/compare_document.h"

#include "duopane/protocol.h"
#include "editor/hosts/host_frame.h"
#include "editor/wispen_host.h"
#include "platform/id_table.h"
#include "platform/message_box.h"
#include "platform/message_window.h"
#include "platform/native_path.h"
#include "platform/private_temp.h"
#include "platform/wx_resources.h"

#include <stdexcept>
#include <unistd.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>

namespace editor {

namespace {

constexpr long kCompareStyle = 0x50300000;
constexpr int kCmdCopy = 57634, kCmdSelectAll = 57642;
constexpr int kContextMenu = 143;
constexpr int kMsgCompareFailed = 10511;
// The colours the compare window gives the lines of each file (0x00BBGGRR).
constexpr std::uint32_t kFirstColour = 0x7685F8, kSecondColour = 0x79F3F7;

// Red sits in the lowest byte, the reverse of the usual RGB order. 0x7685F8 gives red 0xF8, green
// 0x85 and blue 0x76.
wxColour FromColorRef(std::uint32_t c)
{
    return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// "/a/b.txt" gives "b.txt". A path without a slash comes back whole, and one that ends in a slash
// gives an empty name.
std::string FileName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

/// The view's window: paints the header and keeps the compare window below it.
class CCompareCanvas : public wxWindow {
public:
    CCompareCanvas(wxWindow* parent, CCompareView& view) : wxWindow(parent, wxID_ANY), m_view(view)
    {
        // Tells wxWidgets not to erase the background before painting. OnDraw clears the whole
        // area itself, which avoids flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            m_view.OnDraw(&dc);
        });
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            event.Skip();
            // The compare window is placed at once with the header height known so far. The flag
            // makes the following paint measure the text again and lay out once more if the height
            // differs.
            m_view.m_recalcHeader = true;
            m_view.Layout();
            Refresh();
        });
        Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
            event.Skip();
            GetWispenHost().SetActiveView(&m_view);
            if (m_view.GetFrame())
                GetWispenHost().SetLastActiveFrame(m_view.GetFrame());
        });
    }

private:
    // Not owned. The view creates the canvas and has to outlive the events the canvas handles,
    // since paint, size and focus all reach through this reference.
    CCompareView& m_view;
};

// --- CMFCCompare -------------------------------------------------------------

bool CMFCCompare::Create(wxWindow* parent)
{
    // The window becomes a child of the given parent, which the view passes as its canvas. A null
    // result makes Create fail, and with it the view's OnCreate.
    m_window = platform::CreateNamedWindow(duopane::kWindowClass, parent, platform::ToWxId(kChildId),
                                           duopane::kWindowClass, kCompareStyle);
    if (!m_window)
        return false;
    // The context menu's commands go to the frame, and so to the view.
    m_window->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) {
        event.Skip();
        wxMenu* menu = platform::MakePopupMenu(kContextMenu);
        // The parent of the compare window is the canvas, and the canvas's parent is the host
        // frame. Putting another window between them would send the menu to the wrong one.
        wxWindow* frame = wxGetTopLevelParent(m_window) ? m_window->GetParent()->GetParent() : nullptr;
        if (menu && frame)
            frame->PopupMenu(menu, frame->ScreenToClient(m_window->ClientToScreen(event.GetPosition())));
        // PopupMenu returns after the menu has closed, so the menu can go now. Deleting null is
        // harmless when no menu could be made.
        delete menu;
    });
    return true;
}

// Without a window the answer is 0, which the callers read as failure or as no selection. They
// need no test of their own.
std::intptr_t CMFCCompare::Send(unsigned msg, std::uintptr_t wParam) const
{
    return m_window ? platform::SendMessage(m_window, msg, wParam) : 0;
}

// The request lies on the stack and points into the caller's strings, so it is valid just for the
// duration of Send. The window reports a failure through request.error, which is read after the
// call; an empty one is replaced by a general text.
bool CMFCCompare::Compare(const std::string& first, const std::string& second, const std::string& report,
                          std::string* error)
{
    duopane::CompareFilesRequest request;
    request.firstPath = first.c_str();
    request.secondPath = second.c_str();
    request.reportPath = report.c_str();
    const bool shown = Send(duopane::WM_COMPARE_FILES, reinterpret_cast<std::uintptr_t>(&request)) != 0;
    if (!shown && error)
        *error = request.error.empty() ? std::string("The compare window is not available.") : request.error;
    return shown;
}

void CMFCCompare::Copy() const { Send(duopane::WM_COMPARE_COPY); }
void CMFCCompare::SelectAll() const { Send(duopane::WM_COMPARE_SELECTALL); }
bool CMFCCompare::HasSelection() const { return Send(duopane::WM_COMPARE_HASSELECTION) != 0; }

// --- CCompareDocument --------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(CCompareDocument, wxDocument);

bool CCompareDocument::CompareFiles(const std::string& first, const std::string& second)
{
    // The document does no comparing itself but hands the pair to its view. A missing view is
    // treated as a programming error and thrown, unlike a failed comparison, which returns false.
    auto* view = dynamic_cast<CCompareView*>(GetFirstView());
    if (!view)
        throw std::invalid_argument("compare document without a view");
    return view->CompareFiles(first, second);
}

// --- CCompareView ------------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(CCompareView, wxView);

CCompareView::CCompareView()
{
    // These ids also arrive from the context menu, which is popped up on the frame and reaches the
    // view from there.
    for (int id : {kCmdCopy, kCmdSelectAll}) {
        Bind(wxEVT_MENU, &CCompareView::OnCommand, this, platform::ToWxId(id));
        Bind(wxEVT_UPDATE_UI, &CCompareView::OnUpdateCommand, this, platform::ToWxId(id));
    }
}

CCompareView::~CCompareView()
{
    GetWispenHost().RefreshOpenFilesPane(GetFrame());
    GetWispenHost().ViewDestroyed(this);
}

// The order matters: the canvas needs the frame as its parent, and the compare window needs the
// canvas. Layout and Activate come last because they work with the finished windows. Any step that
// fails returns false.
bool CCompareView::OnCreate(wxDocument* doc, long flags)
{
    if (!wxView::OnCreate(doc, flags))
        return false;
    wxAuiMDIParentFrame* parent = GetMdiParent();
    if (!parent)
        return false;
    auto* frame = new CHostFrame(doc, this, parent, doc->GetUserReadableName(), true);
    SetFrame(frame);
    m_canvas = new CCompareCanvas(frame, *this);
    frame->SetViewWindow(m_canvas);
    if (!m_compare.Create(m_canvas))
        return false;
    // Focus events do not travel up to the parent, so the canvas's own handler never sees the
    // compare window gain focus. The same bookkeeping is therefore bound here too.
    m_compare.GetWindow()->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        GetWispenHost().SetActiveView(this);
        if (GetFrame())
            GetWispenHost().SetLastActiveFrame(GetFrame());
    });
    Layout();
    Activate(true);
    return true;
}

// Leaves the header and two more pixels free at the top. With a header of 18 and a canvas 300
// high, the window starts at 20 and is 280 high. A canvas lower than the header gives height 0,
// not a negative one.
void CCompareView::Layout()
{
    if (!m_canvas || !m_compare.GetWindow())
        return;
    const wxSize size = m_canvas->GetClientSize();
    const int top = m_headerHeight + 2;
    m_compare.GetWindow()->SetSize(0, top, size.x, std::max(0, size.y - top));
}

bool CCompareView::CompareFiles(const std::string& first, const std::string& second)
{
    // The report goes into the private temporary folder and is removed as
    // soon as the window has it mapped.
    const std::string report = platform::CreatePrivateTempFile("wdf");
    std::string error;
    bool shown = false;
    if (report.empty()) {
        error = "No temporary file could be made for the comparison.";
    } else {
        shown = m_compare.Compare(first, second, report, &error);
        ::unlink(report.c_str());
    }
    // Both failures, no temporary file and a refused comparison, end here with their text in the
    // message. The names are set further down, so the header keeps the earlier pair.
    if (!shown) {
        platform::ShowMessageBox(kMsgCompareFailed, wxOK | wxICON_EXCLAMATION, {error});
        return false;
    }
    m_firstName = FileName(first);
    m_secondName = FileName(second);
    m_recalcHeader = true;
    if (m_canvas)
        m_canvas->Refresh();
    return true;
}

// Paints the header and also settles its height, since the text can be measured only with a device
// context. A text 16 high gives a header of 18.
void CCompareView::OnDraw(wxDC* dc)
{
    if (!m_canvas)
        return;
    const wxSize size = m_canvas->GetClientSize();
    dc->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc->SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc->Clear();
    // The names are bytes that need not be UTF-8: shown as titles show them.
    const wxString first = platform::PathToWx(m_firstName);
    const wxString text = platform::PathToWx(GetHeaderText());
    const wxSize extent = dc->GetTextExtent(text);
    if (m_recalcHeader) {
        m_recalcHeader = false;
        const int height = extent.y + 2;
        // Lays out again just when the height really changed; the flag was cleared before, so one
        // measurement serves until the next resize or comparison.
        if (height != m_headerHeight) {
            m_headerHeight = height;
            Layout();
        }
    }
    // Centres the text: 600 wide with a text of 200 gives 300 - 100 = 200. A text wider than the
    // canvas gives a negative start and is cut at both ends.
    const int x = size.x / 2 - extent.x / 2;
    const int firstEnd = x + dc->GetTextExtent(first).x;
    // Measures the first name together with the separator to find where the second begins. The
    // separator must match the one in GetHeaderText, or the second colour block would start beside
    // its name.
    const int secondStart = x + dc->GetTextExtent(first + " : ").x;
    dc->SetPen(*wxTRANSPARENT_PEN);
    dc->SetBrush(wxBrush(FromColorRef(kFirstColour)));
    // The first block runs from 2 to the end of the first name, the second from the start of its
    // name to 2 before the right edge. The max calls keep widths and heights from going negative
    // in a narrow window.
    dc->DrawRectangle(2, 2, std::max(0, firstEnd - 2), std::max(0, m_headerHeight - 4));
    dc->SetBrush(wxBrush(FromColorRef(kSecondColour)));
    dc->DrawRectangle(secondStart, 2, std::max(0, size.x - 2 - secondStart), std::max(0, m_headerHeight - 4));
    dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc->SetTextForeground(*wxBLACK);
    dc->DrawText(text, x, 1);
    dc->SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc->DrawLine(0, m_headerHeight, size.x, m_headerHeight);
}

void CCompareView::OnCommand(wxCommandEvent& event)
{
    const int id = platform::FromWxId(event.GetId());
    if (id == kCmdCopy)
        m_compare.Copy();
    else if (id == kCmdSelectAll)
        m_compare.SelectAll();
}

// Copy follows the selection in the compare window; Select All is the other bound id and stays
// enabled.
void CCompareView::OnUpdateCommand(wxUpdateUIEvent& event)
{
    if (platform::FromWxId(event.GetId()) == kCmdCopy)
        event.Enable(m_compare.HasSelection());
    else
        event.Enable(true);
}

}  // namespace editor
