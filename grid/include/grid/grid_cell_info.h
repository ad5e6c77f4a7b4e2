/// @file CGridCellInfo: the record in which a cell's value and properties pass between grid, data sources and cell types.
#pragma once

#include "grid/grid_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace grid {

/// Bits of the property mask: a property whose bit is clear counts as not given.
enum GridCellProperty : std::uint32_t {
    kPropValue = 0x1,            ///< value and text
    kPropMask = 0x2,             ///< edit mask
    kPropLabel = 0x4,
    kPropDataType = 0x8,
    kPropUserValue = 0x10,
    kPropCellType = 0x20,
    kPropCellTypeStyle = 0x40,
    kPropTextColor = 0x80,
    kPropBackColor = 0x100,
    kPropHighlightTextColor = 0x200,
    kPropHighlightBackColor = 0x400,
    kPropBorderStyle = 0x800,
    kPropBorderPen = 0x1000,
    kPropFont = 0x2000,
    kPropBitmap = 0x4000,
    kPropAlignment = 0x8000,
    kPropExtraData = 0x10000,
    kPropJoin = 0x20000,
    kPropFormatter = 0x200000,
    kPropStyleCell = 0x800000,
    kPropReadOnly = 0x1000000,
    kPropDecimals = 0x2000000,
    kPropVisualStyleElement = 0x8000000,
};

/// What a record holds right after construction, Reset or SetDefaults.
constexpr std::uint32_t kDefaultPropertyMask = 0x8008788;

/// `GridDataType`: what the value of a cell is.
enum GridDataType : std::int16_t {
    kTypeText = 1,
    kTypeNumber = 2,
    kTypeBool = 3,
    kTypeDateTime = 4,
    kTypeCurrency = 5,
};

/// Alignment bits; no vertical bit means top.
enum GridAlignment : std::uint16_t {
    kAlignLeft = 1,
    kAlignRight = 2,
    kAlignCenter = 4,
    kAlignBottom = 16,
    kAlignVCenter = 32,
};

/// Border-style bits, per edge left, top, right, bottom.
enum GridBorderStyle : std::uint16_t {
    kBorderLeft = 1, kBorderTop = 2, kBorderRight = 4, kBorderBottom = 8,
    kBorderDoubleLeft = 0x10, kBorderDoubleTop = 0x20, kBorderDoubleRight = 0x40, kBorderDoubleBottom = 0x80,
    kBorderTripleLeft = 0x100, kBorderTripleTop = 0x200, kBorderTripleRight = 0x400, kBorderTripleBottom = 0x800,
    kBorderSunken = 0x1000,
    kBorderRaised = 0x2000,
};

/// Visual-style elements of a cell's background.
enum GridVisualElement : int {
    kElementCell = 16,
    kElementTopHeadingOuter = 32,
    kElementSideHeadingOuter = 64,
    kElementHeadingDefault = 128,
    kElementUndrawnBackground = 0x8000,
};

class CGridCellInfo;

/// Formats a cell after every fetch (the grid calls Format with the record).
class CGridCellFormatter {
public:
    virtual ~CGridCellFormatter() = default;
    virtual void Format(CGridCellInfo& cell) = 0;
};

/// The application's opaque block kept with a cell. Immutable and shared:
/// copies of a record share it, so no copy can free it under another.
using GridExtraData = std::shared_ptr<const std::vector<unsigned char>>;

/// One cell's value and properties. A plain value object owned by its user
/// (a scratch record of a painter, a column default, a data source's copy);
/// used on the grid's thread only. It owns its strings; font, pen, bitmap,
/// formatter and style cell are only pointed at and belong to their creator.
/// The original copy and the extra data are shared immutable blocks.
class CGridCellInfo {
public:
    CGridCellInfo();
    CGridCellInfo(const CGridCellInfo&) = default;
    CGridCellInfo& operator=(const CGridCellInfo&) = default;
    ~CGridCellInfo() = default;

    // Setters store the value and set the property's bit; all answer 0.
    int SetText(std::string_view text);
    int SetBool(bool flag);
    int SetNumber(double value);
    int SetDecimals(int decimals);
    int SetTextColor(GridColor color);
    int SetBackColor(GridColor color);
    int SetHighlightTextColor(GridColor color);
    int SetHighlightBackColor(GridColor color);
    int SetAlignment(std::uint16_t alignment);
    int SetBorderStyle(std::uint16_t style);
    int SetBorderPen(CGridPen* pen);
    int SetFont(CGridFont* font);
    int SetBitmap(CGridBitmap* bitmap);
    int SetLabel(std::string_view label);
    int SetMask(std::string_view mask);
    int SetUserValue(std::int32_t value);
    int SetReadOnly(bool readOnly);
    int SetCellType(int typeIndex);
    int SetCellTypeStyle(int style);
    int SetVisualStyleElement(int element);
    int SetJoin(bool origin, int colOffset, int rowOffset);
    int SetExtraData(std::vector<unsigned char> data);
    int SetFormatter(CGridCellFormatter* formatter);
    int SetStyleCell(CGridCellInfo* styleCell);
    /// Change the data type, converting the value (see the .cpp).
    int SetDataType(int type);
    /// Replace the whole mask (the grid clears it before it fills a record).
    int SetPropertyMask(std::uint32_t mask);
    std::uint32_t GetPropertyMask() const { return m_mask; }
    void SetVisualStyleFlag(bool on) { m_visualStyle = on; }
    bool GetVisualStyleFlag() const { return m_visualStyle; }

    // Getters answer the field when given, else the documented default.
    int GetDataType() const { return (m_mask & kPropDataType) ? m_dataType : static_cast<int>(kTypeText); }
    GridColor GetTextColor() const;
    GridColor GetBackColor() const;
    GridColor GetHighlightTextColor() const;
    GridColor GetHighlightBackColor() const;
    std::uint16_t GetAlignment() const;
    std::uint16_t GetBorderStyle() const;
    CGridPen* GetBorderPen() const;
    CGridFont* GetFont() const;
    CGridBitmap* GetBitmap() const;
    CGridCellFormatter* GetFormatter() const;
    CGridCellInfo* GetStyleCell() const;
    int GetReadOnly() const;
    int GetCellType() const;
    int GetCellTypeStyle() const;
    int GetDecimals() const;
    std::int32_t GetUserValue() const;
    int GetVisualStyleElement() const;
    /// The edit mask; null when not given.
    const std::string* GetMask() const;
    /// The label; null when not given.
    const std::string* GetLabel() const;
    /// Copy the label out: 0 after copying, 1 when not given.
    int GetLabel(std::string& out) const;
    /// 0 after storing the three join fields, 1 when not joined.
    int GetJoin(int* origin, int* colOffset, int* rowOffset) const;
    /// The extra data block; null when not given.
    GridExtraData GetExtraData() const;
    /// Length of the text field; for a number or date that of the last GetText.
    int GetTextLength() const;
    /// The display text, cached in the text field; null without a value.
    const std::string* GetText()
    {
        if (!(m_mask & kPropValue))
            return nullptr;
        const int type = GetDataType();
        return type == kTypeNumber || type == kTypeDateTime ? FormatDisplayText() : &m_text;
    }
    /// The value as a number (0.0 without a value).
    double GetNumber() const;
    int IsPropertySet(std::uint32_t bits) const { return (m_mask & bits) != 0 ? 1 : 0; }

    /// Copy the given properties of `source` into `destination` (merge core).
    static void CopyProperties(const CGridCellInfo& source, CGridCellInfo& destination);
    /// Replace: the destination ends with exactly the source's properties.
    void CopyTo(CGridCellInfo& destination) const;
    void CopyFrom(const CGridCellInfo& source);
    /// Merge: the destination keeps what the source does not give.
    void MergeTo(CGridCellInfo& destination) const;
    void MergeFrom(const CGridCellInfo& source);

    /// Keep a snapshot of this cell's properties as its original.
    void SaveOriginal();
    /// Put the snapshot back (replace); the snapshot stays, so it works again.
    void RestoreOriginal();
    bool HasOriginal() const { return m_original != nullptr; }
    /// Drop the original and the extra data.
    void FreeExtras();
    /// Defaults plus the further clearing of construction (keeps extra data and the visual-style flag).
    void Reset();
    /// Mask, texts, value, pointers and colours to their defaults.
    void SetDefaults();

    /// Parse a number with the locale's separators and currency symbol removed.
    static int ParseLocaleNumber(std::string_view text, double* out);
    /// The display text of a number: decimals < 0 means none given.
    static std::string FormatNumber(double value, int decimals);

private:
    /// GetText for numbers and dates: format the value into the text field.
    const std::string* FormatDisplayText();

    // The fields a sort or a paint reads first come first, so that comparing
    // two records touches as few cache lines as possible.
    std::uint32_t m_mask = kDefaultPropertyMask;
    std::int16_t m_dataType = kTypeText;
    bool m_visualStyle = true;
    double m_value = 0.0;
    std::string m_text;
    std::shared_ptr<const CGridCellInfo> m_original;
    CGridCellFormatter* m_formatter = nullptr;
    CGridCellInfo* m_styleCell = nullptr;
    std::string m_label;
    std::string m_editMask;
    int m_readOnly = 0;
    std::int32_t m_userValue = -1;
    int m_decimals = 0;
    int m_cellType = -1;
    int m_cellTypeStyle = -1;
    GridColor m_textColor = 0;
    GridColor m_backColor = 0;
    GridColor m_highlightTextColor = 0;
    GridColor m_highlightBackColor = 0;
    std::uint16_t m_borderStyle = 0;
    std::uint16_t m_alignment = kAlignLeft;
    CGridPen* m_borderPen = nullptr;
    CGridFont* m_font = nullptr;
    CGridBitmap* m_bitmap = nullptr;
    GridExtraData m_extraData;
    int m_joinOrigin = 0;
    int m_joinRowOffset = -1;
    int m_joinColOffset = -1;
    int m_visualElement = kElementCell;
};

}  // namespace grid
