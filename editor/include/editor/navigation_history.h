/// @file The program's history of recent caret positions across all text views.
#pragma once

#include <list>

namespace editor {

class CWispenView;

/// One recorded place: a view and a character position in its editor.
struct NavigationEntry {
    CWispenView* view = nullptr;
    int position = 0;

    bool operator==(const NavigationEntry& other) const
    {
        return view == other.view && position == other.position;
    }
};

/// At most kMaxEntries places, oldest first, with a current index that back
/// and forward move. The views add places from their notifications and remove
/// theirs when destroyed; the main frame's back and forward commands step
/// through it. A view pointer is only compared, never followed. Main thread.
class CNavigationHistory {
public:
    static constexpr int kMaxEntries = 20;

    /// Records a place unless the same view and position is already recorded
    /// anywhere; drops the oldest entry when full. The new entry becomes current.
    void Add(CWispenView* view, int position);
    /// The entry before the current one (which it becomes), or {nullptr, 0}.
    NavigationEntry GoBack();
    /// The entry after the current one (which it becomes), or {nullptr, 0} at
    /// the newest entry.
    NavigationEntry GoForward();
    bool CanGoBack() const;
    bool CanGoForward() const;
    /// The entry at index, or {nullptr, 0} outside the list.
    NavigationEntry GetAt(int index) const;
    /// Forgets every entry of the view; the newest remaining entry becomes
    /// current (-1 for an empty list).
    void RemoveView(const CWispenView* view);

    int GetCount() const { return int(m_entries.size()); }
    int GetCurrent() const { return m_current; }

private:
    std::list<NavigationEntry> m_entries;
    int m_current = 0;
};

}  // namespace editor
