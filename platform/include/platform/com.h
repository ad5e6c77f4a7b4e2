/// @file The COM-like shape shared by in-process servers and their hosts.
///
/// Enough of COM for a plug-in library and the program that loads it to talk
/// through interfaces: GUIDs with their braced text, HRESULT codes, the
/// IUnknown base with reference counting, class factories and the module's
/// lock count that decides whether a server may be unloaded. No marshalling,
/// no apartments: every call is made on the caller's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace platform::com {

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }
/// A success code that carries a count (QueryContextMenu's item count).
constexpr HRESULT MakeSuccessCount(std::uint16_t count) { return HRESULT(count); }
/// The code of a failed system call (HRESULT_FROM_WIN32 of an errno).
HRESULT FromErrno(int error);

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};
};
bool operator==(const GUID& a, const GUID& b);
using IID = GUID;
using CLSID = GUID;

/// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex, the registry's form.
std::string GuidToString(const GUID& guid);
/// Parses the braced form (either case); nullopt on anything else.
std::optional<GUID> GuidFromString(std::string_view text);

/// The base of every interface. Objects delete themselves at the last Release.
struct IUnknown {
    virtual HRESULT QueryInterface(const IID& iid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

/// Makes objects of one class.
struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

/// A server's count of living objects and explicit locks: while it is not
/// zero the server must stay loaded. One per library.
class ModuleLock {
public:
    void Lock() { m_count.fetch_add(1); }
    void Unlock() { m_count.fetch_sub(1); }
    long Count() const { return m_count.load(); }
    /// S_OK when nothing holds the module, else S_FALSE (DllCanUnloadNow).
    HRESULT CanUnloadNow() const { return Count() == 0 ? S_OK : S_FALSE; }

private:
    std::atomic<long> m_count{0};
};

/// Holds a reference and releases it (a small smart pointer for hosts).
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_p = other.m_p;
            other.m_p = nullptr;
        }
        return *this;
    }
    void Reset()
    {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    /// The slot a creating call fills (the old reference is released first).
    void** Out()
    {
        Reset();
        return reinterpret_cast<void**>(&m_p);
    }

private:
    T* m_p = nullptr;
};

/// Reference counting and module locking for an object made by a server.
/// The object counts in the module's lock while it lives.
class ObjectBase {
public:
    explicit ObjectBase(ModuleLock& module) : m_module(module) { m_module.Lock(); }
    virtual ~ObjectBase() { m_module.Unlock(); }
    ObjectBase(const ObjectBase&) = delete;
    ObjectBase& operator=(const ObjectBase&) = delete;

protected:
    ULONG AddRefImpl() { return ++m_refs; }
    ULONG ReleaseImpl()
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<ULONG> m_refs{1};
    ModuleLock& m_module;
};

/// A class factory for objects of type T, made as `new T(module)` with one
/// reference; T answers QueryInterface itself. Static: it lives with the server.
template <class T>
class ClassFactory final : public IClassFactory {
public:
    explicit ClassFactory(ModuleLock& module) : m_module(module) {}

    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    // The factory is part of the module: references to it lock the module.
    ULONG AddRef() override
    {
        m_module.Lock();
        return 2;
    }
    ULONG Release() override
    {
        m_module.Unlock();
        return 1;
    }
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        T* object = new (std::nothrow) T(m_module);
        if (!object)
            return E_OUTOFMEMORY;
        const HRESULT hr = object->QueryInterface(iid, out);
        object->Release();
        return hr;
    }
    HRESULT LockServer(bool lock) override
    {
        if (lock)
            m_module.Lock();
        else
            m_module.Unlock();
        return S_OK;
    }

private:
    ModuleLock& m_module;
};

}  // namespace platform::com
