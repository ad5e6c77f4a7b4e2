/// @file What the external-tool tests share: the tools' command numbers and a tool record in one call.
#pragma once

#include "app/frame/main_frame.h"
#include "app/tools/external_tool.h"

#include <initializer_list>
#include <string>

namespace app_testing {

constexpr int kFirstTool = 1229;
constexpr int kStopTool = 651;

inline app::CExternalTool Tool(const std::string& title, const std::string& command, const std::string& arguments,
                               int type = app::kToolToOutputPane)
{
    app::CExternalTool tool(title, command);
    tool.Arguments = arguments;
    tool.Type = type;
    return tool;
}

/// Makes `tools` the main window's tool list (menu, keys and all).
inline void SetTools(CMainFrame& frame, std::initializer_list<app::CExternalTool> tools)
{
    app::CExternalToolList list;
    for (const auto& tool : tools)
        list.AddTail(tool);
    frame.SetExternalTools(list);
}

}  // namespace app_testing
