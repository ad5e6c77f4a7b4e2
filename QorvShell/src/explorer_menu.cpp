/// @file ExplorerMenu: selection, menu item, command strings and the editor starts.
#include "explorer_menu.h"

#include "detached_start.h"
#include "server_module.h"

#include "platform/registry_store.h"
#include "platform/text.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace qorvshell {

using namespace platform::com;

// Turns a file manager's selection into one editor start per file. Initialize sorts the items into
// those with a usable local path and those without, and QueryContextMenu adds one entry, whose
// command offset is 0. InvokeCommand accepts only that offset and hands over to OpenSelection,
// which looks the editor up anew and reports what could not be opened. Initialize has to run
// before InvokeCommand, since a fresh object holds an empty selection.
ExplorerMenu::ExplorerMenu(ModuleLock& module)
    : ObjectBase(module), m_menuText(ServerString(kStringMenuText)), m_iconName(ServerIconName(kBitmapMenu))
{
}

// Both interface bases lead to IUnknown, so that one is answered through IShellExtInit each time:
// COM tells objects apart by comparing their IUnknown pointers.
HRESULT ExplorerMenu::QueryInterface(const IID& iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IShellExtInit)
        *out = static_cast<IShellExtInit*>(this);
    else if (iid == IID_IContextMenu)
        *out = static_cast<IContextMenu*>(this);
    else if (iid == IID_IExplorerMenu)
        *out = static_cast<IShellExtInit*>(this);  // dual, no methods of its own
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// Both lists are cleared before `data` is checked, so a failed call leaves nothing of an earlier
// selection.
HRESULT ExplorerMenu::Initialize(const char* /*folder*/, IFileDrop* data, void* /*programIdKey*/)
{
    m_files.clear();
    m_noLocal.clear();
    if (!data)
        return E_INVALIDARG;
    const std::uint32_t count = data->GetCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        // PATH_MAX counts the terminating null, hence the strict comparison: with 4096, the
        // longest path taken has 4095 bytes.
        const char* path = data->GetLocalPath(i);
        // Paths are bytes: any name the file system holds is passed on as it is.
        if (path && *path && std::strlen(path) < PATH_MAX) {
            m_files.emplace_back(path);
        } else {
            const char* name = data->GetDisplayName(i);
            m_noLocal.emplace_back(name && *name ? name : "?");
        }
    }
    // A mixed selection succeeds, and OpenSelection later names the items that were left out.
    return m_files.empty() ? E_INVALIDARG : S_OK;
}

// The success code carries the number of items added, from which the host knows how many command
// ids are taken. With firstCommand 500 the entry gets id 500, and the host hands it back as offset
// 0.
HRESULT ExplorerMenu::QueryContextMenu(IMenuSink* menu, std::uint32_t index, std::uint32_t firstCommand,
                                       std::uint32_t /*lastCommand*/, std::uint32_t flags)
{
    if (flags & CMF_DEFAULTONLY)
        return MakeSuccessCount(0);
    if (!menu || !menu->InsertItem(index, firstCommand, m_menuText.c_str()))
        return E_FAIL;
    if (!m_iconName.empty())
        menu->SetItemIcon(index, m_iconName.c_str());
    return MakeSuccessCount(1);
}

HRESULT ExplorerMenu::GetCommandString(std::uintptr_t command, std::uint32_t flags, std::uint32_t* /*reserved*/,
                                       void* buffer, std::uint32_t length)
{
    std::string text;
    if (flags == GCS_HELPTEXTA || flags == GCS_HELPTEXTW) {
        if (command != 0)
            return E_INVALIDARG;
        text = FillText(kHelpText, {m_menuText});
    } else if (flags == GCS_VERBW) {
        if (command != 0)
            return E_INVALIDARG;
        text = m_menuText;
    } else {
        return S_OK;  // a narrow verb or a validation: nothing to write
    }
    if (!buffer || length == 0)
        return E_INVALIDARG;
    if (flags & GCS_UNICODE) {
        const std::u16string wide = platform::Utf8ToUtf16(text);
        // `length` includes the terminator: for "Plumora Pro" and a length of 8, seven units are
        // copied and out[7] ends the text as "Plumora".
        const std::size_t n = std::min<std::size_t>(wide.size(), length - 1);
        auto* out = static_cast<char16_t*>(buffer);
        std::copy_n(wide.data(), n, out);
        out[n] = u'\0';
    } else {
        std::string narrow;
        platform::Utf8ToAnsi(text, narrow);
        const std::size_t n = std::min<std::size_t>(narrow.size(), length - 1);
        auto* out = static_cast<char*>(buffer);
        std::memcpy(out, narrow.data(), n);
        out[n] = '\0';
    }
    return S_OK;
}

HRESULT ExplorerMenu::InvokeCommand(const InvokeCommandInfo* info)
{
    // The verb field holds either a string pointer or a small integer, so the kind is tested
    // before the value. Named verbs are refused.
    if (!info || !IsIntVerb(info->verb) || reinterpret_cast<std::uintptr_t>(info->verb) != 0)
        return E_INVALIDARG;
    return OpenSelection();
}

// An embedded null is refused because it would cut the path short once passed on as a C string.
// Whether the file exists is not checked here; a stale path shows up as a StartDetached error.
std::string ExplorerMenu::LocateEditor()
{
    const auto path = platform::RegistryStore::Instance().GetString(platform::Hive::CurrentUser,
                                                                    platform::kAppRegistryKey, "PlumoraPath");
    if (!path || path->size() >= PATH_MAX || path->find('\0') != std::string::npos)
        return "";
    return *path;
}

HRESULT ExplorerMenu::OpenSelection()
{
    const std::string& caption = m_menuText;
    const std::string editor = LocateEditor();
    if (editor.empty()) {
        ShowServerMessage(caption, FillText(kNoEditorText, {m_menuText, m_menuText}), kStyleOk | kStyleWarning);
        return E_FAIL;
    }
    HRESULT result = S_OK;
    if (!m_noLocal.empty()) {
        // The template brings the outer quotes, so a and b are joined as a', 'b and read 'a', 'b'
        // in the message.
        std::string names;
        for (const std::string& name : m_noLocal)
            names += (names.empty() ? "" : "', '") + name;
        ShowServerMessage(caption, FillText(kUnknownCharacterText, {names}), kStyleOk | kStyleWarning);
        result = S_FALSE;
    }
    // One start per file, in the selection's order; the running editor takes
    // each file over (the single-instance lock orders the starts).
    std::string failed;
    std::string reason;
    int firstError = 0;
    for (const std::string& path : m_files) {
        std::string error;
        // A failed start does not stop the loop: every failed path is listed, but only the first
        // error gives the reason and the result, overriding S_FALSE.
        if (const int e = StartDetached({editor, path}, &error); e != 0) {
            failed += path + "\n";
            if (!firstError) {
                firstError = e;
                reason = error;
            }
        }
    }
    if (firstError) {
        ShowServerMessage(caption, FillText(kStartFailedText, {editor, reason, failed}), kStyleOk | kStyleError);
        return FromErrno(firstError);
    }
    return result;
}

}  // namespace qorvshell
