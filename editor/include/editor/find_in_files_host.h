/// @file What the find-in-files dialog and the find-results lists ask of the main frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

class wxDocument;
class wxWindow;

namespace editor {

class CFindInFilesResults;

/// The main frame's side of find in files; the frame fills them in, tests
/// put their own. Main thread only.
struct FindInFilesHooks {
    /// The results window of a search: the newest pane's (reuse) or a new
    /// pane's. Null when there is none.
    std::function<CFindInFilesResults*(bool reuse)> getResultsWindow;
    /// Shows the newest find-results pane.
    std::function<void()> showResultsPane;
    /// Brings forward the open document with that path; false when none has it.
    std::function<bool(const std::string& path, wxDocument** document)> activateDocument;
    /// Opens a file with automatic detection of text or binary.
    std::function<wxDocument*(const std::string& path)> openFile;
    /// The open text documents, in the order of their template.
    std::function<std::vector<wxDocument*>()> textDocuments;
    /// The dialog is being destroyed: the frame forgets it.
    std::function<void(wxWindow* dialog)> clearDialog;
    /// The toolbar's find box reloads its history ("SearchHistory").
    std::function<void()> reloadFindBoxHistory;
    /// Shows a help topic by context number.
    std::function<void(int context)> showHelp;
    /// The application's name (titles of the folder browser).
    std::function<std::string()> applicationName;
};

const FindInFilesHooks& GetFindInFilesHooks();
/// Install the hooks; returns the previous ones.
FindInFilesHooks SetFindInFilesHooks(FindInFilesHooks hooks);

}  // namespace editor
