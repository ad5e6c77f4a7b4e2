/// @file GNU Aspell loaded by file name; its C functions bound by name into one table.
#include "editor/aspell_functions.h"

#include <dlfcn.h>

namespace editor {

namespace {

AspellFunctions& Table()
{
    static AspellFunctions table;
    return table;
}

std::string& LibraryName()
{
    static std::string name = "libaspell.so.15";
    return name;
}

}  // namespace

const AspellFunctions& GetAspellFunctions() { return Table(); }

bool LoadAspell()
{
    if (IsAspellLoaded())
        return true;
    // Aspell is installed with the system: its library is found by the
    // system's search, never in the program's folder.
    void* module = ::dlopen(LibraryName().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return false;
    AspellFunctions table;
    table.module = module;
#define PLUMORA_ASPELL_BIND(name) table.name = reinterpret_cast<decltype(table.name)>(::dlsym(module, #name));
    PLUMORA_ASPELL_FUNCTIONS(PLUMORA_ASPELL_BIND)
#undef PLUMORA_ASPELL_BIND
    Table() = table;
    return true;
}

bool IsAspellLoaded() { return Table().module != nullptr; }

void UnloadAspell()
{
    if (Table().module)
        ::dlclose(Table().module);
    Table() = AspellFunctions{};
}

std::string SetAspellLibraryName(const std::string& name)
{
    std::string previous = LibraryName();
    LibraryName() = name;
    return previous;
}

}  // namespace editor
