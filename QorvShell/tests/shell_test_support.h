// Loading the server by name as a host does, and watching what it starts.
#pragma once

#include "qorvshell/file_drop_list.h"
#include "qorvshell/shell_interfaces.h"

#include "platform/atomic_file.h"
#include "platform/dynamic_library.h"
#include "platform/registry_store.h"
#include "platform/testing/test_env.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace qorvshell_test {

using namespace platform::com;

/// The server's exports, looked up by name in the loaded library.
struct Server {
    // The function pointers below point into this library and are valid only while it stays
    // loaded.
    platform::DynamicLibrary library;
    HRESULT (*CanUnloadNow)() = nullptr;
    HRESULT (*GetClassObject)(const CLSID*, const IID*, void**) = nullptr;
    HRESULT (*Register)() = nullptr;
    HRESULT (*Unregister)() = nullptr;
    void (*SetMessageSink)(qorvshell::MessageSink, void*) = nullptr;

    // When loading fails, the pointers stay null, and tests check them and print library.Error().
    Server()
    {
        if (!library.LoadPath(std::string(PLUMORA_BIN_DIR) + "/libqorvshell.so"))
            return;
        // The cast takes its type from the field, so each signature is written once. The compiler
        // cannot check it against the export.
        CanUnloadNow = reinterpret_cast<decltype(CanUnloadNow)>(library.Symbol("DllCanUnloadNow"));
        GetClassObject = reinterpret_cast<decltype(GetClassObject)>(library.Symbol("DllGetClassObject"));
        Register = reinterpret_cast<decltype(Register)>(library.Symbol("DllRegisterServer"));
        Unregister = reinterpret_cast<decltype(Unregister)>(library.Symbol("DllUnregisterServer"));
        SetMessageSink = reinterpret_cast<decltype(SetMessageSink)>(library.Symbol("QorvShellSetMessageSink"));
    }
};

inline Server& TheServer()
{
    // Loaded on first use and shared by every test in the process, so locks and the message sink
    // carry over between tests.
    static Server server;
    return server;
}

struct Message {
    std::string caption;
    std::string text;
};

/// Captures the server's messages while it lives.
class MessageCapture {
public:
    // The server is given this object's address, so it must stay in place while registered. A
    // second capture would take over the sink, and ending either one clears it.
    MessageCapture() { TheServer().SetMessageSink(&MessageCapture::Sink, this); }
    ~MessageCapture() { TheServer().SetMessageSink(nullptr, nullptr); }
    std::vector<Message> messages;

private:
    static void Sink(const char* caption, const char* text, long, void* self)
    {
        // Copies both texts, so they stay readable after the callback returns.
        static_cast<MessageCapture*>(self)->messages.push_back({caption, text});
    }
};

/// A menu made by the server, with the pieces a test needs.
struct MenuObject {
    ComPtr<qorvshell::IShellExtInit> init;
    ComPtr<qorvshell::IContextMenu> menu;
    // Holds the result of the last step tried: the first failure stops the chain and stays here.
    HRESULT created = E_FAIL;

    MenuObject()
    {
        // Released when the constructor ends, so afterwards only the menu object itself keeps the
        // library in use.
        ComPtr<IClassFactory> factory;
        created = TheServer().GetClassObject(&qorvshell::CLSID_ExplorerMenu, &IID_IClassFactory, factory.Out());
        if (Failed(created))
            return;
        created = factory->CreateInstance(nullptr, qorvshell::IID_IShellExtInit, init.Out());
        if (Succeeded(created))
            created = init->QueryInterface(qorvshell::IID_IContextMenu, menu.Out());
    }
    HRESULT Initialize(std::vector<qorvshell::FileDropList::Item> items)
    {
        auto* drop = new qorvshell::FileDropList(std::move(items));
        const HRESULT hr = init->Initialize(nullptr, drop, nullptr);
        // Gives up the reference held since new. A server that needs the list after Initialize
        // must hold its own.
        drop->Release();
        return hr;
    }
    HRESULT Invoke(std::uint16_t offset = 0)
    {
        qorvshell::InvokeCommandInfo info;
        // Packs the offset into the verb pointer itself; it is a number there, not the address of
        // a string.
        info.verb = qorvshell::MakeIntVerb(offset);
        return menu->InvokeCommand(&info);
    }
};

/// A fake editor's records: argv per start.
inline std::vector<std::vector<std::string>> ReadStarts(const std::string& dir)
{
    std::vector<std::vector<std::string>> starts;
    // With an error code, a missing folder gives an empty result instead of an exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (!entry.path().filename().string().starts_with("start-"))
            continue;
        std::string bytes;
        platform::ReadWholeFile(entry.path().string(), bytes);
        std::vector<std::string> argv;
        std::string arg;
        for (char c : bytes) {
            // Each argument ends with a zero byte: "ed\0a b\0" gives {"ed", "a b"}. Blanks and
            // line breaks survive, and a tail without its zero is dropped.
            if (c == '\0') {
                argv.push_back(arg);
                arg.clear();
            } else {
                arg += c;
            }
        }
        starts.push_back(argv);
    }
    // Directory order is unspecified; sorting lets tests compare whole lists.
    std::sort(starts.begin(), starts.end());
    return starts;
}

/// Waits until `count` starts were recorded (the editor runs detached).
inline std::vector<std::vector<std::string>> WaitForStarts(const std::string& dir, std::size_t count,
                                                           int timeoutMs = 30000)
{
    // Up to 3000 polls by default. Only the sleeps are counted, so the real limit is somewhat
    // longer.
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        if (ReadStarts(dir).size() >= count)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Reads again even after a timeout, so the caller's comparison shows what did arrive,
    // including more starts than asked for.
    return ReadStarts(dir);
}

inline const char* kFakeEditor = PLUMORA_BIN_DIR "/qorvshell_fake_editor";

inline void SetEditorPath(const std::string& path)
{
    // An empty path removes the value rather than storing an empty one.
    auto& store = platform::RegistryStore::Instance();
    if (path.empty())
        store.DeleteValue(platform::Hive::CurrentUser, platform::kAppRegistryKey, "PlumoraPath");
    else
        store.SetString(platform::Hive::CurrentUser, platform::kAppRegistryKey, "PlumoraPath", path);
}

}  // namespace qorvshell_test
