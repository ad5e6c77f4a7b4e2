/// @file Named message windows: window classes by name, messages by number.
///
/// Stands in for window classes and SendMessage between libraries. A library
/// registers a class name with a factory when it is loaded; the program
/// creates windows of that class under a parent and talks to them only with
/// numbered messages and pointer-sized parameters. Windows notify their parent
/// with a code through NotifyEvent. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <wx/event.h>

class wxWindow;

namespace platform {

/// Implemented by windows of a named class: answers a numbered message.
class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    virtual std::intptr_t OnMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

/// Makes a window of a class under `parent` with child id `id`, window name
/// `name` and style bits of the caller's protocol. Returns null on failure.
using WindowFactory = std::function<wxWindow*(wxWindow* parent, int id, const std::string& name, long style)>;

/// Register a class name; false when the name is taken.
bool RegisterWindowClass(const std::string& className, WindowFactory factory);
void UnregisterWindowClass(const std::string& className);
bool IsWindowClassRegistered(const std::string& className);
/// Create a window of a registered class; null when unknown or the factory fails.
wxWindow* CreateNamedWindow(const std::string& className, wxWindow* parent, int id, const std::string& name = {},
                            long style = 0);

/// Send a message to a window of a named class (or any window that is a
/// MessageTarget). Returns 0 when the window does not take messages.
std::intptr_t SendMessage(wxWindow* window, unsigned msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

/// A notification from a child to its parent: the sender, its child id and a
/// code (negative codes are the control's own, as in the hex control).
class NotifyEvent : public wxCommandEvent {
public:
    NotifyEvent(wxEventType type = wxEVT_NULL, int senderId = 0);
    NotifyEvent(const NotifyEvent&) = default;
    wxEvent* Clone() const override { return new NotifyEvent(*this); }

    int GetCode() const { return m_code; }
    void SetCode(int code) { m_code = code; }
    std::intptr_t GetData() const { return m_data; }
    void SetData(std::intptr_t data) { m_data = data; }
    /// What the parent answers (default 0).
    std::intptr_t GetResult() const { return m_result; }
    void SetResult(std::intptr_t result) { m_result = result; }

private:
    int m_code = 0;
    std::intptr_t m_data = 0;
    std::intptr_t m_result = 0;
};

wxDECLARE_EVENT(EVT_PLATFORM_NOTIFY, NotifyEvent);

/// Deliver a notification to the sender's parent at once and return its answer.
std::intptr_t NotifyParent(wxWindow* sender, int code, std::intptr_t data = 0);

}  // namespace platform
