/// @file The compare window's protocol: class name, message numbers and the compare request.
///
/// The host creates a "CompareWin" window through platform::CreateNamedWindow
/// and talks to it only with these numbers through platform::SendMessage, so
/// it never compiles against the window class of a library it loads by name.
/// Numbers are never changed.
#pragma once

#include <string>

namespace duopane {

inline constexpr char kWindowClass[] = "CompareWin";

/// Messages the host sends to a "CompareWin" window.
constexpr unsigned WM_COMPARE_FILES = 3000;         ///< wParam: CompareFilesRequest*; 1 when the report is shown
constexpr unsigned WM_COMPARE_HASSELECTION = 56001; ///< 1 when a selection exists
constexpr unsigned WM_COMPARE_COPY = 56002;         ///< copies the selection to the clipboard; 0
constexpr unsigned WM_COMPARE_SELECTALL = 56003;    ///< selects the whole report; 0

/// Outcome of a comparison.
enum class CompareStatus {
    Ok = 0,
    FirstUnreadable,    ///< the first file could not be opened or read
    SecondUnreadable,   ///< the second file could not be opened or read
    ReportNotWritable,  ///< the report could not be written (an old report is left as it was)
};

/// The paths of a compare request (native byte paths, owned by the sender).
/// The window fills `status` and `error` so the host can say what failed.
/// The window maps the report: the host may unlink it once 3000 returns.
struct CompareFilesRequest {
    const char* firstPath = nullptr;
    const char* secondPath = nullptr;
    const char* reportPath = nullptr;
    CompareStatus status = CompareStatus::Ok;
    std::string error;
};

}  // namespace duopane
