/// @file The wx side of query completions: posts them to a window as messages 2024 and 2026.
#pragma once

#include "database/ado_data_source.h"

#include <memory>

class wxWindow;

namespace database_wx {

/// A sink that hands each completion to the main thread and there sends
/// `window` the message (WM_QUERY_FINISHED 2024 or WM_QUERY_CANCELLED 2026)
/// through platform::SendMessage with wParam = success and lParam = a
/// `const database::QueryCompletion*` (error text, generation, counts) that is
/// valid only during the call. Nothing is sent once the window is destroyed.
/// Make it on the main thread.
std::shared_ptr<database::IQueryNotifySink> MakeWindowNotifySink(wxWindow* window);

/// The window that a source's completions go to (the result grids send it
/// their status texts); null when the source has no window sink.
wxWindow* GetNotifyWindow(database::CAdoDataSource& source);

}  // namespace database_wx

namespace database_wx {

/// Lets data sources ask their Yes/No question after a failed write-back
/// with the program's message box, owned by the grid. Idempotent.
void InstallWriteBackQuestion();

}  // namespace database_wx
