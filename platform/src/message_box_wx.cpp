/// @file Message boxes: the real dialog, a log for subprocess tests, or a test's handler.
#include "platform/message_box.h"

#include "platform/held_message_boxes.h"

#include "platform/folders.h"
#include "platform/native_path.h"
#include "platform/resources.h"

#include <cstdio>
#include <utility>
#include <vector>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>
#include <wx/window.h>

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

/// GTK makes the texts of a message dialog selectable, and so stops of the
/// keyboard focus: Tab from Yes went to the text, where Enter answered the
/// default button. While a box is built its texts are kept out of the focus
/// chain, so that Tab moves between the buttons only and Enter answers the
/// one that shows the focus; the mouse still selects the text.
gboolean KeepTextsOutOfFocus(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    GObject* object = count > 0 ? static_cast<GObject*>(g_value_get_object(&values[0])) : nullptr;
    if (!object || !GTK_IS_MESSAGE_DIALOG(object))
        return TRUE;
    GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(object));
    GList* children = area ? gtk_container_get_children(GTK_CONTAINER(area)) : nullptr;
    for (GList* child = children; child; child = child->next)
        if (GTK_IS_LABEL(child->data))
            gtk_widget_set_can_focus(GTK_WIDGET(child->data), FALSE);
    g_list_free(children);
    return TRUE;  // stays for every box shown meanwhile
}

/// Watches for message dialogs being realized while it lives (main thread).
class MessageTextFocusGuard {
public:
    MessageTextFocusGuard()
        : m_signal(g_signal_lookup("realize", GTK_TYPE_WIDGET)),
          m_hook(m_signal ? g_signal_add_emission_hook(m_signal, 0, &KeepTextsOutOfFocus, nullptr, nullptr) : 0)
    {
    }
    ~MessageTextFocusGuard()
    {
        if (m_hook)
            g_signal_remove_emission_hook(m_signal, m_hook);
    }
    MessageTextFocusGuard(const MessageTextFocusGuard&) = delete;
    MessageTextFocusGuard& operator=(const MessageTextFocusGuard&) = delete;

private:
    guint m_signal;
    gulong m_hook;
};

/// The boxes HeldMessageBoxes keeps back, with their parents while those live.
struct HeldBoxes {
    int depth = 0;
    std::vector<std::pair<MessageBoxRequest, wxWeakRef<wxWindow>>> boxes;
};

HeldBoxes& Held()
{
    static HeldBoxes held;
    return held;
}

int ShowNow(const MessageBoxRequest& req, wxWindow* parent);

int Show(const MessageBoxRequest& req, wxWindow* parent)
{
    if (Held().depth > 0 && !(req.style & (wxYES_NO | wxCANCEL))) {
        Held().boxes.emplace_back(req, parent);
        return wxOK;
    }
    return ShowNow(req, parent);
}

int ShowNow(const MessageBoxRequest& req, wxWindow* parent)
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
    const MessageTextFocusGuard guard;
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

HeldMessageBoxes::HeldMessageBoxes() { ++Held().depth; }

HeldMessageBoxes::~HeldMessageBoxes()
{
    if (--Held().depth > 0)
        return;
    auto boxes = std::move(Held().boxes);
    Held().boxes.clear();
    for (const auto& [req, parent] : boxes)
        ShowNow(req, parent.get());
}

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
