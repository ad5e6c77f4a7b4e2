/// @file The server's four exports.
#include "explorer_menu.h"
#include "registration.h"
#include "server_module.h"

#include <new>

using namespace platform::com;

// Gives a COM host unmangled, visible entry points that pass their work to the module lock, the
// class factory or the registration code.
#define QORVSHELL_EXPORT extern "C" __attribute__((visibility("default")))

QORVSHELL_EXPORT HRESULT DllCanUnloadNow()
{
    return qorvshell::Module().CanUnloadNow();
}

QORVSHELL_EXPORT HRESULT DllGetClassObject(const CLSID* classId, const IID* interfaceId, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!classId || !interfaceId)
        return E_INVALIDARG;
    if (!(*classId == qorvshell::CLSID_ExplorerMenu))
        return CLASS_E_CLASSNOTAVAILABLE;
    // Built at the first matching request and reused afterwards, with the same module lock that
    // DllCanUnloadNow asks.
    static ClassFactory<qorvshell::ExplorerMenu> factory(qorvshell::Module());
    return factory.QueryInterface(*interfaceId, out);
}

QORVSHELL_EXPORT HRESULT DllRegisterServer()
{
    // A COM caller reads only the HRESULT, so an exception such as bad_alloc must end here.
    try {
        return qorvshell::RegisterServer();
    } catch (...) {
        return E_FAIL;
    }
}

QORVSHELL_EXPORT HRESULT DllUnregisterServer()
{
    try {
        return qorvshell::UnregisterServer();
    } catch (...) {
        return E_FAIL;
    }
}
