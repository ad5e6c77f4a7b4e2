/// @file The hex control's window protocol: class name, message numbers, notification codes and records.
///
/// The host talks to a "BytewardenWin" window only through platform::SendMessage
/// with these numbers and reads its notifications (platform::NotifyEvent codes).
/// Offsets are 64-bit and travel in the pointer-sized parameters, so files of
/// 2 GiB and more are addressed exactly. Numbers are never changed.
#pragma once

#include <cstdint>

namespace bytewarden {

inline constexpr char kWindowClass[] = "BytewardenWin";
inline constexpr char kWindowName[] = "Bytewarden";

/// Messages (wParam, lParam; answer).
enum Message : unsigned {
    kGetPos = 2116,          ///< -> caret offset
    kSetPos = 2120,          ///< offset; clears the selection
    kSetSel = 2123,          ///< start, length; caret at the selection's end
    kLoadFile = 2127,        ///< const char* path; -> 1 loaded, 0 failed (content unchanged)
    kSaveFile = 2128,        ///< const char* path; -> 1 saved, 0 failed (file unchanged)
    kPasteState = 2134,      ///< -> nonzero when pasting is possible
    kIsModified = 2136,      ///< -> modified flag
    kSetOption = 2141,       ///< option bits (kOptionEditable); -> previous bits
    kIsInsertMode = 2142,    ///< -> nonzero in insert mode
    kUndo = 2149,            ///< -> nonzero when a step was undone
    kRedo = 2150,            ///< -> nonzero when a step was redone
    kCanUndo = 2151,
    kCanRedo = 2152,
    kScrollTo = 2155,        ///< offset; makes it visible
    kGetLength = 2156,       ///< -> data length in bytes
    kSetColour = 2166,       ///< colour index (ColourIndex), COLORREF 0x00BBGGRR; -> 1 when the index is known
    kSetFindPattern = 2170,  ///< const FindPattern*; -> nonzero when accepted
    kFindNext = 2172,        ///< FindRequest*; -> nonzero when found (offset written)
    kHasSelection = 2174,
    kAfterEdit = 2175,       ///< repaint, show the caret, report state changes
    kCut = 768,              ///< -> 0 when done (the host then sends kAfterEdit)
    kCopy = 769,
    kPaste = 770,
};

/// Notification codes sent to the parent.
enum Notification : int {
    kCaretMoved = -1024,
    kModifiedChanged = -1029,
    kInsertModeChanged = -1030,
};

/// Colour indexes of kSetColour.
enum ColourIndex : unsigned {
    kColourBackground = 0,
    kColourOffsets = 2,  ///< the offset column
    kColourHex = 3,      ///< the hex digits
    kColourText = 4,     ///< the character column
    kColourCaret = 7,    ///< caret, the caret's twin in the other column, column rules
};

/// Option bits of kSetOption.
inline constexpr std::uintptr_t kOptionEditable = 1;

/// Passed by address with kSetFindPattern. The bytes are copied.
struct FindPattern {
    const std::uint8_t* data = nullptr;
    int length = 0;
    int searchUp = 0;
    int flag = 0;  ///< nonzero: bytes must match exactly; 0: ASCII letters match either case
};

/// Passed by address with kFindNext.
struct FindRequest {
    std::int64_t* foundOffset = nullptr;  ///< written when found
    std::int64_t fromOffset = 0;
    int searchUp = 0;
};

}  // namespace bytewarden
