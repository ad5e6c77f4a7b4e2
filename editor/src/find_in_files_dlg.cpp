/// @file The find-in-files dialog: fields, options, histories, the library search and the open-documents search.
#include "editor/dialog_placement.h"
#include "editor/find_in_files_dlg.h"

#include "settings/settings_helpers.h"
#include "settings/settings_store.h"
#include "editor/find_in_files_host.h"
#include "editor/find_in_files_results.h"
#include "editor/find_services.h"
#include "editor/smart_combo_box.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_host.h"
#include "editor/wispen_view_commands.h"
#include "platform/combo_focus.h"
#include "platform/file_chooser_name.h"
#include "platform/id_table.h"
#include "platform/message_box.h"
#include "platform/native_path.h"
#include "platform/registry_store.h"
#include "platform/resources.h"
#include "platform/text.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace editor {

namespace {

// Searches either a folder, through the library's worker thread, or the open documents, one per
// posted step on the main thread. Find checks the fields, saves the histories, prepares the
// results pane and then takes one of the two paths. Folder results come through m_callback to
// Deliver; the document path runs through SearchNextDocument. SetBusy and SetIdle bracket both and
// keep the buttons and the two running flags in step. A folder search has to end before the user
// can close the dialog, whereas a document search ends with it.
constexpr char kSection[] = "FindReplace";
constexpr char kSearchHistory[] = "SearchHistory";
constexpr char kDirectoryHistory[] = "DirectoryHistory";
constexpr char kExtensionHistory[] = "ExtensionHistory";
constexpr char kPlacementName[] = "FindInFilesDialog";
constexpr int kCmdFind = 57636;
constexpr int kCmdReplace = 57641;
constexpr int kMasksLabelId = 6253;
constexpr int kFolderLabelId = 6254;
// First of three consecutive strings for the output list, 6310 to 6312; their order gives the mode
// numbers 0 to 2 used in Find.
constexpr int kFirstOutputString = 6310;
constexpr int kMsgNoSearchText = 6328;
constexpr int kSeparatorString = 6346;
constexpr int kDocumentSummaryString = 6347;
constexpr int kMsgTextTooLong = 10531;

int Id(int programId) { return platform::ToWxId(programId); }




// Null when there are no find services; callers then skip loading or saving.
app::CSettingsStore* Store()
{
    IFindServices* services = GetFindServices();
    return services ? &services->GetSettingsStore() : nullptr;
}

std::vector<std::string> Entries(const wxComboBox& box)
{
    std::vector<std::string> entries;
    for (unsigned i = 0; i < box.GetCount(); ++i)
        entries.push_back(box.GetString(i).utf8_string());
    return entries;
}

// Entries are appended to what the box holds, so it is meant for a box that is still empty.
void LoadHistory(wxComboBox& box, const char* section)
{
    if (app::CSettingsStore* store = Store()) {
        const app::ComboHistory history = app::LoadComboHistory(*store, section);
        for (const std::string& entry : history.Entries)
            box.Append(wxString::FromUTF8(entry));
    }
}

void SaveHistory(const wxComboBox& box, const char* section)
{
    if (app::CSettingsStore* store = Store()) {
        app::ComboHistory history;
        history.Entries = Entries(box);
        // A missing selection is stored as -1.
        history.Selection = box.GetSelection() == wxNOT_FOUND ? -1 : box.GetSelection();
        app::SaveComboHistory(*store, history, section);
    }
}

/// A box's non-empty text joins its history as item 0 when no item equals
/// it (case-sensitive), and the history is saved.
void AddToHistory(wxComboBox& box, const char* section)
{
    const wxString text = box.GetValue();
    if (text.empty() || box.FindString(text, true) != wxNOT_FOUND)
        return;
    // ChangeValue puts the typed text back after the insertion without sending a text event.
    box.Insert(text, 0);
    box.ChangeValue(text);
    SaveHistory(box, section);
}

// Lets the user write masks with blanks after the separators: "*.cpp; *.h" becomes "*.cpp;*.h".
// Blanks inside a mask go as well; tabs stay.
std::string RemoveBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

}  // namespace

CFindInFilesDlg::CFindInFilesDlg(wxWindow* parent) : m_parentWindow(parent) {}

// Repeats the cleanup of Destroy for a dialog that is deleted without it.
CFindInFilesDlg::~CFindInFilesDlg()
{
    // The worker is joined before the window and the callback go.
    m_searcher.Cleanup();
    if (const auto& clear = GetFindInFilesHooks().clearDialog)
        clear(this);
}

// Nothing may use the control pointers before this has returned true. Placement is restored before
// the histories are loaded, and the stored options are read before the boxes are set from them.
bool CFindInFilesDlg::Create()
{
    if (!wxDialog::Create(m_parentWindow, Id(kTemplateId), "Find in Files", wxDefaultPosition, wxDefaultSize,
                          wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER))
        return false;
    // Both search paths post their work through this target, so it has to exist before Find can
    // run.
    m_post = platform::PostTarget(this);

    m_findBox = new CSmartComboBox;
    m_findBox->Create(this, kFindBoxId);
    m_masksBox = new wxComboBox(this, Id(kMasksBoxId), wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                wxCB_DROPDOWN);
    platform::KeepKeyboardFocusOnText(*m_masksBox);
    m_folderBox = new CSmartComboBox;
    m_folderBox->Create(this, kFolderBoxId);
    m_outputBox = new wxChoice(this, Id(kOutputBoxId));
    for (int i = 0; i < 3; ++i)
        m_outputBox->Append(wxString::FromUTF8(platform::LoadStringById(kFirstOutputString + i)));
    auto* browse = new wxButton(this, Id(kBrowseId), "&Browse...");
    auto* matchCase = new wxCheckBox(this, Id(kMatchCaseId), "Match &case");
    auto* matchWord = new wxCheckBox(this, Id(kMatchWordId), "Match &whole word only");
    auto* regExp = new wxCheckBox(this, Id(kRegExpId), "Regular &expression");
    auto* subFolders = new wxCheckBox(this, Id(kSubFoldersId), "Include &sub-folders");
    auto* largeFiles = new wxCheckBox(this, Id(kLargeFilesId), "Include &large files");
    auto* openOnly = new wxCheckBox(this, Id(kOpenOnlyId), "Search only &open documents");
    m_findButton = new wxButton(this, Id(kFindId), "&Find");
    m_stopButton = new wxButton(this, Id(kStopId), "S&top");
    m_closeButton = new wxButton(this, wxID_CANCEL, "Close");
    auto* help = new wxButton(this, Id(kHelpId), "&Help");
    m_findButton->SetDefault();

    // The boxes' width is the dialog's, not their longest history entry's:
    // the histories are filled after the dialog is placed, and a long folder
    // would otherwise widen it past where it was centred.
    for (wxWindow* box : {static_cast<wxWindow*>(m_findBox), static_cast<wxWindow*>(m_masksBox),
                          static_cast<wxWindow*>(m_folderBox)})
        box->SetMinSize(wxSize(box->FromDIP(200), -1));
    auto* fields = new wxFlexGridSizer(3, 5, 5);
    fields->AddGrowableCol(1);
    // Rows have three cells; a row without an extra control gets an empty spacer, or the next
    // row's label would slip into its third column. The file type and folder labels get ids so
    // that ApplyOpenOnly can find them.
    auto addRow = [&](int labelId, const char* label, wxWindow* box, wxWindow* extra) {
        fields->Add(new wxStaticText(this, labelId ? Id(labelId) : wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        fields->Add(box, 1, wxEXPAND);
        if (extra)
            fields->Add(extra);
        else
            fields->AddSpacer(0);
    };
    addRow(0, "Fi&nd what:", m_findBox, nullptr);
    addRow(kMasksLabelId, "File &types:", m_masksBox, nullptr);
    addRow(kFolderLabelId, "&In folder:", m_folderBox, browse);
    addRow(0, "O&utput:", m_outputBox, nullptr);
    auto* options = new wxStaticBoxSizer(wxVERTICAL, this, "Options");
    for (wxWindow* box : std::initializer_list<wxWindow*>{matchCase, matchWord, regExp, subFolders, largeFiles, openOnly})
        options->Add(box, 0, wxALL, 2);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(fields, 0, wxEXPAND | wxALL, 5);
    left->Add(options, 1, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (wxWindow* button : {static_cast<wxWindow*>(m_findButton), static_cast<wxWindow*>(m_stopButton)})
        buttons->Add(button, 0, wxEXPAND | wxBOTTOM, 5);
    buttons->AddStretchSpacer();
    buttons->Add(help, 0, wxEXPAND | wxBOTTOM, 5);
    buttons->Add(m_closeButton, 0, wxEXPAND);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(left, 1, wxEXPAND);
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(top);
    // Makes the dialog at least 520 wide when there is no remembered placement;
    // RestoreDialogPlacement comes after it so that a remembered size wins.
    SetSize(wxSize(std::max(GetSize().x, 520), GetSize().y));
    RestoreDialogPlacement(*this, kPlacementName);

    ReadOptions();
    matchCase->SetValue(m_matchCase);
    matchWord->SetValue(m_matchWord);
    regExp->SetValue(m_regExp);
    subFolders->SetValue(m_subFolders);
    openOnly->SetValue(m_openOnly);
    largeFiles->SetValue(m_includeLargeFiles);
    // Needs the option just read and the controls already created, as it looks them up by id.
    ApplyOpenOnly();

    LoadHistory(*m_findBox, kSearchHistory);
    LoadHistory(*m_folderBox, kDirectoryHistory);
    LoadHistory(*m_masksBox, kExtensionHistory);
    app::CSettingsStore* store = Store();
    // With a history, the box shows the last value used, even if that was empty. Without one it
    // offers the configured file filters instead and picks the stored one.
    if (m_masksBox->GetCount() > 0) {
        if (store)
            m_masksBox->ChangeValue(wxString::FromUTF8(store->GetString(kSection, "LastExtValue", "")));
    } else if (store) {
        for (const std::string& mask : app::FileFilterComboEntries(*store))
            m_masksBox->Append(wxString::FromUTF8(mask));
        const int index = app::GetFindInFilesFilterIndex(*store);
        // An index outside the list falls back to the first filter: with 5 entries, 7 and -1 both
        // select item 0.
        if (m_masksBox->GetCount() > 0)
            m_masksBox->SetSelection(index >= 1 && index < int(m_masksBox->GetCount()) ? index : 0);
    }
    if (m_folderBox->GetCount() > 0)
        m_folderBox->SetSelection(0);
    // The last search text replaces whatever the box shows, and may be empty.
    if (store)
        m_findBox->ChangeValue(wxString::FromUTF8(store->GetString(kSection, "LastValue", "")));
    m_stopButton->Enable(false);

    if (IFindServices* services = GetFindServices()) {
        const std::vector<wxAcceleratorEntry> frameKeys = services->GetAccelerators();
        for (int command : {kCmdReplace, kCmdFind})
            AddAcceleratorFor(m_accelerators, frameKeys, command);
        if (!m_accelerators.empty())
            SetAcceleratorTable(wxAcceleratorTable(int(m_accelerators.size()), m_accelerators.data()));
    }
    const app::ViewSettingsRec settings = GetWispenHost().GetViewSettings();
    if (settings.TransparentDialogs && CanSetTransparent())
        SetTransparent(wxByte(settings.TransparentPercent * 255 / 100));
    // The stored type is clamped to the three entries of the list, so an odd setting cannot select
    // nothing.
    m_outputBox->SetSelection(std::clamp(settings.SeekwellOutputType, 0, 2));

    Bind(wxEVT_BUTTON, &CFindInFilesDlg::OnFind, this, Id(kFindId));
    Bind(wxEVT_BUTTON, &CFindInFilesDlg::OnStop, this, Id(kStopId));
    Bind(wxEVT_BUTTON, &CFindInFilesDlg::OnBrowse, this, Id(kBrowseId));
    Bind(wxEVT_BUTTON, &CFindInFilesDlg::OnHelp, this, Id(kHelpId));
    Bind(wxEVT_BUTTON, &CFindInFilesDlg::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CHECKBOX, &CFindInFilesDlg::OnOption, this);
    Bind(wxEVT_CLOSE_WINDOW, &CFindInFilesDlg::OnClose, this);
    // The frame's find and replace keys open those dialogs from here.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        if (IFindServices* services = GetFindServices())
            services->ShowFindDialog(m_parentWindow, m_findBox->GetText());
    }, Id(kCmdFind));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        if (IFindServices* services = GetFindServices())
            services->ShowReplaceDialog(m_parentWindow, m_findBox->GetText(), false);
    }, Id(kCmdReplace));
    // A text joins the history when its box loses the focus, without waiting for a search. Skip
    // lets the control do its own focus handling, which it needs to work properly.
    m_findBox->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { e.Skip(); AddToHistory(*m_findBox, kSearchHistory); });
    m_folderBox->Bind(wxEVT_KILL_FOCUS,
                      [this](wxFocusEvent& e) { e.Skip(); AddToHistory(*m_folderBox, kDirectoryHistory); });
    m_masksBox->Bind(wxEVT_KILL_FOCUS,
                     [this](wxFocusEvent& e) { e.Skip(); AddToHistory(*m_masksBox, kExtensionHistory); });
    return true;
}

// The order matters: the worker is stopped and joined first, so that it can no longer push when
// the callback loses its sink. Clearing m_documentSearch makes a document step that is still
// posted return at once. wxWidgets deletes the window later, so placement and hooks are dealt with
// here, while the dialog is still whole.
bool CFindInFilesDlg::Destroy()
{
    m_stopRequest = 1;
    m_searcher.Cleanup();  // stops and waits for a running search
    m_callback.Stop();
    m_searching = false;
    m_documentSearch = false;
    if (GetHandle())
        SaveDialogPlacement(*this, kPlacementName);
    const FindInFilesHooks& hooks = GetFindInFilesHooks();
    if (hooks.clearDialog)
        hooks.clearDialog(this);
    if (hooks.reloadFindBoxHistory)
        hooks.reloadFindBoxHistory();
    return wxDialog::Destroy();
}

// Does nothing before Create has made the box.
void CFindInFilesDlg::SetSearchText(const std::string& text)
{
    if (m_findBox)
        m_findBox->ChangeValue(wxString::FromUTF8(text));
}

// Answers from the members, not from the controls; an unknown id gives 0.
int CFindInFilesDlg::GetOption(int checkBoxId) const
{
    switch (checkBoxId) {
    case kMatchCaseId: return m_matchCase;
    case kMatchWordId: return m_matchWord;
    case kRegExpId: return m_regExp;
    case kSubFoldersId: return m_subFolders;
    case kLargeFilesId: return m_includeLargeFiles;
    case kOpenOnlyId: return m_openOnly;
    default: return 0;
    }
}

// Without a store the members keep their values. Large files are the one option that is on when
// nothing is stored; non-zero numbers count as 1.
void CFindInFilesDlg::ReadOptions()
{
    app::CSettingsStore* store = Store();
    if (!store)
        return;
    auto read = [store](const char* key, int fallback) { return store->GetInt(kSection, key, fallback) != 0 ? 1 : 0; };
    m_matchCase = read("MatchCase", 0);
    m_matchWord = read("MatchWord", 0);
    m_regExp = read("RegExp", 0);
    m_subFolders = read("SubFolders", 0);
    m_openOnly = read("OpenOnly", 0);
    m_includeLargeFiles = read("IncludeLargeFiles", 1);
}

// Called by CloseDialog while the controls still exist, because the texts and selections are taken
// straight from them.
void CFindInFilesDlg::WriteOptions()
{
    app::CSettingsStore* store = Store();
    if (!store)
        return;
    store->WriteInt(kSection, "MatchCase", m_matchCase);
    store->WriteInt(kSection, "MatchWord", m_matchWord);
    store->WriteInt(kSection, "RegExp", m_regExp);
    store->WriteInt(kSection, "SubFolders", m_subFolders);
    store->WriteInt(kSection, "OpenOnly", m_openOnly);
    store->WriteInt(kSection, "IncludeLargeFiles", m_includeLargeFiles);
    store->WriteString(kSection, "LastValue", m_findBox->GetText());
    store->WriteString(kSection, "LastExtValue", m_masksBox->GetValue().utf8_string());
    // The selection may be -1 when the masks were typed by hand; Create turns such an index back
    // into 0.
    app::SetFindInFilesFilterIndex(*store, m_masksBox->GetSelection());
    // The current record is fetched and one field changed, so the other view settings go back as
    // they were.
    app::ViewSettingsRec settings = GetWispenHost().GetViewSettings();
    settings.SeekwellOutputType = std::max(m_outputBox->GetSelection(), 0);
    if (const auto& set = GetViewCommandHooks().setViewSettings)
        set(settings);
}

// Folder, masks, sub-folders and large files mean nothing when just the open documents are
// searched, so they are disabled together with their labels. Their values are kept and come back
// when the option is cleared.
void CFindInFilesDlg::ApplyOpenOnly()
{
    for (int id : {kSubFoldersId, kMasksBoxId, kFolderBoxId, kBrowseId, kMasksLabelId, kFolderLabelId, kLargeFilesId})
        if (wxWindow* control = FindWindow(Id(id)))
            control->Enable(m_openOnly == 0);
}

// Takes the state from the event instead of flipping the member, so member and box cannot drift
// apart.
void CFindInFilesDlg::OnOption(wxCommandEvent& event)
{
    const int value = event.IsChecked() ? 1 : 0;
    switch (platform::FromWxId(event.GetId())) {
    case kMatchCaseId: m_matchCase = value; break;
    case kMatchWordId: m_matchWord = value; break;
    case kRegExpId: m_regExp = value; break;
    case kSubFoldersId: m_subFolders = value; break;
    case kLargeFilesId: m_includeLargeFiles = value; break;
    case kOpenOnlyId:
        m_openOnly = value;
        ApplyOpenOnly();
        break;
    default: break;
    }
}

// Exactly one of the two flags is set, and Find refuses to start while either is. The stop request
// is cleared so that a Stop from an earlier search does not end this one.
void CFindInFilesDlg::SetBusy(bool library)
{
    m_searching = library;
    m_documentSearch = !library;
    m_stopRequest = 0;
    m_stopButton->Enable(true);
    m_findButton->Enable(false);
    // Closing waits for a library search's end; the open-documents search
    // simply stops with the window.
    m_closeButton->Enable(!library);
}

// Common end of both paths, also used when the library search did not start; without it Find would
// stay disabled.
void CFindInFilesDlg::SetIdle()
{
    m_stopButton->Enable(false);
    m_findButton->Enable(true);
    m_closeButton->Enable(true);
    m_stopRequest = 0;
    m_searching = false;
    m_documentSearch = false;
}

// Checks come before side effects: a refused text changes neither the histories nor the results
// pane. The pane is emptied or given a separator before the search starts, so the first results
// come after that.
void CFindInFilesDlg::Find()
{
    if (m_searching || m_documentSearch)
        return;
    const int mode = std::clamp(m_outputBox->GetSelection(), 0, 2);
    // Blanks at both ends do not count, so a text of nothing but blanks is refused as empty.
    wxString trimmed = m_findBox->GetValue();
    trimmed.Trim(true).Trim(false);
    const std::string text = trimmed.utf8_string();
    if (text.empty()) {
        platform::ShowMessageBox(kMsgNoSearchText, wxOK | wxICON_EXCLAMATION, {}, this);
        return;
    }
    // Counted in UTF-8 bytes, not characters: "foo é" gives 6. The callback uses it for matches
    // reported without a length.
    m_searchTextLength = int(text.size());
    const std::string masks = RemoveBlanks(m_masksBox->GetValue().utf8_string());
    const std::string folder = platform::PathFromWx(m_folderBox->GetValue());
    if (!m_openOnly) {
        // The library refuses texts of 4,096 UTF-16 units or more without a word.
        for (const std::u16string& field :
             {platform::Utf8ToUtf16(text), platform::Utf8ToUtf16(masks), platform::PathToUtf16(folder)})
            if (field.size() >= size_t(CFindInFiles::kMaxTextLength)) {
                platform::ShowMessageBox(kMsgTextTooLong, wxOK | wxICON_EXCLAMATION,
                                         {CFindInFiles::kMaxTextLength}, this);
                return;
            }
    }
    AddToHistory(*m_findBox, kSearchHistory);
    if (!m_openOnly) {
        AddToHistory(*m_masksBox, kExtensionHistory);
        AddToHistory(*m_folderBox, kDirectoryHistory);
    }

    const FindInFilesHooks& hooks = GetFindInFilesHooks();
    // Mode 0 asks for the results window with false, modes 1 and 2 with true. Mode 2 alone keeps
    // earlier results and sets a separator line between the searches.
    CFindInFilesResults* results = hooks.getResultsWindow ? hooks.getResultsWindow(mode != 0) : nullptr;
    if (!results)
        return;
    m_results = results;
    if (mode == 2) {
        if (!results->IsEmpty())
            results->AddTextLine(platform::LoadStringById(kSeparatorString));
    } else {
        results->Clear();
    }
    if (hooks.showResultsPane)
        hooks.showResultsPane();

    if (m_openOnly)
        FindInDocuments(text);
    else if (!FindInLibrary(text, masks, folder))
        SetIdle();
}

// The callback is started and the dialog set busy before the library call, because the worker may
// report straight away. The converted strings are temporaries that live only until Find returns.
// On false the caller sets the dialog idle again.
bool CFindInFilesDlg::FindInLibrary(const std::string& text, std::string masks, const std::string& folder)
{
    m_callback.Start(m_post, [this](std::vector<SearchReport>& reports) { Deliver(reports); }, m_searchTextLength);
    SetBusy(true);
    return m_searcher.Find(platform::Utf8ToUtf16(text).c_str(), platform::Utf8ToUtf16(masks).c_str(),
                           platform::PathToUtf16(folder).c_str(), m_subFolders, m_matchCase, m_matchWord, m_regExp,
                           m_includeLargeFiles, &m_callback);
}

// Runs on the main thread, called by the callback's Drain. BeginBatch and EndBatch enclose the
// additions, so the two must stay paired.
void CFindInFilesDlg::Deliver(std::vector<SearchReport>& reports)
{
    m_largestBatch = std::max(m_largestBatch, reports.size());
    CFindInFilesResults* results = m_results.get();
    bool finished = false;
    if (results)
        results->BeginBatch();
    for (SearchReport& report : reports) {
        // Tested before the missing pane, so that the dialog becomes idle even if the pane has
        // been closed.
        if (report.kind == SearchReport::Kind::Finished) {
            finished = true;
        } else if (!results) {
            continue;  // the pane was closed meanwhile
        } else if (report.kind == SearchReport::Kind::Text) {
            results->AddTextLine(report.text);
        } else {
            results->AddHit(nullptr, nullptr, report.path, report.text, report.line, report.column,
                            report.matchStart, report.matchLength);
        }
    }
    if (results)
        results->EndBatch();
    if (finished) {
        SetIdle();
        m_searcher.Cleanup();  // here, on the main thread, after the worker's last call
    }
}

// The list of documents is taken once at the start; those opened later are not searched. The first
// step is posted too, so the button's handler returns before any searching is done.
void CFindInFilesDlg::FindInDocuments(const std::string& text)
{
    m_documents.clear();
    if (const auto& documents = GetFindInFilesHooks().textDocuments)
        for (wxDocument* document : documents())
            m_documents.emplace_back(document);
    m_total = m_matchingDocuments = m_searchedDocuments = 0;
    m_searchText = text;
    SetBusy(false);
    m_post.Post([this] { SearchNextDocument(0); });
}

// Handles one document and posts the next index, until the list is done or a stop is requested. In
// both cases the summary line is written and the dialog goes idle, so after a stop the counts
// cover the documents searched so far.
void CFindInFilesDlg::SearchNextDocument(size_t index)
{
    if (!m_documentSearch)
        return;
    if (m_stopRequest == 0 && index < m_documents.size()) {
        // Entries that do not yield a CWispenDoc are passed over and not counted as searched.
        if (auto* document = dynamic_cast<CWispenDoc*>(m_documents[index].get())) {
            const int count = document->FindInDocument(m_searchText, m_matchCase, m_matchWord, m_regExp);
            m_total += count;
            if (count > 0)
                ++m_matchingDocuments;
            ++m_searchedDocuments;
        }
        // One document per step: Stop and the window stay responsive.
        m_post.Post([this, index] { SearchNextDocument(index + 1); });
        return;
    }
    if (CFindInFilesResults* results = m_results.get())
        results->AddTextLine(
            platform::FormatStringById(kDocumentSummaryString, {m_total, m_matchingDocuments, m_searchedDocuments}));
    SetIdle();
}

// Neither path ends right here. The document search sees the request at its next step; the library
// search goes on until its finishing report reaches Deliver, and Stop stays disabled meanwhile.
void CFindInFilesDlg::Stop()
{
    if (m_documentSearch) {
        m_stopRequest = 1;
        return;
    }
    m_stopButton->Enable(false);
    m_searcher.StopSearch();
}

// Returns false, with a beep, while a library search runs. Otherwise the options are written
// before Destroy; a running document search does not hold up the closing.
bool CFindInFilesDlg::CloseDialog()
{
    if (m_searching) {
        wxBell();
        return false;
    }
    WriteOptions();
    Destroy();
    return true;
}

void CFindInFilesDlg::OnFind(wxCommandEvent&) { Find(); }
void CFindInFilesDlg::OnStop(wxCommandEvent&) { Stop(); }

void CFindInFilesDlg::OnBrowse(wxCommandEvent&)
{
    const auto& name = GetFindInFilesHooks().applicationName;
    const wxString title = wxString::FromUTF8(name ? name() : std::string("Plumora Pro"));
    wxDirDialog dialog(m_parentWindow, title, m_folderBox->GetValue(), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    // Cancelling leaves the folder box and its history untouched.
    if (dialog.ShowModal() != wxID_OK)
        return;
    // Shown as titles show a name; read back as its bytes (Find).
    m_folderBox->ChangeValue(platform::PathToWx(platform::ChosenFolder(dialog)));
    AddToHistory(*m_folderBox, kDirectoryHistory);
}

void CFindInFilesDlg::OnHelp(wxCommandEvent&)
{
    if (const auto& help = GetFindInFilesHooks().showHelp)
        help(kHelpContext);
}

void CFindInFilesDlg::OnCancel(wxCommandEvent&) { CloseDialog(); }

// The close box follows the same path as the Close button; a refusal is passed on as a veto when
// the event allows one.
void CFindInFilesDlg::OnClose(wxCloseEvent& event)
{
    if (!CloseDialog() && event.CanVeto())
        event.Veto();
}

}  // namespace editor
