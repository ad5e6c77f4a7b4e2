/// @file Registration in the registry store, with the desktop actions listed in a manifest.
#include "registration.h"

#include "desktop_actions.h"
#include "server_module.h"
#include "thunar_actions.h"
#include "qorvshell/shell_interfaces.h"

#include "platform/registry_store.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace qorvshell {

using namespace platform::com;
using platform::Hive;

namespace {

std::string Classes(const std::string& sub) { return std::string(kClassesRoot) + "\\" + sub; }

struct RegValue {
    std::string key;
    std::string name;  ///< "" is the key's default value
    std::string data;
};

// What the AppID and class scripts put under HKEY_CLASSES_ROOT.
std::vector<RegValue> ClassValues(const std::string& serverPath)
{
    const std::string clsid = GuidToString(CLSID_ExplorerMenu);
    const std::string appid = GuidToString(APPID_QorvShell);
    const std::string libid = GuidToString(LIBID_QorvShellLib);
    const std::string classKey = Classes("CLSID\\" + clsid);
    return {
        {Classes("AppID\\" + appid), "", ServerString(kStringServerName)},
        {Classes("AppID\\QorvShell.DLL"), "AppID", appid},
        {Classes("QorvShell.ExplorerMenu.1"), "", "ExplorerMenu Class"},
        {Classes("QorvShell.ExplorerMenu.1\\CLSID"), "", clsid},
        {Classes("QorvShell.ExplorerMenu"), "", "ExplorerMenu Class"},
        {Classes("QorvShell.ExplorerMenu\\CLSID"), "", clsid},
        {Classes("QorvShell.ExplorerMenu\\CurVer"), "", "QorvShell.ExplorerMenu.1"},
        {classKey, "", "ExplorerMenu Class"},
        {classKey, "AppID", appid},
        {classKey + "\\ProgID", "", "QorvShell.ExplorerMenu.1"},
        {classKey + "\\VersionIndependentProgID", "", "QorvShell.ExplorerMenu"},
        {classKey + "\\Programmable", "", ""},
        {classKey + "\\InprocServer32", "", serverPath},
        {classKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {classKey + "\\TypeLib", "", libid},
        {Classes("TypeLib\\" + libid + "\\1.0"), "", "QorvShell 1.0 Type Library"},
        {Classes("TypeLib\\" + libid + "\\1.0"), "Name", "QorvShellLib"},
    };
}

// The keys that unregistration removes whole; their parents AppID, CLSID
// and TypeLib are shared with other servers and stay.
std::vector<std::string> OwnKeys()
{
    return {
        Classes("AppID\\" + GuidToString(APPID_QorvShell)),
        Classes("AppID\\QorvShell.DLL"),
        Classes("QorvShell.ExplorerMenu.1"),
        Classes("QorvShell.ExplorerMenu"),
        Classes("CLSID\\" + GuidToString(CLSID_ExplorerMenu)),
        Classes("TypeLib\\" + GuidToString(LIBID_QorvShellLib)),
    };
}

HRESULT StoreFailure(platform::RegistryStore& store)
{
    // A registry folder or hive we may not write: the registration lacks the right.
    (void)store;
    return E_ACCESSDENIED;
}

void RemoveClassKeys(platform::RegistryStore& store)
{
    for (const std::string& key : OwnKeys())
        store.DeleteKey(Hive::LocalMachine, key);
}

}  // namespace

HRESULT RegisterServer()
{
    platform::RegistryStore& store = platform::RegistryStore::Instance();
    const std::string clsid = GuidToString(CLSID_ExplorerMenu);
    // 1. The approval value first: without it nothing else is registered.
    if (!store.SetString(Hive::LocalMachine, kApprovedKey, clsid, kApprovalData))
        return StoreFailure(store);
    auto undo = [&](const std::vector<DesktopEntry>& entries) {
        RemoveDesktopActions(entries);
        std::remove(ManifestPath().c_str());
        RemoveClassKeys(store);
        store.DeleteValue(Hive::LocalMachine, kApprovedKey, clsid);
    };
    // 2. The class, its ProgIDs, AppID and type library keys.
    const std::string serverPath = ServerPath();
    for (const RegValue& v : ClassValues(serverPath)) {
        if (!store.SetString(Hive::LocalMachine, v.key, v.name, v.data)) {
            const HRESULT hr = StoreFailure(store);
            undo({});
            return hr;
        }
    }
    // 3. The file managers' own actions, which call the launch helper.
    const std::string helper = LaunchHelperPath();
    if (helper.empty()) {
        undo({});
        return E_FAIL;
    }
    std::vector<DesktopEntry> written;
    std::string error;
    if (const int e = WriteDesktopActions(helper, written, &error); e != 0) {
        undo(written);
        if (e == kThunarFileNotUnderstood) {
            // The user's file, which we may not write over: they are told which.
            ShowServerMessage(ServerString(kStringServerName), error, kStyleOk | kStyleError);
            return E_FAIL;
        }
        // A folder or file of the user's that cannot be written or made.
        return E_ACCESSDENIED;
    }
    if (!WriteManifest(written, &error)) {
        undo(written);
        return E_ACCESSDENIED;
    }
    return S_OK;
}

HRESULT UnregisterServer()
{
    platform::RegistryStore& store = platform::RegistryStore::Instance();
    // Failures here are ignored: the rest still goes.
    store.DeleteValue(Hive::LocalMachine, kApprovedKey, GuidToString(CLSID_ExplorerMenu));
    const std::vector<DesktopEntry> left = RemoveDesktopActions(ReadManifest());
    if (left.empty()) {
        std::remove(ManifestPath().c_str());
        rmdir(std::filesystem::path(ManifestPath()).parent_path().c_str());  // ours, when empty
    } else {
        // A uca.xml that cannot be read keeps our action: the manifest keeps
        // it listed, so that unregistering again takes it once the file is mended.
        std::string ignored;
        WriteManifest(left, &ignored);
        for (const DesktopEntry& entry : left)
            ShowServerMessage(ServerString(kStringServerName), ThunarFileNotUnderstoodText(entry.path),
                              kStyleOk | kStyleError);
    }
    RemoveClassKeys(store);
    for (const std::string& key : OwnKeys())
        if (store.KeyExists(Hive::LocalMachine, key))
            return E_ACCESSDENIED;
    return left.empty() ? S_OK : E_FAIL;
}

}  // namespace qorvshell
