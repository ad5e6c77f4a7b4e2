/// @file The main frame's external-tool state (shared by its source files).
#pragma once

#include "app/frame/main_frame.h"
#include "app/tools/control_tools.h"
#include "editor/mfc_scintilla.h"
#include "platform/main_thread.h"

#include <map>
#include <memory>
#include <vector>
#include <wx/bitmap.h>
#include <wx/weakref.h>

struct CMainFrame::ToolState {
    /// Where type-1 tools write, oldest first; a run's editor stays until a
    /// later run finds its tool over or the document closed.
    std::vector<wxWeakRef<editor::CMFCScintilla>> documentEditors;
    std::unique_ptr<CControlTools> toolsList;
    std::map<int, wxBitmap> images;  ///< the tools' images by icon id
    platform::PostTarget frame;
};

