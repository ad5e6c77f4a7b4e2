/// @file CBRCompareDlg: layout, browsing, checks and the remembered pair.
#include "editor/dialog_placement.h"
#include "editor/hosts/compare_dialog.h"

#include "settings/settings_helpers.h"
#include "settings/settings_store.h"
#include "editor/find_services.h"
#include "platform/id_table.h"
#include "platform/message_box.h"
#include "platform/file_chooser_name.h"
#include "platform/native_path.h"
#include "platform/registry_store.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace editor {

namespace {

constexpr char kSection[] = "Settings";
constexpr char kPlacement[] = "CompareDialog";
constexpr int kMsgFirstEmpty = 6098, kMsgFirstUnreadable = 6099, kMsgSecondEmpty = 6100, kMsgSecondUnreadable = 6101;

int Id(int programId) { return platform::ToWxId(programId); }

// Null when the find services are not there. Callers test for it and then go without remembered
// values, so the dialog still works.
app::CSettingsStore* Store()
{
    IFindServices* services = GetFindServices();
    return services ? &services->GetSettingsStore() : nullptr;
}

// Tries to open the file instead of asking for its permissions, then examines the open descriptor,
// so both answers concern the same file. A missing file, a folder or a failed fstat gives false.
bool Readable(const std::string& path)
{
    // A folder opens for reading on Linux but is no file to compare.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st{};
    const bool file = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    ::close(fd);
    return file;
}


}  // namespace

CBRCompareDlg::CBRCompareDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Compare Files", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    m_firstEdit = new wxTextCtrl(this, Id(kFirstId), wxString(), wxDefaultPosition, wxSize(360, -1));
    m_secondEdit = new wxTextCtrl(this, Id(kSecondId), wxString(), wxDefaultPosition, wxSize(360, -1));
    auto* grid = new wxFlexGridSizer(3, 5, 5);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "&First file:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_firstEdit, 1, wxEXPAND);
    grid->Add(new wxButton(this, Id(kBrowseFirstId), "&Browse..."));
    grid->Add(new wxStaticText(this, wxID_ANY, "&Second file:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_secondEdit, 1, wxEXPAND);
    grid->Add(new wxButton(this, Id(kBrowseSecondId), "B&rowse..."));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND | wxALL, 8);
    sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(sizer);

    // Comes after SetSizerAndFit, which sets the window to its smallest fitting size and would
    // otherwise undo a restored one.
    RestoreDialogPlacement(*this, kPlacement);

    if (app::CSettingsStore* store = Store()) {
        // The members are filled here directly because ChangeValue sends no text event, and the
        // handlers that copy the fields into them are bound further down.
        m_first = store->GetString(kSection, "CompareFirstFile");
        m_second = store->GetString(kSection, "CompareSecondFile");
        if (!m_first.empty())
            m_firstEdit->ChangeValue(platform::PathToWx(m_first));
        if (!m_second.empty())
            m_secondEdit->ChangeValue(platform::PathToWx(m_second));
    }
    // Paths are bytes that need not be UTF-8 (a browsed name that is no
    // UTF-8 is shown as titles show it and read back to its bytes).
    m_firstEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_first = platform::PathFromWx(m_firstEdit->GetValue()); });
    m_secondEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_second = platform::PathFromWx(m_secondEdit->GetValue()); });
    Bind(wxEVT_BUTTON, &CBRCompareDlg::OnBrowse, this, Id(kBrowseFirstId));
    Bind(wxEVT_BUTTON, &CBRCompareDlg::OnBrowse, this, Id(kBrowseSecondId));
    // OnOk takes the button over from wxDialog's own handling, so a failed check can keep the
    // dialog open.
    Bind(wxEVT_BUTTON, &CBRCompareDlg::OnOk, this, wxID_OK);
    // A path typed at once goes into the first field.
    m_firstEdit->SetFocus();
}

CBRCompareDlg::~CBRCompareDlg()
{
    // Done in the destructor, so the placement is kept after Cancel as well as after OK.
    SaveDialogPlacement(*this, kPlacement);
}

void CBRCompareDlg::OnBrowse(wxCommandEvent& event)
{
    // Both Browse buttons share this handler; the id of the sender decides which field gets the
    // chosen path.
    const bool first = platform::FromWxId(event.GetId()) == kBrowseFirstId;
    app::CSettingsStore* store = Store();
    const std::string filter = store ? app::BuildFileDialogFilter(*store) : std::string("All Files (*.*)|*");
    wxFileDialog dialog(this, "Open", "", "", wxString::FromUTF8(filter),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // A filter is made of description and pattern pairs joined by bars, so n types have 2n - 1
    // bars. One bar gives (1 + 1) / 2 = 1 type, three bars give 2.
    const int types = int(std::count(filter.begin(), filter.end(), '|') + 1) / 2;
    const int stored = store ? store->GetInt(kSection, "FilterIndex", 0) : 0;
    // The stored index counts from 1, with 0 for nothing stored, while wxFileDialog counts from 0.
    // An index beyond the present list, as when types were removed since, is ignored and the
    // dialog keeps its default.
    if (stored >= 1 && stored <= types)
        dialog.SetFilterIndex(stored - 1);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // Written after the dialog was confirmed, so cancelling keeps the earlier choice. The added 1
    // turns the index back into the stored form.
    if (store)
        store->WriteInt(kSection, "FilterIndex", dialog.GetFilterIndex() + 1);
    // The field shows the name as titles do and gives its bytes back (Validate).
    (first ? m_firstEdit : m_secondEdit)->SetValue(platform::PathToWx(platform::ChosenPath(dialog)));
}

// Checks the first file completely before the second and reports just the first problem found.
// Both paths are read from the fields again, so the result does not depend on the text handlers
// having run.
bool CBRCompareDlg::Validate()
{
    m_first = platform::PathFromWx(m_firstEdit->GetValue());
    m_second = platform::PathFromWx(m_secondEdit->GetValue());
    int message = 0;
    if (m_first.empty())
        message = kMsgFirstEmpty;
    else if (!Readable(m_first))
        message = kMsgFirstUnreadable;
    else if (m_second.empty())
        message = kMsgSecondEmpty;
    else if (!Readable(m_second))
        message = kMsgSecondUnreadable;
    if (message) {
        platform::ShowMessageBox(message, wxOK | wxICON_EXCLAMATION);
        return false;
    }
    if (app::CSettingsStore* store = Store()) {
        // Reached when both files passed, so a pair that was refused never replaces the remembered
        // one.
        store->WriteString(kSection, "CompareFirstFile", m_first);
        store->WriteString(kSection, "CompareSecondFile", m_second);
    }
    return true;
}

// The event is not skipped: wxDialog's own OK handling does not run, and EndModal is reached
// solely through a successful Validate.
void CBRCompareDlg::OnOk(wxCommandEvent&)
{
    if (Validate())
        EndModal(wxID_OK);
}

}  // namespace editor
