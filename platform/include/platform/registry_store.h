/// @file The registry store: keys and typed values kept in files per hive.
///
/// Stands in for the Windows registry. Keys are backslash paths such as
/// `Software\Kettlewick\Plumora-Pro`; value names may hold any character
/// (full paths are value names). Each hive is one file in the registry folder;
/// every write reaches disk at once (temporary file + fsync + rename under a
/// lock file), and every read picks up what another process wrote, so readers
/// always see whole values. Safe to use from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {

enum class Hive { CurrentUser, LocalMachine };

/// The application's key under which the program keeps its own values.
inline constexpr const char* kAppRegistryKey = "Software\\Kettlewick\\Plumora-Pro";

/// A key below the application's key ("<app key>\\<name>").
inline std::string AppRegistrySubKey(const std::string& name)
{
    std::string key = kAppRegistryKey;
    key += '\\';
    key += name;
    return key;
}

class RegistryStore {
public:
    /// A store over the given folder (created on first write).
    explicit RegistryStore(std::string folder);
    /// The process-wide store over GetRegistryFolder().
    static RegistryStore& Instance();

    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    bool SetString(Hive hive, const std::string& key, const std::string& name, const std::string& value);
    bool SetInt(Hive hive, const std::string& key, const std::string& name, std::uint32_t value);
    bool SetBinary(Hive hive, const std::string& key, const std::string& name, const std::vector<std::uint8_t>& value);
    std::optional<std::string> GetString(Hive hive, const std::string& key, const std::string& name);
    std::optional<std::uint32_t> GetInt(Hive hive, const std::string& key, const std::string& name);
    std::optional<std::vector<std::uint8_t>> GetBinary(Hive hive, const std::string& key, const std::string& name);
    bool DeleteValue(Hive hive, const std::string& key, const std::string& name);
    /// Deletes the key, its values and every key below it.
    bool DeleteKey(Hive hive, const std::string& key);
    bool KeyExists(Hive hive, const std::string& key);
    /// Value names of a key, in the order they were first written.
    std::vector<std::string> EnumValues(Hive hive, const std::string& key);
    /// Names of the direct sub-keys of a key, sorted.
    std::vector<std::string> EnumKeys(Hive hive, const std::string& key);

    /// Why the last failed write of this store failed ("" after a success).
    /// A hive that exists but cannot be read is never written over.
    std::string LastError() const;

    /// Path of a hive's file (for tests and diagnostics).
    std::string HiveFile(Hive hive) const;

    /// Damage the user must hear of; the store shows nothing itself.
    struct Problem {
        enum class Kind {
            BadLines,    ///< lines that could not be read were dropped; the file was kept as `keptAs`
            Unreadable,  ///< the file is there but cannot be used; it is never written over
        };
        Kind kind = Kind::Unreadable;
        std::string file;
        std::string keptAs;
        std::string detail;  ///< why, for Unreadable
    };
    /// Called once per file and kind, on the thread that met the problem,
    /// with no lock of the store held.
    void SetProblemHandler(std::function<void(const Problem&)> handler);

    enum class Type : std::uint8_t { String, Int, Binary };
    struct Value {
        std::string name;
        Type type = Type::String;
        std::string data;  ///< text, decimal number or raw bytes
    };
    struct Key {
        std::string path;
        std::vector<Value> values;
    };

private:
    struct HiveData;
    bool Write(Hive hive, const std::string& key, const std::string& name, Type type, std::string data);
    std::optional<Value> Read(Hive hive, const std::string& key, const std::string& name);
    template <class Fn>
    bool Modify(Hive hive, Fn&& fn);
    /// A hive's keys for reading; an unreadable file is noted for the user.
    std::vector<Key> LoadForRead(Hive hive);
    /// Hands the problems noted under the lock to the handler (lock not held).
    void ReportProblems();

    std::string m_folder;
    std::string m_lastError;
    std::vector<Problem> m_pending;          ///< noted under m_mutex
    std::set<std::string> m_reported;        ///< file and kind, once each
    std::function<void(const Problem&)> m_problemHandler;  ///< guarded by m_mutex
    mutable std::mutex m_mutex;  // serialises this process's access; the lock file serialises processes
};

}  // namespace platform
