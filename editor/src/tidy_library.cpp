/// @file HTML Tidy loaded by file name on first use: the functions the program calls, bound by name.
///
/// The program does not link libtidy. This file defines, with Tidy's own
/// names and prototypes, each function the editor calls; the first call
/// loads the library (the system's copy, by its soname) and every call goes
/// on to the library's function. Callers check LoadTidy at a command's
/// start to tell the user when Tidy is missing; a call made without the
/// library does nothing and answers a failure (no document, -1, no).
#include "editor/tidy_library.h"

#include <dlfcn.h>
#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

#ifndef PLUMORA_TIDY_LIBRARY
#define PLUMORA_TIDY_LIBRARY "libtidy.so.5deb1"
#endif

/// Every function: X(return type, name, parameters, arguments, answer without the library).
#define PLUMORA_TIDY_FUNCTIONS(X) \
    X(void, tidyBufClear, (TidyBuffer* buf), (buf), /* nothing */) \
    X(void, tidyBufFree, (TidyBuffer* buf), (buf), /* nothing */) \
    X(void, tidyBufInit, (TidyBuffer* buf), (buf), /* nothing */) \
    X(int, tidyCleanAndRepair, (TidyDoc tdoc), (tdoc), -1) \
    X(uint, tidyConfigErrorCount, (TidyDoc tdoc), (tdoc), 0) \
    X(TidyDoc, tidyCreate, (void), (), nullptr) \
    X(TidyOption, tidyGetNextOption, (TidyDoc tdoc, TidyIterator* pos), (tdoc, pos), nullptr) \
    X(TidyOption, tidyGetOption, (TidyDoc tdoc, TidyOptionId optId), (tdoc, optId), nullptr) \
    X(TidyIterator, tidyGetOptionList, (TidyDoc tdoc), (tdoc), nullptr) \
    X(Bool, tidyInitSink, (TidyOutputSink* sink, void* snkData, TidyPutByteFunc pbFunc), (sink, snkData, pbFunc), no) \
    X(int, tidyLoadConfig, (TidyDoc tdoc, ctmbstr configFile), (tdoc, configFile), -1) \
    X(Bool, tidyOptGetBool, (TidyDoc tdoc, TidyOptionId optId), (tdoc, optId), no) \
    X(TidyConfigCategory, tidyOptGetCategory, (TidyOption opt), (opt), TidyConfigCategory(0)) \
    X(ctmbstr, tidyOptGetCurrPick, (TidyDoc tdoc, TidyOptionId optId), (tdoc, optId), nullptr) \
    X(ctmbstr, tidyOptGetDoc, (TidyDoc tdoc, TidyOption opt), (tdoc, opt), nullptr) \
    X(TidyOptionId, tidyOptGetId, (TidyOption opt), (opt), TidyUnknownOption) \
    X(ulong, tidyOptGetInt, (TidyDoc tdoc, TidyOptionId optId), (tdoc, optId), 0) \
    X(ctmbstr, tidyOptGetName, (TidyOption opt), (opt), nullptr) \
    X(ctmbstr, tidyOptGetNextPick, (TidyOption opt, TidyIterator* pos), (opt, pos), nullptr) \
    X(TidyIterator, tidyOptGetPickList, (TidyOption opt), (opt), nullptr) \
    X(TidyOptionType, tidyOptGetType, (TidyOption opt), (opt), TidyString) \
    X(ctmbstr, tidyOptGetValue, (TidyDoc tdoc, TidyOptionId optId), (tdoc, optId), nullptr) \
    X(Bool, tidyOptIsReadOnly, (TidyOption opt), (opt), no) \
    X(int, tidyOptSaveSink, (TidyDoc tdoc, TidyOutputSink* sink), (tdoc, sink), -1) \
    X(Bool, tidyOptSetBool, (TidyDoc tdoc, TidyOptionId optId, Bool val), (tdoc, optId, val), no) \
    X(Bool, tidyOptSetValue, (TidyDoc tdoc, TidyOptionId optId, ctmbstr val), (tdoc, optId, val), no) \
    X(int, tidyParseString, (TidyDoc tdoc, ctmbstr content), (tdoc, content), -1) \
    X(void, tidyRelease, (TidyDoc tdoc), (tdoc), /* nothing */) \
    X(int, tidyRunDiagnostics, (TidyDoc tdoc), (tdoc), -1) \
    X(int, tidySaveBuffer, (TidyDoc tdoc, TidyBuffer* buf), (tdoc, buf), -1) \
    X(int, tidySetCharEncoding, (TidyDoc tdoc, ctmbstr encnam), (tdoc, encnam), -1) \
    X(int, tidySetErrorBuffer, (TidyDoc tdoc, TidyBuffer* errbuf), (tdoc, errbuf), -1)

namespace {

/// The bound functions; filled once, on the main thread (Tidy runs there only).
struct TidyTable {
    void* module = nullptr;
#define PLUMORA_TIDY_MEMBER(ret, name, params, args, failed) ret(TIDY_CALL* name) params = nullptr;
    PLUMORA_TIDY_FUNCTIONS(PLUMORA_TIDY_MEMBER)
#undef PLUMORA_TIDY_MEMBER
};

TidyTable g_table;
std::string g_error;

std::string MissingFunction(const char* name)
{
    std::string text = PLUMORA_TIDY_LIBRARY;
    text += ": no function ";
    text += name;
    return text;
}

}  // namespace

namespace editor {

bool LoadTidy(std::string* error)
{
    if (g_table.module)
        return true;
    // Tidy is installed with the system: found by the system's search.
    void* module = ::dlopen(PLUMORA_TIDY_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = ::dlerror();
        g_error = why ? why : PLUMORA_TIDY_LIBRARY;
    } else {
        TidyTable table;
        table.module = module;
        bool complete = true;
#define PLUMORA_TIDY_BIND(ret, name, params, args, failed)                                 \
        table.name = reinterpret_cast<decltype(table.name)>(::dlsym(module, #name));       \
        if (!table.name && complete) {                                                     \
            complete = false;                                                              \
            g_error = MissingFunction(#name);                                              \
        }
        PLUMORA_TIDY_FUNCTIONS(PLUMORA_TIDY_BIND)
#undef PLUMORA_TIDY_BIND
        if (complete)
            g_table = table;
        else
            ::dlclose(module);
    }
    if (!g_table.module && error)
        *error = g_error;
    return g_table.module != nullptr;
}

bool IsTidyLoaded() { return g_table.module != nullptr; }

const char* TidyLibraryName() { return PLUMORA_TIDY_LIBRARY; }

}  // namespace editor

extern "C" {
#define PLUMORA_TIDY_STUB(ret, name, params, args, failed) \
    ret TIDY_CALL name params                              \
    {                                                      \
        if (!editor::LoadTidy())                           \
            return failed;                                 \
        return g_table.name args;                          \
    }
PLUMORA_TIDY_FUNCTIONS(PLUMORA_TIDY_STUB)
#undef PLUMORA_TIDY_STUB
}
