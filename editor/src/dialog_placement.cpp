#include "editor/dialog_placement.h"

#include "platform/registry_store.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <wx/window.h>

namespace editor {

void RestoreDialogPlacement(wxWindow& window, const char* name)
{
    auto& store = platform::RegistryStore::Instance();
    const std::string key = platform::AppRegistrySubKey(name);
    const auto x = store.GetInt(platform::Hive::CurrentUser, key, "Left");
    const auto y = store.GetInt(platform::Hive::CurrentUser, key, "Top");
    const auto w = store.GetInt(platform::Hive::CurrentUser, key, "Width");
    const auto h = store.GetInt(platform::Hive::CurrentUser, key, "Height");
    if (x && y && w && h && int(*w) > 0 && int(*h) > 0)
        window.SetSize(int(*x), int(*y), std::max(int(*w), window.GetMinSize().x),
                       std::max(int(*h), window.GetMinSize().y));
}

void SaveDialogPlacement(const wxWindow& window, const char* name)
{
    auto& store = platform::RegistryStore::Instance();
    const std::string key = platform::AppRegistrySubKey(name);
    const wxRect r = window.GetRect();
    store.SetInt(platform::Hive::CurrentUser, key, "Left", std::uint32_t(r.x));
    store.SetInt(platform::Hive::CurrentUser, key, "Top", std::uint32_t(r.y));
    store.SetInt(platform::Hive::CurrentUser, key, "Width", std::uint32_t(r.width));
    store.SetInt(platform::Hive::CurrentUser, key, "Height", std::uint32_t(r.height));
}

} // namespace editor
