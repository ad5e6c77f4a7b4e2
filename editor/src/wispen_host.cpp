/// @file The built-in text-editor host used until the program installs its own.
#include "editor/wispen_host.h"

#include <wx/app.h>

namespace editor {

wxWindow* CStandaloneHost::GetMainWindow() const
{
    return mainWindow ? mainWindow : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
}

namespace {

CStandaloneHost g_defaultHost;
IWispenHost* g_host = nullptr;

}  // namespace

IWispenHost& GetWispenHost()
{
    return g_host ? *g_host : g_defaultHost;
}

IWispenHost* SetWispenHost(IWispenHost* host)
{
    IWispenHost* previous = g_host;
    g_host = host;
    return previous;
}

}  // namespace editor
