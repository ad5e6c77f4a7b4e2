/// @file The built-in text-editor host used until the program installs its own.
#include "editor/wispen_host.h"

#include "platform/child_process.h"
#include "platform/file_chooser_name.h"
#include "platform/message_box.h"
#include "platform/native_path.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/process.h>
#include <wx/utils.h>

namespace editor {

wxWindow* CStandaloneHost::GetMainWindow() const
{
    return mainWindow ? mainWindow : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
}

std::string IWispenHost::ChooseFileToCompare()
{
    wxFileDialog dialog(GetMainWindow(), wxFileDialogNameStr, wxString(), wxString(), "All Files (*)|*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    return platform::ChosenPath(dialog);
}

bool IWispenHost::RunProgram(const std::vector<std::string>& argv)
{
    return platform::StartProgram(argv) > 0;
}

namespace {

/// Hears a started program's end and hands on its exit code; then goes.
class ProgramEndListener : public wxProcess {
public:
    explicit ProgramEndListener(std::function<void(int)> onEnd) : m_onEnd(std::move(onEnd)) {}
    void OnTerminate(int, int status) override
    {
        const std::function<void(int)> onEnd = std::move(m_onEnd);
        delete this;
        if (onEnd)
            onEnd(status);
    }

private:
    std::function<void(int)> m_onEnd;
};

}  // namespace

bool IWispenHost::RunProgramWatched(const std::vector<std::string>& argv, std::function<void(int exitCode)> onEnd)
{
    auto* listener = new ProgramEndListener(std::move(onEnd));
    if (platform::StartProgram(argv, listener) > 0)
        return true;
    delete listener;
    return false;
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

bool AskToSaveModified(wxDocument& doc)
{
    if (!doc.IsModified())
        return true;
    // The name's bytes: the box shows them as the window's title does (a
    // byte that is no UTF-8 as one sign, not its stand-in spelt out).
    const int answer = platform::ShowMessageBox(6390, wxYES_NO | wxCANCEL | wxICON_QUESTION,
                                                {platform::PathFromWx(doc.GetUserReadableName())},
                                                GetWispenHost().GetMainWindow());
    if (answer == wxYES)
        return doc.Save();
    return answer == wxNO;
}

}  // namespace editor
