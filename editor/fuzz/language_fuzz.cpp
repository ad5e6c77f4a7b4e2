/// @file Fuzzer of the language file reader: any .config is read or refused,
/// and one that is read is saved into a file that reads the same styles.
#include "editor/language_config.h"
#include "platform/testing/fuzz_file.h"

#include <cstdlib>
#include <wx/app.h>
#include <wx/init.h>

// The reader asks a hidden editor control whether a lexer name is known: the
// toolkit must be up (scripts/run-fuzzers gives it an X server).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(*argc, *argv))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static platform::testing::FuzzFile file("fuzz.config");
    const std::string& path = file.Write(data, size);
    editor::CLanguageConfigList list;
    if (!list.ReadLanguageFile(path) || list.GetCount() == 0)
        return 0;
    editor::CLanguageConfig record = list.GetLanguage(0);
    record.SetStyleBold(0, true);
    if (!record.SaveToFile())
        return 0;
    editor::CLanguageConfigList again;
    if (!again.ReadLanguageFile(path) || again.GetCount() != 1 ||
        again.GetLanguage(0).GetStyleCount() != record.GetStyleCount() || !again.GetLanguage(0).GetStyle(0).bold)
        std::abort();
    return 0;
}
