/// @file CPageGeneralMore: appearance switches and the file-manager extension's registration.
#include "app/options/page_general_more.h"

#include "app/frame/main_frame.h"
#include "app/application/settings_folder.h"
#include "platform/child_process.h"
#include "platform/com.h"
#include "platform/dynamic_library.h"
#include "platform/id_table.h"
#include "platform/message_box.h"
#include "platform/registry_store.h"
#include "platform/resources.h"
#include "platform/shell_extension.h"

#include <cstdio>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/process.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace app {

using platform::ToWxId;

namespace {

constexpr int kCaptionExports = 8700;
constexpr int kCaptionProgram = 8701;
constexpr int kRegisterFailed = 8720;
constexpr int kUnregisterFailed = 8721;
constexpr const char* kThemeNames[CPageGeneralMore::kThemeCount] = {"Windows 2000", "Windows XP", "Whidbey",
                                                                     "Office XP", "Office 2003"};

GeneralMoreSeams& Seams()
{
    static GeneralMoreSeams seams;
    return seams;
}

std::string ServerLibrary()
{
    return Seams().serverLibrary.empty() ? platform::kShellExtensionLibrary : Seams().serverLibrary;
}

std::string ConfigProgram()
{
    return Seams().configProgram.empty() ? GetProgramFolder() + platform::kConfigUtilitiesProgram
                                         : Seams().configProgram;
}

bool LoadServer(platform::DynamicLibrary& library)
{
    const std::string name = ServerLibrary();
    return name.find('/') != std::string::npos ? library.LoadPath(name) : library.Load(name);
}

// The server is usable when it loads and has both registration exports.
bool ServerAvailable()
{
    platform::DynamicLibrary library;
    return LoadServer(library) && library.Symbol("DllRegisterServer") && library.Symbol("DllUnregisterServer");
}

std::string HresultText(platform::com::HRESULT hr)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(hr));
    if (hr == platform::com::E_ACCESSDENIED)
        return std::string(text) + " (access denied)";
    return text;
}

}  // namespace

void SetGeneralMoreSeams(GeneralMoreSeams seams)
{
    Seams() = std::move(seams);
}

bool CPageGeneralMore::IsWindowsMajorAtMost(int major)
{
    if (Seams().isWindowsMajorAtMost)
        return Seams().isWindowsMajorAtMost(major);
    return true;
}

bool CPageGeneralMore::ReadRegisteredState()
{
    platform::RegistryStore& store = platform::RegistryStore::Instance();
    const auto hive = platform::Hive::LocalMachine;
    // A number is not a string, whatever its text.
    if (store.GetInt(hive, platform::kShellExtensionsApprovedKey, platform::kExplorerMenuClsidText))
        return false;
    const auto value = store.GetString(hive, platform::kShellExtensionsApprovedKey, platform::kExplorerMenuClsidText);
    return value && !value->empty() && value->size() < 100 && value->find('\0') == std::string::npos;
}

CPageGeneralMore::CPageGeneralMore(wxWindow* parent, CMainFrame& frame)
    : COptionsPage(parent, frame, kDialogId),
      m_view(frame.GetRecords().View),
      m_resetUndoOnSave(frame.GetRecords().Edit.ResetUndoOnSave),
      m_autoFinishHtml(frame.GetRecords().General.AutoFinishHtml),
      m_autoComplete(frame.GetRecords().General.AutoComplete),
      m_registered(ReadRegisteredState()),
      m_rememberedRegistered(m_registered),
      m_alive(std::make_shared<bool>(true))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    auto* icons = new wxStaticBoxSizer(wxHORIZONTAL, this, "Toolbar icons");
    m_large = new wxRadioButton(icons->GetStaticBox(), ToWxId(kLargeIcons), "&Large", wxDefaultPosition,
                                wxDefaultSize, wxRB_GROUP);
    m_small = new wxRadioButton(icons->GetStaticBox(), ToWxId(kSmallIcons), "&Small");
    (m_view.LargeTBIcons ? m_large : m_small)->SetValue(true);
    icons->Add(m_large, 0, wxALL, 4);
    icons->Add(m_small, 0, wxALL, 4);
    sizer->Add(icons, 0, wxEXPAND | wxALL, 4);

    auto* themeRow = new wxBoxSizer(wxHORIZONTAL);
    themeRow->Add(new wxStaticText(this, wxID_ANY, "&Theme:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    wxArrayString names;
    for (const char* name : kThemeNames)
        names.Add(name);
    m_theme = new wxComboBox(this, ToWxId(kTheme), "", wxDefaultPosition, wxDefaultSize, names, wxCB_READONLY);
    const int index = m_view.Theme - kFirstTheme;
    m_theme->SetSelection(index >= 0 && index < kThemeCount ? index : wxNOT_FOUND);
    themeRow->Add(m_theme, 1);
    sizer->Add(themeRow, 0, wxEXPAND | wxALL, 4);

    m_resetUndo = new wxCheckBox(this, ToWxId(kResetUndoOnSave), "&Empty the undo history when saving");
    m_resetUndo->SetValue(m_resetUndoOnSave);
    sizer->Add(m_resetUndo, 0, wxALL, 4);
    m_finishHtml = new wxCheckBox(this, ToWxId(kAutoFinishHtml), "Close HTML &tags automatically");
    m_finishHtml->SetValue(m_autoFinishHtml);
    sizer->Add(m_finishHtml, 0, wxALL, 4);
    m_complete = new wxCheckBox(this, ToWxId(kAutoComplete), "&Complete words automatically");
    m_complete->SetValue(m_autoComplete);
    sizer->Add(m_complete, 0, wxALL, 4);

    const int caption = IsWindowsMajorAtMost(5) ? kCaptionExports : kCaptionProgram;
    m_registeredCheck = new wxCheckBox(this, ToWxId(kRegistered),
                                       wxString::FromUTF8(platform::Resources::Instance().String(caption)));
    m_registeredCheck->SetValue(m_registered);
    // Without a server that loads there is nothing to register.
    m_registeredCheck->Enable(ServerAvailable());
    sizer->Add(m_registeredCheck, 0, wxALL, 4);
    SetSizer(sizer);

    auto toggle = [this](wxCheckBox* box, bool& value) {
        box->Bind(wxEVT_CHECKBOX, [this, box, &value](wxCommandEvent&) {
            value = box->GetValue();
            SetModified();
        });
    };
    toggle(m_registeredCheck, m_registered);
    toggle(m_resetUndo, m_resetUndoOnSave);
    toggle(m_finishHtml, m_autoFinishHtml);
    toggle(m_complete, m_autoComplete);
    m_large->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        m_view.LargeTBIcons = true;
        SetModified();
    });
    m_small->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        m_view.LargeTBIcons = false;
        SetModified();
    });
    m_theme->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        if (m_theme->GetSelection() != wxNOT_FOUND)
            m_view.Theme = m_theme->GetSelection() + kFirstTheme;
        SetModified();
    });
}

CPageGeneralMore::~CPageGeneralMore()
{
    *m_alive = false;
}

bool CPageGeneralMore::OnApply()
{
    ApplyRegistration();

    SettingsRecords& records = m_frame.GetRecords();
    records.Edit.ResetUndoOnSave = m_resetUndoOnSave;
    records.View.LargeTBIcons = m_view.LargeTBIcons;
    records.View.Theme = m_view.Theme;
    m_frame.ApplyTheme(m_view.Theme);
    records.General.AutoFinishHtml = m_autoFinishHtml;
    records.General.AutoComplete = m_autoComplete;

    CSettingsStore& store = m_frame.GetSettingsStore();
    store.WriteInt("ViewSettings", "LargeTBIcons", m_view.LargeTBIcons ? 1 : 0);
    store.WriteInt("ViewSettings", "Theme", m_view.Theme);
    store.WriteInt("EditSettings", "ResetUndoOnSave", m_resetUndoOnSave ? 1 : 0);
    SetModified(false);
    return true;
}

void CPageGeneralMore::ApplyRegistration()
{
    if (IsWindowsMajorAtMost(5))
        ApplyThroughExports();
    else
        ApplyThroughProgram();
}

void CPageGeneralMore::ApplyThroughExports()
{
    platform::DynamicLibrary library;
    // Called when the box differs from the state read when the page was built
    // or from the state now (ticked and cleared again in one sheet).
    if (!LoadServer(library) || (m_registered == m_rememberedRegistered && m_registered == ReadRegisteredState()))
        return;
    const bool wanted = m_registered;
    using Export = platform::com::HRESULT (*)();
    auto fn = reinterpret_cast<Export>(library.Symbol(wanted ? "DllRegisterServer" : "DllUnregisterServer"));
    if (!fn)
        return;
    const platform::com::HRESULT hr = fn();
    // The remembered state stays as read when the page was built: a second
    // apply calls the export again.
    FinishRegistration(wanted, platform::com::Succeeded(hr), HresultText(hr));
}

/// Waits for the configuration program without blocking the page.
class CPageGeneralMoreProcess : public wxProcess {
public:
    CPageGeneralMoreProcess(CPageGeneralMore& page, bool wanted)
        : m_page(&page), m_alive(page.m_alive), m_wanted(wanted)
    {
    }
    void OnTerminate(int, int status) override
    {
        if (*m_alive)
            m_page->ProgramEnded(m_wanted, status);
        delete this;
    }

private:
    CPageGeneralMore* m_page;
    std::shared_ptr<bool> m_alive;
    bool m_wanted;
};

void CPageGeneralMore::ApplyThroughProgram()
{
    if (m_registered == m_rememberedRegistered)
        return;
    const bool wanted = m_registered;
    const std::string program = ConfigProgram();
    auto* process = new CPageGeneralMoreProcess(*this, wanted);
    // argv, no shell; a per-user registration needs no elevation.
    if (platform::StartProgram({program, wanted ? "true" : "false"}, process) <= 0) {
        delete process;
        FinishRegistration(wanted, false, program);
        return;
    }
    m_programRunning = true;
    m_rememberedRegistered = wanted;
}

void CPageGeneralMore::ProgramEnded(bool wanted, int exitCode)
{
    m_programRunning = false;
    FinishRegistration(wanted, exitCode == 0, ConfigProgram() + ": exit status " + std::to_string(exitCode));
}

void CPageGeneralMore::FinishRegistration(bool wanted, bool succeeded, const std::string& detail)
{
    const bool now = ReadRegisteredState();
    m_registered = now;
    if (!IsWindowsMajorAtMost(5))
        m_rememberedRegistered = now;
    m_registeredCheck->SetValue(now);
    if (!succeeded || now != wanted)
        platform::ShowMessageBox(wanted ? kRegisterFailed : kUnregisterFailed, wxOK | wxICON_WARNING, {detail}, this);
}

}  // namespace app
