/// @file CConnMgrDialog: page switching, OK, Test and the blank-password question.
#include "database_explorer/conn_mgr_dialog.h"

#include "database_explorer/conn_mgr_pages.h"
#include "database_explorer/connection_dialog.h"
#include "database_explorer/explorer_ids.h"

#include "database/ado_data_source.h"
#include "database/database_connection.h"
#include "database/database_ids.h"
#include "platform/dialog_keys.h"
#include "platform/id_table.h"
#include "platform/message_box.h"
#include "platform/registry_store.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace database_explorer {

namespace {

// Runs the connection manager as a two-step wizard: a chooser page gives the server kind, then the
// page of that kind builds the connection string. All pages are created at once and kept in
// m_pages, and m_current says which one OK, Test and the focus code work on. OK and Test both go
// through PageConnectionString, which may stop on the blank-password question. The asker and help
// hooks are shared by all dialogs and have to be set before they are needed.
// InstallConnectionManager hooks the dialog into CDatabaseConnection.
BlankPasswordAsker g_asker;
HelpContextShower g_help;

// The index is both a slot in m_pages and a connection kind. Null, as for 6, tells ShowPage that
// there is no such page.
const char* CaptionOf(int index)
{
    switch (index) {
    case 0: return "Create an MS Access Connection:";
    case 1: return "Create an MS SQL Server Connection:";
    case 2: return "Create an MS SQL Express Connection:";
    case 3: return "Create an Oracle Connection:";
    case 4: return "Create an Oracle XE Connection:";
    case 5: return "Create a MySql Connection:";
    case 7: return "Create an Oledb Connection:";
    case 8: return "I would like to connect to:";
    default: return nullptr;
    }
}

}  // namespace

void SetBlankPasswordAsker(BlankPasswordAsker asker) { g_asker = std::move(asker); }
void SetConnMgrHelp(HelpContextShower shower) { g_help = std::move(shower); }

CConnMgrDialog::CConnMgrDialog(wxWindow* parent, const std::vector<DetectedDriver>& drivers)
    : wxDialog(parent, platform::ToWxId(7700), "Connection Manager", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_caption = new wxStaticText(this, platform::ToWxId(32785), wxString());
    sizer->Add(m_caption, 0, wxALL, 8);
    m_placeholder = new wxPanel(this, platform::ToWxId(7701));
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    m_placeholder->SetSizer(pageSizer);
    sizer->Add(m_placeholder, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);

    // Each slot number must equal the connection kind of its page, because OnNext uses the
    // chooser's kind directly as an index. Slot 6 gets no page, which is why the loops test for
    // null.
    m_pages[8] = new CWhatConnDialog(m_placeholder);
    m_pages[0] = new CMSAccessDialog(m_placeholder);
    m_pages[1] = new CMSSQLDialog(m_placeholder);
    m_pages[2] = new CMSSQLExpressDialog(m_placeholder);
    m_pages[3] = new COracleDialog(m_placeholder);
    m_pages[4] = new COracleXEDialog(m_placeholder);
    m_pages[5] = new CMySqlDialog(m_placeholder);
    m_pages[7] = new COledbDialog(m_placeholder);
    const DetectedProviders found = DetectProviders(drivers);
    wxSize largestPage;
    for (auto* page : m_pages)
        if (page) {
            // Each page learns the detected drivers before it is measured, so that anything it
            // changes in response counts towards its best size.
            page->SetDetectedProviders(found);
            pageSizer->Add(page, 1, wxEXPAND);
            largestPage.IncTo(page->GetBestSize());
        }
    // Room for whichever page is shown, so Next never cuts one off.
    m_placeholder->SetMinSize(largestPage);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_test = new wxButton(this, platform::ToWxId(7702), "&Test");
    m_back = new wxButton(this, platform::ToWxId(7703), "< &Back");
    m_next = new wxButton(this, platform::ToWxId(7704), "&Next >");
    m_ok = new wxButton(this, wxID_OK, "OK");
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    auto* help = new wxButton(this, wxID_HELP, "Help");
    for (wxButton* b : {m_test, m_back, m_next, m_ok, cancel, help})
        buttons->Add(b, 0, wxALL, 4);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);

    m_test->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnTest(); });
    m_back->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBack(); });
    m_next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNext(); });
    // The handler does not skip the event, so the standard closing of wxID_OK does not run; the
    // dialog stays open when OnOK returns false.
    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        // Without an installed help hook the button does nothing.
        if (g_help)
            g_help(kConnMgrHelpContext);
    });
    // Enter from a choice goes on: Next on the first page, OK on the others.
    platform::LetEnterPressTheDefaultButton(*this);
    ShowPage(8);
    SetButtons(true);
    // As large as its contents need (the largest page, the whole button row)
    // and no smaller; over the window it was opened from.
    SetSizerAndFit(sizer);
    CentreOnParent();
}

// Null for an index outside the array as well as for an empty slot, so callers need only one test.
CConnMgrChildDialog* CConnMgrDialog::Page(int index) const
{
    return index >= 0 && index < static_cast<int>(m_pages.size()) ? m_pages[index] : nullptr;
}

void CConnMgrDialog::ShowPage(int index)
{
    const char* caption = CaptionOf(index);
    // The caption is tested first: it limits the index to known slots before m_pages is read with
    // it. An unknown index hides all pages and leaves the old caption.
    if (!caption || !m_pages[index]) {
        for (auto* page : m_pages)
            if (page)
                page->Hide();
        return;
    }
    for (auto* page : m_pages)
        if (page)
            page->Show(page == m_pages[index]);
    m_caption->SetLabel(caption);
    // Showing and hiding does not move windows by itself; the new page gets the placeholder's area
    // only through this layout.
    m_placeholder->Layout();
}

// The chooser allows only Next, the other pages Test, Back and OK. The default button moves along,
// so Enter always lands on an enabled one.
void CConnMgrDialog::SetButtons(bool chooser)
{
    m_test->Enable(!chooser);
    m_back->Enable(!chooser);
    m_next->Enable(chooser);
    m_ok->Enable(!chooser);
    (chooser ? m_next : m_ok)->SetDefault();
}

void CConnMgrDialog::OnNext()
{
    // The chooser reports the selected kind as its connection type, and that value becomes the
    // index of the page to show.
    m_current = m_pages[8]->GetConnectionType();
    ShowPage(m_current);
    SetButtons(false);
    FocusShownPage();
}

void CConnMgrDialog::OnBack()
{
    // Forgets the chosen kind, so PageConnectionString refuses until Next picks one again.
    m_current = database::DB_CONN_UNKNOWN;
    ShowPage(m_current);
    SetButtons(true);
    FocusShownPage();
}

void CConnMgrDialog::FocusShownPage()
{
    // The button pressed is disabled now and the page that had the focus is
    // hidden: without this the keys go nowhere until Tab. The page hands
    // the focus to its first field (on the chooser, the checked choice).
    if (CConnMgrChildDialog* page = Page(m_current); page && page->IsShown())
        page->SetFocus();
    // GTK moves the focus off the hidden page and the disabled button only
    // once it has handled them: focus the page again after that.
    CallAfter([this] {
        // The page is looked up again because the user may have moved on before this runs. Focus
        // already inside the page stays where it is, so a field just clicked is not lost.
        if (CConnMgrChildDialog* page = Page(m_current); page && page->IsShown() && !page->IsDescendant(FindFocus()))
            page->SetFocus();
    });
}

bool CConnMgrDialog::AskBlankPassword()
{
    auto& registry = platform::RegistryStore::Instance();
    const std::string key = std::string(platform::kAppRegistryKey) + "\\Settings";
    // A nonzero setting means the user asked not to be questioned again, and counts as a yes.
    if (registry.GetInt(platform::Hive::CurrentUser, key, "VerifyPasswordDialog").value_or(0) != 0)
        return true;
    bool dontAsk = false;
    bool yes = g_asker ? g_asker(this, dontAsk)
                       : platform::ShowMessageBox(IDS_DB_BLANK_PASSWORD, wxYES_NO | wxICON_QUESTION, {}, this) == wxYES;
    // Only the installed asker can set dontAsk; the plain message box leaves it false, and nothing
    // is stored.
    if (dontAsk)
        registry.SetInt(platform::Hive::CurrentUser, key, "VerifyPasswordDialog", 1);
    return yes;
}

// Only the page with a freely typed string (DB_CONN_OLEDB) can raise the blank-password question.
// The text is filled in before that question, so callers must use it only when the result is true.
bool CConnMgrDialog::PageConnectionString(std::string& text)
{
    CConnMgrChildDialog* page = Page(m_current);
    if (!page || m_current == database::DB_CONN_UNKNOWN)
        return false;
    text = page->BuildConnectionString();
    return m_current != database::DB_CONN_OLEDB || !NeedsBlankPasswordQuestion(text) || AskBlankPassword();
}

bool CConnMgrDialog::OnOK()
{
    std::string text;
    if (!PageConnectionString(text))
        return false;
    m_result = text;
    // EndModal is valid only while the dialog runs modally; otherwise just the return code is set,
    // so OnOK can also be called on a dialog that was never shown modally.
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK);
    return true;
}

// Takes the same path as OK, including the possible question, but leaves m_result alone and the
// dialog open.
bool CConnMgrDialog::OnTest()
{
    std::string text;
    return PageConnectionString(text) && TestConnection(text, this);
}

void InstallConnectionManager()
{
    // Also gives the other-connection page its Build runner.
    InstallConnectionDialog();
    database::CDatabaseConnection::SetConnectionManagerRunner(
        [](std::string& text, database::DbConnectionType& type) {
            // Owned by the window the user is in, so it opens over it.
            wxWindow* parent = wxGetActiveWindow();
            if (!parent && wxTheApp)
                parent = wxTheApp->GetTopWindow();
            CConnMgrDialog dialog(parent ? wxGetTopLevelParent(parent) : nullptr);
            // The caller's text and type are written only after OK, so a cancel leaves them as
            // they were.
            if (dialog.ShowModal() != wxID_OK)
                return false;
            text = dialog.GetConnectionString();
            type = dialog.GetConnectionType();
            return true;
        });
}

}  // namespace database_explorer
