/// @file GrowingArray, an array of plain values that grows in place where the system allows.
///
/// A result column of a million values grows by doubling while it is read. A
/// std::vector copies every value at each step and holds the old and the new
/// array at once; this array grows with realloc, which moves the pages of a
/// large block instead of copying them (mremap), so reading costs no copies
/// and no second array at the peak.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace database {

template <class T>
class GrowingArray {
    static_assert(std::is_trivially_copyable_v<T>, "values are moved as bytes");

public:
    GrowingArray() = default;
    ~GrowingArray() { std::free(m_data); }
    GrowingArray(const GrowingArray&) = delete;
    GrowingArray& operator=(const GrowingArray&) = delete;
    GrowingArray(GrowingArray&& other) noexcept { Swap(other); }
    GrowingArray& operator=(GrowingArray&& other) noexcept
    {
        GrowingArray gone(std::move(other));
        Swap(gone);
        return *this;
    }

    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    const T* data() const { return m_data; }
    const T& operator[](std::size_t i) const { return m_data[i]; }
    T& operator[](std::size_t i) { return m_data[i]; }

    void push_back(T value)
    {
        if (m_size == m_capacity)
            Grow(m_size + 1);
        m_data[m_size++] = value;
    }
    void append(const T* values, std::size_t count)
    {
        if (count == 0)
            return;
        if (m_size + count > m_capacity)
            Grow(m_size + count);
        std::memcpy(m_data + m_size, values, count * sizeof(T));
        m_size += count;
    }
    /// Room for `count` more values at the end, to be written through the
    /// pointer; truncate gives back what was not used.
    T* extend(std::size_t count)
    {
        if (m_size + count > m_capacity)
            Grow(m_size + count);
        T* at = m_data + m_size;
        m_size += count;
        return at;
    }
    void truncate(std::size_t size)
    {
        if (size < m_size)
            m_size = size;
    }
    void reserve(std::size_t count)
    {
        if (count > m_capacity)
            Reallocate(count);
    }
    /// Gives back what is allocated beyond the values.
    void shrink_to_fit()
    {
        if (m_size == 0) {
            std::free(m_data);
            m_data = nullptr;
            m_capacity = 0;
        } else if (m_size < m_capacity) {
            Reallocate(m_size);
        }
    }

private:
    void Grow(std::size_t needed)
    {
        std::size_t capacity = m_capacity < 16 ? 16 : m_capacity * 2;
        while (capacity < needed)
            capacity *= 2;
        Reallocate(capacity);
    }
    void Reallocate(std::size_t capacity)
    {
        void* grown = std::realloc(m_data, capacity * sizeof(T));
        if (!grown)
            throw std::bad_alloc();
        m_data = static_cast<T*>(grown);
        m_capacity = capacity;
    }
    void Swap(GrowingArray& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

}  // namespace database
