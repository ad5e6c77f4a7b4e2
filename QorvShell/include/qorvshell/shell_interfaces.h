/// @file The file-manager extension interfaces: what a host gives the server
/// (the selection, a menu to fill, a chosen command) and the server's exports.
///
/// A host (the file-manager module, the launch helper, the options page)
/// loads libqorvshell.so, asks DllGetClassObject for the class factory of
/// CLSID_ExplorerMenu and talks to the object through these interfaces.
#pragma once

#include "platform/com.h"

#include <cstdint>

namespace qorvshell {

using platform::com::CLSID;
using platform::com::GUID;
using platform::com::HRESULT;
using platform::com::IID;
using platform::com::IUnknown;

/// The four identifiers of the server, fixed once for the product; the
/// CLSID also names the approval value.
inline constexpr CLSID CLSID_ExplorerMenu = {0x36958855, 0x0593, 0x4D73, {0x91, 0xC7, 0x99, 0x26, 0x72, 0x86, 0x1C, 0x1F}};
inline constexpr GUID APPID_QorvShell = {0xD0E94CC0, 0x9441, 0x4128, {0xA8, 0x13, 0xF9, 0xEA, 0x46, 0x30, 0x44, 0xCE}};
inline constexpr GUID LIBID_QorvShellLib = {0xB7860CFB, 0x6E22, 0x4B33, {0xBB, 0x50, 0xAA, 0xBA, 0x0C, 0xB1, 0x29, 0x3E}};
inline constexpr IID IID_IExplorerMenu = {0xAE43B198, 0x3AC6, 0x4034, {0xAB, 0x85, 0xE6, 0xF1, 0xE6, 0x42, 0xF2, 0x35}};
// The shell's own interface ids.
inline constexpr IID IID_IShellExtInit = {0x000214E8, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IContextMenu = {0x000214E4, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
/// The selection interface that stands in for the shell's data object.
inline constexpr IID IID_IFileDrop = {0x8D3E6F0A, 0x5C21, 0x4E7B, {0x9A, 0x44, 0x1B, 0x2F, 0x60, 0xC8, 0x7D, 0x15}};

/// The selection of a file-manager window: one item per selected file, each
/// with its local path as bytes (null when the item has none, as a remote
/// location) and a name to show the user.
struct IFileDrop : IUnknown {
    virtual std::uint32_t GetCount() = 0;
    virtual const char* GetLocalPath(std::uint32_t index) = 0;
    virtual const char* GetDisplayName(std::uint32_t index) = 0;

protected:
    ~IFileDrop() = default;
};

struct IShellExtInit : IUnknown {
    /// folder: the folder shown (may be null); programIdKey: unused here.
    virtual HRESULT Initialize(const char* folder, IFileDrop* data, void* programIdKey) = 0;

protected:
    ~IShellExtInit() = default;
};

/// The context menu the server adds its item to.
struct IMenuSink {
    /// Insert an item at a position; false when the menu refused it.
    virtual bool InsertItem(std::uint32_t position, std::uint32_t commandId, const char* text) = 0;
    /// The item's picture, as an icon-theme name, for both states.
    virtual void SetItemIcon(std::uint32_t position, const char* iconName) = 0;

protected:
    ~IMenuSink() = default;
};

// QueryContextMenu flags.
inline constexpr std::uint32_t CMF_NORMAL = 0x0;
inline constexpr std::uint32_t CMF_DEFAULTONLY = 0x1;
// GetCommandString request kinds.
inline constexpr std::uint32_t GCS_VERBA = 0x0;
inline constexpr std::uint32_t GCS_HELPTEXTA = 0x1;
inline constexpr std::uint32_t GCS_VALIDATEA = 0x2;
inline constexpr std::uint32_t GCS_UNICODE = 0x4;
inline constexpr std::uint32_t GCS_VERBW = 0x4;
inline constexpr std::uint32_t GCS_HELPTEXTW = 0x5;
inline constexpr std::uint32_t GCS_VALIDATEW = 0x6;

/// A chosen command: `verb` is either a string or a command offset made
/// with MakeIntVerb (values below 0x10000).
struct InvokeCommandInfo {
    std::uint32_t size = sizeof(InvokeCommandInfo);
    std::uint32_t mask = 0;
    void* window = nullptr;
    const char* verb = nullptr;
    const char* parameters = nullptr;
    const char* directory = nullptr;
    int show = 1;
};
inline const char* MakeIntVerb(std::uint16_t offset)
{
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(offset));
}
inline bool IsIntVerb(const char* verb)
{
    return (reinterpret_cast<std::uintptr_t>(verb) >> 16) == 0;
}

struct IContextMenu : IUnknown {
    virtual HRESULT QueryContextMenu(IMenuSink* menu, std::uint32_t index, std::uint32_t firstCommand,
                                     std::uint32_t lastCommand, std::uint32_t flags) = 0;
    virtual HRESULT InvokeCommand(const InvokeCommandInfo* info) = 0;
    /// Wide requests (GCS_UNICODE) fill `buffer` as char16_t[length],
    /// narrow ones as char[length] in the Ansi charset.
    virtual HRESULT GetCommandString(std::uintptr_t command, std::uint32_t flags, std::uint32_t* reserved,
                                     void* buffer, std::uint32_t length) = 0;

protected:
    ~IContextMenu() = default;
};

/// Where the server's messages go: caption, text, wx-style icon bits.
using MessageSink = void (*)(const char* caption, const char* text, long style, void* context);

}  // namespace qorvshell

extern "C" {
// The server's exports, in their fixed order.
qorvshell::HRESULT DllCanUnloadNow();
qorvshell::HRESULT DllGetClassObject(const qorvshell::CLSID* classId, const qorvshell::IID* interfaceId, void** out);
qorvshell::HRESULT DllRegisterServer();
qorvshell::HRESULT DllUnregisterServer();
// Hosts with a window of their own show the server's messages themselves.
// Without a sink the launch helper shows them in a process of its own (or
// logs them to $PLUMORA_MESSAGE_LOG when that is set).
void QorvShellSetMessageSink(qorvshell::MessageSink sink, void* context);
}
