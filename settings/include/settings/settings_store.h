/// @file The settings store: typed values by section and key in AppSettings.xml.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

namespace app {

/// One external tool as the ExternalTools section stores it: the element's
/// value is the title, the rest are attributes. The initialisers are the tool
/// record's constructor defaults, kept when an integer attribute is missing.
struct StoredExternalTool {
    int Icon = 0;              ///< attribute "icon"
    std::string Title;         ///< the element's value
    std::string Arguments;     ///< attribute "args"
    std::string Directory;     ///< attribute "dir"
    std::string Command;       ///< attribute "cmd"
    int Type = 0;              ///< attribute "type": 0 output pane, 1 new document, 2 open through the desktop
    bool SaveFirst = false;    ///< attribute "save" (0 or 1)
    std::string Shortcut;      ///< attribute "shortcut"

    bool operator==(const StoredExternalTool&) const = default;
};

/// One entry of the reopen list (FilesToOpen).
struct SessionFile {
    std::string Key;   ///< the key name, "File_%d"
    std::string Path;  ///< the key's value: the file's full path
    int Cursor = 0;    ///< the "cursor" attribute (caret line), 0 when absent

    bool operator==(const SessionFile&) const = default;
};

/// Why the settings file could not be used; the run goes on with defaults.
struct SettingsLoadProblem {
    enum class Kind {
        Malformed,   ///< not well-formed (or not ours): moved aside to KeptAs
        Unreadable,  ///< exists but cannot be read: left alone, never overwritten in this run
    };
    Kind What = Kind::Malformed;
    std::string Path;    ///< the settings file
    std::string KeptAs;  ///< where the old file now is (Malformed only)
    std::string Detail;  ///< parser or system message
};

/// Keeps AppSettings.xml as an XML document in memory. The file is read on
/// the first operation and written only by Save. The path comes from the
/// owner each time the file is loaded or saved; while it is empty every
/// operation fails quietly (writes false or -1, reads their defaults) and
/// the next operation tries to load again. Main thread only; no lock.
class CSettingsStore {
public:
    using PathSource = std::function<std::string()>;
    using ProblemHandler = std::function<void(const SettingsLoadProblem&)>;

    /// The path is asked from `pathSource` at every Load and Save.
    explicit CSettingsStore(PathSource pathSource);
    /// A store over one fixed path.
    explicit CSettingsStore(const std::string& path);
    ~CSettingsStore();
    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    /// Called once when the file had to be set aside or could not be read,
    /// so the owner can tell the user (string 6990 or 6991).
    void SetProblemHandler(ProblemHandler handler) { m_problemHandler = std::move(handler); }

    /// Reads the file once. A missing file, one that is not well-formed or
    /// one without the root `appSettings` gives the default document; false
    /// only while the path is empty.
    bool Load();
    bool IsLoaded() const { return m_loaded; }
    /// Writes the whole document crash-safely (temporary file, fsync,
    /// rename). False, with `error` set, when nothing was written; the old
    /// file is then untouched.
    bool Save(std::string* error = nullptr);
    /// Replaces the document by the declaration and an empty `appSettings`.
    void CreateDefaultDocument();

    /// Creates the section and key when missing, replaces the key's value
    /// and keeps its attributes. Names must be XML names.
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    bool WriteInt(const std::string& section, const std::string& key, int value);
    bool WriteUInt(const std::string& section, const std::string& key, unsigned value);
    /// WriteString, then sets one attribute of the key element.
    bool WriteStringWithAttribute(const std::string& section, const std::string& key, const std::string& value,
                                  const std::string& attribute, const std::string& attributeValue);

    /// The stored text; "" when the section, the key or the text is missing.
    std::string GetStringRaw(const std::string& section, const std::string& key);
    /// The stored text, or `fallback` when it is empty.
    std::string GetString(const std::string& section, const std::string& key, const std::string& fallback = {});
    /// Leading decimal integer of the stored text ("12ab" 12, "ab" 0), or
    /// `fallback` when the text is empty.
    int GetInt(const std::string& section, const std::string& key, int fallback);
    /// Leading unsigned decimal number into `out`; false, `out` untouched,
    /// when the text is empty.
    bool GetUInt(const std::string& section, const std::string& key, unsigned& out);
    /// The attribute's value, "0" when the section, key or attribute is missing.
    std::string GetAttribute(const std::string& section, const std::string& key, const std::string& attribute);

    /// Removes every key and keeps the empty section; false when it is missing.
    bool ClearSection(const std::string& section);
    /// Removes one key; false when it or its section is missing.
    bool DeleteKey(const std::string& section, const std::string& key);

    /// A file type: the key gets the child elements `label` and `extension`.
    bool WriteFileType(const std::string& section, const std::string& key, const std::string& extension,
                       const std::string& label);
    /// True, with the outputs set, only when both children hold text.
    bool ReadFileType(const std::string& section, const std::string& key, std::string& extension, std::string& label);

    /// Empties the section and writes one element per tool: 1, or -1 when the
    /// store cannot load or a name is not an XML name.
    int WriteExternalTools(const std::string& section, const std::string& element,
                           const std::vector<StoredExternalTool>& tools);
    /// Appends every element of that name in file order: 1 (also for none),
    /// 0 when the section is missing, -1 when the store cannot load.
    int ReadExternalTools(const std::string& section, const std::string& element, std::vector<StoredExternalTool>& tools);

    /// Appends every key of the section in file order; the count, -1 when the
    /// store cannot load.
    int ReadSessionFiles(const std::string& section, std::vector<SessionFile>& files);

    /// Key names of a section in file order: their count (0 for a missing
    /// section, -1 when the store cannot load).
    int EnumKeys(const std::string& section, std::set<std::string>* names = nullptr,
                 std::vector<std::string>* list = nullptr);

    /// True for a name the file can hold as an element name.
    static bool IsValidName(const std::string& name);

private:
    std::string CurrentPath() const;
    void ReadFile(const std::string& path);
    void SetAside(const std::string& path, const std::string& detail);
    TiXmlElement* FindSection(const std::string& section);
    TiXmlElement* FindKey(const std::string& section, const std::string& key);
    TiXmlElement* SectionForWrite(const std::string& section);
    TiXmlElement* KeyForWrite(const std::string& section, const std::string& key);

    PathSource m_pathSource;
    ProblemHandler m_problemHandler;
    std::unique_ptr<TiXmlDocument> m_document;
    TiXmlElement* m_root = nullptr;  ///< owned by m_document
    bool m_loaded = false;
    bool m_saveBlocked = false;      ///< the file exists but could not be read
    std::string m_blockedReason;
    std::optional<SettingsLoadProblem> m_pendingProblem;  ///< told once the load has finished
};

}  // namespace app
