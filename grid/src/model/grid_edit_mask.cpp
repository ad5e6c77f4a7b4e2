/// @file CGridEditMask: templates, FormatText and ValidateKey of the mask editor.
#include "grid/grid_edit_mask.h"

#include <algorithm>

namespace grid {

namespace {
// Turns an input mask into a template of positions and checks text against it. SetMask fills two
// parallel lists, where a position holds either a mask character to test input with or a literal
// to insert. FormatText runs a whole text through the template, while ValidateKey judges one typed
// character at the caret. Both use Accepts for the test, and both skip it when no mask is active.
constexpr std::wstring_view kMaskChars = L"09#L?Aa&C";

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsAlpha(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
bool IsPrintable(wchar_t c) { return (c >= 0x20 && c < 0x7F) || c >= 0xA0; }
}  // namespace

void CGridEditMask::SetMask(std::wstring_view mask)
{
    m_mask.assign(mask);
    m_kinds.clear();
    m_literals.clear();
    m_active = !mask.empty();
    // Every pass that adds to one list adds to the other, with kOther on the side that does not
    // apply, so one index serves both. The mask \00 gives two positions: a literal 0, then a
    // digit.
    for (std::size_t i = 0; i < mask.size(); ++i) {
        wchar_t c = mask[i];
        if (c == L'\\') {
            if (i + 1 >= mask.size())
                break;  // a trailing backslash escapes nothing
            c = mask[++i];
            m_kinds.push_back(kOther);
            m_literals.push_back(c);
        } else if (kMaskChars.find(c) != std::wstring_view::npos) {
            m_kinds.push_back(c);
            m_literals.push_back(kOther);
        } else {
            m_kinds.push_back(kOther);
            m_literals.push_back(c);
        }
    }
}

bool CGridEditMask::Accepts(wchar_t kind, wchar_t ch)
{
    switch (kind) {
    case L'0': return IsDigit(ch);
    case L'9': return IsDigit(ch) || ch == L' ';
    case L'#': return IsDigit(ch) || ch == L' ' || ch == L'+' || ch == L'-';
    case L'L': return IsAlpha(ch);
    case L'?': return IsAlpha(ch) || ch == L' ';
    case L'A': return IsAlpha(ch) || IsDigit(ch);
    case L'a': return IsAlpha(ch) || IsDigit(ch) || ch == L' ';
    case L'&':
    case L'C': return IsPrintable(ch);
    default: return false;
    }
}

std::wstring CGridEditMask::FormatText(std::wstring_view text) const
{
    if (!m_active)
        return std::wstring(text);
    std::wstring out;
    std::wstring pendingLiterals;  // appended only when an input character follows
    std::size_t in = 0;
    for (int pos = 0; pos < Positions() && in < text.size(); ++pos) {
        if (IsLiteral(pos)) {
            pendingLiterals.push_back(Literal(pos));
            continue;
        }
        // Input that does not fit is dropped while the position waits: with mask 00-00, the text
        // 12x34 becomes 12-34.
        while (in < text.size() && !Accepts(Kind(pos), text[in]))
            ++in;
        // Pending literals are lost here on purpose of the rule above: 12x gives 12, without a
        // trailing dash.
        if (in == text.size())
            break;
        out += pendingLiterals;
        pendingLiterals.clear();
        out.push_back(text[in++]);
    }
    return out;
}

CGridEditMask::KeyCheck CGridEditMask::ValidateKey(std::wstring_view text, long selStart, long selEnd, wchar_t ch) const
{
    KeyCheck check;
    // Control characters such as backspace are not measured against the mask; they get the result
    // as KeyCheck is constructed.
    if (!m_active || !IsPrintable(ch))
        return check;
    const long length = static_cast<long>(text.size());
    selStart = std::clamp(selStart, 0L, length);
    selEnd = std::clamp(selEnd, selStart, length);
    long caret = selStart;
    // An offset in the text counts as the same position in the mask, so a caret at or beyond the
    // last position has no room for a key.
    if (caret >= Positions()) {
        check.accept = false;
        return check;
    }
    // The literals from the caret to the next input position are typed first.
    while (caret < Positions() && IsLiteral(static_cast<int>(caret))) {
        check.literals.push_back(Literal(static_cast<int>(caret)));
        ++caret;
    }
    if (caret < Positions() && !Accepts(Kind(static_cast<int>(caret)), ch)) {
        check.accept = false;
        // A refused key must not leave literals behind for the caller to insert.
        check.literals.clear();
    }
    return check;
}

}  // namespace grid
