/// @file Other programs started with the children's environment.
#include "platform/child_process.h"

#include "platform/child_environment.h"
#include "platform/native_path.h"

#include <gio/gio.h>
#include <wx/utils.h>

namespace platform {

long StartProgram(const std::vector<std::string>& argv, wxProcess* process)
{
    if (argv.empty())
        return 0;
    std::vector<wxString> args;
    for (const std::string& arg : argv)
        args.push_back(PathToWx(arg));
    std::vector<const wchar_t*> pointers;
    for (const wxString& arg : args)
        pointers.push_back(arg.wc_str());
    pointers.push_back(nullptr);
    // The whole environment is given: wx hands the child exactly these.
    wxExecuteEnv env;
    for (const std::string& entry : ChildEnvironment()) {
        const std::size_t equals = entry.find('=');
        if (equals != std::string::npos && equals > 0)
            env.env[PathToWx(entry.substr(0, equals))] = PathToWx(entry.substr(equals + 1));
    }
    return wxExecute(pointers.data(), wxEXEC_ASYNC, process, &env);
}

bool OpenInBrowser(const std::string& address)
{
    // An address without a scheme is a local file when it names one by its
    // full path, a web address otherwise.
    std::string uri = address;
    const std::size_t colon = uri.find(':');
    const bool hasScheme = colon != std::string::npos && colon > 1 &&
                           uri.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+.-") == colon;
    if (!hasScheme) {
        if (!uri.empty() && uri[0] == '/') {
            gchar* file = g_filename_to_uri(uri.c_str(), nullptr, nullptr);
            if (file)
                uri = file;
            g_free(file);
        } else {
            uri = "http://" + uri;
        }
    }
    // GIO picks the desktop's handler for the scheme and starts it with the
    // launch context's environment.
    GAppLaunchContext* context = g_app_launch_context_new();
    for (const std::string& name : NamesForThisProcessOnly())
        g_app_launch_context_unsetenv(context, name.c_str());
    GError* error = nullptr;
    const bool opened = g_app_info_launch_default_for_uri(uri.c_str(), context, &error);
    if (error)
        g_error_free(error);
    g_object_unref(context);
    return opened;
}

}  // namespace platform
