/// @file FileDropList: a host's selection handed to the server.
#pragma once

#include "qorvshell/shell_interfaces.h"

#include <atomic>
#include <string>
#include <vector>

namespace qorvshell {

/// The selection as a list of items; an item with an empty local path has
/// none (a remote location) and is shown by its name.
class FileDropList final : public IFileDrop {
public:
    struct Item {
        std::string localPath;
        std::string displayName;
    };

    FileDropList() = default;
    explicit FileDropList(std::vector<Item> items) : m_items(std::move(items)) {}
    /// Every path local, shown as itself.
    static FileDropList* FromPaths(const std::vector<std::string>& paths)
    {
        auto* list = new FileDropList;
        for (const std::string& p : paths)
            list->m_items.push_back({p, p});
        return list;
    }

    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        if (!out)
            return platform::com::E_POINTER;
        *out = nullptr;
        if (iid == platform::com::IID_IUnknown || iid == IID_IFileDrop) {
            *out = static_cast<IFileDrop*>(this);
            AddRef();
            return platform::com::S_OK;
        }
        return platform::com::E_NOINTERFACE;
    }
    platform::com::ULONG AddRef() override { return ++m_refs; }
    platform::com::ULONG Release() override
    {
        const platform::com::ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    std::uint32_t GetCount() override { return std::uint32_t(m_items.size()); }
    const char* GetLocalPath(std::uint32_t index) override
    {
        return index < m_items.size() && !m_items[index].localPath.empty() ? m_items[index].localPath.c_str()
                                                                          : nullptr;
    }
    const char* GetDisplayName(std::uint32_t index) override
    {
        return index < m_items.size() ? m_items[index].displayName.c_str() : nullptr;
    }

private:
    ~FileDropList() = default;
    std::vector<Item> m_items;
    std::atomic<platform::com::ULONG> m_refs{1};
};

}  // namespace qorvshell
