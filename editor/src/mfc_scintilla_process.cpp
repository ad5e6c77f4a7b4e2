/// @file CMFCScintilla: a tool's output captured into the editor.
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_tool_channel.h"

namespace editor {

bool CMFCScintilla::RunProcess(const std::vector<std::string>& argv, const std::string& folder)
{
    if (!m_tool)
        m_tool = std::make_unique<ScintillaToolChannel>(*this);
    m_tool->Close();
    return m_tool->Open(argv, folder);
}

void CMFCScintilla::StopProcess()
{
    if (m_tool)
        m_tool->Terminate();
}

bool CMFCScintilla::IsProcessRunning() const
{
    return m_tool && m_tool->IsRunning();
}

}  // namespace editor
