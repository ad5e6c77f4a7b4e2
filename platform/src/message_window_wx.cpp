/// @file Named window classes and message delivery over wx.
#include "platform/message_window.h"

#include <map>
#include <wx/window.h>

namespace platform {

// Keeps one table of window factories by class name, through which windows are made, and carries
// messages two ways: a direct call to a window that is a MessageTarget, and an event handed to the
// sender's parent. Both bring the receiver's answer back as the return value.
wxDEFINE_EVENT(EVT_PLATFORM_NOTIFY, NotifyEvent);

namespace {
std::map<std::string, WindowFactory>& Classes()
{
    static std::map<std::string, WindowFactory> classes;
    return classes;
}
}  // namespace

bool RegisterWindowClass(const std::string& className, WindowFactory factory)
{
    // emplace leaves an existing entry alone, so a second registration of a name returns false and
    // the first factory stays.
    return Classes().emplace(className, std::move(factory)).second;
}

void UnregisterWindowClass(const std::string& className) { Classes().erase(className); }

bool IsWindowClassRegistered(const std::string& className) { return Classes().count(className) != 0; }

wxWindow* CreateNamedWindow(const std::string& className, wxWindow* parent, int id, const std::string& name,
                            long style)
{
    auto it = Classes().find(className);
    if (it == Classes().end())
        return nullptr;
    return it->second(parent, id, name, style);
}

std::intptr_t SendMessage(wxWindow* window, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    auto* target = dynamic_cast<MessageTarget*>(window);
    return target ? target->OnMessage(msg, wParam, lParam) : 0;
}

NotifyEvent::NotifyEvent(wxEventType type, int senderId) : wxCommandEvent(type, senderId) {}

std::intptr_t NotifyParent(wxWindow* sender, int code, std::intptr_t data)
{
    if (!sender || !sender->GetParent())
        return 0;
    NotifyEvent event(EVT_PLATFORM_NOTIFY, sender->GetId());
    event.SetEventObject(sender);
    event.SetCode(code);
    event.SetData(data);
    // The handlers run before ProcessEvent returns, so the event can live on the stack and its
    // result is ready.
    sender->GetParent()->GetEventHandler()->ProcessEvent(event);
    return event.GetResult();
}

}  // namespace platform
