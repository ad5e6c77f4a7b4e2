/// @file Fuzzer of Edit > Check XML on any document text.
#include "editor/tidy_tools.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    editor::CheckXml(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
