/// @file CTidyPropertiesCtrl: Tidy's options as properties; their values back as Tidy's text.
#include "editor/tidy_properties_ctrl.h"

#include "editor/page_tidy.h"
#include "editor/tidy_profile.h"

#include <vector>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>

namespace editor {

namespace {

// Shows a Tidy document's options as rows of a property grid and writes the edited rows back. Fill
// builds the rows group by group and stores each option's id in its row; Store walks the rows,
// finds the option again by that id and sets it only where the text differs from the document's.
// The comparison sets ValueText against TidyOptionText, so both must spell a value the same way.
constexpr int kCategoryCount = 6;

std::vector<std::string> Picks(TidyOption option)
{
    std::vector<std::string> picks;
    TidyIterator at = tidyOptGetPickList(option);
    // tidyOptGetNextPick moves the iterator on and leaves it null after the last label, which ends
    // the loop.
    while (at)
        if (const char* pick = tidyOptGetNextPick(option, &at))
            picks.emplace_back(pick);
    return picks;
}

// The option's name is both the label and the property's name, which FindOption searches by.
// Booleans are handled before the pick list is looked at, so they become a yes/no property even if
// Tidy lists picks for them.
wxPGProperty* MakeProperty(TidyDoc doc, TidyOption option)
{
    const wxString name = wxString::FromUTF8(tidyOptGetName(option));
    const std::string text = TidyOptionText(doc, option);
    const TidyOptionType type = tidyOptGetType(option);
    if (type == TidyBoolean)
        return new wxBoolProperty(name, name, tidyOptGetBool(doc, tidyOptGetId(option)) != no);
    const std::vector<std::string> picks = Picks(option);
    if (!picks.empty()) {
        wxPGChoices choices;
        int selected = -1;
        for (size_t i = 0; i < picks.size(); ++i) {
            choices.Add(wxString::FromUTF8(picks[i]), int(i));
            if (picks[i] == text)
                selected = int(i);
        }
        // A string option may hold text outside its picks, and a fixed list could not show a value
        // that matches none of them (selected still -1). Both get an editable list.
        if (type == TidyString || selected < 0)
            return new wxEditEnumProperty(name, name, choices, wxString::FromUTF8(text));
        return new wxEnumProperty(name, name, choices, selected);
    }
    if (type == TidyInteger)
        return new wxIntProperty(name, name, long(tidyOptGetInt(doc, tidyOptGetId(option))));
    return new wxStringProperty(name, name, wxString::FromUTF8(text));
}

}  // namespace

CTidyPropertiesCtrl::CTidyPropertiesCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxPropertyGridManager(parent, id, pos, size, wxPG_DESCRIPTION | wxPG_TOOLBAR | wxPG_BOLD_MODIFIED)
{
    AddPage("Tidy");
    SetDescBoxHeight(kDescriptionHeight);
    // The grid sends this event for the user's edits, not for rows added by Fill, so filling does
    // not mark the page as modified.
    Bind(wxEVT_PG_CHANGED, [this](wxPropertyGridEvent&) {
        if (auto* page = dynamic_cast<CPageTidy*>(GetParent()))
            page->SetModified(true);
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // Skipping lets the manager lay out its grid first; the deferred call then reads the new
        // width. The value column keeps a fixed width and the names take the rest.
        event.Skip();
        CallAfter([this] {
            const int width = GetGrid()->GetClientSize().x;
            if (width > kValueColumnWidth)
                GetGrid()->SetSplitterPosition(width - kValueColumnWidth);
        });
    });
}

// The numbers are positions in GetCategoryName's table and must change together with it. A
// category not named here falls into the last group, 5.
int CTidyPropertiesCtrl::GetCategoryIndex(TidyConfigCategory category)
{
    switch (category) {
    case TidyPrettyPrint: return 0;
    case TidyMarkupCleanup:
    case TidyMarkupEntities:
    case TidyMarkupRepair:
    case TidyMarkupTeach:
    case TidyMarkupXForm: return 1;
    case TidyDiagnostics:
    case TidyDisplay: return 2;
    case TidyEncoding: return 3;
    case TidyDocumentIO:
    case TidyFileIO: return 4;
    default: return 5;
    }
}

const char* CTidyPropertiesCtrl::GetCategoryName(int index)
{
    static const char* const names[kCategoryCount] = {"Pretty Print", "Markup",        "Diagnostics",
                                                      "Encoding",     "Miscellaneous", "No Category"};
    return index >= 0 && index < kCategoryCount ? names[index] : names[kCategoryCount - 1];
}

void CTidyPropertiesCtrl::Fill(TidyDoc doc)
{
    GetPage(0)->Clear();
    // The whole option list is walked once per group, so rows come out grouped whatever Tidy's
    // order, and keep that order within a group.
    for (int index = 0; index < kCategoryCount; ++index) {
        wxPGProperty* category = nullptr;
        TidyIterator at = tidyGetOptionList(doc);
        while (at) {
            TidyOption option = tidyGetNextOption(doc, &at);
            if (!IsShownTidyOption(option) || GetCategoryIndex(tidyOptGetCategory(option)) != index)
                continue;
            if (!category) {
                // "No Category" only appears when some option falls in it.
                category = GetPage(0)->Append(new wxPropertyCategory(GetCategoryName(index)));
            }
            wxPGProperty* property = MakeProperty(doc, option);
            // The id itself is kept in the pointer's bits; it points to nothing and needs no
            // freeing.
            property->SetClientData(reinterpret_cast<void*>(static_cast<intptr_t>(tidyOptGetId(option))));
            if (const char* help = tidyOptGetDoc(doc, option))
                property->SetHelpString(wxString::FromUTF8(help));
            GetPage(0)->AppendIn(category, property);
        }
    }
    // Bold marks then show only what is changed after filling.
    GetGrid()->ClearModifiedStatus();
}

// Booleans are spelled out here because the grid's own text for them is not Tidy's "yes" and "no".
std::string CTidyPropertiesCtrl::ValueText(const wxPGProperty& property)
{
    if (dynamic_cast<const wxBoolProperty*>(&property))
        return property.GetValue().GetBool() ? "yes" : "no";
    return property.GetValueAsString(wxPG_FULL_VALUE).utf8_string();
}

// A refused value does not stop the loop or undo earlier ones, so after false the document may
// hold part of the changes. Messages are appended to the error text, one line per refused option,
// as name and value.
bool CTidyPropertiesCtrl::Store(TidyDoc doc, std::string* error) const
{
    bool ok = true;
    for (wxPropertyGridConstIterator it = GetGrid()->GetIterator(wxPG_ITERATE_PROPERTIES); !it.AtEnd(); ++it) {
        const wxPGProperty* property = *it;
        const auto id = TidyOptionId(reinterpret_cast<intptr_t>(property->GetClientData()));
        TidyOption option = tidyGetOption(doc, id);
        if (!IsShownTidyOption(option))
            continue;
        const std::string text = ValueText(*property);
        // Untouched rows are not set again, so a value Tidy already holds is never put through its
        // parser.
        if (text == TidyOptionText(doc, option))
            continue;
        if (!tidyOptSetValue(doc, id, text.c_str())) {
            if (error)
                *error += std::string(error->empty() ? "" : "\n") + tidyOptGetName(option) + ": " + text;
            ok = false;
        }
    }
    return ok;
}

// Null when no row has this name, as with an option Fill left out.
wxPGProperty* CTidyPropertiesCtrl::FindOption(const std::string& name) const
{
    return GetGrid()->GetPropertyByName(wxString::FromUTF8(name));
}

}  // namespace editor
