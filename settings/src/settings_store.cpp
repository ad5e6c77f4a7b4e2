/// @file The settings store over TinyXML: loading, typed access, lists and saving.
#include "settings/settings_store.h"

#include "platform/atomic_file.h"
#include "platform/file_replace.h"
#include "platform/xml_reader.h"
#include "platform/xml_shape.h"

#include <tinyxml.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace app {

namespace {

// Keeps application settings in an XML tree and gives typed access to values addressed by section
// and key. The first access pulls the file in through Load, which builds an empty default tree
// when the file is missing or unusable; m_root then points at the root element inside m_document.
// Reads go through FindSection and FindKey, writes through SectionForWrite and KeyForWrite, which
// create what is absent. Writes change the tree in memory, and Save puts it on disk. A file that
// cannot be read, or a malformed one that cannot be moved aside, sets m_saveBlocked, and Save then
// refuses to replace it.
const char kRootName[] = "appSettings";

// Explicit ranges keep the answer independent of the C locale, unlike isalpha.
bool IsAsciiLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Length of the well-formed UTF-8 sequence starting at `s[i]`, 0 when it is not one.
std::size_t Utf8SequenceLength(const std::string& s, std::size_t i)
{
    // The cast matters where char is signed: a byte such as 0xC3 would otherwise be negative and
    // match none of the ranges below.
    const unsigned char lead = static_cast<unsigned char>(s[i]);
    std::size_t length = 0;
    // 0xC0 and 0xC1 are left out because they could only start an overlong form of an ASCII
    // character, and leads above 0xF4 would go past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return 0;
    // Must come before the loop, which reads up to s[i + length - 1]. A name ending in a lone 0xC3
    // needs two bytes, has one, and is rejected here.
    if (i + length > s.size())
        return 0;
    // Each following byte must have the form 10xxxxxx. For "é", stored as C3 A9, 0xA9 & 0xC0 gives
    // 0x80 and the length is 2.
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 0;
    return length;
}

// Leading decimal integer with optional blanks and sign, clamped to int; 0
// when there are no digits.
long long ParseLeadingInteger(const std::string& text, bool allowMinus, long long limit)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    bool negative = false;
    // With allowMinus false a '-' is not consumed, so the digit loop stops at once and "-5" reads
    // as 0.
    if (i < text.size() && (text[i] == '+' || (allowMinus && text[i] == '-'))) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    // Stops at the first character that is not a digit, so "13abc" gives 13.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping at limit + 1 rather than limit leaves room for the most negative int. With
        // INT_MAX as the limit, "-2147483648" must reach 2147483648 before the sign is applied,
        // while the same digits without a sign come back as 2147483647.
        if (value > limit + 1)
            value = limit + 1;  // keep going without overflowing
    }
    if (negative)
        return value > limit + 1 ? -(limit + 1) : -value;
    return value > limit ? limit : value;
}

// The value of a key element: its leading text and CDATA children joined (a
// value holding "]]>" is stored as several CDATA sections).
std::string ElementText(const TiXmlElement* element)
{
    std::string text;
    for (const TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling()) {
        const TiXmlText* chunk = child->ToText();
        // Joining ends at the first child that is not text, so text after a nested element or a
        // comment is not part of the value.
        if (!chunk)
            break;
        text += chunk->ValueStr();
    }
    return text;
}

// Replaces the children of `element` by the value as CDATA. "]]>" cannot sit
// inside one CDATA section, so the value is cut after each "]]" that is
// followed by ">" and every chunk gets its own section.
void SetElementText(TiXmlElement* element, const std::string& value)
{
    // Clear deletes the children and leaves the attributes, so rewriting a key's value keeps the
    // attributes set on it earlier.
    element->Clear();
    std::size_t start = 0;
    // An empty value adds no section and leaves the element without children, which ElementText
    // reads back as an empty string.
    while (start < value.size()) {
        const std::size_t marker = value.find("]]>", start);
        // Cutting after the two brackets puts the '>' at the start of the next chunk. For "a]]>b"
        // the marker is 1 and the end 3, which gives the sections "a]]" and ">b"; ElementText
        // joins them again.
        const std::size_t end = marker == std::string::npos ? value.size() : marker + 2;
        TiXmlText* chunk = new TiXmlText(value.substr(start, end - start));
        chunk->SetCDATA(true);
        // The element takes ownership of the chunk, so it must not be deleted here.
        element->LinkEndChild(chunk);
        start = end;
    }
}

}  // namespace

// Touches no file: the tree stays empty and m_root is not usable until Load has run.
CSettingsStore::CSettingsStore(PathSource pathSource)
    : m_pathSource(std::move(pathSource)), m_document(std::make_unique<TiXmlDocument>())
{
}

// The lambda holds its own copy of the path, so the caller's string may go away.
CSettingsStore::CSettingsStore(const std::string& path)
    : CSettingsStore(PathSource([path] { return path; }))
{
}

// Does not save, so changes made since the last Save are lost. Defined here because destroying
// m_document needs the full TiXmlDocument type.
CSettingsStore::~CSettingsStore() = default;

// Asks the source anew on each call. An empty result, or no source at all, means there is no file
// to work with, which makes Load and Save fail.
std::string CSettingsStore::CurrentPath() const
{
    return m_pathSource ? m_pathSource() : std::string();
}

// Decides whether a string may become an element or attribute name. Digits, '-', '.' and ':' are
// refused in first place, so "value_10" passes while "10" and "my key" do not. The write methods
// rely on this check before they create a node.
bool CSettingsStore::IsValidName(const std::string& name)
{
    if (name.empty())
        return false;
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80) {
            // Letters of other scripts; the bytes must at least be UTF-8.
            const std::size_t length = Utf8SequenceLength(name, i);
            if (length == 0)
                return false;
            i += length;
            continue;
        }
        const bool ok = IsAsciiLetter(c) || c == '_' ||
                        (i > 0 && ((c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':'));
        if (!ok)
            return false;
        ++i;
    }
    return true;
}

void CSettingsStore::CreateDefaultDocument()
{
    // Replacing the document frees the old tree along with every element pointer taken from it, so
    // m_root has to be set again right after.
    m_document = std::make_unique<TiXmlDocument>();
    m_document->LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    m_root = new TiXmlElement(kRootName);
    m_document->LinkEndChild(m_root);
}

// Runs the real work once and returns true from then on. Without a path it returns false and
// leaves m_loaded unset, so a later call tries again once the source can name a file. A missing or
// bad file still counts as loaded, with defaults.
bool CSettingsStore::Load()
{
    if (m_loaded)
        return true;
    const std::string path = CurrentPath();
    if (path.empty())
        return false;
    m_document = std::make_unique<TiXmlDocument>();
    // Cleared before reading, because a null m_root after ReadFile is the signal to build the
    // default tree.
    m_root = nullptr;
    m_saveBlocked = false;
    m_blockedReason.clear();
    m_pendingProblem.reset();
    // Temporary files of saves killed before their rename.
    platform::RemoveStaleTemporaries(platform::FolderOfPath(path));
    ReadFile(path);
    if (!m_root)
        CreateDefaultDocument();
    // Set before the handler runs; a settings read from inside the handler would otherwise start
    // loading again.
    m_loaded = true;
    // Told only now, when the store is usable: the handler may show a dialog
    // that reads settings again.
    if (m_pendingProblem && m_problemHandler) {
        // Copied and reset first, so the problem is reported once and the handler's argument does
        // not depend on the member.
        const SettingsLoadProblem problem = *m_pendingProblem;
        m_pendingProblem.reset();
        m_problemHandler(problem);
    }
    return true;
}

// Leaves m_root set on success and null otherwise, and sorts failures into three: no file, which
// is silent; a file that cannot be read, which blocks saving; and bad content, which goes to
// SetAside.
void CSettingsStore::ReadFile(const std::string& path)
{
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes)) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0 && errno == ENOENT)
            return;  // a first start: defaults, and Save creates the file
        // The file is there but we cannot read it: keep it as it is and never
        // replace it with this run's defaults.
        const std::string detail = std::strerror(errno ? errno : EACCES);
        m_saveBlocked = true;
        m_blockedReason = "the settings file " + path + " could not be read: " + detail;
        m_pendingProblem = SettingsLoadProblem{SettingsLoadProblem::Kind::Unreadable, path, {}, detail};
        return;
    }
    std::string detail;
    // Tested before parsing, so bytes with an embedded NUL do not reach the parser.
    if (bytes.find('\0') != std::string::npos) {
        detail = "the file holds a NUL byte";
    } else if (platform::ParseXml(*m_document, bytes, &detail)) {
        // Well-formed XML with another root element counts as unusable too, since all sections are
        // looked up under this root.
        if (!(m_root = m_document->FirstChildElement(kRootName)))
            detail = std::string("no ") + kRootName + " element";
    }
    if (!detail.empty()) {
        // m_document may still hold a rejected tree at this point; Load replaces it because m_root
        // is null.
        m_root = nullptr;
        SetAside(path, detail);
    }
}

void CSettingsStore::SetAside(const std::string& path, const std::string& detail)
{
    // Numbered, so that an earlier bad file is never overwritten.
    const std::string keptAs = platform::SetFileAside(path);
    SettingsLoadProblem problem{SettingsLoadProblem::Kind::Malformed, path, keptAs, detail};
    // An empty name means the rename failed and the bad file is still at its path, where the next
    // Save would write.
    if (keptAs.empty()) {
        // Could not move it aside: then it must not be overwritten either.
        problem.KeptAs.clear();
        problem.Detail += std::string("; it could not be renamed: ") + std::strerror(errno);
        m_saveBlocked = true;
        m_blockedReason = "the unusable settings file " + path + " could not be set aside";
    }
    // Stored rather than reported, because m_root is still null here; Load tells the handler
    // later.
    m_pendingProblem = problem;
}

bool CSettingsStore::Save(std::string* error)
{
    // Loading first matters for a store that was not accessed yet: writing its empty tree would
    // wipe the existing settings.
    if (!Load()) {
        if (error)
            *error = "no settings file path";
        return false;
    }
    // Writes still succeed in memory when saving is blocked, so this result is where a caller
    // learns that they will not be kept.
    if (m_saveBlocked) {
        if (error)
            *error = m_blockedReason;
        return false;
    }
    const std::string path = CurrentPath();
    if (path.empty()) {
        if (error)
            *error = "no settings file path";
        return false;
    }
    return platform::WriteFileAtomically(path, platform::PrintXml(*m_document), error);
}

// Returns null both when there is no path and when the section is absent. The pointer belongs to
// m_document. With duplicate sections the first one is used.
TiXmlElement* CSettingsStore::FindSection(const std::string& section)
{
    if (!Load())
        return nullptr;
    return m_root->FirstChildElement(section);
}

TiXmlElement* CSettingsStore::FindKey(const std::string& section, const std::string& key)
{
    TiXmlElement* sectionElement = FindSection(section);
    return sectionElement ? sectionElement->FirstChildElement(key) : nullptr;
}

TiXmlElement* CSettingsStore::SectionForWrite(const std::string& section)
{
    // The name is checked before Load, so an invalid one fails without touching the file.
    if (!IsValidName(section) || !Load())
        return nullptr;
    TiXmlElement* element = m_root->FirstChildElement(section);
    if (!element)
        element = m_root->LinkEndChild(new TiXmlElement(section))->ToElement();
    return element;
}

TiXmlElement* CSettingsStore::KeyForWrite(const std::string& section, const std::string& key)
{
    // Checked before the section is looked up, so a bad key does not leave a new empty section
    // behind.
    if (!IsValidName(key))
        return nullptr;
    TiXmlElement* sectionElement = SectionForWrite(section);
    if (!sectionElement)
        return nullptr;
    TiXmlElement* element = sectionElement->FirstChildElement(key);
    if (!element)
        element = sectionElement->LinkEndChild(new TiXmlElement(key))->ToElement();
    return element;
}

// Creates the section and key as needed and replaces the old value. False means an invalid name or
// no settings path; nothing reaches the disk until Save.
bool CSettingsStore::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    TiXmlElement* element = KeyForWrite(section, key);
    if (!element)
        return false;
    SetElementText(element, value);
    return true;
}

bool CSettingsStore::WriteInt(const std::string& section, const std::string& key, int value)
{
    return WriteString(section, key, std::to_string(value));
}

bool CSettingsStore::WriteUInt(const std::string& section, const std::string& key, unsigned value)
{
    return WriteString(section, key, std::to_string(value));
}

bool CSettingsStore::WriteStringWithAttribute(const std::string& section, const std::string& key,
                                              const std::string& value, const std::string& attribute,
                                              const std::string& attributeValue)
{
    // The attribute name is tested first, so a bad one leaves the stored value unchanged.
    if (!IsValidName(attribute) || !WriteString(section, key, value))
        return false;
    // Cannot be null here: WriteString has just found or created this same first matching element.
    FindKey(section, key)->SetAttribute(attribute, attributeValue);
    return true;
}

std::string CSettingsStore::GetStringRaw(const std::string& section, const std::string& key)
{
    const TiXmlElement* element = FindKey(section, key);
    return element ? ElementText(element) : std::string();
}

// A key stored with an empty value is treated like a missing one and gives the fallback.
std::string CSettingsStore::GetString(const std::string& section, const std::string& key, const std::string& fallback)
{
    std::string text = GetStringRaw(section, key);
    return text.empty() ? fallback : text;
}

int CSettingsStore::GetInt(const std::string& section, const std::string& key, int fallback)
{
    const std::string text = GetStringRaw(section, key);
    if (text.empty())
        return fallback;
    // The fallback covers missing or empty text only. Text without leading digits, such as "abc",
    // gives 0, and values outside the int range are clamped to its ends.
    return static_cast<int>(ParseLeadingInteger(text, true, INT_MAX));
}

// Returns false and leaves `out` alone when the key is missing or empty, so callers can preset it
// with a default. "-5" succeeds with 0, and values above UINT_MAX are clamped.
bool CSettingsStore::GetUInt(const std::string& section, const std::string& key, unsigned& out)
{
    const std::string text = GetStringRaw(section, key);
    if (text.empty())
        return false;
    out = static_cast<unsigned>(ParseLeadingInteger(text, false, UINT_MAX));
    return true;
}

std::string CSettingsStore::GetAttribute(const std::string& section, const std::string& key,
                                         const std::string& attribute)
{
    const TiXmlElement* element = FindKey(section, key);
    const std::string* value = element ? element->Attribute(attribute) : nullptr;
    // A missing section, key or attribute reads as "0", while an attribute that is present but
    // empty gives an empty string.
    return value ? *value : std::string("0");
}

// Empties the section but keeps its element in the tree. False means it was not found.
bool CSettingsStore::ClearSection(const std::string& section)
{
    TiXmlElement* element = FindSection(section);
    if (!element)
        return false;
    element->Clear();
    return true;
}

bool CSettingsStore::DeleteKey(const std::string& section, const std::string& key)
{
    TiXmlElement* sectionElement = FindSection(section);
    TiXmlElement* element = sectionElement ? sectionElement->FirstChildElement(key) : nullptr;
    if (!element)
        return false;
    // Deletes the element as well as unlinking it, so pointers to it are dead afterwards. Removal
    // has to go through its direct parent, which is why the section is looked up separately.
    sectionElement->RemoveChild(element);
    return true;
}

bool CSettingsStore::WriteFileType(const std::string& section, const std::string& key, const std::string& extension,
                                   const std::string& label)
{
    TiXmlElement* element = KeyForWrite(section, key);
    if (!element)
        return false;
    // A key that held a plain value before holds only the two children now.
    for (TiXmlNode* child = element->FirstChild(); child;) {
        // Fetched before the removal, which frees the child and its sibling link.
        TiXmlNode* next = child->NextSibling();
        if (child->ToText())
            element->RemoveChild(child);
        child = next;
    }
    const std::pair<const char*, const std::string*> values[] = {{"label", &label}, {"extension", &extension}};
    for (const auto& [name, text] : values) {
        // Existing children are reused, so writing the same key again does not add duplicates.
        TiXmlElement* childElement = element->FirstChildElement(name);
        if (!childElement)
            childElement = element->LinkEndChild(new TiXmlElement(name))->ToElement();
        SetElementText(childElement, *text);
    }
    return true;
}

// Succeeds when both children exist and are not empty. The outputs are assigned after the last
// check, so a failed read leaves them as they were.
bool CSettingsStore::ReadFileType(const std::string& section, const std::string& key, std::string& extension,
                                  std::string& label)
{
    const TiXmlElement* element = FindKey(section, key);
    if (!element)
        return false;
    const TiXmlElement* labelElement = element->FirstChildElement("label");
    const TiXmlElement* extensionElement = element->FirstChildElement("extension");
    if (!labelElement || !extensionElement)
        return false;
    std::string labelText = ElementText(labelElement);
    std::string extensionText = ElementText(extensionElement);
    if (labelText.empty() || extensionText.empty())
        return false;
    extension = std::move(extensionText);
    label = std::move(labelText);
    return true;
}

int CSettingsStore::WriteExternalTools(const std::string& section, const std::string& element,
                                       const std::vector<StoredExternalTool>& tools)
{
    // Both checks come before the section is cleared, so an invalid element name does not cost the
    // stored list.
    if (!Load() || !IsValidName(element))
        return -1;
    TiXmlElement* sectionElement = SectionForWrite(section);
    if (!sectionElement)
        return -1;
    // The new list replaces the old one as a whole; an empty vector leaves an empty section and
    // still returns 1.
    sectionElement->Clear();
    for (const StoredExternalTool& tool : tools) {
        TiXmlElement* toolElement = sectionElement->LinkEndChild(new TiXmlElement(element))->ToElement();
        SetElementText(toolElement, tool.Title);
        toolElement->SetAttribute("icon", tool.Icon);
        toolElement->SetAttribute(std::string("args"), tool.Arguments);
        toolElement->SetAttribute(std::string("dir"), tool.Directory);
        toolElement->SetAttribute(std::string("cmd"), tool.Command);
        toolElement->SetAttribute("type", tool.Type);
        toolElement->SetAttribute("save", tool.SaveFirst ? 1 : 0);
        toolElement->SetAttribute(std::string("shortcut"), tool.Shortcut);
    }
    return 1;
}

int CSettingsStore::ReadExternalTools(const std::string& section, const std::string& element,
                                      std::vector<StoredExternalTool>& tools)
{
    // Returns -1 without a settings path, 0 when the section is absent and 1 when it exists, even
    // if it holds no matching element. Tools are appended, so the caller's vector keeps earlier
    // entries.
    if (!Load())
        return -1;
    const TiXmlElement* sectionElement = FindSection(section);
    if (!sectionElement)
        return 0;
    for (const TiXmlElement* toolElement = sectionElement->FirstChildElement(element); toolElement;
         toolElement = toolElement->NextSiblingElement(element)) {
        StoredExternalTool tool;
        tool.Title = ElementText(toolElement);
        const auto text = [toolElement](const char* name) {
            const std::string* value = toolElement->Attribute(std::string(name));
            return value ? *value : std::string();
        };
        tool.Arguments = text("args");
        tool.Directory = text("dir");
        tool.Command = text("cmd");
        tool.Shortcut = text("shortcut");
        // A missing attribute leaves the field untouched, so the defaults of StoredExternalTool
        // apply.
        toolElement->QueryIntAttribute("icon", &tool.Icon);
        toolElement->QueryIntAttribute("type", &tool.Type);
        // Goes through an int seeded from the default, so a missing attribute keeps the default
        // and any value other than 0 means true.
        int save = tool.SaveFirst ? 1 : 0;
        toolElement->QueryIntAttribute("save", &save);
        tool.SaveFirst = save != 0;
        tools.push_back(std::move(tool));
    }
    return 1;
}

int CSettingsStore::ReadSessionFiles(const std::string& section, std::vector<SessionFile>& files)
{
    if (!Load())
        return -1;
    const TiXmlElement* sectionElement = FindSection(section);
    if (!sectionElement)
        return 0;
    int count = 0;
    for (const TiXmlElement* key = sectionElement->FirstChildElement(); key; key = key->NextSiblingElement()) {
        const std::string* cursor = key->Attribute(std::string("cursor"));
        // The element name and its text become the first two fields. A missing cursor attribute
        // gives 0.
        files.push_back({key->ValueStr(), ElementText(key),
                         cursor ? static_cast<int>(ParseLeadingInteger(*cursor, true, INT_MAX)) : 0});
        ++count;
    }
    return count;
}

// Either output may be null, and with both null the call just counts. The list keeps file order
// and duplicates, while the set sorts and merges them, so the count can exceed the set's growth. A
// missing section gives 0, the same as an empty one.
int CSettingsStore::EnumKeys(const std::string& section, std::set<std::string>* names, std::vector<std::string>* list)
{
    if (!Load())
        return -1;
    const TiXmlElement* sectionElement = FindSection(section);
    if (!sectionElement)
        return 0;
    int count = 0;
    for (const TiXmlElement* key = sectionElement->FirstChildElement(); key; key = key->NextSiblingElement()) {
        if (names)
            names->insert(key->ValueStr());
        if (list)
            list->push_back(key->ValueStr());
        ++count;
    }
    return count;
}

}  // namespace app
