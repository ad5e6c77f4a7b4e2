/// @file The pane groups' notebooks keep their tab events to themselves.
#pragma once

class wxAuiNotebook;

/// The workspace and output pane groups are notebooks beside the document
/// notebook under the same MDI parent. Their own tab events (page changes,
/// drags, tab clicks) stop at them: the document notebook would otherwise
/// read their pane indexes as document indexes. Events of the notebook's
/// inner tab row still reach the notebook itself.
void ConsumePaneNotebookEvents(wxAuiNotebook& book);
