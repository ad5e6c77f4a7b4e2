/// @file CPageSyntaxColour: languages, roles, style colours and flags; writing changed language files.
#include "app/options/page_syntax_colour.h"

#include "app/frame/main_frame.h"
#include "app/options/style_list_box.h"
#include "app/application/settings_folder.h"
#include "app/application/wispen_app.h"
#include "editor/view_hint.h"
#include "editor/wispen_doc.h"
#include "platform/id_table.h"
#include "platform/message_box.h"
#include "platform/resources.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace app {

using platform::ToWxId;

namespace {
// Lets the user edit the colours, font flags and role of each language read from a file, working
// on the page's own list, m_languages. ShowLanguage makes the chosen entry current and fills the
// controls. Every later change follows one path: take the current record, alter it, put it back
// with SetLanguage and mark the page as modified. OnApply saves the changed records to their
// files, has the frame reload its languages and then loads the page's list afresh. Most methods
// depend on m_current, which is negative while no language is shown.
constexpr int kRoleStrings[] = {8702, 8703, 8704};
constexpr int kWriteFailedMessage = 6393;

/// The language index of the active text document, -1 without one.
int ActiveLanguageIndex()
{
    // Both steps may fail: there may be no active view, and its document may be of another class,
    // for which dynamic_cast gives null. Either way the result is -1, which matches no list index.
    wxView* view = wxGetApp().GetActiveView();
    auto* doc = view ? dynamic_cast<editor::CWispenDoc*>(view->GetDocument()) : nullptr;
    return doc ? doc->GetLanguageIndex() : -1;
}
}  // namespace

// An empty configFolder selects the default folder. The folder is kept in m_folder because OnApply
// loads the languages from it again. All controls are created before the languages are loaded,
// since ShowLanguage writes to nearly every one of them.
CPageSyntaxColour::CPageSyntaxColour(wxWindow* parent, CMainFrame& frame, const std::string& configFolder)
    : COptionsPage(parent, frame, kDialogId), m_folder(configFolder.empty() ? GetConfigFolder() : configFolder)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxFlexGridSizer(2, 4, 6);
    top->AddGrowableCol(1);
    top->Add(new wxStaticText(this, ToWxId(1023), "Language:"), 0, wxALIGN_CENTER_VERTICAL);
    m_languageCombo = new wxChoice(this, ToWxId(kLanguages));
    top->Add(m_languageCombo, 1, wxEXPAND);
    top->Add(new wxStaticText(this, ToWxId(1024), "Role:"), 0, wxALIGN_CENTER_VERTICAL);
    m_roleCombo = new wxChoice(this, ToWxId(kRole));
    top->Add(m_roleCombo, 1, wxEXPAND);
    top->Add(new wxStaticText(this, ToWxId(1025), "Background:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* languageColours = new wxBoxSizer(wxHORIZONTAL);
    m_languageBack = new wxColourPickerCtrl(this, ToWxId(kLanguageBack));
    m_defaultText = new wxColourPickerCtrl(this, ToWxId(kDefaultText));
    languageColours->Add(m_languageBack, 0, wxRIGHT, 6);
    languageColours->Add(new wxStaticText(this, wxID_ANY, "Default text:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    languageColours->Add(m_defaultText, 0);
    top->Add(languageColours, 0);
    sizer->Add(top, 0, wxEXPAND | wxALL, 4);

    m_list = new CStyleListBox(this, ToWxId(kStyleList));
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 4);

    auto* styleRow = new wxBoxSizer(wxHORIZONTAL);
    m_fore = new wxColourPickerCtrl(this, ToWxId(kStyleFore));
    m_back = new wxColourPickerCtrl(this, ToWxId(kStyleBack));
    styleRow->Add(new wxStaticText(this, wxID_ANY, "Text:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    styleRow->Add(m_fore, 0, wxRIGHT, 8);
    styleRow->Add(new wxStaticText(this, wxID_ANY, "Background:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    styleRow->Add(m_back, 0);
    sizer->Add(styleRow, 0, wxALL, 4);
    auto* flags = new wxBoxSizer(wxHORIZONTAL);
    m_italic = new wxCheckBox(this, ToWxId(kItalic), "&Italic");
    m_bold = new wxCheckBox(this, ToWxId(kBold), "&Bold");
    m_underline = new wxCheckBox(this, ToWxId(kUnderline), "&Underline");
    m_fill = new wxCheckBox(this, ToWxId(kFill), "&Fill to line end");
    m_useBackground = new wxCheckBox(this, ToWxId(kUseBackground), "Use language &background");
    for (wxCheckBox* check : {m_italic, m_bold, m_underline, m_fill, m_useBackground})
        flags->Add(check, 0, wxRIGHT, 8);
    sizer->Add(flags, 0, wxALL, 4);
    SetSizer(sizer);

    // 1. The roles; 2. the page's own copy of the languages.
    for (int id : kRoleStrings)
        m_roleCombo->Append(wxString::FromUTF8(platform::LoadStringById(id)));
    m_roleCombo->SetSelection(0);
    m_languages.LoadLanguages(m_folder);
    // An inert page shows its controls disabled: no language is listed and no handler is bound.
    // OnApply passes over such a page as well.
    if (IsInert()) {
        for (wxWindowList::compatibility_iterator node = GetChildren().GetFirst(); node; node = node->GetNext())
            node->GetData()->Enable(false);
        return;
    }
    // 4. Every language read from a file, in list order; the active text
    // document's language is shown (the first entry when none matches).
    const int active = ActiveLanguageIndex();
    // This is a position in the choice, not a language index, and stays 0 when the active language
    // is not listed.
    int select = 0;
    for (int i = 0; i < m_languages.GetCount(); ++i) {
        const editor::CLanguageConfig record = m_languages.GetLanguage(i);
        if (!record.IsFromFile())
            continue;
        // Skipped languages make positions and language indexes drift apart, so the index travels
        // as client data. If language 0 does not come from a file, language 1 becomes entry 0 and
        // carries the value 1.
        const int entry = m_languageCombo->Append(wxString::FromUTF8(record.GetMenu()),
                                                  reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        if (i == active)
            select = entry;
    }
    if (m_languageCombo->GetCount() > 0) {
        m_languageCombo->SetSelection(select);
        ShowLanguage();
    }

    // In wxWidgets, setting a selection, check mark or colour from code sends no such event, so
    // ShowLanguage and ShowSelectedStyle can fill the controls without running these handlers and
    // marking the page as modified.
    m_languageCombo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowLanguage(); });
    m_roleCombo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ChangeRole(m_roleCombo->GetSelection()); });
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowSelectedStyle(); });
    const std::pair<wxCheckBox*, StyleChange> checks[] = {{m_italic, StyleChange::Italic},
                                                          {m_bold, StyleChange::Bold},
                                                          {m_underline, StyleChange::Underline},
                                                          {m_fill, StyleChange::Fill},
                                                          {m_useBackground, StyleChange::UseBackground}};
    // The init capture copies the value: a structured binding cannot be captured by plain name
    // before C++20, and the table itself ends with the constructor.
    for (const auto& [check, change] : checks)
        check->Bind(wxEVT_CHECKBOX, [this, change = change](wxCommandEvent&) { ChangeStyle(change); });
    m_fore->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent&) { ChangeStyle(StyleChange::Fore); });
    m_back->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent&) { ChangeStyle(StyleChange::Back); });
    m_languageBack->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent& event) {
        ChangeLanguageBackground(editor::FromWxColour(event.GetColour()));
    });
    m_defaultText->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent& event) {
        ChangeDefaultText(editor::FromWxColour(event.GetColour()));
    });
}

// Answers for the five style flags only. Other ids, including those of the colour pickers that
// GetPicker knows, give null, so a caller has to test the result.
wxCheckBox* CPageSyntaxColour::GetCheck(int id) const
{
    switch (id) {
    case kItalic: return m_italic;
    case kBold: return m_bold;
    case kUnderline: return m_underline;
    case kFill: return m_fill;
    case kUseBackground: return m_useBackground;
    default: return nullptr;
    }
}

// The counterpart of GetCheck for the four colour pickers, again with null for an id that is not
// one of them.
wxColourPickerCtrl* CPageSyntaxColour::GetPicker(int id) const
{
    switch (id) {
    case kStyleFore: return m_fore;
    case kStyleBack: return m_back;
    case kLanguageBack: return m_languageBack;
    case kDefaultText: return m_defaultText;
    default: return nullptr;
    }
}

// Turns the selected entry into the current language and rebuilds the style list from the page's
// own copy, so edits not yet applied are shown too. Without a selection, the page and m_current
// stay as they were.
void CPageSyntaxColour::ShowLanguage()
{
    const int entry = m_languageCombo->GetSelection();
    if (entry == wxNOT_FOUND)
        return;
    m_list->ResetContent();
    // Recovers the language index stored when the entry was appended; the position itself would be
    // wrong once a language has been skipped.
    m_current = int(reinterpret_cast<intptr_t>(m_languageCombo->GetClientData(unsigned(entry))));
    const editor::CLanguageConfig record = m_languages.GetLanguage(m_current);
    m_list->SetBackColour(record.GetBackground(), true);
    for (int i = 0; i < record.GetStyleCount(); ++i) {
        const editor::LanguageStyle style = record.GetStyle(i);
        // The line gets the colour to draw, which may differ from the style's own: with
        // useBackground set, the language background takes the place of style.back. The loop index
        // goes along as the style index, so a line can be traced back to its style.
        m_list->AddItem(style.fore, style.useBackground ? record.GetBackground() : style.back, style.name, i,
                        style.eolFilled, style.italic, style.bold, style.underline, style.useBackground);
    }
    // AddItem clears the selection each time, so the first line can only be selected after the
    // loop.
    if (m_list->GetCount() > 0)
        m_list->SetSelection(0);
    // The choice has three roles, so a record with role 5 is shown as 2 and a negative one as 0.
    m_roleCombo->SetSelection(std::clamp(record.GetColourDoc(), 0, 2));
    m_languageBack->SetColour(editor::ToWxColour(record.GetBackground()));
    m_defaultText->SetColour(editor::ToWxColour(record.GetDefaultText()));
    ShowSelectedStyle();
}

int CPageSyntaxColour::SelectedLine() const
{
    const int line = m_list->GetSelection();
    return line == wxNOT_FOUND ? 0 : line;
}

// Loads the style controls from the record, not from the list line, whose background may be the
// language's rather than the style's own.
void CPageSyntaxColour::ShowSelectedStyle()
{
    if (m_current < 0 || m_list->GetCount() == 0)
        return;
    const editor::CLanguageConfig record = m_languages.GetLanguage(m_current);
    const editor::LanguageStyle style = record.GetStyle(m_list->GetRecord(SelectedLine()).styleIndex);
    m_fore->SetColour(editor::ToWxColour(style.fore));
    m_back->SetColour(editor::ToWxColour(style.back));
    m_underline->SetValue(style.underline != 0);
    m_bold->SetValue(style.bold != 0);
    m_italic->SetValue(style.italic != 0);
    m_fill->SetValue(style.eolFilled != 0);
    m_useBackground->SetValue(style.useBackground != 0);
    // The style's own background cannot be picked while the language background replaces it.
    m_back->Enable(!style.useBackground);
}

// Brings one line up to date from the given record, which must already hold the change. It also
// selects that line and sets the state of the background picker for it, so calling it for several
// lines leaves the last one selected.
void CPageSyntaxColour::RedrawSelectedLine(int line, const editor::CLanguageConfig& record)
{
    const int index = m_list->GetRecord(line).styleIndex;
    const editor::LanguageStyle style = record.GetStyle(index);
    m_list->SetItem(line, style.name, index, style.eolFilled, style.italic, style.bold, style.underline,
                    style.useBackground, style.fore, style.useBackground ? record.GetBackground() : style.back);
    m_list->SetSelection(line);
    m_back->Enable(!style.useBackground);
}

// Serves all seven style controls. The handler says which property changed, and the new value is
// read from the control itself, so the other properties of the style are not written.
void CPageSyntaxColour::ChangeStyle(StyleChange change)
{
    if (m_current < 0 || m_list->GetCount() == 0)
        return;
    const int line = SelectedLine();
    const int index = m_list->GetRecord(line).styleIndex;
    // This is a local record, so the change must go back through SetLanguage for OnApply to find
    // it in the page's list.
    editor::CLanguageConfig record = m_languages.GetLanguage(m_current);
    switch (change) {
    case StyleChange::Italic: record.SetStyleItalic(index, m_italic->GetValue()); break;
    case StyleChange::Bold: record.SetStyleBold(index, m_bold->GetValue()); break;
    case StyleChange::Underline: record.SetStyleUnderline(index, m_underline->GetValue()); break;
    case StyleChange::Fill: record.SetStyleEolFilled(index, m_fill->GetValue()); break;
    case StyleChange::UseBackground: record.SetStyleUseBackground(index, m_useBackground->GetValue()); break;
    case StyleChange::Fore: record.SetStyleForeColour(index, editor::FromWxColour(m_fore->GetColour())); break;
    case StyleChange::Back: record.SetStyleBackColour(index, editor::FromWxColour(m_back->GetColour())); break;
    }
    m_languages.SetLanguage(m_current, record);
    RedrawSelectedLine(line, record);
    SetModified();
}

// Needs a current language but no list line, so it also works for a language without styles.
void CPageSyntaxColour::ChangeLanguageBackground(editor::ColourRef colour)
{
    if (m_current < 0)
        return;
    editor::CLanguageConfig record = m_languages.GetLanguage(m_current);
    record.ModifyBackgroundColour(colour);
    m_languages.SetLanguage(m_current, record);
    m_languageBack->SetColour(editor::ToWxColour(colour));
    m_list->SetBackColour(colour, true);
    // Lines that use the language background show the new one.
    for (int line = 0; line < m_list->GetCount(); ++line)
        if (m_list->GetRecord(line).useListBackground)
            RedrawSelectedLine(line, record);
    // The loop above may have moved the selection to the last redrawn line. It returns to the
    // first line, and ShowSelectedStyle then loads the controls to match.
    if (m_list->GetCount() > 0)
        m_list->SetSelection(0);
    ShowSelectedStyle();
    SetModified();
}

// Updates the record and the picker. The list is left alone, because its lines are drawn with the
// fore colour of their styles.
void CPageSyntaxColour::ChangeDefaultText(editor::ColourRef colour)
{
    if (m_current < 0)
        return;
    editor::CLanguageConfig record = m_languages.GetLanguage(m_current);
    record.ModifyDefaultTextColour(colour);
    m_languages.SetLanguage(m_current, record);
    m_defaultText->SetColour(editor::ToWxColour(colour));
    SetModified();
}

// The role is the position in the role choice, where 0 means none. The range check also refuses
// the -1 that the choice returns without a selection.
void CPageSyntaxColour::ChangeRole(int role)
{
    if (m_current < 0 || role < 0 || role > 2)
        return;
    // At most one language holds a role: every other one gives it up.
    if (role != 0) {
        for (int i = 0; i < m_languages.GetCount(); ++i) {
            if (i == m_current)
                continue;
            editor::CLanguageConfig other = m_languages.GetLanguage(i);
            // Any role is taken away, not just the same one: giving role 1 to this language also
            // removes role 2 from another. One change can therefore alter several records.
            if (other.GetColourDoc() != 0) {
                other.SetColourDoc(0);
                m_languages.SetLanguage(i, other);
            }
        }
    }
    editor::CLanguageConfig record = m_languages.GetLanguage(m_current);
    record.SetColourDoc(role);
    m_languages.SetLanguage(m_current, record);
    m_roleCombo->SetSelection(role);
    SetModified();
}

// Saves each changed language and reports every failure on its own, so one file that cannot be
// written does not stop the rest. The result is true even after a failure, so the sheet goes on to
// its next page, while this page stays modified and keeps its edits.
bool CPageSyntaxColour::OnApply()
{
    if (!IsModified() || IsInert())
        return true;
    int written = 0;
    bool failed = false;
    for (int i = 0; i < m_languages.GetCount(); ++i) {
        const editor::CLanguageConfig record = m_languages.GetLanguage(i);
        if (!record.IsModified())
            continue;
        std::string error;
        if (record.SaveToFile(&error)) {
            ++written;
        } else {
            failed = true;
            platform::ShowMessageBox(kWriteFailedMessage, wxOK | wxICON_EXCLAMATION, {record.GetPath(), error}, this);
        }
    }
    if (written > 0) {
        // The frame reloads first, so that views answering the hint meet the new languages. One
        // successful save is enough for this, even when others failed.
        m_frame.ReloadLanguages(true);
        BroadcastOptionsHint(editor::kHintLanguage);
    }
    if (!failed) {
        // The files now hold the copy: read it again so nothing counts as changed.
        const int entry = m_languageCombo->GetSelection();
        // Taken before the reload, because ShowLanguage puts the selection back on the first line.
        const int line = SelectedLine();
        // The language choice is not refilled, so the indexes in its client data rely on the
        // reload giving the same order.
        m_languages.LoadLanguages(m_folder);
        if (entry != wxNOT_FOUND) {
            ShowLanguage();
            // The reloaded language may have fewer styles than before; the first line then stays
            // selected.
            if (line < m_list->GetCount())
                m_list->SetSelection(line);
            ShowSelectedStyle();
        }
        SetModified(false);
    }
    return true;
}

}  // namespace app
