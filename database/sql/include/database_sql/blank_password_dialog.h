/// @file CBlankPasswordDialog: whether to connect with an empty password.
#pragma once

#include <wx/dialog.h>

class wxCheckBox;

namespace database_sql {

/// Dialog 7632: the question, a "do not ask again" box, OK and Cancel.
class CBlankPasswordDialog : public wxDialog {
public:
    explicit CBlankPasswordDialog(wxWindow* parent);
    bool GetDoNotAskAgain() const;

private:
    wxCheckBox* m_doNotAsk = nullptr;
};

}  // namespace database_sql
