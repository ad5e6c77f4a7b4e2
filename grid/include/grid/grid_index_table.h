/// @file CGridIndexTable: a registry handing out stable indices (the grid's cell-type registry).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace grid {

/// Entries keep their index for life; a freed slot is reused by the next Add.
/// Owns nothing: the objects belong to whoever added them.
class CGridIndexTable {
public:
    /// Store an object; answers its index (-1 for a null object).
    int Add(void* object, int value = 0, const std::uint8_t* data16 = nullptr);
    /// The object of a used entry; null for a free entry or an index out of range.
    void* Get(int index) const;
    int GetValue(int index) const;
    /// Free an entry (its index may be reused).
    void Remove(int index);
    int Capacity() const { return static_cast<int>(m_entries.size()); }
    int UsedCount() const { return m_used; }

private:
    struct Entry {
        bool inUse = false;
        void* object = nullptr;
        int value = 0;
        std::array<std::uint8_t, 16> data{};
    };
    std::vector<Entry> m_entries;
    int m_used = 0;
};

}  // namespace grid
