/// @file CPageTidy: a Tidy profile shown in its grid and written back over the file.
#include "editor/page_tidy.h"

#include "editor/tidy_profile.h"
#include "editor/tidy_properties_ctrl.h"
#include "editor/tidy_sheet.h"
#include "platform/id_table.h"
#include "platform/message_box.h"

#include <wx/sizer.h>

namespace editor {

namespace {

bool g_gridFails = false;

/// A Tidy document released with its owner.
struct TidyDocument {
    TidyDoc doc = tidyCreate();
    ~TidyDocument() { tidyRelease(doc); }
};

}  // namespace

void CPageTidy::SetGridFailsForTesting(bool fails) { g_gridFails = fails; }

CPageTidy::CPageTidy(wxWindow* parent, const std::string& profilePath)
    : wxPanel(parent, platform::ToWxId(kDialogId)), m_profile(profilePath)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (!g_gridFails)
        m_grid = new CTidyPropertiesCtrl(this, platform::ToWxId(kGridId), wxDefaultPosition, wxSize(460, 380));
    if (m_grid)
        sizer->Add(m_grid, 1, wxEXPAND | wxALL, 4);
    SetSizer(sizer);
    if (!m_grid)
        return;

    TidyDocument tidy;
    std::string why;
    const TidyProfileLoad loaded = LoadTidyProfile(tidy.doc, m_profile, &why);
    if (loaded == TidyProfileLoad::Unreadable || loaded == TidyProfileLoad::WithErrors)
        platform::ShowMessageBox(kMsgTidyProfileNotRead, wxOK | wxICON_EXCLAMATION, {m_profile, why}, this);
    m_grid->Fill(tidy.doc);
}

void CPageTidy::SetModified(bool modified)
{
    m_modified = modified;
    if (modified)
        if (auto* sheet = dynamic_cast<CTidySheet*>(wxGetTopLevelParent(this)))
            sheet->EnableApply(true);
}

bool CPageTidy::OnApply()
{
    // Without a grid there is nothing the user set: the profile stays.
    if (!m_grid) {
        m_modified = false;
        return true;
    }
    TidyDocument tidy;
    std::string why;
    // Begin from the profile itself, so that options the grid does not show
    // keep their values.
    if (LoadTidyProfile(tidy.doc, m_profile, &why) == TidyProfileLoad::Unreadable) {
        platform::ShowMessageBox(kMsgTidyProfileNotRead, wxOK | wxICON_EXCLAMATION, {m_profile, why}, this);
        return false;
    }
    why.clear();
    if (!m_grid->Store(tidy.doc, &why) || !SaveTidyProfile(tidy.doc, m_profile, &why)) {
        platform::ShowMessageBox(kMsgTidyProfileNotSaved, wxOK | wxICON_EXCLAMATION, {m_profile, why}, this);
        return false;
    }
    m_modified = false;
    return true;
}

}  // namespace editor
