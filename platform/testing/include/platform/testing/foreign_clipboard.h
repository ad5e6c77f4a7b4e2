/// @file Another X client that owns the clipboard, for tests of what the program sees of it.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform::testing {

/// A second connection to the test's X server with a window of its own: it
/// takes the clipboard as another program's copy would and answers the
/// requests made of it, counting them. Main thread only; its requests are
/// answered only while Serve is called (from a PumpUntil condition).
class ForeignClipboardOwner {
public:
    ForeignClipboardOwner();
    ~ForeignClipboardOwner();
    ForeignClipboardOwner(const ForeignClipboardOwner&) = delete;
    ForeignClipboardOwner& operator=(const ForeignClipboardOwner&) = delete;

    /// Becomes the clipboard's owner, offering `data` in each of `targets`
    /// (atom names such as "UTF8_STRING" or "image/png").
    void Take(std::vector<std::string> targets, std::string data);
    /// Answers what is pending; true to be usable inside a condition.
    bool Serve();
    /// The requests answered so far (format lists and data).
    int Requests() const { return m_requests; }

private:
    struct Connection;
    std::unique_ptr<Connection> m_x;
    std::vector<std::string> m_targets;
    std::string m_data;
    int m_requests = 0;
};

}  // namespace platform::testing
