/// @file The message box data sources show after a failed write-back.
#include "database_wx/query_notify_window.h"

#include "grid/grid_ctrl.h"
#include "platform/message_box.h"

namespace database_wx {

void InstallWriteBackQuestion()
{
    database::CAdoDataSource::SetWriteBackQuestion(
        [](const std::string& text, const std::string& caption, grid::CGridCore* grid) {
            auto* owner = dynamic_cast<wxWindow*>(grid);
            return platform::ShowMessageText(text, caption, wxYES_NO | wxICON_QUESTION, owner) == wxYES;
        });
}

}  // namespace database_wx
