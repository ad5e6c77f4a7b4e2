/// @file COwnedValue, a cell value that owns its bytes, and CKeyedVariantList,
/// the pending edits of one row by column.
#pragma once

#include "database/result_set.h"

#include <cstdint>
#include <string>
#include <vector>

namespace database {

/// A value that owns its bytes: what an edit stores and a write-back binds.
/// Empty is "no value given"; Error is "no value could be made".
struct COwnedValue {
    enum class State : std::uint8_t { Value, Empty, Error };
    State state = State::Empty;
    ValueKind kind = ValueKind::Null;
    long long integer = 0;  ///< Bool and Integer
    double real = 0;        ///< Real and Double
    std::string bytes;      ///< Decimal, Text, DateTime, Binary

    static COwnedValue Of(const CellValue& v);
    static COwnedValue Null();
    static COwnedValue Error();
    static COwnedValue Integer(long long v, ValueKind kind = ValueKind::Integer);
    static COwnedValue Real(double v, ValueKind kind = ValueKind::Double);
    static COwnedValue Bytes(std::string v, ValueKind kind);

    bool IsError() const { return state == State::Error; }
    bool IsEmpty() const { return state == State::Empty; }
    bool IsNull() const { return state == State::Value && kind == ValueKind::Null; }
    /// A view valid while this value lives (Empty and Error read as NULL).
    CellValue View() const;
    friend bool operator==(const COwnedValue&, const COwnedValue&) = default;
};

/// The pending edits of one row: column -> value, in the order first set.
class CKeyedVariantList {
public:
    virtual ~CKeyedVariantList() = default;

    /// Stores a copy under `key` (replacing a value there) and clears `value`. 0.
    int Set(int key, COwnedValue& value);
    /// A copy of the stored value; Error when the key is absent.
    COwnedValue Get(int key) const;
    int Contains(int key) const;
    int GetCount() const { return static_cast<int>(m_nodes.size()); }
    /// Forgets every value; the row becomes -1.
    void RemoveAll();
    /// The keys in the order they were first set.
    std::vector<int> Keys() const;

    long m_row = -1;  ///< the row the values belong to (kept by the user)

private:
    struct Node {
        int key;
        COwnedValue value;
    };
    std::vector<Node> m_nodes;
};

}  // namespace database
