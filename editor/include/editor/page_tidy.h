/// @file CPageTidy: one Tidy profile of the Tidy sheet, shown and written back through its grid.
#pragma once

#include <string>
#include <wx/panel.h>

namespace editor {

class CTidyPropertiesCtrl;

/// A page of the Tidy sheet over one profile file.
class CPageTidy : public wxPanel {
public:
    static constexpr int kDialogId = 1300;
    static constexpr int kPlaceholder = 1301;
    static constexpr int kGridId = 1304;

    /// The page for `profilePath` (the whole path of the profile).
    CPageTidy(wxWindow* parent, const std::string& profilePath);

    void SetProfile(const std::string& profilePath) { m_profile = profilePath; }
    const std::string& GetProfile() const { return m_profile; }
    /// Null when the grid could not be made.
    CTidyPropertiesCtrl* GetGrid() const { return m_grid; }

    bool IsModified() const { return m_modified; }
    /// Marks the page and enables the sheet's Apply button.
    void SetModified(bool modified = true);
    /// Writes the profile: loads it afresh, sets the grid's options and
    /// replaces the file; a failure shows a message naming the file and
    /// leaves it whole. Without a grid nothing is written. True when the
    /// profile holds the grid's values afterwards.
    bool OnApply();

    /// Tests make the grid fail to appear (as a grid that cannot be created).
    static void SetGridFailsForTesting(bool fails);

private:
    std::string m_profile;
    CTidyPropertiesCtrl* m_grid = nullptr;
    bool m_modified = false;
};

}  // namespace editor
