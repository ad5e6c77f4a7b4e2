/// @file The built-in text-editor host used until the program installs its own.
#include "editor/wispen_host.h"

#include <wx/app.h>

namespace editor {
namespace {

/// Default settings, no frame list, no dialogs: enough for a document to load
/// and save without the program around it.
class CDefaultHost final : public IWispenHost {
public:
    OpenRequest GetOpenRequest() const override { return {}; }
    app::ViewSettingsRec GetViewSettings() const override { return {}; }
    const CLanguageConfigList* GetLanguageList() const override { return nullptr; }
    bool GetResetUndoOnSave() const override { return true; }
    void SetProgress(bool, std::uint64_t, std::uint64_t) override {}
    void RefreshOpenFilesPane(wxWindow*) override {}
    void RegisterFrame(wxWindow*, bool) override {}
    bool IsFrameRegistered(wxWindow*) const override { return false; }
    void SetLastActiveFrame(wxWindow*) override {}
    void SetActiveView(wxView*) override {}
    void ViewDestroyed(wxView*) override {}
    bool RunSaveAsDialog(SaveAsChoice&) override { return false; }
    void BroadcastViewUpdate(wxView*, int) override {}
    wxWindow* GetMainWindow() const override { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }
};

CDefaultHost g_defaultHost;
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
