/// @file The program's entry point. A second start hands its files to the
/// running editor before any GUI library is loaded, so that it ends about as
/// fast as a process starts; a first start loads the editor and runs it.
#include "platform/folders.h"
#include "platform/instance_checker.h"

#include <cstdio>
#include <dlfcn.h>
#include <string>

int main(int argc, char** argv)
{
    if (platform::HandOverCommandLine(platform::kPlumoraInstanceName, argc, argv))
        return 0;
    // Beside the program in the build tree, in lib/plumora once installed.
    const std::string folder = platform::GetExecutableFolder();
    void* editor = nullptr;
    for (const char* name : {"libqorvpromain.so", "../lib/plumora/libqorvpromain.so"})
        if ((editor = ::dlopen((folder + name).c_str(), RTLD_LAZY | RTLD_GLOBAL)) != nullptr)
            break;
    using RunFn = int (*)(int, char**);
    auto run = editor ? reinterpret_cast<RunFn>(::dlsym(editor, "PlumoraRunMain")) : nullptr;
    if (!run) {
        std::fprintf(stderr, "qorvpro: cannot load the editor: %s\n", ::dlerror());
        return 1;
    }
    return run(argc, argv);
}
