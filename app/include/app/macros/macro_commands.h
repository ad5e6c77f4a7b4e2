/// @file What the main frame's macro commands share with the rest of the shell.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace editor {
class CMacroStore;
}

namespace app {

/// Each stored macro's command id with its shortcut text (macros with a key only).
std::vector<std::pair<int, std::string>> MacroKeysOf(editor::CMacroStore& store);

}  // namespace app
