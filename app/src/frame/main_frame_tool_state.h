/// @file The main frame's external-tool state (shared by its source files).
#pragma once

#include "app/frame/main_frame.h"
#include "app/tools/control_tools.h"
#include "editor/mfc_scintilla.h"
#include "platform/main_thread.h"

#include <map>
#include <memory>
#include <wx/bitmap.h>
#include <wx/weakref.h>

struct CMainFrame::ToolState {
    wxWeakRef<editor::CMFCScintilla> documentEditor;  ///< where the last type-1 tool writes
    std::unique_ptr<CControlTools> toolsList;
    std::map<int, wxBitmap> images;  ///< the tools' images by icon id
    platform::PostTarget frame;
};

