/// @file Language records read from the ".config" files of the Config folder, and their list.
#pragma once

#include "editor/colour.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace editor {

/// One style of a language (one COLOUR element of its file).
struct LanguageStyle {
    ColourRef fore = 0;
    ColourRef back = 0;
    int style = 0;          ///< Scintilla style number
    std::string name;       ///< the COLOUR element's text; matches the style when saving
    std::uint8_t eolFilled = 0;
    std::uint8_t bold = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t useBackground = 0;  ///< 1: the record's BACKGROUND replaces back
};

/// One language's configuration: names, extensions, lexer, styles, keyword lists,
/// comment markers and editing switches. A plain value: every holder has its own copy.
class CLanguageConfig {
public:
    static constexpr int kMaxStyles = 255;
    static constexpr int kMaxKeywordLists = 9;

    explicit CLanguageConfig(bool fromFile = false);

    /// True when one ";"-separated part of EXTENSION equals the extension (given
    /// with its dot, ".cpp"), ignoring case.
    bool MatchesExtension(const std::string& extension) const;
    /// True when one part of EXTENSION without a leading dot equals the file's
    /// whole name (such as Makefile), ignoring case.
    bool MatchesFileName(const std::string& fileName) const;
    /// True for a language whose files need real tab characters (Makefiles:
    /// make reads a recipe line only when it starts with a tab).
    bool RequiresTabs() const;

    /// Append a style while fewer than kMaxStyles are in use; colours as "#RRGGBB".
    void AddStyle(const std::string& name, int style, const std::string& fore, const std::string& back,
                  bool eolFilled, bool bold, bool italic, bool underline, bool useBackground);
    int GetStyleCount() const { return int(m_styles.size()); }
    /// A copy of style index, or the default style record outside the styles in use.
    LanguageStyle GetStyle(int index) const;

    /// Append a keyword list (CR and LF removed) while fewer than kMaxKeywordLists
    /// are in use; an empty text takes no list number.
    void AddKeywordList(const std::string& text);
    int GetKeywordListCount() const { return int(m_keywords.size()); }
    /// List index, or "" outside the lists in use.
    std::string GetKeywordList(int index) const;
    /// Append the blank-separated words of list index to words; nothing outside
    /// the lists in use.
    void SplitKeywords(int index, std::vector<std::string>& words) const;

    bool IsFromFile() const { return m_fromFile; }
    bool IsModified() const { return m_modified; }
    const std::string& GetMenu() const { return m_menu; }
    const std::string& GetExtension() const { return m_extension; }
    const std::string& GetLexer() const { return m_lexer; }
    const std::string& GetPath() const { return m_path; }
    const std::string& GetGroupStart() const { return m_groupStart; }
    const std::string& GetGroupEnd() const { return m_groupEnd; }
    const std::string& GetLineComment() const { return m_lineComment; }
    int GetColourDoc() const { return m_colourDoc; }
    int GetLexerId() const { return m_lexerId; }
    bool GetAutoNest() const { return m_autoNest; }
    bool GetAutoComp() const { return m_autoComp; }
    ColourRef GetBackground() const { return m_background; }
    ColourRef GetDefaultText() const { return m_defaultText; }
    /// The auto-completion character sets, fixed for every record.
    const std::string& GetWordSeparators() const { return m_wordSeparators; }
    const std::string& GetFillUps() const { return m_fillUps; }
    const std::string& GetCancelChars() const { return m_cancelChars; }
    const std::string& GetMemberChars() const { return m_memberChars; }

    // Setters of the reader: they leave the modified flag alone.
    void SetComments(const std::string& groupStart, const std::string& groupEnd, const std::string& line);
    void SetMenu(const std::string& menu) { m_menu = menu; }
    void SetExtension(const std::string& extension) { m_extension = extension; }
    void SetLexer(const std::string& lexer) { m_lexer = lexer; }
    void SetPath(const std::string& path) { m_path = path; }
    void SetLexerId(int id) { m_lexerId = id; }
    void SetAutoNest(bool on) { m_autoNest = on; }
    void SetBackground(ColourRef colour) { m_background = colour; }
    void SetDefaultText(ColourRef colour) { m_defaultText = colour; }
    void SetAutoComp(bool on) { m_autoComp = on; }

    // Setters of the syntax colour page: each marks the record modified. Style
    // setters ignore an index outside the styles in use.
    void SetStyleForeColour(int index, ColourRef colour);
    void SetStyleBackColour(int index, ColourRef colour);
    void SetStyleEolFilled(int index, bool on);
    void SetStyleBold(int index, bool on);
    void SetStyleItalic(int index, bool on);
    void SetStyleUnderline(int index, bool on);
    void SetStyleUseBackground(int index, bool on);
    void ModifyBackgroundColour(ColourRef colour);
    void ModifyDefaultTextColour(ColourRef colour);
    void SetColourDoc(int colourDoc);

    /// Write colours and flags back into the record's own file (styles matched by
    /// name), everything else untouched, through a temporary file and rename.
    /// False when nothing was written: no path, a missing file, a file that no
    /// longer parses or a failed write (error says which).
    bool SaveToFile(std::string* error = nullptr) const;

private:
    friend class CLanguageConfigList;
    LanguageStyle* StyleAt(int index);

    bool m_fromFile;
    bool m_modified = false;
    std::string m_menu = "Text";
    std::string m_extension = ".*";
    std::vector<std::string> m_keywords;
    std::string m_groupStart = "/*";
    std::string m_groupEnd = "*/";
    std::string m_lineComment = "//";
    std::string m_lexer;
    std::vector<LanguageStyle> m_styles;
    std::string m_path;
    int m_colourDoc = 0;
    int m_lexerId = -1;
    bool m_autoNest = false;
    ColourRef m_background = 0xFFFFFF;
    ColourRef m_defaultText = 0x000000;
    std::string m_wordSeparators = " :,;(){}[]>.<=";
    std::string m_fillUps = ":,;(){}[]-.";
    std::string m_cancelChars = " =";
    std::string m_memberChars = ".>";
    bool m_autoComp = true;
};

/// The language records of the Config folder, in a stable order (file names
/// compared without case). The main frame owns one; every lookup hands out a
/// copy, and the index of a record is the language's number. Main thread.
class CLanguageConfigList {
public:
    /// The folder is the settings folder's Config folder; an empty settings
    /// folder leaves it empty until LoadLanguages names one.
    explicit CLanguageConfigList(const std::string& settingsFolder = "");

    /// Clear the list and read every "*.config" file of the folder (a non-empty
    /// folder replaces the stored one). True when at least one file was found.
    bool LoadLanguages(const std::string& folder = "");
    /// Read one file and append its record when it has at least one style.
    /// False only when the file cannot be read as XML.
    bool ReadLanguageFile(const std::string& path);

    int GetCount() const { return int(m_records.size()); }
    /// A copy of record index, or the fallback record outside the list.
    CLanguageConfig GetLanguage(int index) const;
    /// The first record with a non-zero COLOURDOC (its value through colourDoc),
    /// else the first that matches ".*", else 0.
    int FindDefaultLanguage(int& colourDoc) const;
    int GetDefaultLanguageIndex() const;
    /// Replace record index by a copy; an index outside the list changes nothing.
    void SetLanguage(int index, const CLanguageConfig& record);

    const std::string& GetFolder() const { return m_folder; }
    /// What the last loads reported: files that are no languages, unknown lexers.
    const std::vector<std::string>& GetWarnings() const { return m_warnings; }

    /// The built-in record handed out for an index outside the list.
    static CLanguageConfig MakeFallback();

private:
    void Warn(const std::string& text);

    std::deque<CLanguageConfig> m_records;
    std::string m_folder;
    std::vector<std::string> m_warnings;
};

/// True when the Scintilla of this build has a lexer of that name. Asks a hidden
/// editor; true when no GUI is up to ask.
bool IsKnownLexerName(const std::string& name);

}  // namespace editor
