/// @file CTidyPropertiesCtrl: every shown option of one Tidy document in a property grid, by category.
#pragma once

#include <string>
#include <tidy/tidy.h>
#include <wx/propgrid/manager.h>

namespace editor {

/// The grid of a Tidy profile page: the description box under it, the value
/// column 180 pixels wide; a changed value marks its page modified.
class CTidyPropertiesCtrl : public wxPropertyGridManager {
public:
    static constexpr int kDescriptionHeight = 80;
    static constexpr int kValueColumnWidth = 180;

    CTidyPropertiesCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxDefaultSize);

    /// The category a Tidy option category belongs to: 0 "Pretty Print",
    /// 1 "Markup", 2 "Diagnostics", 3 "Encoding", 4 "Miscellaneous", 5 any other.
    static int GetCategoryIndex(TidyConfigCategory category);
    /// The name of a category index ("No Category" for any other).
    static const char* GetCategoryName(int index);

    /// Shows the options of `doc`: the categories in their order, under each
    /// one its options in Tidy's order.
    void Fill(TidyDoc doc);
    /// Sets every shown option of `doc` whose text differs from the grid's;
    /// false (with the option's name in `error`) when Tidy refuses a value.
    bool Store(TidyDoc doc, std::string* error) const;

    /// The property of an option, by the option's name (null: not shown).
    wxPGProperty* FindOption(const std::string& name) const;
    /// The grid's value of a property as Tidy takes it.
    static std::string ValueText(const wxPGProperty& property);
};

}  // namespace editor
