/// @file Load-time registration of the window class "CompareWin".
///
/// The program loads libduopane.so by file name at start-up; the static
/// object below registers the class in the platform's table as the library
/// loads and removes it as the library unloads. The program checks
/// platform::IsWindowClassRegistered("CompareWin") after loading, since a
/// shared library's initialisation cannot make dlopen fail.
#include "duopane/compare_window.h"

#include "platform/message_window.h"

namespace {

constexpr const char* kClassName = "CompareWin";

struct Registration {
    bool registered = false;
    Registration()
    {
        registered = platform::RegisterWindowClass(
            kClassName, [](wxWindow* parent, int id, const std::string& name, long) -> wxWindow* {
                if (!parent)
                    return nullptr;
                return new duopane::CompareWindow(parent, id, wxString::FromUTF8(name));
            });
    }
    ~Registration()
    {
        if (registered)
            platform::UnregisterWindowClass(kClassName);
    }
} registration;

}  // namespace
