/// @file CExternalTool and CExternalToolList: the user's outside programs.
#pragma once

#include "settings/settings_store.h"

#include <string>
#include <vector>

namespace app {

/// How a tool runs.
enum ExternalToolType : int {
    kToolToOutputPane = 0,  ///< output captured in the tool-output pane
    kToolToNewDocument = 1, ///< output captured in a new text document
    kToolDetached = 2,      ///< started on its own (or opened by the desktop), no capture
};

/// One external tool. `Icon` is the image id from `RefreshExternalToolIcons`.
class CExternalTool : public StoredExternalTool {
public:
    CExternalTool() = default;
    CExternalTool(const std::string& title, const std::string& command)
    {
        Title = title;
        Command = command;
    }
    explicit CExternalTool(const StoredExternalTool& stored) : StoredExternalTool(stored) {}
};

/// The tools in menu order; tool i runs as command 1229 + i.
class CExternalToolList {
public:
    /// The first and last command of the tools menu (99 tools).
    static constexpr int kFirstCommand = 1229;
    static constexpr int kLastMenuCommand = 1327;
    static constexpr int kLastCommand = 1329;
    static constexpr int kMaxMenuTools = kLastMenuCommand - kFirstCommand + 1;

    void AddTail(const CExternalTool& tool) { m_tools.push_back(tool); }
    void RemoveAll() { m_tools.clear(); }
    int GetCount() const { return int(m_tools.size()); }
    bool IsEmpty() const { return m_tools.empty(); }
    /// The tool of an index, null outside the list.
    const CExternalTool* GetAt(int index) const;
    CExternalTool* GetAt(int index);
    std::vector<CExternalTool>::const_iterator begin() const { return m_tools.begin(); }
    std::vector<CExternalTool>::const_iterator end() const { return m_tools.end(); }
    std::vector<CExternalTool>::iterator begin() { return m_tools.begin(); }
    std::vector<CExternalTool>::iterator end() { return m_tools.end(); }

    /// Fills the list from section "ExternalTools", elements "Tool": -1 the
    /// store is not available, 0 the section is missing, 1 it was read.
    int LoadExternalTools(CSettingsStore& store);
    /// Writes every tool (also those past the menu's 99) back: 1, or -1.
    int SaveExternalTools(CSettingsStore& store) const;

private:
    std::vector<CExternalTool> m_tools;
};

}  // namespace app
