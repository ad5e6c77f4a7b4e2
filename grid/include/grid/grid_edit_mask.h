/// @file CGridEditMask: an input mask's position templates, text merging and key checks (no GUI).
#pragma once

#include <string>
#include <string_view>

namespace grid {

/// An input mask such as "000-0000": input positions take characters of a
/// class (0 9 # L ? A a & C), every other character is a literal that the
/// editor types itself; a backslash makes the next character a literal.
/// Texts are wide strings, one character per position.
class CGridEditMask {
public:
    /// Marks a literal position in the kind template and an input position in
    /// the literal template.
    static constexpr wchar_t kOther = 8;

    /// Take a mask; an empty one makes the mask inactive.
    void SetMask(std::wstring_view mask);
    bool IsActive() const { return m_active; }
    const std::wstring& GetMask() const { return m_mask; }
    /// The number of positions (backslashes take none).
    int Positions() const { return static_cast<int>(m_kinds.size()); }
    bool IsLiteral(int pos) const { return pos >= 0 && pos < Positions() && m_kinds[static_cast<std::size_t>(pos)] == kOther; }
    wchar_t Kind(int pos) const { return m_kinds[static_cast<std::size_t>(pos)]; }
    wchar_t Literal(int pos) const { return m_literals[static_cast<std::size_t>(pos)]; }
    const std::wstring& KindTemplate() const { return m_kinds; }
    const std::wstring& LiteralTemplate() const { return m_literals; }

    /// Whether `ch` fits the mask character `kind` ("C" locale classes; the
    /// printable classes also take characters beyond ASCII).
    static bool Accepts(wchar_t kind, wchar_t ch);
    /// Merge a text into the mask: literals are placed, input characters that
    /// do not fit are dropped, nothing follows the last used input character.
    std::wstring FormatText(std::wstring_view text) const;

    /// The outcome of a typed character.
    struct KeyCheck {
        bool accept = true;
        std::wstring literals;  ///< typed before the character, at the selection start
    };
    /// Check a typed character against a copy of the editor's text with the
    /// selection [selStart, selEnd) removed: nothing is decided on the real
    /// text, so a refused key leaves the editor as it was. Every literal from
    /// the caret up to the next input position is typed first.
    KeyCheck ValidateKey(std::wstring_view text, long selStart, long selEnd, wchar_t ch) const;

private:
    std::wstring m_mask;
    std::wstring m_kinds;
    std::wstring m_literals;
    bool m_active = false;
};

}  // namespace grid
