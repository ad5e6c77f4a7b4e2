/// @file plumora-config-utilities: registers or unregisters the file-manager extension.
///
///   plumora-config-utilities true    register (exit 0 on success)
///   plumora-config-utilities false   unregister
///
/// Loads libqorvshell.so by name from the program's library folders and calls
/// its export, as the options page does itself.
#include "platform/com.h"
#include "platform/dynamic_library.h"

#include <cstdio>
#include <cstring>

namespace {

// The server's messages (a file of the user's it had to leave alone, say)
// go to this command's standard error.
void PrintMessage(const char* caption, const char* text, long style, void* context)
{
    (void)caption;
    (void)style;
    (void)context;
    std::fprintf(stderr, "plumora-config-utilities: %s\n", text);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || (std::strcmp(argv[1], "true") != 0 && std::strcmp(argv[1], "false") != 0)) {
        std::fprintf(stderr, "usage: plumora-config-utilities true|false\n");
        return 2;
    }
    const bool doRegister = std::strcmp(argv[1], "true") == 0;
    platform::DynamicLibrary library;
    if (!library.Load("libqorvshell.so")) {
        std::fprintf(stderr, "plumora-config-utilities: %s\n", library.Error().c_str());
        return 1;
    }
    using SetMessageSink = void (*)(void (*)(const char*, const char*, long, void*), void*);
    if (auto setSink = reinterpret_cast<SetMessageSink>(library.Symbol("QorvShellSetMessageSink")))
        setSink(&PrintMessage, nullptr);
    using Export = platform::com::HRESULT (*)();
    auto fn = reinterpret_cast<Export>(library.Symbol(doRegister ? "DllRegisterServer" : "DllUnregisterServer"));
    if (!fn) {
        std::fprintf(stderr, "plumora-config-utilities: the library has no registration export\n");
        return 1;
    }
    const platform::com::HRESULT hr = fn();
    if (platform::com::Failed(hr)) {
        std::fprintf(stderr, "plumora-config-utilities: %s failed (0x%08X)\n",
                     doRegister ? "registration" : "unregistration", unsigned(hr));
        return 1;
    }
    return 0;
}
