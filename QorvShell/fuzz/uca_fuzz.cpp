/// @file Fuzzer of Thunar's uca.xml reading: our action goes in and out of
/// any file that is a list of actions, and nothing else of it changes.
#include "thunar_actions.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> without = qorvshell::RemoveThunarAction(text);
    const std::optional<std::string> merged = qorvshell::MergeThunarAction(text, "/usr/bin/qorvshell-launch");
    if (!merged)
        return 0;
    bool ours = false;
    const std::optional<std::string> back = qorvshell::RemoveThunarAction(*merged, &ours);
    // What unregistering reads is the file as registering found it, but for
    // our action (an empty file and an empty root come back through the
    // record kept beside the manifest).
    if (!back || !ours || !without || !qorvshell::ThunarFileUnchangedSince(text, *back))
        std::abort();
    return 0;
}
