/// @file Posting query completions to the notify window on the main thread.
#include "database_wx/query_notify_window.h"

#include "platform/main_thread.h"
#include "platform/message_window.h"

namespace database_wx {

namespace {

class WindowNotifySink : public database::IQueryNotifySink {
public:
    explicit WindowNotifySink(wxWindow* window) : m_window(window), m_target(window) {}

    // Worker thread: only the owned completion crosses to the main thread.
    void PostQueryCompletion(database::QueryCompletion completion) override
    {
        auto owned = std::make_shared<database::QueryCompletion>(std::move(completion));
        wxWindow* window = m_window;
        m_target.Post([window, owned] {
            platform::SendMessage(window, owned->message, owned->success ? 1 : 0,
                                  reinterpret_cast<std::intptr_t>(owned.get()));
        });
    }

    wxWindow* Window() const { return m_window; }

private:
    wxWindow* m_window;
    platform::PostTarget m_target;
};

}  // namespace

std::shared_ptr<database::IQueryNotifySink> MakeWindowNotifySink(wxWindow* window)
{
    return std::make_shared<WindowNotifySink>(window);
}

wxWindow* GetNotifyWindow(database::CAdoDataSource& source)
{
    auto* sink = dynamic_cast<WindowNotifySink*>(source.GetNotifySink().get());
    return sink ? sink->Window() : nullptr;
}

}  // namespace database_wx
