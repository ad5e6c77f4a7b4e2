/// @file CMacroStore: the recorded macros in macros.xml and the steps of the
/// macro being recorded or played. Free of any window; main thread.
#pragma once

#include "editor/macro_step.h"

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>

class TiXmlDocument;
class TiXmlElement;

namespace editor {

/// Something the store could not do that the user must hear of; the owner
/// shows it (the store shows nothing itself).
struct MacroStoreProblem {
    enum class Kind {
        Malformed,   ///< macros.xml was not usable; kept as `keptAs` ("" when it could not be moved)
        Unreadable,  ///< macros.xml exists but cannot be read; never overwritten in this run
        WriteFailed, ///< macros.xml could not be written (`detail` says why)
        BadSteps,    ///< `count` steps of macro `name` were skipped when it was loaded
        Nameless,    ///< `count` macros without a name are passed over (the file keeps them)
    };
    Kind kind = Kind::Malformed;
    std::string path;
    std::string keptAs;
    std::string detail;
    std::string name;
    int count = 0;
};

class CMacroStore {
public:
    /// The command ids a macro may have.
    static constexpr int kFirstCommand = 6100;
    static constexpr int kLastCommand = 6198;

    enum class SaveResult { Saved, NoName, NoFreeId, WriteFailed };

    explicit CMacroStore(std::string path = {});
    ~CMacroStore();
    CMacroStore(const CMacroStore&) = delete;
    CMacroStore& operator=(const CMacroStore&) = delete;

    void SetProblemHandler(std::function<void(const MacroStoreProblem&)> handler) { m_problemHandler = std::move(handler); }
    const std::string& GetPath() const { return m_path; }

    /// A non-empty path replaces the kept one; then the file is read (a
    /// missing, unreadable or malformed file leaves an empty document).
    void Load(const std::string& path = {});
    bool IsLoaded() const { return m_loaded; }
    bool IsModified() const { return m_modified; }
    /// Writes the file when it was loaded and changed since; false when that write failed.
    bool SaveIfModified();

    // The cursor over the macros, in file order.
    bool MoveFirst();
    bool MoveNext();
    std::string GetName() const;
    std::string GetShortcut() const;
    /// The cursor's `cmd`; 0 when missing, empty or not a number.
    int GetCommandId() const;
    /// Cursor to the macro of that name (case-sensitive).
    bool FindMacro(const std::string& name);
    /// True when a macro of that name is in the store (the cursor stays).
    bool HasMacro(const std::string& name);

    bool DeleteMacro(const std::string& name);
    /// False when `oldName` is not there, or `newName` is empty or another macro's.
    bool RenameMacro(const std::string& oldName, const std::string& newName);
    /// Sets the shortcut text and the command id of a macro; false when not
    /// found or the id is outside 6100..6198 or another macro's.
    bool SetShortcut(const std::string& name, const std::string& text, int id);
    /// The lowest id of 6100..6198 no macro uses; 0 when all are taken.
    int FindFreeCommandId();

    // Recording.
    /// Starts a recording under a name: false (nothing started) when every
    /// command id is taken.
    bool BeginRecording(const std::string& name);
    void AddStep(const MacroStep& step) { m_steps.push_back(step); }
    void ClearSteps() { m_steps.clear(); }
    /// Appends the recorded steps as a macro (under `name` when given) and
    /// writes the file at once. NoName: no name to save under (message 6332).
    SaveResult SaveRecordedMacro(const std::string& name = {});
    const std::string& GetCurrentName() const { return m_currentName; }

    // Playing.
    /// The steps of the cursor's macro; steps that may not be played are
    /// skipped (reported once per macro). False when the cursor has none.
    bool LoadSteps();
    bool LoadMacroByName(const std::string& name);
    bool LoadMacroByCommand(int id);
    const std::deque<MacroStep>& GetSteps() const { return m_steps; }

    /// Parses one `step` element's attributes; false for a step that may not be played.
    static bool ParseStep(const char* msg, const char* wparam, const char* lparam, const char* sparam,
                          MacroStep& step);

private:
    void EnsureLoaded();
    void NewDocument();
    void ReadFile();
    bool Write();
    void Report(const MacroStoreProblem& problem);
    TiXmlElement* Root() const;
    TiXmlElement* Find(const std::string& name) const;

    std::deque<MacroStep> m_steps;
    std::string m_currentName;
    std::string m_path;
    std::unique_ptr<TiXmlDocument> m_document;
    bool m_loaded = false;
    bool m_modified = false;
    bool m_writeBlocked = false;  ///< the file on disk must not be replaced in this run
    std::string m_blockedReason;
    int m_reservedId = 0;
    std::string m_shortcut;
    TiXmlElement* m_cursor = nullptr;
    std::set<std::string> m_reportedBadSteps;
    std::function<void(const MacroStoreProblem&)> m_problemHandler;
};

}  // namespace editor
