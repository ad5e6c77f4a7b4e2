/// @file Registry store kept as one text file per hive.
///
/// File format, one key per section:
///   [Software\Kettlewick\Plumora-Pro]
///   "PlumoraPath"=s:"/usr/bin/qorvpro"
///   "Count"=d:4
///   "Blob"=b:00ff10
/// Names and strings are quoted with C escapes, so any character survives.
#include "platform/registry_store.h"

#include "platform/atomic_file.h"
#include "platform/file_replace.h"
#include "platform/folders.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

// Keeps each hive as a text file in one folder and handles it whole: a change parses the file into
// keys and values, alters that list and writes the file anew, while a read parses it afresh, with
// nothing cached between calls. Changes go through Modify, which holds the store's mutex and a
// lock file from the load to the write; reads take just the mutex. Problems met on the way are
// queued under the mutex and handed to the handler after its release. Keys and names are compared
// byte for byte.
std::string Quote(const std::string& s)
{
    static const char* hex = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Control bytes take exactly two hex digits, so byte 1 becomes \x01. Bytes from 0x80
            // up pass unchanged, which leaves UTF-8 text readable in the file.
            if (c < 0x20 || c == 0x7F) {
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted text starting at line[pos] == '"'; pos ends after the closing quote.
bool Unquote(const std::string& line, std::size_t& pos, std::string& out)
{
    if (pos >= line.size() || line[pos] != '"')
        return false;
    out.clear();
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash at the very end of the line has nothing to escape, so the text is refused.
        if (++pos >= line.size())
            return false;
        switch (line[pos]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x':
            // Both digits must lie inside the line. For \x1f they give 1 * 16 + 15 = 31, and pos
            // then moves onto the second digit, from where the loop steps on.
            if (pos + 2 >= line.size() || HexDigit(line[pos + 1]) < 0 || HexDigit(line[pos + 2]) < 0)
                return false;
            out += static_cast<char>(HexDigit(line[pos + 1]) * 16 + HexDigit(line[pos + 2]));
            pos += 2;
            break;
        // Another escaped character stands for itself, which covers the backslash and the quote
        // that Quote writes.
        default: out += line[pos];
        }
    }
    // The line ended before the closing quote; `out` may hold part of the text by now.
    return false;
}

using Keys = std::vector<RegistryStore::Key>;

// Reads a hive's text; lines that cannot be read are counted in `badLines`.
Keys Parse(const std::string& text, int* badLines = nullptr)
{
    Keys keys;
    int bad = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // Cutting at newlines cannot split a value, since Quote writes a newline inside a text as
        // \n.
        std::string line = text.substr(start, end - start);
        start = end + 1;
        std::size_t pos = 0;
        // The path must be quoted inside the brackets; a section line without the quote counts as
        // bad.
        if (line.size() > 2 && line[0] == '[' && line[1] == '"') {
            pos = 1;
            std::string path;
            if (Unquote(line, pos, path))
                keys.push_back({path, {}});
            else
                ++bad;
        } else if (!line.empty() && line[0] == '"' && !keys.empty()) {
            RegistryStore::Value v;
            // After the name must come "=", one type letter and ":". In "Count"=d:4 the name ends
            // at position 7, where the "=" stands, and the data starts at 10. The length is tested
            // first, so the later indexes stay inside the line.
            if (!Unquote(line, pos, v.name) || pos + 3 > line.size() || line[pos] != '=' || line[pos + 2] != ':') {
                ++bad;
                continue;
            }
            const char t = line[pos + 1];
            pos += 3;
            if (t == 's') {
                v.type = RegistryStore::Type::String;
                if (!Unquote(line, pos, v.data)) {
                    ++bad;
                    continue;
                }
            } else if (t == 'd') {
                v.type = RegistryStore::Type::Int;
                // The number stays text here and is converted in GetInt, so a malformed one is not
                // counted as a bad line.
                v.data = line.substr(pos);
            } else if (t == 'b') {
                v.type = RegistryStore::Type::Binary;
                // Two digits make one byte: 00ff10 gives three bytes, an odd number of digits is
                // refused, and no digits give an empty value.
                bool valid = (line.size() - pos) % 2 == 0;
                for (; valid && pos + 1 < line.size(); pos += 2) {
                    const int high = HexDigit(line[pos]), low = HexDigit(line[pos + 1]);
                    valid = high >= 0 && low >= 0;
                    v.data += static_cast<char>(high * 16 + low);
                }
                if (!valid) {
                    ++bad;  // refused, never turned into other bytes
                    continue;
                }
            } else {
                ++bad;
                continue;
            }
            keys.back().values.push_back(std::move(v));
        } else if (!line.empty()) {
            // Also reached by a value line that comes before the first section, as it has no key
            // to belong to.
            ++bad;
        }
    }
    if (badLines)
        *badLines = bad;
    return keys;
}

// The reverse of Parse. An Int goes out unquoted, which works because its text is either made by
// SetInt or taken from a single line.
std::string Serialise(const Keys& keys)
{
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (const auto& k : keys) {
        out.append(1, '[').append(Quote(k.path)).append("]\n");
        for (const auto& v : k.values) {
            out += Quote(v.name) + "=";
            switch (v.type) {
            case RegistryStore::Type::String: out += "s:" + Quote(v.data); break;
            case RegistryStore::Type::Int: out += "d:" + v.data; break;
            case RegistryStore::Type::Binary:
                out += "b:";
                for (unsigned char c : v.data) {
                    out += hex[c >> 4];
                    out += hex[c & 15];
                }
                break;
            }
            out += '\n';
        }
        out += '\n';
    }
    return out;
}

/// A hive's keys; `error` gets why a file that is there cannot be read.
Keys Load(const std::string& file, std::string* error = nullptr)
{
    std::string text;
    if (!ReadWholeFile(file, text)) {
        // A missing file is simply an empty hive and sets no error.
        if (error && errno != ENOENT)
            *error = std::strerror(errno);
        return {};
    }
    return Parse(text);
}

// Loads a hive for a read-modify-write. False with `error` set when the file
// is there but cannot be read: writing then would replace every value in it
// with only the new one. Lines that cannot be read are kept in a numbered
// ".bad" copy (`keptAs`) before the hive is written again without them.
bool LoadForWrite(const std::string& file, Keys& keys, std::string& error, std::string& keptAs,
                  std::string& reason)
{
    std::string text;
    if (!ReadWholeFile(file, text)) {
        // No file yet: the change starts from an empty hive, and the write creates the file.
        if (errno == ENOENT) {
            keys.clear();
            return true;
        }
        reason = std::strerror(errno);
        error = "the registry file " + file + " could not be read: " + reason;
        return false;
    }
    int bad = 0;
    keys = Parse(text, &bad);
    if (bad > 0) {
        for (int n = 1; n < 1000; ++n) {
            // The first copy of user.reg is user.reg.bad, the next user.reg.bad.2, then
            // user.reg.bad.3.
            const std::string name = file + ".bad" + (n == 1 ? std::string() : "." + std::to_string(n));
            // O_EXCL makes the open fail on a name already taken, so an earlier copy is never
            // overwritten.
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0 && errno == EEXIST)
                continue;
            // The copy must have reached the disk before the hive is written without these lines;
            // otherwise a crash could lose them from both.
            const bool kept = fd >= 0 && WriteAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
            if (fd >= 0)
                ::close(fd);
            if (!kept) {
                reason = "it holds lines that cannot be read, and no copy of it could be kept";
                error = "the registry file " + file + " holds unreadable lines and no copy of it could be kept";
                return false;
            }
            keptAs = name;
            break;
        }
    }
    return true;
}

// Holds an exclusive lock on the hive's lock file while it lives, so that
// read-modify-write cycles of two processes never interleave.
class FileLock {
public:
    // flock waits until another holder lets go. The lock sits on a file of its own because the
    // hive is replaced by rename: a lock on the hive would stay with the old file while the next
    // process locked the new one.
    explicit FileLock(const std::string& path) : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);  // closing releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd;
};

}  // namespace

RegistryStore::RegistryStore(std::string folder) : m_folder(std::move(folder))
{
    // Temporary files of writers killed before their rename.
    RemoveStaleTemporaries(m_folder);
}

void RegistryStore::SetProblemHandler(std::function<void(const Problem&)> handler)
{
    std::lock_guard guard(m_mutex);
    m_problemHandler = std::move(handler);
}

// Takes the queue and a copy of the handler under the mutex, then calls the handler without it, so
// that a handler may use the store itself without a deadlock. The caller must not hold the mutex.
void RegistryStore::ReportProblems()
{
    std::vector<Problem> problems;
    std::function<void(const Problem&)> handler;
    {
        std::lock_guard guard(m_mutex);
        problems.swap(m_pending);
        handler = m_problemHandler;
    }
    if (handler)
        for (const Problem& problem : problems)
            handler(problem);
}

// Call it with the mutex held, and call ReportProblems once the mutex is released. An unreadable
// file reads as an empty hive; m_reported lets that problem through once per file, however often
// the hive is read.
std::vector<RegistryStore::Key> RegistryStore::LoadForRead(Hive hive)
{
    const std::string file = HiveFile(hive);
    std::string error;
    Keys keys = Load(file, &error);
    if (!error.empty() && m_reported.insert(file + "\n" + "unreadable").second)
        m_pending.push_back({Problem::Kind::Unreadable, file, {}, error});
    return keys;
}

std::string RegistryStore::LastError() const
{
    std::lock_guard guard(m_mutex);
    return m_lastError;
}

RegistryStore& RegistryStore::Instance()
{
    static RegistryStore store(GetRegistryFolder());
    return store;
}

std::string RegistryStore::HiveFile(Hive hive) const
{
    return m_folder + (hive == Hive::CurrentUser ? "/user.reg" : "/machine.reg");
}

// Runs one read-modify-write cycle: lock, load, let `fn` alter the keys, write the file. `fn`
// returns whether there is something to write; on false the file stays untouched and Modify
// returns false with m_lastError empty, which tells "nothing to change" from a failure. It must
// not call the store's public methods, as the mutex is already held.
template <class Fn>
bool RegistryStore::Modify(Hive hive, Fn&& fn)
{
    std::unique_lock guard(m_mutex);
    // Whatever was met on the way reaches the user once the lock is given up.
    struct Reporter {
        RegistryStore& store;
        std::unique_lock<std::mutex>& lock;
        // Runs on each way out of Modify. The file lock is declared later and so is destroyed
        // first, which means the handler runs with neither lock held. The guard outlives this
        // object and, being unlocked here, does not unlock again.
        ~Reporter()
        {
            lock.unlock();
            store.ReportProblems();
        }
    } reporter{*this, guard};
    m_lastError.clear();
    if (!MakeFolders(m_folder, 0700)) {
        m_lastError = "the registry folder " + m_folder + " could not be made: " + std::strerror(errno);
        return false;
    }
    const std::string file = HiveFile(hive);
    // Taken before the load and held past the write; otherwise another process could write in
    // between and its change would be lost.
    FileLock lock(file + ".lock");
    Keys keys;
    std::string error, keptAs, reason;
    const bool loaded = LoadForWrite(file, keys, error, keptAs, reason);
    // Looked at before the result of the load, so that the copy is reported even if a later step
    // fails.
    if (!keptAs.empty() && m_reported.insert(file + "\n" + "bad lines").second)
        m_pending.push_back({Problem::Kind::BadLines, file, keptAs, {}});
    if (!loaded) {
        if (m_reported.insert(file + "\n" + "unreadable").second)
            m_pending.push_back({Problem::Kind::Unreadable, file, {}, reason});
        m_lastError = error;
        return false;
    }
    if (!fn(keys))
        return false;
    if (!WriteFileAtomically(file, Serialise(keys), &error, 0600)) {
        m_lastError = error;
        return false;
    }
    return true;
}

// Adds the key and the value where they are missing. An existing value gets the new type along
// with the data, so a String can become an Int.
bool RegistryStore::Write(Hive hive, const std::string& key, const std::string& name, Type type, std::string data)
{
    return Modify(hive, [&](Keys& keys) {
        auto k = std::find_if(keys.begin(), keys.end(), [&](const Key& x) { return x.path == key; });
        if (k == keys.end()) {
            keys.push_back({key, {}});
            // push_back may move the vector's storage, so the iterator is taken anew.
            k = keys.end() - 1;
        }
        auto v = std::find_if(k->values.begin(), k->values.end(), [&](const Value& x) { return x.name == name; });
        if (v == k->values.end())
            k->values.push_back({name, type, std::move(data)});
        else {
            v->type = type;
            v->data = std::move(data);
        }
        return true;
    });
}

std::optional<RegistryStore::Value> RegistryStore::Read(Hive hive, const std::string& key, const std::string& name)
{
    std::optional<Value> found;
    {
        std::lock_guard guard(m_mutex);
        // Writers replace the file by rename, so a plain read sees a whole file.
        for (auto& k : LoadForRead(hive)) {
            if (k.path != key)
                continue;
            // If a name occurs more than once, the first value counts.
            for (auto& v : k.values)
                if (v.name == name && !found)
                    found = std::move(v);
        }
    }
    ReportProblems();
    return found;
}

bool RegistryStore::SetString(Hive hive, const std::string& key, const std::string& name, const std::string& value)
{
    return Write(hive, key, name, Type::String, value);
}

bool RegistryStore::SetInt(Hive hive, const std::string& key, const std::string& name, std::uint32_t value)
{
    return Write(hive, key, name, Type::Int, std::to_string(value));
}

bool RegistryStore::SetBinary(Hive hive, const std::string& key, const std::string& name,
                              const std::vector<std::uint8_t>& value)
{
    return Write(hive, key, name, Type::Binary, std::string(value.begin(), value.end()));
}

// An Int also comes back, as its decimal text, so 4 reads as "4"; a Binary value gives nothing.
std::optional<std::string> RegistryStore::GetString(Hive hive, const std::string& key, const std::string& name)
{
    auto v = Read(hive, key, name);
    if (!v || v->type == Type::Binary)
        return std::nullopt;
    return v->data;
}

std::optional<std::uint32_t> RegistryStore::GetInt(Hive hive, const std::string& key, const std::string& name)
{
    auto v = Read(hive, key, name);
    if (!v || v->type != Type::Int)
        return std::nullopt;
    // The text comes from the file and may not be a number; stoul then throws, which is turned
    // into "no value".
    try {
        return static_cast<std::uint32_t>(std::stoul(v->data));
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<std::vector<std::uint8_t>> RegistryStore::GetBinary(Hive hive, const std::string& key,
                                                                  const std::string& name)
{
    auto v = Read(hive, key, name);
    if (!v || v->type != Type::Binary)
        return std::nullopt;
    return std::vector<std::uint8_t>(v->data.begin(), v->data.end());
}

// Returns false without writing when the key or the value is missing. A key that loses its last
// value stays as an empty section.
bool RegistryStore::DeleteValue(Hive hive, const std::string& key, const std::string& name)
{
    return Modify(hive, [&](Keys& keys) {
        for (auto& k : keys) {
            if (k.path != key)
                continue;
            auto v = std::find_if(k.values.begin(), k.values.end(), [&](const Value& x) { return x.name == name; });
            if (v == k.values.end())
                return false;
            k.values.erase(v);
            return true;
        }
        return false;
    });
}

bool RegistryStore::DeleteKey(Hive hive, const std::string& key)
{
    return Modify(hive, [&](Keys& keys) {
        const auto before = keys.size();
        // The added backslash limits the match to real subkeys: deleting "A\B" takes "A\B\C" along
        // but leaves "A\Bc".
        std::erase_if(keys, [&](const Key& k) { return k.path == key || k.path.starts_with(key + "\\"); });
        return keys.size() != before;
    });
}

// A key also exists when only a subkey has a section: "A\B\C" alone makes "A\B" exist.
bool RegistryStore::KeyExists(Hive hive, const std::string& key)
{
    bool exists = false;
    {
        std::lock_guard guard(m_mutex);
        for (const auto& k : LoadForRead(hive))
            exists = exists || k.path == key || k.path.starts_with(key + "\\");
    }
    ReportProblems();
    return exists;
}

std::vector<std::string> RegistryStore::EnumValues(Hive hive, const std::string& key)
{
    std::vector<std::string> names;
    {
        std::lock_guard guard(m_mutex);
        for (const auto& k : LoadForRead(hive))
            if (k.path == key)
                for (const auto& v : k.values)
                    names.push_back(v.name);
    }
    ReportProblems();
    return names;
}

// Gives the direct subkeys, sorted and once each. For the key "S", the sections "S\A\X", "S\A\Y"
// and "S\B" give "A" and "B", although "S\A" has no section of its own.
std::vector<std::string> RegistryStore::EnumKeys(Hive hive, const std::string& key)
{
    std::set<std::string> names;
    {
        std::lock_guard guard(m_mutex);
        const std::string prefix = key + "\\";
        for (const auto& k : LoadForRead(hive)) {
            if (!k.path.starts_with(prefix))
                continue;
            std::string rest = k.path.substr(prefix.size());
            // Without a further backslash, find returns npos and substr takes the whole rest.
            names.insert(rest.substr(0, rest.find('\\')));
        }
    }
    ReportProblems();
    return {names.begin(), names.end()};
}

}  // namespace platform
