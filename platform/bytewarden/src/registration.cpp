/// @file Registers the "BytewardenWin" window class when the library is loaded.
#include "hex_window.h"

namespace {

struct Registration {
    Registration()
    {
        platform::RegisterWindowClass(bytewarden::kWindowClass,
                                      [](wxWindow* parent, int id, const std::string& name, long style) -> wxWindow* {
                                          if (!parent)
                                              return nullptr;
                                          return new bytewarden::HexWindow(parent, id, name, style);
                                      });
    }
    ~Registration() { platform::UnregisterWindowClass(bytewarden::kWindowClass); }
} registration;

}  // namespace
