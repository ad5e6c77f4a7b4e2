/// @file qorvshell-launch: the file managers' "Plumora Pro" action.
///
///   qorvshell-launch [--] FILE...                 open the files in the editor
///   qorvshell-launch --message CAPTION TEXT [STYLE] show one of the server's messages
///
/// Runs the same server object the file managers' modules use, over the
/// paths given as arguments, and shows its messages in boxes of its own. wx
/// is brought up only when there is a message to show.
#include "qorvshell/file_drop_list.h"
#include "qorvshell/shell_interfaces.h"

#include "platform/message_box.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/init.h>

using namespace platform::com;

namespace {

int g_argc = 0;
char** g_argv = nullptr;
bool g_wxUp = false;

bool BringUpWx()
{
    if (g_wxUp)
        return true;
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(g_argc, g_argv))
        return false;
    wxTheApp->CallOnInit();
    g_wxUp = true;
    return true;
}

void ShowMessage(const char* caption, const char* text, long style, void*)
{
    if (const char* log = std::getenv("PLUMORA_MESSAGE_LOG"); log && *log) {
        platform::ShowMessageText(text, caption, style);  // the log road needs no display
        return;
    }
    if (!BringUpWx()) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        return;
    }
    platform::ShowMessageText(text, caption, style);
}

int OpenFiles(const std::vector<std::string>& paths)
{
    QorvShellSetMessageSink(&ShowMessage, nullptr);
    ComPtr<IClassFactory> factory;
    if (Failed(DllGetClassObject(&qorvshell::CLSID_ExplorerMenu, &IID_IClassFactory, factory.Out())))
        return 2;
    ComPtr<qorvshell::IShellExtInit> init;
    if (Failed(factory->CreateInstance(nullptr, qorvshell::IID_IShellExtInit, init.Out())))
        return 2;
    auto* drop = qorvshell::FileDropList::FromPaths(paths);
    const HRESULT initialized = init->Initialize(nullptr, drop, nullptr);
    drop->Release();
    if (Failed(initialized))
        return 1;
    ComPtr<qorvshell::IContextMenu> menu;
    if (Failed(init->QueryInterface(qorvshell::IID_IContextMenu, menu.Out())))
        return 2;
    qorvshell::InvokeCommandInfo info;
    info.verb = qorvshell::MakeIntVerb(0);
    return Failed(menu->InvokeCommand(&info)) ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    g_argc = argc;
    g_argv = argv;
    std::vector<std::string> args(argv + 1, argv + argc);
    int code = 0;
    if (!args.empty() && args[0] == "--message") {
        if (args.size() < 3) {
            std::fprintf(stderr, "usage: qorvshell-launch --message CAPTION TEXT [STYLE]\n");
            return 2;
        }
        const long style = args.size() > 3 ? std::strtol(args[3].c_str(), nullptr, 10) : 0x104;
        ShowMessage(args[1].c_str(), args[2].c_str(), style, nullptr);
    } else {
        if (!args.empty() && args[0] == "--")
            args.erase(args.begin());
        if (args.empty()) {
            std::fprintf(stderr, "usage: qorvshell-launch FILE...\n");
            return 2;
        }
        code = OpenFiles(args);
    }
    if (g_wxUp) {
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
    return code;
}
