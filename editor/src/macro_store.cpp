/// @file CMacroStore: macros.xml read and written with TinyXML, the recorded steps.
#include "editor/macro_store.h"

#include "platform/atomic_file.h"
#include "platform/xml_reader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <tinyxml.h>

namespace editor {

namespace {

// Keeps the macros as one XML tree in memory and writes the whole tree back to disk. The lookups
// load the file on first use, and a cursor into the tree marks the macro that the getters and the
// step loader read. Changes to a name, shortcut or the set of macros only mark the tree as
// modified until a save, while storing a recording writes at once. Recording and playing share one
// list of steps, so starting either discards what the other left there. A file that could be
// neither read nor set aside blocks writing until the next load.
constexpr char kRoot[] = "macros";
constexpr char kMacro[] = "macro";
constexpr char kStep[] = "step";

// A missing element or attribute reads as an empty string, so callers can compare and parse
// without a null test.
const char* Attr(const TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "";
}

/// A whole decimal number within [min, max]; false for anything else.
bool ParseSigned(const char* text, long long min, long long max, long long& value)
{
    if (!text || !*text)
        return false;
    // strtoll sets errno on overflow but never clears it, so a stale ERANGE would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text, &end, 10);
    // The whole text must be used up: "12x" stops at the x and fails, and so does a text without
    // digits.
    if (errno == ERANGE || end == text || *end != '\0' || parsed < min || parsed > max)
        return false;
    value = parsed;
    return true;
}

/// A pointer-sized parameter: any intptr_t, or an unsigned value up to
/// UINTPTR_MAX (files written by 32-bit programs hold negative wParams).
bool ParseWord(const char* text, uintptr_t& value)
{
    if (!text || !*text)
        return false;
    if (*text == '-') {
        long long parsed = 0;
        if (!ParseSigned(text, INTPTR_MIN, 0, parsed))
            return false;
        // The cast keeps the bit pattern, so "-1" becomes UINTPTR_MAX.
        value = uintptr_t(intptr_t(parsed));
        return true;
    }
    // strtoull would skip leading blanks and accept a sign, so the first character must be a
    // digit.
    if (*text < '0' || *text > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text, &end, 10);
    if (errno == ERANGE || *end != '\0' || parsed > UINTPTR_MAX)
        return false;
    value = uintptr_t(parsed);
    return true;
}

bool IsMacroCommand(int id) { return id >= CMacroStore::kFirstCommand && id <= CMacroStore::kLastCommand; }

/// A macro without a name cannot be shown or chosen: it is kept in the
/// file but passed over.
bool HasName(const TiXmlElement* macro) { return *Attr(macro, "name") != '\0'; }

/// `macro` or the first named macro after it.
TiXmlElement* NamedFrom(TiXmlElement* macro)
{
    while (macro && !HasName(macro))
        macro = macro->NextSiblingElement(kMacro);
    return macro;
}

// A missing, negative or malformed id counts as 0, which stands for no command.
int CommandOf(const TiXmlElement* macro)
{
    long long id = 0;
    return ParseSigned(Attr(macro, "cmd"), 0, INT_MAX, id) ? int(id) : 0;
}

}  // namespace

CMacroStore::CMacroStore(std::string path) : m_path(std::move(path)), m_document(std::make_unique<TiXmlDocument>()) {}

CMacroStore::~CMacroStore() = default;

void CMacroStore::Report(const MacroStoreProblem& problem)
{
    if (m_problemHandler)
        m_problemHandler(problem);
}

// --- The file

void CMacroStore::NewDocument()
{
    m_document = std::make_unique<TiXmlDocument>();
    // LinkEndChild takes ownership of the node, so nothing here has to be deleted.
    m_document->LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    m_document->LinkEndChild(new TiXmlElement(kRoot));
}

// An empty path keeps the current one. Unsaved changes are dropped with the old tree, and the
// cursor is cleared first because it points into that tree. The store counts as loaded even after
// a failed read, so later calls work on the empty tree instead of trying again.
void CMacroStore::Load(const std::string& path)
{
    if (!path.empty())
        m_path = path;
    m_cursor = nullptr;
    m_writeBlocked = false;
    m_blockedReason.clear();
    ReadFile();
    m_loaded = true;
    m_modified = false;
}

void CMacroStore::ReadFile()
{
    // Starting from an empty tree leaves a usable root on every early return.
    NewDocument();
    if (m_path.empty())
        return;
    std::string bytes;
    if (!platform::ReadWholeFile(m_path, bytes)) {
        // The error is saved before stat can overwrite errno.
        const int error = errno ? errno : EACCES;
        struct stat info {};
        if (::stat(m_path.c_str(), &info) != 0 && errno == ENOENT)
            return;  // no macros yet: the first save makes the file
        // There but unreadable: its macros must not be replaced by this run's.
        m_writeBlocked = true;
        m_blockedReason = std::string("the file could not be read (") + std::strerror(error) +
                          "), so it is left as it is in this session";
        Report({MacroStoreProblem::Kind::Unreadable, m_path, {}, std::strerror(error), {}, 0});
        return;
    }
    std::string detail;
    auto parsed = std::make_unique<TiXmlDocument>();
    if (bytes.find('\0') != std::string::npos) {
        detail = "the file holds a NUL byte";
    } else if (platform::ParseXml(*parsed, bytes, &detail)) {
        if (!parsed->RootElement() || parsed->RootElement()->ValueStr() != kRoot)
            detail = "no macros element";
    }
    if (detail.empty()) {
        // Nameless macros are only counted for the report; they stay in the tree and so go into
        // the next save.
        m_document = std::move(parsed);
        int nameless = 0;
        for (TiXmlElement* m = Root()->FirstChildElement(kMacro); m; m = m->NextSiblingElement(kMacro))
            nameless += HasName(m) ? 0 : 1;
        if (nameless > 0)
            Report({MacroStoreProblem::Kind::Nameless, m_path, {}, {}, {}, nameless});
        return;
    }
    // Kept aside under a name of its own, so that the next save cannot lose it.
    const std::string keptAs = platform::SetFileAside(m_path);
    // The bad file is still in its place, so a save would overwrite it; writing is blocked
    // instead.
    if (keptAs.empty()) {
        m_writeBlocked = true;
        m_blockedReason = detail + "; it could not be renamed: " + std::strerror(errno);
    }
    Report({MacroStoreProblem::Kind::Malformed, m_path, keptAs, detail, {}, 0});
}

void CMacroStore::EnsureLoaded()
{
    if (!m_loaded)
        Load();
}

// On failure the modified flag is left as it was, so a later SaveIfModified tries again.
bool CMacroStore::Write()
{
    std::string error;
    if (m_path.empty()) {
        error = "no file name";
    } else if (m_writeBlocked) {
        error = m_blockedReason;
    } else {
        if (platform::WriteFileAtomically(m_path, platform::PrintXml(*m_document, "  "), &error)) {
            m_modified = false;
            return true;
        }
    }
    Report({MacroStoreProblem::Kind::WriteFailed, m_path, {}, error, {}, 0});
    return false;
}

// Having nothing to save counts as success, and a store that was never loaded is not loaded for
// this.
bool CMacroStore::SaveIfModified()
{
    if (!m_loaded || !m_modified)
        return true;
    return Write();
}

// --- The cursor and the macros

TiXmlElement* CMacroStore::Root() const
{
    TiXmlElement* root = m_document->RootElement();
    return root && root->ValueStr() == kRoot ? root : nullptr;
}

// The comparison is exact, and the first of several macros with the same name wins. An empty name
// finds nothing.
TiXmlElement* CMacroStore::Find(const std::string& name) const
{
    TiXmlElement* root = Root();
    for (TiXmlElement* m = root ? root->FirstChildElement(kMacro) : nullptr; m; m = m->NextSiblingElement(kMacro))
        if (HasName(m) && Attr(m, "name") == name)
            return m;
    return nullptr;
}

bool CMacroStore::MoveFirst()
{
    EnsureLoaded();
    TiXmlElement* root = Root();
    m_cursor = NamedFrom(root ? root->FirstChildElement(kMacro) : nullptr);
    return m_cursor != nullptr;
}

// Without a cursor this stays at the end; it does not start over from the first macro.
bool CMacroStore::MoveNext()
{
    EnsureLoaded();
    m_cursor = NamedFrom(m_cursor ? m_cursor->NextSiblingElement(kMacro) : nullptr);
    return m_cursor != nullptr;
}

std::string CMacroStore::GetName() const { return Attr(m_cursor, "name"); }

std::string CMacroStore::GetShortcut() const { return Attr(m_cursor, "shortcut"); }

int CMacroStore::GetCommandId() const { return m_cursor ? CommandOf(m_cursor) : 0; }

// Moves the cursor, and a miss clears it; HasMacro asks the same question and leaves the cursor
// alone.
bool CMacroStore::FindMacro(const std::string& name)
{
    EnsureLoaded();
    m_cursor = Find(name);
    return m_cursor != nullptr;
}

bool CMacroStore::HasMacro(const std::string& name)
{
    EnsureLoaded();
    return Find(name) != nullptr;
}

bool CMacroStore::DeleteMacro(const std::string& name)
{
    EnsureLoaded();
    TiXmlElement* macro = Find(name);
    if (!macro)
        return false;
    // RemoveChild deletes the element, so a cursor left on it would dangle.
    if (m_cursor == macro)
        m_cursor = nullptr;
    macro->Parent()->RemoveChild(macro);
    m_modified = true;
    return true;
}

// A name held by another macro is refused, since Find would reach only one of the two. Giving a
// macro its own name again succeeds.
bool CMacroStore::RenameMacro(const std::string& oldName, const std::string& newName)
{
    EnsureLoaded();
    TiXmlElement* macro = Find(oldName);
    if (!macro || newName.empty() || (newName != oldName && Find(newName)))
        return false;
    macro->SetAttribute("name", newName);
    m_modified = true;
    return true;
}

bool CMacroStore::SetShortcut(const std::string& name, const std::string& text, int id)
{
    EnsureLoaded();
    TiXmlElement* macro = Find(name);
    if (!macro || !IsMacroCommand(id))
        return false;
    // Two macros under one id would share a menu entry and a key.
    TiXmlElement* root = Root();
    for (TiXmlElement* m = root->FirstChildElement(kMacro); m; m = m->NextSiblingElement(kMacro))
        if (m != macro && CommandOf(m) == id)
            return false;
    macro->SetAttribute("shortcut", text);
    macro->SetAttribute("cmd", id);
    m_modified = true;
    return true;
}

int CMacroStore::FindFreeCommandId()
{
    EnsureLoaded();
    // One flag for each id of the range, offset by kFirstCommand. Ids outside it are skipped, as
    // they would index past the array. The lowest unused id is returned, or 0 if none is left.
    bool used[kLastCommand - kFirstCommand + 1] = {};
    TiXmlElement* root = Root();
    for (TiXmlElement* m = root ? root->FirstChildElement(kMacro) : nullptr; m; m = m->NextSiblingElement(kMacro)) {
        const int id = CommandOf(m);
        if (IsMacroCommand(id))
            used[id - kFirstCommand] = true;
    }
    for (int id = kFirstCommand; id <= kLastCommand; ++id)
        if (!used[id - kFirstCommand])
            return id;
    return 0;
}

// --- Recording

bool CMacroStore::BeginRecording(const std::string& name)
{
    // This is checked before anything is reset, so a refusal leaves the earlier recording intact.
    // The id is held only in this object, not in the tree.
    const int id = FindFreeCommandId();
    if (id == 0)
        return false;
    m_currentName = name;
    m_reservedId = id;
    m_shortcut.clear();
    m_steps.clear();
    return true;
}

CMacroStore::SaveResult CMacroStore::SaveRecordedMacro(const std::string& name)
{
    EnsureLoaded();
    if (!name.empty())
        m_currentName = name;
    TiXmlElement* root = Root();
    if (!root || m_currentName.empty())
        return SaveResult::NoName;
    // The reserved id may have gone to another macro during the recording.
    int id = m_reservedId;
    for (TiXmlElement* m = root->FirstChildElement(kMacro); m && id; m = m->NextSiblingElement(kMacro))
        if (CommandOf(m) == id)
            id = 0;
    if (!IsMacroCommand(id))
        id = FindFreeCommandId();
    if (id == 0)
        return SaveResult::NoFreeId;
    // So may the name: the new macro never hides an older one of that name.
    std::string unique = m_currentName;
    // With "Trim" and "Trim 2" already stored, a new "Trim" becomes "Trim 3".
    for (int n = 2; Find(unique); ++n)
        unique = m_currentName + " " + std::to_string(n);
    m_currentName = unique;

    auto* macro = new TiXmlElement(kMacro);
    macro->SetAttribute("name", m_currentName);
    macro->SetAttribute("cmd", id);
    macro->SetAttribute("shortcut", m_shortcut);
    for (const MacroStep& step : m_steps) {
        auto* element = new TiXmlElement(kStep);
        const bool text = IsMacroTextMessage(step.message);
        element->SetAttribute("msg", step.message);
        element->SetAttribute("wparam", std::to_string(step.wParam));
        // For a text message lParam was an address, meaningless in a later run, so 0 is written
        // and the text goes into sparam.
        element->SetAttribute("lparam", std::to_string(text ? 0 : step.lParam));
        element->SetAttribute("sparam", text ? step.text : std::string());
        macro->LinkEndChild(element);
    }
    root->LinkEndChild(macro);
    m_reservedId = 0;
    // Set before Write, which clears it on success; after a failed write the macro stays in the
    // tree, still marked as unsaved.
    m_modified = true;
    return Write() ? SaveResult::Saved : SaveResult::WriteFailed;
}

// --- Playing

bool CMacroStore::ParseStep(const char* msg, const char* wparam, const char* lparam, const char* sparam,
                            MacroStep& step)
{
    long long message = 0;
    if (!ParseSigned(msg, INT_MIN, INT_MAX, message) || !IsMacroPlayableMessage(int(message)))
        return false;
    step = MacroStep{};
    step.message = int(message);
    // An absent or empty parameter counts as 0, but a malformed one rejects the step.
    if (wparam && *wparam && !ParseWord(wparam, step.wParam))
        return false;
    long long value = 0;
    if (lparam && *lparam) {
        if (!ParseSigned(lparam, INTPTR_MIN, INTPTR_MAX, value))
            return false;
    }
    if (IsMacroTextMessage(step.message)) {
        // A text message plays its own text, never an address from the file;
        // where the length travels in wParam it is the text's.
        step.text = sparam ? sparam : "";
        step.lParam = 0;
        // For message 2001 with sparam "abc" and a wparam of 900, wParam becomes 3, so the length
        // cannot run past the text.
        if (IsMacroLengthMessage(step.message))
            step.wParam = step.text.size();
    } else {
        step.lParam = intptr_t(value);
    }
    return true;
}

// Reads the steps of the macro under the cursor. Bad ones are left out and the rest kept, so true
// does not mean that the list is complete or even non-empty.
bool CMacroStore::LoadSteps()
{
    m_steps.clear();
    if (!m_cursor)
        return false;
    int bad = 0;
    for (const TiXmlElement* e = m_cursor->FirstChildElement(); e; e = e->NextSiblingElement()) {
        MacroStep step;
        if (e->ValueStr() == kStep &&
            ParseStep(e->Attribute("msg"), e->Attribute("wparam"), e->Attribute("lparam"), e->Attribute("sparam"), step))
            m_steps.push_back(std::move(step));
        else
            ++bad;
    }
    const std::string name = GetName();
    // insert reports true only for a name not seen before, so a macro played repeatedly is
    // reported once.
    if (bad > 0 && m_reportedBadSteps.insert(name).second)
        Report({MacroStoreProblem::Kind::BadSteps, m_path, {}, {}, name, bad});
    return true;
}

bool CMacroStore::LoadMacroByName(const std::string& name)
{
    if (!FindMacro(name)) {
        // The old steps are cleared so that a failed load cannot leave another macro ready to
        // play.
        m_steps.clear();
        return false;
    }
    return LoadSteps();
}

bool CMacroStore::LoadMacroByCommand(int id)
{
    // The search moves the cursor itself, so on a match LoadSteps reads that macro; nameless
    // macros are passed over.
    for (bool more = MoveFirst(); more; more = MoveNext())
        if (GetCommandId() == id)
            return LoadSteps();
    m_steps.clear();
    return false;
}

}  // namespace editor
