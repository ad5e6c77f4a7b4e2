/// @file What the text view's editing commands need from the program around it.
#pragma once

#include "settings/view_settings_rec.h"

#include <functional>
#include <string>

class wxView;

namespace editor {

class CWispenView;

/// The find-results window the view's FindAll writes into (the find-in-files
/// window; tests put a fake in its place).
class IFindResultsWindow {
public:
    virtual ~IFindResultsWindow() = default;
    virtual void Clear() = 0;
    /// line and column are 1-based as shown; matchOffset is the match's
    /// 0-based byte offset within its line and matchLength its length in bytes.
    virtual void AddResult(wxView* view, const std::string& path, const std::string& lineText, int line,
                           int column, int matchOffset, int matchLength) = 0;
    /// Shows its pane (59601).
    virtual void Show() = 0;
};

/// The program's side of the view commands; the main frame fills them in.
struct ViewCommandHooks {
    /// The settings folder (its Tidy folder holds the Tidy profiles).
    std::function<std::string()> settingsFolder;
    /// Replaces the text of the tool-output pane.
    std::function<void(const std::string&)> toolOutput;
    /// The find-results window, null when there is none.
    std::function<IFindResultsWindow*()> findResults;
    /// Opens a folder in the desktop's file manager; the default runs
    /// xdg-open with the folder as its one argument (no shell).
    std::function<bool(const std::string& folder)> openFolder;
    /// Stores the main frame's view settings after a view toggle or the
    /// font dialog changed one (the host hands out copies).
    std::function<void(const app::ViewSettingsRec&)> setViewSettings;
    /// The macro commands of a view: 6025 record, 6012 stop, 6045 the macro
    /// dialog, 6100..6198 a macro's own id. Unset: they are disabled.
    std::function<void(CWispenView& view, int command)> macroCommand;
    /// Whether a macro's own id (6100..6198) has a macro to play.
    std::function<bool(int command)> macroCommandEnabled;
};

const ViewCommandHooks& GetViewCommandHooks();
/// Install the hooks; returns the previous ones.
ViewCommandHooks SetViewCommandHooks(ViewCommandHooks hooks);

/// Command ids of the text view.
namespace cmd {
constexpr int kUndo = 57643, kRedo = 57644, kCut = 57635, kCopy = 57634, kPaste = 57637, kSelectAll = 57642;
constexpr int kCopyAppend = 32852, kCutAppend = 32851;
constexpr int kSelectWord = 32843, kSelectLine = 32844, kDeleteWord = 32786;
constexpr int kLineCut = 32794, kLineCopy = 32781, kLineDelete = 32785, kDelLineRight = 7001;
constexpr int kLineTranspose = 32792, kUpperCase = 32846, kLowerCase = 32847, kIndent = 32821, kUnindent = 32822;
constexpr int kComment = 32825, kUncomment = 32826, kInsertDate = 32849, kInsertTime = 32850, kInsertTitle = 32900;
constexpr int kTabsToBlanks = 9005, kBlanksToTabs = 9006, kTrimTrailing = 9007;
constexpr int kSortAscending = 6093, kSortDescending = 6094, kCompleteWord = 6251, kToggleFold = 8713;
constexpr int kToggleBookmark = 5007, kNextBookmark = 5009, kPreviousBookmark = 5010, kClearBookmarks = 5011;
constexpr int kZoomIn = 8706, kZoomOut = 8707, kZoomReset = 8708;
constexpr int kFind = 57636, kReplace = 57641, kFindNext = 149, kFindPrevious = 32841, kGotoLine = 161;
constexpr int kFirstLanguage = 25102, kLastLanguage = 25127, kViewAs = 25128;
constexpr int kReadOnly = 6248, kCopyPath = 28000, kOpenFolder = 28001;
constexpr int kTidyHtml = 1305, kTidyXhtml = 1306, kTidyXml = 1307, kCheckXml = 1308;
constexpr int kFirstSnippet = 6055, kHtmlTable = 6056, kLastSnippet = 6066;
constexpr int kWordWrap = 31001, kWhitespace = 31000, kLineEndings = 31002, kCaretLine = 32787;
constexpr int kLineNumbers = 213, kCodeFolding = 32788, kRulers = 1902, kBlockSelect = 9008, kLongLine = 6215;
constexpr int kFoldUnderline = 8500, kFont = 32820;
constexpr int kSpellCheck = 380, kRecordMacro = 6025, kStopMacro = 6012, kPlayMacro = 6045;
constexpr int kFirstMacro = 6100, kLastMacro = 6198;
constexpr int kColumnEditor = 6291;
}  // namespace cmd

}  // namespace editor
