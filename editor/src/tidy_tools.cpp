/// @file HTML Tidy through libtidy and the XML check through TinyXML.
#include "editor/tidy_tools.h"

#include "editor/mfc_scintilla.h"
#include "editor/tidy_profile.h"
#include "platform/text_format.h"

#include <cstdlib>
#include <filesystem>
#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

namespace editor {

namespace {

TidyEngine& Engine()
{
    static TidyEngine engine;
    return engine;
}

std::string BufferText(const TidyBuffer& buffer)
{
    if (!buffer.bp || buffer.size == 0)
        return {};
    return std::string(reinterpret_cast<const char*>(buffer.bp), buffer.size);
}

std::string WholeText(CMFCScintilla& editor)
{
    std::string text(size_t(editor.GetLength() + 1), '\0');
    editor.GetText(intptr_t(text.size()), text.data());
    text.resize(size_t(editor.GetLength()));
    return text;
}

}  // namespace

TidyResult RunTidy(const std::string& text, const std::string& profilePath)
{
    TidyResult result;
    TidyDoc doc = tidyCreate();
    TidyBuffer errors;
    TidyBuffer output;
    tidyBufInit(&errors);
    tidyBufInit(&output);

    // Tidy's own complaints (a bad profile among them) go with its messages,
    // never to the terminal.
    tidySetErrorBuffer(doc, &errors);
    // A missing or unreadable profile leaves Tidy's defaults; one that is
    // not a regular file is never read (it could block for ever).
    if (IsReadableTidyProfile(profilePath, nullptr))
        (void)tidyLoadConfig(doc, profilePath.c_str());
    // The editor holds UTF-8 whatever the profile says.
    tidySetCharEncoding(doc, "utf8");

    int rc = tidyParseString(doc, text.c_str());
    if (rc >= 0)
        rc = tidyCleanAndRepair(doc);
    if (rc >= 0)
        rc = tidyRunDiagnostics(doc);
    if (rc > 1)
        rc = tidyOptSetBool(doc, TidyForceOutput, yes) ? rc : -1;
    if (rc >= 0)
        rc = tidySaveBuffer(doc, &output);
    if (rc >= 0) {
        // tidySaveBuffer answers the document's status again.
        result.output = BufferText(output);
    }
    result.status = rc;
    result.messages = BufferText(errors);

    tidyBufFree(&output);
    tidyBufFree(&errors);
    tidyRelease(doc);
    return result;
}

TidyEngine SetTidyEngine(TidyEngine engine)
{
    TidyEngine previous = std::move(Engine());
    Engine() = std::move(engine);
    return previous;
}

bool TidyEditorText(CMFCScintilla& editor, const std::string& profilePath,
                    const std::function<void(const std::string&)>& report)
{
    const std::string text = WholeText(editor);
    TidyResult result = Engine() ? Engine()(text, profilePath) : RunTidy(text, profilePath);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(profilePath, ec))
        result.messages = "The Tidy profile " + profilePath + " was not found: Tidy's defaults were used.\n" +
                          result.messages;
    if (result.status < 0) {
        if (report)
            report(platform::FormatText("A severe error (%d) occurred.\n", {result.status}).value_or(""));
        return false;
    }
    if (result.output.empty() && !text.empty()) {
        // No output (a profile with "markup: no", or errors that stopped it)
        // would wipe the document: it stays as it is.
        if (report)
            report(result.messages + (result.messages.empty() || result.messages.back() == '\n' ? "" : "\n") +
                   "Tidy gave no output; the document was left unchanged.\n");
        return false;
    }
    if (report)
        report(result.messages);
    editor.ReplaceAllText(result.output.c_str());
    return true;
}

}  // namespace editor
