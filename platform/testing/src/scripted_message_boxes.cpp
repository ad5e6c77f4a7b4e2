/// @file Scripted message-box answers for GUI tests.
#include "platform/testing/test_env.h"

#include <wx/defs.h>

namespace platform::testing {

// Answers message boxes from a queue while the object lives and records each request; the
// destructor puts the previous handler back, so nested objects must end in reverse order.
ScriptedMessageBoxes::ScriptedMessageBoxes()
{
    m_previous = SetMessageBoxHandler([this](const MessageBoxRequest& req) {
        m_shown.push_back(req);
        if (!m_answers.empty()) {
            int a = m_answers.front();
            m_answers.pop_front();
            return a;
        }
        // With no answer queued, Cancel goes before No: a Yes/No/Cancel box gets wxCANCEL.
        if (req.style & wxCANCEL)
            return wxCANCEL;
        if (req.style & wxYES_NO)
            return wxNO;
        return wxOK;
    });
}

ScriptedMessageBoxes::~ScriptedMessageBoxes() { SetMessageBoxHandler(std::move(m_previous)); }

std::vector<int> ScriptedMessageBoxes::ShownIds() const
{
    std::vector<int> ids;
    for (const auto& r : m_shown)
        ids.push_back(r.stringId);
    return ids;
}

}  // namespace platform::testing
