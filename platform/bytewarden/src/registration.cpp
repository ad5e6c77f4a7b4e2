/// @file Registers the "BytewardenWin" window class when the library is loaded.
#include "hex_window.h"

namespace {

struct Registration {
    Registration()
    {
        registered = platform::RegisterWindowClass(bytewarden::kWindowClass,
                                      [](wxWindow* parent, int id, const std::string& name, long style) -> wxWindow* {
                                          if (!parent)
                                              return nullptr;
                                          return new bytewarden::HexWindow(parent, id, name, style);
                                      });
    }
    // Only a class this library registered is taken away again.
    ~Registration()
    {
        if (registered)
            platform::UnregisterWindowClass(bytewarden::kWindowClass);
    }
    bool registered = false;
} registration;

}  // namespace
