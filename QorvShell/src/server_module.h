/// @file The server's module: its lock count, own strings, own path and messages.
#pragma once

#include "platform/com.h"

#include <string>

namespace qorvshell {

/// Living objects and explicit locks of this library.
platform::com::ModuleLock& Module();

// The server's own strings and pictures.
inline constexpr int kStringServerName = 100;   ///< "QorvShell"
inline constexpr int kStringMenuText = 1003;    ///< "Plumora Pro"
inline constexpr int kBitmapMenu = 1001;        ///< the menu picture
/// The text of one of the server's strings ("" for an unknown id).
std::string ServerString(int id);
/// The icon-theme name that stands for a bitmap of the server.
std::string ServerIconName(int bitmapId);

inline constexpr const char* kHelpText = "Open the selected files in %s";
inline constexpr const char* kNoEditorText =
    "Sorry, but I do not know where %s is.  You can fix this problem by launching %s.";
inline constexpr const char* kUnknownCharacterText =
    "The file '%s' has an unknown character in its name, and will not be opened.";
inline constexpr const char* kStartFailedText = "%s could not be started (%s) for:\n\n%s";

// Message box style bits, the values wx uses, so that a wx host can pass them on.
inline constexpr long kStyleOk = 0x00000004;
inline constexpr long kStyleWarning = 0x00000100;
inline constexpr long kStyleError = 0x00000200;

/// Shows a message through the host's sink, else through the launch helper,
/// else in $PLUMORA_MESSAGE_LOG or on stderr.
void ShowServerMessage(const std::string& caption, const std::string& text, long style);

/// Full path of this library (for InprocServer32 and finding the helpers).
std::string ServerPath();
/// The launch helper program: beside the library, else in ../../bin.
std::string LaunchHelperPath();

/// printf-like filling of %s placeholders with texts, in order.
std::string FillText(const char* format, std::initializer_list<std::string> args);

}  // namespace qorvshell
