/// @file Message boxes by string id, through one seam that tests script.
#pragma once

#include "platform/text_format.h"

#include <functional>
#include <string>

class wxWindow;

namespace platform {

/// What a message box was asked to show.
struct MessageBoxRequest {
    int stringId = 0;     ///< 0 when the text did not come from a string id
    std::string text;     ///< the formatted text
    std::string caption;
    long style = 0;       ///< wx style bits (wxOK, wxYES_NO, wxICON_STOP, ...)
};

/// Shows a request and returns wxOK, wxYES, wxNO or wxCANCEL.
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

/// Install a handler (tests); returns the previous one. An empty handler
/// restores the real dialog. When $PLUMORA_MESSAGE_LOG names a file, the
/// default handler shows nothing, appends "<id>\t<text>" lines to that file
/// and answers wxOK / wxNO / wxCANCEL (the safe answer for the buttons).
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

/// Show string `stringId` formatted with `args`.
int ShowMessageBox(int stringId, long style, std::initializer_list<FormatArg> args = {}, wxWindow* parent = nullptr);
/// Show a text that is not a string resource (for example a library's error).
int ShowMessageText(const std::string& text, long style, wxWindow* parent = nullptr);
/// Show a text under a caption of its own.
int ShowMessageText(const std::string& text, const std::string& caption, long style, wxWindow* parent = nullptr);

}  // namespace platform
