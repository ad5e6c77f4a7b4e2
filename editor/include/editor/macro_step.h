/// @file MacroStep: one recorded editing action, and the tables of the
/// messages a macro may hold. Shared by the recorder, the store and the player.
#pragma once

#include <cstdint>
#include <string>

namespace editor {

/// One editing action as the editor reports it while recording a macro: a
/// Scintilla message, its two parameters and, for the messages whose lParam
/// is a string, the text (lParam is then 0; playback passes the text).
struct MacroStep {
    int message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    std::string text;
    bool operator==(const MacroStep&) const = default;
};

/// The messages whose lParam is a text: 2001, 2002, 2003, 2056, 2073, 2077,
/// 2170, 2181, 2194, 2195, 2197, 2276, 2282, 2367, 2368 and 2443.
bool IsMacroTextMessage(int message);

/// The messages the editor itself reports while it records (and so the only
/// ones a macro plays): clipboard, clear, the text messages 2001, 2003,
/// 2170, 2282, 2367, 2368, caret and selection moves, line, case, tab and
/// delete commands.
bool IsMacroPlayableMessage(int message);

/// The messages whose wParam is the length of their text (2001, 2282).
bool IsMacroLengthMessage(int message);

/// The text a text message carries at `lParam` (a live pointer): `wParam`
/// bytes for the length messages, else up to the terminating NUL.
std::string MacroTextAt(int message, uintptr_t wParam, intptr_t lParam);

}  // namespace editor
