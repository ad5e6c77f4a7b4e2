/// @file libqorvshell-nautilus.so: the "Plumora Pro" item in Nautilus's context menu.
///
/// Nautilus (GTK4) loads this module from its extension folder. It links
/// GLib and the server only: for each selection it makes an ExplorerMenu,
/// hands it the files' local paths, asks it for its menu item and runs its
/// command when the item is activated. Messages leave the process: with no
/// sink set, the server starts its helper to show them.
#include "qorvshell/file_drop_list.h"
#include "qorvshell/shell_interfaces.h"

#include "platform/registry_store.h"
#include "platform/shell_extension.h"

#include <gio/gio.h>
#include <glib-object.h>
// The module entry points are declared without C linkage in the header.
extern "C" {
#include <nautilus-extension.h>
}

#include <string>
#include <vector>

using namespace platform::com;

namespace {

GType g_providerType = 0;

struct QorvShellMenuProvider {
    GObject parent;
};
struct QorvShellMenuProviderClass {
    GObjectClass parentClass;
};

/// The item the server inserts, kept for the Nautilus item.
struct CapturedItem : qorvshell::IMenuSink {
    bool inserted = false;
    std::string text;
    std::string icon;
    bool InsertItem(std::uint32_t, std::uint32_t, const char* label) override
    {
        if (inserted)
            return false;
        inserted = true;
        text = label ? label : "";
        return true;
    }
    void SetItemIcon(std::uint32_t, const char* name) override { icon = name ? name : ""; }
};

// Like the shell, Nautilus shows the command only while it is approved.
bool IsApproved()
{
    const auto value = platform::RegistryStore::Instance().GetString(
        platform::Hive::LocalMachine, platform::kShellExtensionsApprovedKey, GuidToString(qorvshell::CLSID_ExplorerMenu));
    return value && !value->empty();
}

void ReleaseMenu(gpointer menu)
{
    static_cast<qorvshell::IContextMenu*>(menu)->Release();
}

void OnActivate(NautilusMenuItem*, gpointer menu)
{
    qorvshell::InvokeCommandInfo info;
    info.verb = qorvshell::MakeIntVerb(0);
    static_cast<qorvshell::IContextMenu*>(menu)->InvokeCommand(&info);
}

std::string HelpText(qorvshell::IContextMenu* menu)
{
    char16_t buffer[512] = {};
    if (Failed(menu->GetCommandString(0, qorvshell::GCS_HELPTEXTW, nullptr, buffer, 512)))
        return "";
    gchar* utf8 = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(buffer), -1, nullptr, nullptr, nullptr);
    std::string text = utf8 ? utf8 : "";
    g_free(utf8);
    return text;
}

GList* GetFileItems(NautilusMenuProvider*, GList* files)
{
    if (!files || !IsApproved())
        return nullptr;
    std::vector<qorvshell::FileDropList::Item> items;
    for (GList* l = files; l; l = l->next) {
        auto* info = NAUTILUS_FILE_INFO(l->data);
        GFile* location = nautilus_file_info_get_location(info);
        gchar* path = location ? g_file_get_path(location) : nullptr;
        gchar* uri = nautilus_file_info_get_uri(info);
        items.push_back({path ? path : "", uri ? uri : (path ? path : "")});
        g_free(uri);
        g_free(path);
        if (location)
            g_object_unref(location);
    }

    ComPtr<IClassFactory> factory;
    if (Failed(DllGetClassObject(&qorvshell::CLSID_ExplorerMenu, &IID_IClassFactory, factory.Out())))
        return nullptr;
    ComPtr<qorvshell::IShellExtInit> init;
    if (Failed(factory->CreateInstance(nullptr, qorvshell::IID_IShellExtInit, init.Out())))
        return nullptr;
    auto* drop = new qorvshell::FileDropList(std::move(items));
    const HRESULT initialized = init->Initialize(nullptr, drop, nullptr);
    drop->Release();
    if (Failed(initialized))
        return nullptr;
    qorvshell::IContextMenu* menu = nullptr;
    if (Failed(init->QueryInterface(qorvshell::IID_IContextMenu, reinterpret_cast<void**>(&menu))))
        return nullptr;
    CapturedItem captured;
    const HRESULT added = menu->QueryContextMenu(&captured, 0, 0, 0, qorvshell::CMF_NORMAL);
    if (Failed(added) || added == 0 || !captured.inserted) {
        menu->Release();
        return nullptr;
    }
    const std::string tip = HelpText(menu);
    NautilusMenuItem* item = nautilus_menu_item_new("QorvShell::ExplorerMenu", captured.text.c_str(), tip.c_str(),
                                                    captured.icon.empty() ? nullptr : captured.icon.c_str());
    // The item owns the object: it lives until Nautilus drops the menu.
    g_object_set_data_full(G_OBJECT(item), "qorvshell-menu", menu, &ReleaseMenu);
    g_signal_connect(item, "activate", G_CALLBACK(OnActivate), menu);
    return g_list_append(nullptr, item);
}

void MenuProviderInit(gpointer iface, gpointer)
{
    static_cast<NautilusMenuProviderInterface*>(iface)->get_file_items = &GetFileItems;
}

void RegisterTypes(GTypeModule* module)
{
    static const GTypeInfo info = {
        sizeof(QorvShellMenuProviderClass), nullptr, nullptr, nullptr, nullptr, nullptr,
        sizeof(QorvShellMenuProvider),      0,       nullptr, nullptr,
    };
    g_providerType =
        g_type_module_register_type(module, G_TYPE_OBJECT, "QorvShellMenuProvider", &info, GTypeFlags(0));
    static const GInterfaceInfo provider = {&MenuProviderInit, nullptr, nullptr};
    g_type_module_add_interface(module, g_providerType, NAUTILUS_TYPE_MENU_PROVIDER, &provider);
}

}  // namespace

#define QORVSHELL_NAUTILUS_EXPORT extern "C" __attribute__((visibility("default")))

QORVSHELL_NAUTILUS_EXPORT void nautilus_module_initialize(GTypeModule* module)
{
    RegisterTypes(module);
}

QORVSHELL_NAUTILUS_EXPORT void nautilus_module_shutdown(void) {}

QORVSHELL_NAUTILUS_EXPORT void nautilus_module_list_types(const GType** types, int* count)
{
    static GType list[1];
    list[0] = g_providerType;
    *types = list;
    *count = 1;
}
