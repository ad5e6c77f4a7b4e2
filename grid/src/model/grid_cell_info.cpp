/// @file CGridCellInfo: setters, getters, value conversions, copy and merge.
#include "grid/grid_cell_info.h"

#include "grid/grid_locale.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace grid {

// Holds one grid cell as a set of fields plus m_mask, where a bit per property says whether that
// field counts. Setters store a value and update its bit, and the property getters here fall back
// to a default while the bit is clear. Number and date helpers turn text into m_value and back by
// the current locale. CopyProperties carries over the flagged fields, and the copy and merge
// methods are built on it: a copy replaces the destination's mask, a merge adds to it.
// SaveOriginal and RestoreOriginal use the same copy to keep and bring back a shared snapshot.
CGridCellInfo::CGridCellInfo()
{
    SetDefaults();
}

// Border, font, bitmap, cell type, join and extra data fields keep their old contents here. Since
// the mask is overwritten, such a leftover counts only if kDefaultPropertyMask includes its bit.
void CGridCellInfo::SetDefaults()
{
    // The original is only forgotten here, never freed under another holder.
    m_mask = kDefaultPropertyMask;
    m_text.clear();
    m_label.clear();
    m_editMask.clear();
    m_value = 0.0;
    m_formatter = nullptr;
    m_styleCell = nullptr;
    m_original.reset();
    m_decimals = 0;
    m_dataType = kTypeText;
    m_userValue = -1;
    m_readOnly = 0;
    m_textColor = GetSysColor(SysColor::WindowText);
    m_backColor = GetSysColor(SysColor::Window);
    m_highlightTextColor = GetSysColor(SysColor::HighlightText);
    m_highlightBackColor = GetSysColor(SysColor::Highlight);
    m_alignment = kAlignLeft;
    m_visualElement = kElementCell;
}

// Goes further than SetDefaults by clearing the border, font, bitmap, cell type and join fields as
// well. It raises no bits for them, so the mask stays at kDefaultPropertyMask.
void CGridCellInfo::Reset()
{
    SetDefaults();
    m_borderStyle = 0;
    m_borderPen = nullptr;
    m_font = nullptr;
    m_bitmap = nullptr;
    m_cellType = -1;
    m_cellTypeStyle = -1;
    m_joinOrigin = 0;
    m_joinColOffset = -1;
    m_joinRowOffset = -1;
}

int CGridCellInfo::SetText(std::string_view text)
{
    m_text.assign(text);
    m_dataType = kTypeText;
    // Empty text means "no value": the bit is dropped, so a later merge from this cell leaves the
    // destination's value alone instead of blanking it.
    if (text.empty())
        m_mask &= ~kPropValue;
    else
        m_mask |= kPropValue | kPropDataType;
    return 0;
}

// The flag is kept as the text "1" or "0" and m_value is not touched; GetNumber parses that text
// to get 1.0 or 0.0.
int CGridCellInfo::SetBool(bool flag)
{
    m_text.assign(1, flag ? '1' : '0');
    m_dataType = kTypeBool;
    m_mask |= kPropValue | kPropDataType;
    return 0;
}

int CGridCellInfo::SetNumber(double value)
{
    // The old text would no longer match the number. FormatDisplayText builds the new text from
    // m_value.
    m_text.clear();
    m_value = value;
    m_dataType = kTypeNumber;
    m_mask |= kPropValue | kPropDataType;
    return 0;
}

// Each generated setter assigns the field and raises its bit in one step, so the matching getter
// starts to report it. Pointer arguments are stored as they come and this class never deletes
// them, so the caller must keep those objects alive.
#define GRID_SETTER(name, type, field, bit) \
    int CGridCellInfo::name(type v) { field = v; m_mask |= bit; return 0; }
GRID_SETTER(SetDecimals, int, m_decimals, kPropDecimals)
GRID_SETTER(SetTextColor, GridColor, m_textColor, kPropTextColor)
GRID_SETTER(SetBackColor, GridColor, m_backColor, kPropBackColor)
GRID_SETTER(SetHighlightTextColor, GridColor, m_highlightTextColor, kPropHighlightTextColor)
GRID_SETTER(SetHighlightBackColor, GridColor, m_highlightBackColor, kPropHighlightBackColor)
GRID_SETTER(SetAlignment, std::uint16_t, m_alignment, kPropAlignment)
GRID_SETTER(SetBorderStyle, std::uint16_t, m_borderStyle, kPropBorderStyle)
GRID_SETTER(SetBorderPen, CGridPen*, m_borderPen, kPropBorderPen)
GRID_SETTER(SetFont, CGridFont*, m_font, kPropFont)
GRID_SETTER(SetBitmap, CGridBitmap*, m_bitmap, kPropBitmap)
GRID_SETTER(SetUserValue, std::int32_t, m_userValue, kPropUserValue)
GRID_SETTER(SetCellType, int, m_cellType, kPropCellType)
GRID_SETTER(SetCellTypeStyle, int, m_cellTypeStyle, kPropCellTypeStyle)
GRID_SETTER(SetVisualStyleElement, int, m_visualElement, kPropVisualStyleElement)
GRID_SETTER(SetFormatter, CGridCellFormatter*, m_formatter, kPropFormatter)
GRID_SETTER(SetStyleCell, CGridCellInfo*, m_styleCell, kPropStyleCell)
#undef GRID_SETTER

int CGridCellInfo::SetLabel(std::string_view label)
{
    m_label.assign(label);
    m_mask |= kPropLabel;
    return 0;
}

int CGridCellInfo::SetMask(std::string_view mask)
{
    m_editMask.assign(mask);
    m_mask |= kPropMask;
    return 0;
}

int CGridCellInfo::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly ? 1 : 0;
    m_mask |= kPropReadOnly;
    return 0;
}

// For an origin cell the offsets give how far the join reaches right and down. For a covered cell
// they are zero or negative and lead back to the origin, which is how CGridCore::GetJoinOrigin
// reads them.
int CGridCellInfo::SetJoin(bool origin, int colOffset, int rowOffset)
{
    m_joinOrigin = origin ? 1 : 0;
    m_joinColOffset = colOffset;
    m_joinRowOffset = rowOffset;
    m_mask |= kPropJoin;
    return 0;
}

int CGridCellInfo::SetExtraData(std::vector<unsigned char> data)
{
    // The block is const and shared, so copies of the cell point to the same bytes. Setting new
    // data swaps this cell's pointer and leaves the other holders with the old block.
    m_extraData = std::make_shared<const std::vector<unsigned char>>(std::move(data));
    m_mask |= kPropExtraData;
    return 0;
}

// Overwrites the bits without clearing any field. A mask of 0 hides old contents cheaply, while
// raising a bit by hand exposes whatever the field last held.
int CGridCellInfo::SetPropertyMask(std::uint32_t mask)
{
    m_mask = mask;
    return 0;
}

GridColor CGridCellInfo::GetTextColor() const
{
    return (m_mask & kPropTextColor) ? m_textColor : GetSysColor(SysColor::WindowText);
}
GridColor CGridCellInfo::GetBackColor() const
{
    return (m_mask & kPropBackColor) ? m_backColor : GetSysColor(SysColor::Window);
}
GridColor CGridCellInfo::GetHighlightTextColor() const
{
    return (m_mask & kPropHighlightTextColor) ? m_highlightTextColor : GetSysColor(SysColor::HighlightText);
}
GridColor CGridCellInfo::GetHighlightBackColor() const
{
    return (m_mask & kPropHighlightBackColor) ? m_highlightBackColor : GetSysColor(SysColor::Highlight);
}
std::uint16_t CGridCellInfo::GetAlignment() const { return (m_mask & kPropAlignment) ? m_alignment : 0; }
std::uint16_t CGridCellInfo::GetBorderStyle() const { return (m_mask & kPropBorderStyle) ? m_borderStyle : 0; }
CGridPen* CGridCellInfo::GetBorderPen() const { return (m_mask & kPropBorderPen) ? m_borderPen : nullptr; }
CGridFont* CGridCellInfo::GetFont() const { return (m_mask & kPropFont) ? m_font : nullptr; }
CGridBitmap* CGridCellInfo::GetBitmap() const { return (m_mask & kPropBitmap) ? m_bitmap : nullptr; }
CGridCellFormatter* CGridCellInfo::GetFormatter() const { return (m_mask & kPropFormatter) ? m_formatter : nullptr; }
CGridCellInfo* CGridCellInfo::GetStyleCell() const { return (m_mask & kPropStyleCell) ? m_styleCell : nullptr; }
int CGridCellInfo::GetReadOnly() const { return (m_mask & kPropReadOnly) ? m_readOnly : 0; }
int CGridCellInfo::GetCellType() const { return (m_mask & kPropCellType) ? m_cellType : 0; }
int CGridCellInfo::GetCellTypeStyle() const { return (m_mask & kPropCellTypeStyle) ? m_cellTypeStyle : 0; }
int CGridCellInfo::GetDecimals() const { return (m_mask & kPropDecimals) ? m_decimals : 0; }
std::int32_t CGridCellInfo::GetUserValue() const { return (m_mask & kPropUserValue) ? m_userValue : -1; }
int CGridCellInfo::GetVisualStyleElement() const { return (m_mask & kPropVisualStyleElement) ? m_visualElement : 0; }
// The pointer leads into this cell, so it is good only while the cell lives, and its text changes
// with the next SetMask. Null means the property is not set, which differs from a set but empty
// string.
const std::string* CGridCellInfo::GetMask() const { return (m_mask & kPropMask) ? &m_editMask : nullptr; }
const std::string* CGridCellInfo::GetLabel() const { return (m_mask & kPropLabel) ? &m_label : nullptr; }

int CGridCellInfo::GetLabel(std::string& out) const
{
    // On failure the caller's string is left as it was.
    if (!(m_mask & kPropLabel))
        return 1;
    out = m_label;
    return 0;
}

// Returns 1 and writes nothing when the cell has no join. Each output may be null if the caller
// does not need it.
int CGridCellInfo::GetJoin(int* origin, int* colOffset, int* rowOffset) const
{
    if (!(m_mask & kPropJoin))
        return 1;
    if (origin)
        *origin = m_joinOrigin;
    if (colOffset)
        *colOffset = m_joinColOffset;
    if (rowOffset)
        *rowOffset = m_joinRowOffset;
    return 0;
}

GridExtraData CGridCellInfo::GetExtraData() const
{
    return (m_mask & kPropExtraData) ? m_extraData : nullptr;
}

int CGridCellInfo::GetTextLength() const
{
    return (m_mask & kPropValue) ? static_cast<int>(m_text.size()) : 0;
}

std::string CGridCellInfo::FormatNumber(double value, int decimals)
{
    if (decimals >= 0) {
        // The largest double has 309 digits before the point. With sign, point and up to 340
        // decimals the result fits the buffer of decimals + 330 characters.
        decimals = std::min(decimals, 340);
        std::string buf(static_cast<std::size_t>(decimals) + 330, '\0');
        auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, decimals);
        buf.resize(res.ec == std::errc() ? static_cast<std::size_t>(res.ptr - buf.data()) : 0);
        if (!buf.empty() && buf.back() == '.')
            buf.pop_back();
        return buf.empty() ? "0" : buf;
    }
    // The shortest digits that read back as the same double, never in
    // exponent form, so 0.1 shows .1 and 1e300 shows all its digits.
    char buf[1100];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string s(buf, res.ec == std::errc() ? res.ptr : buf);
    // Trailing zeros may go only after a decimal point: without this test 100 would shrink to 1.
    const bool hasPoint = s.find('.') != std::string::npos;
    auto trimTrailingZeros = [&] {
        if (hasPoint)
            while (!s.empty() && s.back() == '0')
                s.pop_back();
    };
    trimTrailingZeros();
    // Leading zeros are dropped, so 0.25 becomes .25. A plain 0 loses its only digit here and is
    // put back by the empty check at the end.
    std::size_t lead = 0;
    while (lead < s.size() && s[lead] == '0')
        ++lead;
    s.erase(0, lead);
    trimTrailingZeros();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s.empty() ? "0" : s;
}

namespace {

void ReplaceAll(std::string& s, const std::string& from, const std::string& to)
{
    // find() matches an empty string at every position, so the loop below would never end.
    if (from.empty())
        return;
    std::size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // Continues after the inserted text, so a replacement that contains the search string is
        // not replaced again.
        pos += to.size();
    }
}

}  // namespace

// Rewrites m_text in place and returns a pointer to it, so the result lasts only until the cell
// changes. Dates are parsed and written back in the locale's order, and a date that cannot be
// parsed keeps its text. Numbers are rebuilt from m_value; other types return the text as stored.
const std::string* CGridCellInfo::FormatDisplayText()
{
    switch (GetDataType()) {
    case kTypeDateTime: {
        const auto locale = GetGridLocale();
        if (auto dt = ParseGridDate(m_text, *locale))
            m_text = FormatGridDate(*dt, locale->dateOrder);
        break;
    }
    case kTypeNumber:
        // Without the decimals bit, -1 asks FormatNumber for the shortest form: 2.5 gives 2.5,
        // while two set decimals give 2.50.
        m_text = FormatNumber(m_value, (m_mask & kPropDecimals) ? m_decimals : -1);
        break;
    default:
        break;
    }
    return &m_text;
}

int CGridCellInfo::ParseLocaleNumber(std::string_view text, double* out)
{
    const auto shared = GetGridLocale();
    const GridLocale& locale = *shared;
    std::string s(text);
    // Thousands separators must go before the decimal sign is changed to a point. With "." for
    // thousands and "," for decimals, 1.234,5 becomes 1234,5 and then 1234.5; in the other order
    // the new point would be removed too. If both signs are equal, nothing is removed, as that
    // would lose the decimal sign.
    if (locale.thousands != locale.decimal)
        ReplaceAll(s, locale.thousands, "");
    ReplaceAll(s, locale.currency, "");
    if (locale.decimal != ".")
        ReplaceAll(s, locale.decimal, ".");
    // Locale-independent conversion of the leading number, as strtod in the C locale.
    std::size_t i = 0;
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand.
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
        ++i;
    if (i < s.size() && s[i] == '+')
        ++i;
    double value = 0.0;
    auto res = std::from_chars(s.data() + i, s.data() + s.size(), value);
    // Text with no leading number gives 0.0, and anything after the number is ignored: "12 kg"
    // gives 12. The return value is 0 in either case, so it does not tell whether a number was
    // found.
    if (out)
        *out = res.ec == std::errc() || res.ec == std::errc::result_out_of_range ? value : 0.0;
    return 0;
}

double CGridCellInfo::GetNumber() const
{
    if (!(m_mask & kPropValue))
        return 0.0;
    // Number, date and currency cells keep their number in m_value. Other types, booleans
    // included, are parsed from the text on each call.
    switch (GetDataType()) {
    case kTypeNumber:
    case kTypeDateTime:
    case kTypeCurrency:
        return m_value;
    default: {
        double v = 0.0;
        ParseLocaleNumber(m_text, &v);
        return v;
    }
    }
}

int CGridCellInfo::SetDataType(int type)
{
    // The bit is tested as well: a type that merely equals the field's default has not been set
    // yet and still needs its conversion and its bit.
    if (type == GetDataType() && (m_mask & kPropDataType))
        return 0;
    // Converts the stored value before m_dataType changes, since GetDataType must still report the
    // old type here. A cell without a value just gets the new type.
    if (m_mask & kPropValue) {
        const int from = GetDataType();
        switch (type) {
        case kTypeNumber: {
            const std::string text = *GetText();
            ParseLocaleNumber(text, &m_value);
            m_text.clear();
            break;
        }
        case kTypeDateTime: {
            const std::string text = *GetText();
            auto dt = ParseGridDate(text, *GetGridLocale());
            // The text stays and only the number is derived from it; a date that cannot be parsed
            // counts as 0.0.
            m_value = dt ? ToOleDate(*dt) : 0.0;
            break;
        }
        case kTypeCurrency:
            // A number keeps m_value and gains a text with two decimals, so 12.5 reads 12.50.
            // Other types are parsed instead: the parser returns ten-thousandths, so 125000
            // becomes 12.5.
            if (from == kTypeNumber) {
                m_text = FormatNumber(m_value, 2);
            } else {
                const std::string text = *GetText();
                auto cy = ParseGridCurrency(text, *GetGridLocale());
                m_value = cy ? static_cast<double>(*cy) / 10000.0 : 0.0;
            }
            break;
        default:
            break;
        }
    }
    m_dataType = static_cast<std::int16_t>(type);
    m_mask |= kPropDataType;
    return 0;
}

// Fields whose bit is clear in the source stay untouched in the destination. The visual style and
// the original have no bit: both are taken over each time, even if the source's original is null.
// A new property needs its line here, or copies will raise its bit without its value.
void CGridCellInfo::CopyProperties(const CGridCellInfo& src, CGridCellInfo& dst)
{
    if (&src == &dst)
        return;
    const std::uint32_t m = src.m_mask;
    dst.m_mask |= m;
    dst.m_visualStyle = src.m_visualStyle;
    if (m & kPropFormatter) dst.m_formatter = src.m_formatter;
    if (m & kPropStyleCell) dst.m_styleCell = src.m_styleCell;
    if (m & kPropValue) {
        dst.m_value = src.m_value;
        dst.m_text = src.m_text;
    }
    if (m & kPropLabel) dst.m_label = src.m_label;
    if (m & kPropMask) dst.m_editMask = src.m_editMask;
    if (m & kPropDataType) dst.m_dataType = src.m_dataType;
    if (m & kPropReadOnly) dst.m_readOnly = src.m_readOnly;
    if (m & kPropUserValue) dst.m_userValue = src.m_userValue;
    if (m & kPropDecimals) dst.m_decimals = src.m_decimals;
    if (m & kPropCellType) dst.m_cellType = src.m_cellType;
    if (m & kPropCellTypeStyle) dst.m_cellTypeStyle = src.m_cellTypeStyle;
    if (m & kPropTextColor) dst.m_textColor = src.m_textColor;
    if (m & kPropBackColor) dst.m_backColor = src.m_backColor;
    if (m & kPropHighlightTextColor) dst.m_highlightTextColor = src.m_highlightTextColor;
    if (m & kPropHighlightBackColor) dst.m_highlightBackColor = src.m_highlightBackColor;
    if (m & kPropBorderStyle) dst.m_borderStyle = src.m_borderStyle;
    if (m & kPropBorderPen) dst.m_borderPen = src.m_borderPen;
    if (m & kPropFont) dst.m_font = src.m_font;
    if (m & kPropBitmap) dst.m_bitmap = src.m_bitmap;
    if (m & kPropAlignment) dst.m_alignment = src.m_alignment;
    if (m & kPropJoin) {
        dst.m_joinOrigin = src.m_joinOrigin;
        dst.m_joinColOffset = src.m_joinColOffset;
        dst.m_joinRowOffset = src.m_joinRowOffset;
    }
    if (m & kPropVisualStyleElement) dst.m_visualElement = src.m_visualElement;
    // Extra data is shared, so keeping or dropping a reference is always safe.
    // A merge keeps the destination's own block; a replace (whose mask is
    // the source's) drops it with the bit.
    if (m & kPropExtraData)
        dst.m_extraData = src.m_extraData;
    else if (!(dst.m_mask & kPropExtraData))
        dst.m_extraData.reset();
    dst.m_original = src.m_original;
}

void CGridCellInfo::CopyTo(CGridCellInfo& destination) const
{
    if (&destination == this)
        return;
    // The mask is replaced before the call, so the OR inside CopyProperties yields exactly the
    // source's bits and the extra data test there sees the new mask. Fields without a bit may keep
    // old contents.
    destination.m_mask = m_mask;
    CopyProperties(*this, destination);
}

void CGridCellInfo::CopyFrom(const CGridCellInfo& source) { source.CopyTo(*this); }
void CGridCellInfo::MergeTo(CGridCellInfo& destination) const { CopyProperties(*this, destination); }
void CGridCellInfo::MergeFrom(const CGridCellInfo& source) { CopyProperties(source, *this); }

// Replaces any earlier snapshot with the cell's present state. Copies of the cell made afterwards
// share this snapshot.
void CGridCellInfo::SaveOriginal()
{
    auto snapshot = std::make_shared<CGridCellInfo>();
    CopyTo(*snapshot);
    snapshot->m_original.reset();  // a snapshot never chains to older ones
    m_original = std::move(snapshot);
}

void CGridCellInfo::RestoreOriginal()
{
    if (!m_original)
        return;
    // Hold the snapshot while copying: the copy replaces our own pointer.
    std::shared_ptr<const CGridCellInfo> keep = m_original;
    keep->CopyTo(*this);
    // The snapshot holds no original itself, so the copy has just cleared this pointer. Putting it
    // back lets the cell be restored again later.
    m_original = std::move(keep);
}

// Drops only this cell's references; other cells that share the snapshot or the extra data keep
// theirs. The mask bit goes with the data, while the original has none.
void CGridCellInfo::FreeExtras()
{
    m_original.reset();
    m_mask &= ~kPropExtraData;
    m_extraData.reset();
}

}  // namespace grid
