/// @file The history of recent caret positions: bounded list with a current index.
#include "editor/navigation_history.h"

#include <algorithm>
#include <iterator>

namespace editor {

void CNavigationHistory::Add(CWispenView* view, int position)
{
    const NavigationEntry entry{view, position};
    if (std::find(m_entries.begin(), m_entries.end(), entry) != m_entries.end())
        return;  // stepping to a recorded place must not record it again
    if (int(m_entries.size()) >= kMaxEntries)
        m_entries.pop_front();
    m_entries.push_back(entry);
    m_current = GetCount() - 1;
}

NavigationEntry CNavigationHistory::GoBack()
{
    if (m_current <= 0 || m_entries.empty())
        return {};
    --m_current;
    return GetAt(m_current);
}

NavigationEntry CNavigationHistory::GoForward()
{
    // Never past the newest entry: the current index stays a valid entry.
    if (m_current >= GetCount() - 1)
        return {};
    ++m_current;
    return GetAt(m_current);
}

bool CNavigationHistory::CanGoBack() const
{
    return GetCount() >= 2 && m_current > 0;
}

bool CNavigationHistory::CanGoForward() const
{
    return GetCount() >= 2 && m_current < GetCount() - 1;
}

NavigationEntry CNavigationHistory::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    return *std::next(m_entries.begin(), index);
}

void CNavigationHistory::RemoveView(const CWispenView* view)
{
    m_entries.remove_if([view](const NavigationEntry& e) { return e.view == view; });
    m_current = GetCount() - 1;
}

}  // namespace editor
