/// @file Language records: reading the ".config" files, lookups and writing colours back.
#include "editor/language_config.h"

#include "editor/scintilla_messages.h"
#include "platform/atomic_file.h"
#include "platform/colour.h"
#include "platform/xml_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <tinyxml.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/stc/stc.h>
#include <wx/weakref.h>

namespace editor {

namespace {

/// Scintilla keeps 256 styles; lexer numbers end below SCLEX_AUTOMATIC (1000).
constexpr long kMaxStyleNumber = 255;
// ParseNumberIn counts its upper bound as allowed, so 1000 itself passes and 1001 does not.
constexpr long kMaxLexerId = 1000;

// Changes only the letters A to Z, whatever the locale, so bytes of UTF-8 characters pass through
// unchanged and the length stays the same.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    // Lower keeps the length, so texts of different sizes can be told apart without copying them.
    return a.size() == b.size() && Lower(a) == Lower(b);
}

/// The text of a child element, or fallback when the element is missing or its
/// first child is not text.
std::string ChildText(const TiXmlElement* parent, const char* name, const std::string& fallback = "")
{
    // A null parent counts as a missing element, which lets callers pass an absent PROPERTIES or
    // COMMENT straight in.
    const TiXmlElement* element = parent ? parent->FirstChildElement(name) : nullptr;
    if (!element)
        return fallback;
    // An element that is present without text gives an empty string: a missing BACKGROUND reads as
    // "#FFFFFF" in ReadLanguageFile, an empty one as "".
    const char* text = element->GetText();
    return text ? text : "";
}

/// A decimal number at the start of the text, as "%d" reads it; fallback when none.
// Reads and parses a language file, after the shape scan that keeps a
// hostile file from overflowing TinyXML's recursion. Line ends are made LF
// as TinyXML's own LoadFile does.
bool LoadXmlFile(TiXmlDocument& doc, const std::string& path, std::string& why)
{
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes)) {
        // errno is read at once, before another call can change it.
        why = std::strerror(errno);
        return false;
    }
    std::string text;
    text.reserve(bytes.size());
    // A CR before an LF is dropped and the LF follows on the next round; a lone CR becomes an LF.
    // So "a", CR LF, "b", CR, "c" ends up as three lines separated by single LFs.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r')
            text += bytes[i];
        else if (i + 1 >= bytes.size() || bytes[i + 1] != '\n')
            text += '\n';
    }
    if (!platform::ParseXml(doc, text, &why, TIXML_DEFAULT_ENCODING))
        return false;
    return true;
}

// Text after the number is ignored: "12abc" gives 12, while "abc" gives the fallback.
int ParseDecimal(const std::string& text, int fallback)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const long value = std::strtol(begin, &end, 10);
    return end == begin ? fallback : int(value);
}

/// A whole decimal number (blanks around it allowed) within lo..hi; nothing otherwise.
std::optional<int> ParseNumberIn(const std::string& text, long lo, long hi)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would otherwise reject a
    // good number.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE || value < lo || value > hi)
        return std::nullopt;
    // Only blanks may follow: "12 " gives 12 and "12x" gives nothing. Blanks in front were already
    // skipped by strtol.
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return std::nullopt;
    return int(value);
}

// The style number of a COLOUR element the reader takes (a STYLE of 0 to 255
// and a HEXFORE); nothing for one it passes over.
std::optional<int> StyleNumberOf(const TiXmlElement* colour)
{
    // Reading and SaveToFile must agree on which elements count, or saved colours would land on
    // the wrong ones; both ask this function.
    const char* styleText = colour->Attribute("STYLE");
    const char* fore = colour->Attribute("HEXFORE");
    if (!styleText || !*styleText || !fore || !*fore)
        return std::nullopt;
    return ParseNumberIn(styleText, 0, kMaxStyleNumber);
}

// The comparison is exact, so "true" or "TRUE" reads as false. A missing attribute is false too.
bool AttributeIsTrue(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value && std::string(value) == "True";
}

// Uses the very spelling AttributeIsTrue accepts, so that a saved flag reads back the same.
const char* TrueFalse(bool on)
{
    return on ? "True" : "False";
}

/// Replace the children of PROPERTIES/name by one text (the element is made
/// as the last child of PROPERTIES when missing).
void SetChildText(TiXmlElement* properties, const char* name, const std::string& text)
{
    TiXmlElement* element = properties->FirstChildElement(name);
    if (!element) {
        // LinkEndChild hands the new node to the parent, which deletes it later; it must not be
        // deleted here.
        properties->LinkEndChild(new TiXmlElement(name));
        element = properties->LastChild()->ToElement();
    }
    element->Clear();
    element->LinkEndChild(new TiXmlText(text));
}

}  // namespace

// ---------------------------------------------------------------------------
// CLanguageConfig

CLanguageConfig::CLanguageConfig(bool fromFile) : m_fromFile(fromFile) {}

// The list is split at semicolons and compared without regard to case, so ".c;.h" matches ".H".
// Each part must match in full, dot included. Empty parts are skipped, so an empty extension never
// matches.
bool CLanguageConfig::MatchesExtension(const std::string& extension) const
{
    const std::string wanted = Lower(extension);
    size_t start = 0;
    while (start <= m_extension.size()) {
        size_t end = m_extension.find(';', start);
        if (end == std::string::npos)
            end = m_extension.size();
        if (end > start && Lower(m_extension.substr(start, end - start)) == wanted)
            return true;
        start = end + 1;
    }
    return false;
}

// The same list may also hold whole file names. With "makefile;.mak", the file "Makefile" matches
// the first part. Parts starting with a dot are extensions and are passed over, so a file named
// ".mak" does not match here.
bool CLanguageConfig::MatchesFileName(const std::string& fileName) const
{
    if (fileName.empty())
        return false;
    size_t start = 0;
    while (start < m_extension.size()) {
        size_t end = m_extension.find(';', start);
        if (end == std::string::npos)
            end = m_extension.size();
        const std::string part = m_extension.substr(start, end - start);
        if (!part.empty() && part[0] != '.' && EqualsNoCase(part, fileName))
            return true;
        start = end + 1;
    }
    return false;
}

// Decided by the lexer's name, not by the file's name or extension.
bool CLanguageConfig::RequiresTabs() const { return EqualsNoCase(m_lexer, "makefile"); }

void CLanguageConfig::AddStyle(const std::string& name, int style, const std::string& fore, const std::string& back,
                               bool eolFilled, bool bold, bool italic, bool underline, bool useBackground)
{
    // Styles beyond kMaxStyles are dropped without a message, and the earlier ones keep their
    // indexes.
    if (GetStyleCount() >= kMaxStyles)
        return;
    LanguageStyle record;
    record.name = name;
    record.style = style;
    record.fore = ParseHtmlColour(fore);
    record.back = ParseHtmlColour(back);
    record.eolFilled = eolFilled;
    record.bold = bold;
    record.italic = italic;
    record.underline = underline;
    record.useBackground = useBackground;
    m_styles.push_back(record);
}

LanguageStyle CLanguageConfig::GetStyle(int index) const
{
    // Returns a copy. An index out of range gives a usable default style, black on the system's
    // window colour, so callers need no check of their own.
    if (index >= 0 && index < GetStyleCount())
        return m_styles[size_t(index)];
    LanguageStyle fallback;
    fallback.name = "Default";
    fallback.style = sci::STYLE_DEFAULT;
    fallback.fore = 0;
    fallback.back = SystemWindowColour();
    return fallback;
}

// Gives null for a bad index, which turns the setters below into no-ops. The pointer is into
// m_styles and does not survive an AddStyle, which may move the vector.
LanguageStyle* CLanguageConfig::StyleAt(int index)
{
    return index >= 0 && index < GetStyleCount() ? &m_styles[size_t(index)] : nullptr;
}

void CLanguageConfig::AddKeywordList(const std::string& text)
{
    // An empty list takes no slot, so the lists after it move up by one index.
    if (GetKeywordListCount() >= kMaxKeywordLists || text.empty())
        return;
    std::string list;
    list.reserve(text.size());
    // Line breaks are removed and not replaced, so words on two lines stay apart only if a blank
    // stands at the break: "if", LF, "else" would become "ifelse".
    for (char c : text)
        if (c != '\r' && c != '\n')
            list += c;
    m_keywords.push_back(list);
}

std::string CLanguageConfig::GetKeywordList(int index) const
{
    return index >= 0 && index < GetKeywordListCount() ? m_keywords[size_t(index)] : std::string();
}

// Appends to words without clearing it, so several lists can be gathered in one vector. Runs of
// blanks give no empty words: "if  else" adds "if" and "else".
void CLanguageConfig::SplitKeywords(int index, std::vector<std::string>& words) const
{
    // An index equal to the count is outside the lists as well.
    const std::string list = GetKeywordList(index);
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(' ', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            words.push_back(list.substr(start, end - start));
        start = end + 1;
    }
}

void CLanguageConfig::SetComments(const std::string& groupStart, const std::string& groupEnd, const std::string& line)
{
    m_groupStart = groupStart;
    m_groupEnd = groupEnd;
    m_lineComment = line;
}

// This setter and the ones below for single styles follow one rule: a valid index changes the
// record in memory and marks it modified, even if the value is the same, and a bad index does
// neither. Nothing reaches the disk before SaveToFile.
void CLanguageConfig::SetStyleForeColour(int index, ColourRef colour)
{
    if (LanguageStyle* style = StyleAt(index)) {
        style->fore = colour;
        m_modified = true;
    }
}

void CLanguageConfig::SetStyleBackColour(int index, ColourRef colour)
{
    if (LanguageStyle* style = StyleAt(index)) {
        style->back = colour;
        m_modified = true;
    }
}

void CLanguageConfig::SetStyleEolFilled(int index, bool on)
{
    if (LanguageStyle* style = StyleAt(index)) {
        style->eolFilled = on;
        m_modified = true;
    }
}

void CLanguageConfig::SetStyleBold(int index, bool on)
{
    if (LanguageStyle* style = StyleAt(index)) {
        style->bold = on;
        m_modified = true;
    }
}

void CLanguageConfig::SetStyleItalic(int index, bool on)
{
    if (LanguageStyle* style = StyleAt(index)) {
        style->italic = on;
        m_modified = true;
    }
}

void CLanguageConfig::SetStyleUnderline(int index, bool on)
{
    if (LanguageStyle* style = StyleAt(index)) {
        style->underline = on;
        m_modified = true;
    }
}

void CLanguageConfig::SetStyleUseBackground(int index, bool on)
{
    if (LanguageStyle* style = StyleAt(index)) {
        style->useBackground = on;
        m_modified = true;
    }
}

// Changes the background of the whole record; the back colours of its single styles are not
// touched.
void CLanguageConfig::ModifyBackgroundColour(ColourRef colour)
{
    m_background = colour;
    m_modified = true;
}

void CLanguageConfig::ModifyDefaultTextColour(ColourRef colour)
{
    m_defaultText = colour;
    m_modified = true;
}

void CLanguageConfig::SetColourDoc(int colourDoc)
{
    m_colourDoc = colourDoc;
    m_modified = true;
}

// Reads the file afresh and changes only the parts held as editable colours and options, so
// keywords, comment marks and unknown elements are carried over from disk. The error text is set
// only on failure, and m_modified is not cleared, since the method is const.
bool CLanguageConfig::SaveToFile(std::string* error) const
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    std::error_code ec;
    // The record must come from a file that still exists; saving never creates one. A record
    // without a path, such as the fallback, is refused here.
    if (m_path.empty() || !std::filesystem::is_regular_file(m_path, ec))
        return fail("the language file does not exist");
    TiXmlDocument doc;
    std::string shape;
    if (!LoadXmlFile(doc, m_path, shape))
        return fail("the language file is not well-formed XML: " + shape);
    TiXmlElement* properties = doc.FirstChildElement("PROPERTIES");
    if (!properties)
        return fail("the language file has no PROPERTIES element");

    SetChildText(properties, "COLOURDOC", std::to_string(m_colourDoc));
    SetChildText(properties, "BACKGROUND", FormatHtmlColour(m_background));
    SetChildText(properties, "DEFAULTTEXT", FormatHtmlColour(m_defaultText));
    // Written as the letter that ReadLanguageFile compares with "Y".
    SetChildText(properties, "AUTOCOMP", m_autoComp ? "Y" : "N");

    // The styles were read from these elements in this order: each element
    // the reader takes gets the next style of its name. The elements it
    // passed over are left as they are, whatever their names.
    if (TiXmlElement* colours = properties->FirstChildElement("COLOURS")) {
        // The search starts at next and not at the first style, so two elements of the same name
        // get their own styles in turn. With styles A, B, C and elements A, X, C, the first takes
        // A, X finds nothing and leaves next at B, and the last takes C.
        auto next = m_styles.begin();
        for (TiXmlElement* colour = colours->FirstChildElement("COLOUR"); colour && next != m_styles.end();
             colour = colour->NextSiblingElement("COLOUR")) {
            if (!StyleNumberOf(colour))
                continue;
            const char* text = colour->GetText();
            const std::string name = text ? text : "";
            const auto style =
                std::find_if(next, m_styles.end(), [&name](const LanguageStyle& s) { return s.name == name; });
            if (style == m_styles.end())
                continue;
            next = style + 1;
            const LanguageStyle& read = *style;
            // SetAttribute adds an attribute that is missing, so a saved element carries all seven
            // of these. Its STYLE number and name are left alone.
            colour->SetAttribute("HEXFORE", FormatHtmlColour(read.fore));
            colour->SetAttribute("HEXBACK", FormatHtmlColour(read.back));
            colour->SetAttribute("EOLFILLED", TrueFalse(read.eolFilled));
            colour->SetAttribute("BOLD", TrueFalse(read.bold));
            colour->SetAttribute("ITALIC", TrueFalse(read.italic));
            colour->SetAttribute("UNDERLINE", TrueFalse(read.underline));
            colour->SetAttribute("USEBACKGROUND", TrueFalse(read.useBackground));
        }
    }

    std::string why;
    if (!platform::WriteFileAtomically(m_path, platform::PrintXml(doc), &why))
        return fail(why);
    return true;
}

// ---------------------------------------------------------------------------
// CLanguageConfigList

CLanguageConfigList::CLanguageConfigList(const std::string& settingsFolder)
{
    // With no settings folder m_folder stays empty, and LoadLanguages fails until it is given a
    // folder. Otherwise "/a/b" and "/a/b/" both give "/a/b/Config".
    if (!settingsFolder.empty()) {
        m_folder = settingsFolder;
        if (m_folder.back() != '/')
            m_folder += '/';
        m_folder += "Config";
    }
}

// The message goes to stderr at once and is also kept until the next LoadLanguages clears the
// list.
void CLanguageConfigList::Warn(const std::string& text)
{
    std::fprintf(stderr, "languages: %s\n", text.c_str());
    m_warnings.push_back(text);
}

// Records and warnings are cleared first, so a failed load leaves the list empty. A folder passed
// in replaces the remembered one for later calls as well. True means that a ".config" file was
// found, not that one became a language.
bool CLanguageConfigList::LoadLanguages(const std::string& folder)
{
    m_records.clear();
    m_warnings.clear();
    if (!folder.empty())
        m_folder = folder;
    if (m_folder.empty())
        return false;

    // Language indexes are stored in settings and bound to commands, so the
    // files are read in an order that does not depend on the file system.
    std::vector<std::string> names;
    // With an error_code the directory calls report trouble there instead of throwing.
    std::error_code ec;
    std::filesystem::directory_iterator it(m_folder, ec), end;
    if (ec) {
        Warn("cannot read the folder " + m_folder + ": " + ec.message());
        return false;
    }
    for (; it != end; it.increment(ec)) {
        if (ec)
            break;
        const std::string name = it->path().filename().string();
        // The ending is 7 characters long, and asking for more than 7 leaves out a file named just
        // ".config".
        if (name.size() > 7 && EqualsNoCase(name.substr(name.size() - 7), ".config") &&
            it->is_regular_file(ec))
            names.push_back(name);
    }
    // Names are ordered without regard to case. Two that differ only in case are then ordered by
    // their bytes, "Ada.config" before "ada.config", so that their order is fixed as well.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = Lower(a), lb = Lower(b);
        return la != lb ? la < lb : a < b;
    });
    for (const std::string& name : names)
        ReadLanguageFile(m_folder + "/" + name);
    return !names.empty();
}

// False means the file could not be read or parsed. A file without styles returns true but adds no
// record. Without PROPERTIES every field takes its default, no style is found, and the file ends
// up in that second case.
bool CLanguageConfigList::ReadLanguageFile(const std::string& path)
{
    TiXmlDocument doc;
    std::string why;
    if (!LoadXmlFile(doc, path, why)) {
        Warn(path + ": not well-formed XML (" + why + ")");
        return false;
    }
    const TiXmlElement* properties = doc.FirstChildElement("PROPERTIES");

    CLanguageConfig record(true);
    record.SetPath(path);
    record.SetMenu(ChildText(properties, "MENU"));
    record.SetExtension(ChildText(properties, "EXTENSION"));
    record.SetLexer(ChildText(properties, "LEXER"));
    // Numbers from the file are checked before they reach Scintilla: a style
    // or lexer number out of range corrupts its tables or stops the program.
    const std::string lexerId = ChildText(properties, "LEXERID");
    // The value -1 stands for no lexer number and may be given in the file. A missing LEXERID
    // gives -1 silently, while "1001" or "abc" gives -1 with a warning.
    const std::optional<int> lexerNumber = ParseNumberIn(lexerId, -1, kMaxLexerId);
    if (!lexerId.empty() && !lexerNumber)
        Warn(path + ": LEXERID \"" + lexerId + "\" is not a lexer number, none is used");
    record.SetLexerId(lexerNumber.value_or(-1));
    record.SetAutoNest(EqualsNoCase(ChildText(properties, "AUTONEST"), "Y"));
    record.SetBackground(ParseHtmlColour(ChildText(properties, "BACKGROUND", "#FFFFFF")));
    record.SetDefaultText(ParseHtmlColour(ChildText(properties, "DEFAULTTEXT", "#000000")));
    record.SetAutoComp(EqualsNoCase(ChildText(properties, "AUTOCOMP", "Y"), "Y"));
    // Assigned directly, because SetColourDoc would mark a record just read as modified.
    record.m_colourDoc = ParseDecimal(ChildText(properties, "COLOURDOC"), 0);

    if (const TiXmlElement* keywords = properties ? properties->FirstChildElement("KEYWORDS") : nullptr) {
        for (const TiXmlElement* keyword = keywords->FirstChildElement("KEYWORD"); keyword;
             keyword = keyword->NextSiblingElement("KEYWORD")) {
            const char* text = keyword->GetText();
            record.AddKeywordList(text ? text : "");
        }
    }
    if (const TiXmlElement* colours = properties ? properties->FirstChildElement("COLOURS") : nullptr) {
        for (const TiXmlElement* colour = colours->FirstChildElement("COLOUR"); colour;
             colour = colour->NextSiblingElement("COLOUR")) {
            const char* styleText = colour->Attribute("STYLE");
            const char* fore = colour->Attribute("HEXFORE");
            // Repeats the first test of StyleNumberOf so that entries lacking these attributes are
            // passed over quietly; below this point, no number means a bad STYLE, which earns a
            // warning.
            if (!styleText || !*styleText || !fore || !*fore)
                continue;
            const char* back = colour->Attribute("HEXBACK");
            const char* name = colour->GetText();
            const std::optional<int> number = StyleNumberOf(colour);
            if (!number) {
                Warn(path + ": COLOUR \"" + (name ? name : "") + "\" has STYLE \"" + styleText +
                     "\", not a style number 0 to 255; the entry is skipped");
                continue;
            }
            // A bad colour only causes a warning and the style is still added. An absent or empty
            // HEXBACK is accepted without one.
            for (const char* value : {fore, back}) {
                if (value && *value && !platform::ParseHtmlColourText(value))
                    Warn(path + ": COLOUR \"" + (name ? name : "") + "\" has the colour \"" + value +
                         "\", which is not #RRGGBB; the default colour is used");
            }
            record.AddStyle(name ? name : "", *number, fore, back ? back : "",
                            AttributeIsTrue(colour, "EOLFILLED"), AttributeIsTrue(colour, "BOLD"),
                            AttributeIsTrue(colour, "ITALIC"), AttributeIsTrue(colour, "UNDERLINE"),
                            AttributeIsTrue(colour, "USEBACKGROUND"));
        }
    }
    const TiXmlElement* comment = properties ? properties->FirstChildElement("COMMENT") : nullptr;
    record.SetComments(ChildText(comment, "GROUPSTART"), ChildText(comment, "GROUPEND"), ChildText(comment, "LINE"));

    // Such a file gets no index, so the languages after it follow on without a gap.
    if (record.GetStyleCount() == 0) {
        Warn(path + ": defines no style, not a language");
        return true;
    }
    // The record is kept all the same, since its keywords, comments and extensions do not depend
    // on the lexer.
    if (!record.GetLexer().empty() && !IsKnownLexerName(record.GetLexer()))
        Warn(path + ": unknown lexer \"" + record.GetLexer() + "\", the text stays uncoloured");
    m_records.push_back(record);
    return true;
}

// Stands in whenever an index has no language: one black on white style, no lexer number, and an
// apostrophe as the line comment.
CLanguageConfig CLanguageConfigList::MakeFallback()
{
    CLanguageConfig record(false);
    record.AddStyle("Default", 0, "#000000", "#FFFFFF", false, false, false, false, true);
    record.SetComments("", "", "'");
    record.SetLexerId(-1);
    return record;
}

// Returns a copy, so changes made to it reach the list only through SetLanguage.
CLanguageConfig CLanguageConfigList::GetLanguage(int index) const
{
    if (index < 0 || index >= GetCount())
        return MakeFallback();
    return m_records[size_t(index)];
}

// The first record with a COLOURDOC other than 0 wins, and that value is passed out. Failing that,
// the first one whose extensions include ".*" is taken, and then index 0, both with colourDoc 0.
// With an empty list, index 0 makes GetLanguage return the fallback.
int CLanguageConfigList::FindDefaultLanguage(int& colourDoc) const
{
    colourDoc = 0;
    for (int i = 0; i < GetCount(); ++i) {
        if (m_records[size_t(i)].GetColourDoc() != 0) {
            colourDoc = m_records[size_t(i)].GetColourDoc();
            return i;
        }
    }
    for (int i = 0; i < GetCount(); ++i)
        if (m_records[size_t(i)].MatchesExtension(".*"))
            return i;
    return 0;
}

int CLanguageConfigList::GetDefaultLanguageIndex() const
{
    int colourDoc = 0;
    return FindDefaultLanguage(colourDoc);
}

// Replaces the record in memory only; a bad index is ignored.
void CLanguageConfigList::SetLanguage(int index, const CLanguageConfig& record)
{
    if (index >= 0 && index < GetCount())
        m_records[size_t(index)] = record;
}

// ---------------------------------------------------------------------------

bool IsKnownLexerName(const std::string& name)
{
    // Scintilla falls back to its null lexer for a name it does not know; a hidden
    // editor tells the two apart. Answers are kept (the lexer catalogue is fixed),
    // and one hidden editor serves a whole load: it goes at the next idle time.
    static std::map<std::string, bool> known;
    // The weak reference turns null by itself when the frame is destroyed. The probe is a child of
    // that frame, so its plain pointer may be used only while probeFrame is set.
    static wxWeakRef<wxFrame> probeFrame;
    static wxStyledTextCtrl* probe = nullptr;
    // Answered up front, because the test below takes the null lexer as the sign of an unknown
    // name and would reject this valid one.
    if (name == "null")
        return true;
    auto found = known.find(name);
    if (found != known.end())
        return found->second;
    // No window can be created without an application object. The name is then accepted, and the
    // answer is not stored, so a later call can still test it.
    if (!wxTheApp)
        return true;
    if (!probeFrame) {
        probeFrame = new wxFrame(nullptr, wxID_ANY, "lexer probe");
        probe = new wxStyledTextCtrl(probeFrame, wxID_ANY);
        // The queued call runs when the event loop next handles pending work, so the names of one
        // load share a single frame. A call after that builds a new one.
        wxTheApp->CallAfter([] {
            if (probeFrame)
                probeFrame->Destroy();
        });
    }
    probe->SendMsg(sci::SCI_SETLEXERLANGUAGE, 0, wxIntPtr(name.c_str()));
    const bool result = probe->SendMsg(sci::SCI_GETLEXER) != sci::SCLEX_NULL;
    known[name] = result;
    return result;
}

}  // namespace editor
