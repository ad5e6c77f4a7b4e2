/// @file CExternalToolList: the tools in menu order and their place in the settings file.
#include "app/tools/external_tool.h"

namespace app {

namespace {
// Keeps the external tools in order and moves them to and from the settings store, where this
// section and element name must match for reading and writing. Index access gives null outside the
// list.
const char* const kSection = "ExternalTools";
const char* const kElement = "Tool";
}  // namespace

const CExternalTool* CExternalToolList::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? &m_tools[std::size_t(index)] : nullptr;
}

CExternalTool* CExternalToolList::GetAt(int index)
{
    return index >= 0 && index < GetCount() ? &m_tools[std::size_t(index)] : nullptr;
}

int CExternalToolList::LoadExternalTools(CSettingsStore& store)
{
    std::vector<StoredExternalTool> stored;
    const int result = store.ReadExternalTools(kSection, kElement, stored);
    // The old tools go whatever the result says, so the list afterwards holds exactly what was
    // read.
    RemoveAll();
    for (const StoredExternalTool& tool : stored)
        m_tools.emplace_back(tool);
    return result;
}

int CExternalToolList::SaveExternalTools(CSettingsStore& store) const
{
    const std::vector<StoredExternalTool> stored(m_tools.begin(), m_tools.end());
    return store.WriteExternalTools(kSection, kElement, stored);
}

}  // namespace app
