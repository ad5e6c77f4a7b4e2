/// @file CGridIndexTable: growth by ten entries, first free slot first.
#include "grid/grid_index_table.h"

#include <cstring>

namespace grid {

// Hands out integer indexes for object pointers, each stored with a value and a block of bytes.
// Add takes the lowest free slot and Remove frees it for reuse, so an index held after its Remove
// may come to mean another object. The table does not delete the objects.
int CGridIndexTable::Add(void* object, int value, const std::uint8_t* data16)
{
    if (!object)
        return -1;
    std::size_t i = 0;
    while (i < m_entries.size() && m_entries[i].inUse)
        ++i;
    if (i == m_entries.size())
        m_entries.resize(m_entries.size() + 10);
    Entry& e = m_entries[i];
    e.inUse = true;
    e.object = object;
    e.value = value;
    e.data.fill(0);
    // A non-null data16 must point to at least e.data.size() readable bytes.
    if (data16)
        std::memcpy(e.data.data(), data16, e.data.size());
    ++m_used;
    return static_cast<int>(i);
}

void* CGridIndexTable::Get(int index) const
{
    if (index < 0 || index >= Capacity() || !m_entries[static_cast<std::size_t>(index)].inUse)
        return nullptr;
    return m_entries[static_cast<std::size_t>(index)].object;
}

int CGridIndexTable::GetValue(int index) const
{
    // A result of 0 means either a stored 0 or an index not in use.
    return Get(index) ? m_entries[static_cast<std::size_t>(index)].value : 0;
}

void CGridIndexTable::Remove(int index)
{
    if (!Get(index))
        return;
    m_entries[static_cast<std::size_t>(index)] = Entry{};
    --m_used;
}

}  // namespace grid
