/// @file The pane groups' notebooks keep their tab events to themselves.
#include "app/panes/pane_notebook.h"

#include <wx/aui/auibook.h>

void ConsumePaneNotebookEvents(wxAuiNotebook& book)
{
    // The page-close event has its own handler (it hides the pane); every
    // other event the notebook raises under its own id ends here, with its
    // default answer (a page change stays allowed, a drop elsewhere not).
    const int id = book.GetId();
    auto consume = [&book, id](const auto& type) { book.Bind(type, [](wxAuiNotebookEvent&) {}, id); };
    consume(wxEVT_AUINOTEBOOK_PAGE_CHANGED);
    consume(wxEVT_AUINOTEBOOK_PAGE_CHANGING);
    consume(wxEVT_AUINOTEBOOK_PAGE_CLOSED);
    consume(wxEVT_AUINOTEBOOK_BUTTON);
    consume(wxEVT_AUINOTEBOOK_BEGIN_DRAG);
    consume(wxEVT_AUINOTEBOOK_END_DRAG);
    consume(wxEVT_AUINOTEBOOK_DRAG_MOTION);
    consume(wxEVT_AUINOTEBOOK_ALLOW_DND);
    consume(wxEVT_AUINOTEBOOK_DRAG_DONE);
    consume(wxEVT_AUINOTEBOOK_TAB_MIDDLE_DOWN);
    consume(wxEVT_AUINOTEBOOK_TAB_MIDDLE_UP);
    consume(wxEVT_AUINOTEBOOK_TAB_RIGHT_DOWN);
    consume(wxEVT_AUINOTEBOOK_TAB_RIGHT_UP);
    consume(wxEVT_AUINOTEBOOK_BG_DCLICK);
}
