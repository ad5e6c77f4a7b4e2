/// @file Fuzzer of the macro store's reader: any macros.xml loads or is set
/// aside, and one that loads takes a new macro and loads again whole.
#include "editor/macro_store.h"
#include "platform/testing/fuzz_file.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static platform::testing::FuzzFile file("macros.xml");
    const std::string& path = file.Write(data, size);
    // The input's bytes as a recorded text too (typed text holds no NUL).
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    bool whole = true;
    std::string saved;
    {
        editor::CMacroStore store(path);
        store.SetProblemHandler([&](const editor::MacroStoreProblem& p) {
            if (p.kind != editor::MacroStoreProblem::Kind::BadSteps && p.kind != editor::MacroStoreProblem::Kind::Nameless)
                whole = false;
        });
        // Loading by command moves the store's cursor: the commands are
        // gathered first, then each is loaded.
        std::vector<int> commands;
        for (bool more = store.MoveFirst(); more; more = store.MoveNext())
            commands.push_back(store.GetCommandId());
        for (int id : commands)
            store.LoadMacroByCommand(id);
        if (!whole || !store.BeginRecording("fuzz \xE9"))
            return 0;
        store.AddStep({2170, 0, 0, text});
        if (store.SaveRecordedMacro() != editor::CMacroStore::SaveResult::Saved)
            return 0;
        // The name it was saved under: "fuzz \xE9 2" when the input holds a
        // macro of the recording's name already.
        saved = store.GetCurrentName();
    }
    editor::CMacroStore again(path);
    again.SetProblemHandler([](const editor::MacroStoreProblem& p) {
        if (p.kind == editor::MacroStoreProblem::Kind::Malformed)
            std::abort();  // saved, then unreadable
    });
    if (!again.LoadMacroByName(saved) || again.GetSteps().size() != 1 ||
        again.GetSteps()[0].text != text)
        std::abort();
    return 0;
}
