/// @file The main frame's macro state (shared by its source files).
#pragma once

#include "app/frame/main_frame.h"
#include "app/frame/menu_list_control.h"
#include "editor/macro_store.h"
#include "editor/wispen_view.h"

#include <memory>
#include <wx/weakref.h>

struct CMainFrame::MacroState {
    std::unique_ptr<CMenuListControl> list;      ///< the Macro menu's entries (6100..6198)
    wxWeakRef<editor::CWispenView> recordingView; ///< the view whose editor records
};
