/// @file ExplorerMenu: the file manager's "Plumora Pro" command.
#pragma once

#include "qorvshell/shell_interfaces.h"

#include <string>
#include <vector>

namespace qorvshell {

/// IExplorerMenu (no methods of its own), IShellExtInit and IContextMenu.
/// Keeps the server loaded while it lives.
class ExplorerMenu final : public platform::com::ObjectBase, public IShellExtInit, public IContextMenu {
public:
    explicit ExplorerMenu(platform::com::ModuleLock& module);

    HRESULT QueryInterface(const IID& iid, void** out) override;
    platform::com::ULONG AddRef() override { return AddRefImpl(); }
    platform::com::ULONG Release() override { return ReleaseImpl(); }

    HRESULT Initialize(const char* folder, IFileDrop* data, void* programIdKey) override;
    HRESULT QueryContextMenu(IMenuSink* menu, std::uint32_t index, std::uint32_t firstCommand,
                             std::uint32_t lastCommand, std::uint32_t flags) override;
    HRESULT InvokeCommand(const InvokeCommandInfo* info) override;
    HRESULT GetCommandString(std::uintptr_t command, std::uint32_t flags, std::uint32_t* reserved, void* buffer,
                             std::uint32_t length) override;

    /// The editor's path from `PlumoraPath`, "" when it is missing or unusable.
    static std::string LocateEditor();

private:
    HRESULT OpenSelection();

    std::vector<std::string> m_files;      ///< local paths, in the selection's order
    std::vector<std::string> m_noLocal;    ///< names of items without a local path
    std::string m_menuText;
    std::string m_iconName;
};

}  // namespace qorvshell
