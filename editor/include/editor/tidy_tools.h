/// @file HTML Tidy over the editor's text, and the well-formed XML check.
#pragma once

#include <functional>
#include <string>

namespace editor {

class CMFCScintilla;

/// What one Tidy run gives back.
struct TidyResult {
    int status = 0;        ///< Tidy's result: 0 clean, 1 warnings, 2 errors, negative severe
    std::string output;    ///< the cleaned text (status not negative)
    std::string messages;  ///< Tidy's report
};

/// Runs libtidy on UTF-8 text with a profile (Tidy's configuration file;
/// a missing profile leaves Tidy's defaults). Input and output are forced to
/// UTF-8 after the profile is loaded, so a profile's char-encoding cannot
/// garble the editor's text. Errors force the output.
TidyResult RunTidy(const std::string& text, const std::string& profilePath);

/// The engine the editor commands use: RunTidy unless a test put another in.
using TidyEngine = std::function<TidyResult(const std::string& text, const std::string& profilePath)>;
/// Install an engine (empty restores RunTidy); returns the previous one.
TidyEngine SetTidyEngine(TidyEngine engine);

/// Tidies the editor's whole text with the profile: the text is replaced as
/// one undo step and Tidy's report is handed to `report`; a severe result
/// leaves the text alone and reports "A severe error (%d) occurred.\n".
/// True when the text was replaced.
bool TidyEditorText(CMFCScintilla& editor, const std::string& profilePath,
                    const std::function<void(const std::string&)>& report);

/// "** document is well formed **", or "Line: %d Col: %d Error parsing xml
/// := '%s'." with TinyXML's 1-based row and column and its description.
std::string CheckXml(const std::string& text);

}  // namespace editor
