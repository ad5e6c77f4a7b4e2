/// @file Message boxes: the real dialog, a log for subprocess tests, or a test's handler.
#include "platform/message_box.h"

#include "platform/folders.h"
#include "platform/native_path.h"
#include "platform/resources.h"

#include <cstdio>
#include <wx/app.h>
#include <wx/msgdlg.h>

namespace platform {

namespace {

MessageBoxHandler& Handler()
{
    static MessageBoxHandler handler;
    return handler;
}

int SafeAnswer(long style)
{
    if (style & wxCANCEL)
        return wxCANCEL;
    if (style & wxYES_NO)
        return wxNO;
    return wxOK;
}

int Show(const MessageBoxRequest& req, wxWindow* parent)
{
    if (Handler())
        return Handler()(req);
    const std::string log = GetEnv("PLUMORA_MESSAGE_LOG");
    if (!log.empty()) {
        if (FILE* f = std::fopen(log.c_str(), "a")) {
            std::fprintf(f, "%d\t%s\n", req.stringId, req.text.c_str());
            std::fclose(f);
        }
        return SafeAnswer(req.style);
    }
    // A text may carry a file name that is not UTF-8: it converts as names
    // do for titles and tabs, so the name shows with the rest of the text
    // instead of the whole text coming out empty.
    return wxMessageBox(PathToWx(req.text), PathToWx(req.caption), req.style, parent);
}

std::string Caption()
{
    std::string title = Resources::Instance().String(57344);
    if (title.empty() && wxTheApp)
        title = wxTheApp->GetAppDisplayName().utf8_string();
    return title;
}

}  // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    MessageBoxHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

int ShowMessageBox(int stringId, long style, std::initializer_list<FormatArg> args, wxWindow* parent)
{
    MessageBoxRequest req;
    req.stringId = stringId;
    req.text = Resources::Instance().Format(stringId, args);
    req.caption = Caption();
    req.style = style;
    return Show(req, parent);
}

int ShowMessageText(const std::string& text, long style, wxWindow* parent)
{
    MessageBoxRequest req;
    req.text = text;
    req.caption = Caption();
    req.style = style;
    return Show(req, parent);
}

int ShowMessageText(const std::string& text, const std::string& caption, long style, wxWindow* parent)
{
    MessageBoxRequest req;
    req.text = text;
    req.caption = caption;
    req.style = style;
    return Show(req, parent);
}

}  // namespace platform
