/// @file Fuzzer of the settings store's reader: any AppSettings.xml loads or
/// is set aside, and one that loads is saved into a file that loads again.
#include "platform/testing/fuzz_file.h"
#include "settings/settings_store.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static platform::testing::FuzzFile file("AppSettings.xml");
    const std::string& path = file.Write(data, size);
    bool loaded = true;
    {
        app::CSettingsStore store(path);
        store.SetProblemHandler([&](const app::SettingsLoadProblem&) { loaded = false; });
        store.GetString("Sec", "K", "");
        if (!loaded)
            return 0;
        store.WriteInt("Fuzz", "Saved", 1);
        if (!store.Save())
            return 0;
    }
    app::CSettingsStore again(path);
    again.SetProblemHandler([](const app::SettingsLoadProblem&) { std::abort(); });  // saved, then unreadable
    if (again.GetInt("Fuzz", "Saved", 0) != 1)
        std::abort();
    return 0;
}
