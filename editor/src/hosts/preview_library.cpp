/// @file The preview library loaded by name on first use, and kept to the end of the process.
#include "editor/hosts/preview_page.h"

#include "platform/dynamic_library.h"

namespace editor {

namespace {

/// Never unloaded: the web engine it brings keeps threads and process-wide
/// state that do not survive being unmapped before the process ends.
platform::DynamicLibrary* g_library = nullptr;
PreviewPageFactory g_factory = nullptr;

}  // namespace

PreviewPageFactory LoadPreviewPageFactory(std::string* error)
{
    if (g_factory)
        return g_factory;
    auto* library = new platform::DynamicLibrary;
    if (!library->Load(kPreviewLibraryName)) {
        if (error)
            *error = library->Error();
        delete library;
        return nullptr;
    }
    auto factory = reinterpret_cast<PreviewPageFactory>(library->Symbol(kPreviewFactoryName));
    if (!factory) {
        if (error)
            *error = library->Path() + ": no " + kPreviewFactoryName;
        delete library;
        return nullptr;
    }
    g_library = library;
    g_factory = factory;
    return g_factory;
}

bool IsPreviewLibraryLoaded() { return g_library != nullptr; }

}  // namespace editor
