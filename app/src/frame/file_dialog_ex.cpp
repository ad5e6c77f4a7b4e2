/// @file CFileDialogEx: wxFileDialog with the program's extra choices below it.
#include "app/frame/file_dialog_ex.h"

#include "platform/file_chooser_name.h"
#include "platform/message_box.h"
#include "platform/native_path.h"
#include "platform/text.h"
#include "settings/settings_helpers.h"
#include "settings/settings_store.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>

namespace {

using editor::LineEnding;
using editor::TextEncoding;

/// The choices below the file list. wx 3.2 reports no change of file type,
/// so the panel polls the dialog's current filter while it is shown.
class ExtraControls : public wxPanel {
public:
    // Builds the row of choices for one of two modes: opening gets "Open as" and a read-only box,
    // saving gets a line ending list. Controls of the other mode stay null, which is why the
    // getters test them. The panel is the timer's owner, so its ticks arrive at the handler bound
    // here.
    ExtraControls(wxWindow* parent, bool open, bool lockOpenAs, TextEncoding encoding, LineEnding ending, int openAs)
        : wxPanel(parent), m_open(open), m_timer(this)
    {
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        auto add = [&](const char* label, wxChoice* choice) {
            sizer->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
            sizer->Add(choice, 0, wxRIGHT, 12);
        };
        wxArrayString encodings;
        // Opening lists encodings 0 to 4, saving only 0 to 3. A list position is the enum value
        // itself, so SetSelection and Encoding() can cast without a mapping table; reordering the
        // list would break both.
        for (int i = 0; i < (open ? 5 : 4); ++i)
            encodings.Add(editor::EncodingDisplayName(TextEncoding(i)));
        m_encoding = new wxChoice(this, 802, wxDefaultPosition, wxDefaultSize, encodings);
        m_encoding->SetSelection(int(encoding));
        add("Encoding:", m_encoding);
        if (open) {
            wxArrayString kinds;
            kinds.Add("Text");
            kinds.Add("Hex Editor (Binary)");
            kinds.Add("Auto");
            m_openAs = new wxChoice(this, 801, wxDefaultPosition, wxDefaultSize, kinds);
            m_openAs->SetSelection(openAs);
            m_openAs->Enable(!lockOpenAs);
            // Setting a selection from code sends no wxEVT_CHOICE, so the starting state has to be
            // set here as well as in the handler.
            m_encoding->Enable(openAs != CFileDialogEx::kOpenAsHex);
            m_openAs->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
                m_encoding->Enable(m_openAs->GetSelection() != CFileDialogEx::kOpenAsHex);
            });
            add("Open as:", m_openAs);
            m_readOnly = new wxCheckBox(this, wxID_ANY, "Open as read-only");
            sizer->Add(m_readOnly, 0, wxALIGN_CENTER_VERTICAL);
        } else {
            wxArrayString endings;
            for (int i = 0; i < 3; ++i)
                endings.Add(editor::LineEndingDisplayName(LineEnding(i)));
            m_ending = new wxChoice(this, 1017, wxDefaultPosition, wxDefaultSize, endings);
            m_ending->SetSelection(int(ending));
            add("Line ending:", m_ending);
        }
        SetSizerAndFit(sizer);
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { PollFilter(); });
        m_timer.Start(200);
    }

    std::function<void(int)> onTypeChange;  ///< gets the wx (0-based) filter index

    TextEncoding Encoding() const { return TextEncoding(m_encoding->GetSelection()); }
    LineEnding Ending() const { return m_ending ? LineEnding(m_ending->GetSelection()) : LineEnding::CrLf; }
    int OpenAs() const { return m_openAs ? m_openAs->GetSelection() : CFileDialogEx::kOpenAsAuto; }
    bool ReadOnly() const { return m_readOnly && m_readOnly->GetValue(); }

private:
    // The first valid index is only recorded, so presetting a type does not count as a change. For
    // example, going from -2 to 2 is silent, and a later change to 0 calls onTypeChange(0). The
    // start value -2 differs from wxNOT_FOUND (-1).
    void PollFilter()
    {
        auto* dialog = dynamic_cast<wxFileDialog*>(wxGetTopLevelParent(this));
        if (!dialog)
            return;
        const int index = dialog->GetCurrentlySelectedFilterIndex();
        if (index != wxNOT_FOUND && index != m_lastFilter) {
            const bool first = m_lastFilter == -2;
            m_lastFilter = index;
            if (!first && onTypeChange)
                onTypeChange(index);
        }
    }

    bool m_open;
    wxTimer m_timer;
    wxChoice* m_encoding = nullptr;
    wxChoice* m_ending = nullptr;
    wxChoice* m_openAs = nullptr;
    wxCheckBox* m_readOnly = nullptr;
    int m_lastFilter = -2;
};

// wxFileDialog's extra-control hook takes a plain function: the settings of
// the dialog being built travel through this one record (main thread only).
struct PendingExtra {
    bool open = true;
    bool lockOpenAs = false;
    TextEncoding encoding = TextEncoding::Auto;
    LineEnding ending = LineEnding::CrLf;
    int openAs = CFileDialogEx::kOpenAsAuto;
    std::function<void(int)> onTypeChange;
    ExtraControls* made = nullptr;
} g_pending;

// Takes nothing but the parent, so Run must fill g_pending beforehand. The panel is a child window
// and is destroyed with its parent. Setting onTypeChange after construction is early enough,
// because timer events wait for the event loop.
wxWindow* MakeExtraControls(wxWindow* parent)
{
    g_pending.made = new ExtraControls(parent, g_pending.open, g_pending.lockOpenAs, g_pending.encoding,
                                       g_pending.ending, g_pending.openAs);
    g_pending.made->onTypeChange = g_pending.onTypeChange;
    return g_pending.made;
}

}  // namespace

CFileDialogEx::CFileDialogEx(app::CSettingsStore& store, bool open, const std::string& fileName, wxWindow* parent,
                             const std::string& initialFolder, bool lockOpenAs)
    : m_store(store), m_open(open), m_lockOpenAs(lockOpenAs), m_fileName(fileName), m_parent(parent),
      m_initialFolder(initialFolder)
{
    m_filter = app::BuildFileDialogFilter(store);
    m_filterIndex = store.GetInt("Settings", "FilterIndex", 0);
}

// Gives the text from the first dot to the next semicolon: "*.cpp;*.h" yields "cpp", and
// "*.tar.gz" yields "tar.gz". A pattern without a dot yields "*".
std::string CFileDialogEx::FilterExtensionFromPattern(const std::string& pattern)
{
    const std::size_t dot = pattern.find('.');
    if (dot == std::string::npos)
        return "*";
    const std::size_t semi = pattern.find(';', dot);
    return pattern.substr(dot + 1, semi == std::string::npos ? std::string::npos : semi - dot - 1);
}

// Works from the last dot, unlike FilterExtensionFromPattern: "*.cpp;*.h" yields "h" here.
// Parentheses are dropped, so "(*.txt)" yields "txt", and a pattern without a dot yields an empty
// string.
std::string CFileDialogEx::DefaultExtensionFromPattern(const std::string& pattern)
{
    const std::size_t dot = pattern.find_last_of('.');
    std::string tail = dot == std::string::npos ? std::string() : pattern.substr(dot);
    std::string out;
    for (char c : tail)
        if (c != ')' && c != '(' && c != '.')
            out += c;
    return out;
}

// Fields are counted from 0 between the bars. In "Text|*.txt|All|*.*", index 3 moves the start to
// 5, 11 and then 15, and returns "*.*". An index past the last field gives an empty string.
std::string CFileDialogEx::FilterField(const std::string& filter, int index)
{
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = filter.find('|', start);
        if (start == std::string::npos)
            return {};
        ++start;
    }
    const std::size_t end = filter.find('|', start);
    return filter.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The save list is shorter than the open list and is preselected by value, so presets above Ansi
// fall back to Ansi.
editor::TextEncoding CFileDialogEx::SaveDialogEncoding(editor::TextEncoding preset)
{
    return int(preset) > int(TextEncoding::Ansi) ? TextEncoding::Ansi : preset;
}

// Returns true once the user has confirmed, with the choices copied into the members. Cancelling
// leaves the paths and the stored filter index alone, but a type change noticed while the dialog
// was up has already set the default extension.
bool CFileDialogEx::Run()
{
    const long style = m_open ? (wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST)
                              : (wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // Folder and name are bytes that need not be UTF-8: they go in and come
    // back losslessly, so that the name the user confirms is the one written.
    // The chooser's name field holds text, so such a name is put there as
    // titles show it.
    const bool textName = platform::IsValidUtf8(m_fileName);
    wxFileDialog dialog(m_parent, m_open ? "Open" : "Save As", platform::PathToWx(m_initialFolder),
                        textName ? platform::PathToWx(m_fileName) : wxString(), wxString::FromUTF8(m_filter), style);
    if (!textName && !m_open)
        platform::ProposeSaveName(dialog, m_fileName);
    // The stored index is 1-based; 0 (never stored) picks the first type.
    const int types = int(std::count(m_filter.begin(), m_filter.end(), '|') + 1) / 2;
    // Three bars make (3 + 1) / 2 = 2 types, so stored values 1 and 2 are used, while 3, perhaps
    // left from a longer list, is ignored.
    if (m_filterIndex >= 1 && m_filterIndex <= types)
        dialog.SetFilterIndex(m_filterIndex - 1);
    // Has to come before g_pending is filled, since the panel selects its encoding from there.
    if (!m_open)
        m_encoding = SaveDialogEncoding(m_encoding);
    app::CSettingsStore& store = m_store;
    const std::string filter = m_filter;
    // Another file type chosen: its extension becomes the default extension.
    auto typeChanged = [&store, filter](int wxIndex) {
        // Descriptions and patterns alternate, so type 1 has its pattern in field 3.
        app::SetDefaultExtension(store, DefaultExtensionFromPattern(FilterField(filter, 2 * wxIndex + 1)));
    };
    g_pending = {m_open, m_lockOpenAs, m_encoding, m_lineEnding, m_openAs, typeChanged, nullptr};
    dialog.SetExtraControlCreator(&MakeExtraControls);
    std::string savePath;
    const bool chosen = m_open ? dialog.ShowModal() == wxID_OK : platform::RunSaveChooser(dialog, savePath, m_parent);
    if (!chosen) {
        g_pending.made = nullptr;
        return false;
    }
    // Read while the dialog still exists, as it holds the controls. If there is no such panel, the
    // cast gives null and the members keep their earlier values.
    if (auto* extra = dynamic_cast<ExtraControls*>(dialog.GetExtraControl())) {
        m_encoding = extra->Encoding();
        m_lineEnding = extra->Ending();
        m_openAs = extra->OpenAs();
        m_readOnly = extra->ReadOnly();
    }
    g_pending.made = nullptr;
    const int wxIndex = dialog.GetFilterIndex();
    // Stored one higher than wx counts, so the first type is saved as 1 and stays distinct from 0.
    m_filterIndex = wxIndex + 1;
    store.WriteInt("Settings", "FilterIndex", m_filterIndex);
    const std::string pattern = FilterField(filter, 2 * wxIndex + 1);
    m_filterExtension = FilterExtensionFromPattern(pattern);
    // Set again on confirmation because polling reports only changes: a type left as preset, or
    // switched just before confirming, may never have reached the callback.
    app::SetDefaultExtension(store, DefaultExtensionFromPattern(pattern));
    // The chooser's own bytes: wx's paths are display text, which for a
    // name that is no UTF-8 names no file.
    if (m_open)
        m_paths = platform::ChosenPaths(dialog);
    else
        m_paths = {savePath};
    return true;
}
