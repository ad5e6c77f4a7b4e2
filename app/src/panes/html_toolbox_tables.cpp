/// @file The HTML toolbox's three lists: tags, character entities and character codes.
#include "app/panes/html_toolbox_tables.h"

#include <cstdio>
#include <initializer_list>

namespace app {

namespace {

// Builds the rows of three lists, one each for tags, entities and character codes, where a row
// pairs a text to show with a text to insert. Static tables and a counting loop feed MakeTags,
// MakeEntities and MakeCodes, which GetToolboxRows runs once and whose results it then hands out
// by reference. Characters go into the rows as UTF-8: Cp1252ToUtf8 maps a Windows-1252 code to its
// code point and Utf8 encodes it. CodeReference works from a label that starts with a
// three-character number, the form MakeCodes gives its rows. The marker below goes between the
// start and end tag.
constexpr const char* kReplace = "<%REPLACE%>";

// Encodes one code point in one, two or three bytes. For example 0xE1 becomes C3 A1, and 0x20AC
// becomes E2 82 AC. The three-byte form ends at 0xFFFF, which covers the entity previews and the
// char16_t table in Cp1252ToUtf8; a larger value would need a four-byte branch first.
std::string Utf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

// --- Tags ---------------------------------------------------------------------

/// How a tag's insertion text is formed.
enum class TagForm {
    Plain,       ///< <x><%REPLACE%></x>, or with attributes <x a="" b=""><%REPLACE%></x>
    SpaceClose,  ///< as Plain with one more blank before ">": <x a="" ><%REPLACE%></x>
    BareHref,    ///< <a href><%REPLACE%></a>
    Empty,       ///< <x a=""/> without the selection
};

// One row of the tag table. The initializer_list does not own its strings' array: that array lives
// as long as the table in MakeTags, so a TagDef must not be kept beyond that function.
struct TagDef {
    const char* name;
    TagForm form;
    std::initializer_list<const char*> attributes;
};

// Collects the start tag without its closing bracket, adding each attribute with an empty value in
// table order, and lets the form decide how it ends. For area, with the attribute alt, that gives
// area alt="" and then the extra blank of SpaceClose before the bracket.
std::string TagText(const TagDef& tag)
{
    const std::string name = tag.name;
    std::string open = "<" + name;
    for (const char* attribute : tag.attributes)
        open += std::string(" ") + attribute + "=\"\"";
    switch (tag.form) {
    case TagForm::Plain:
        return open + ">" + kReplace + "</" + name + ">";
    case TagForm::SpaceClose:
        return open + " >" + kReplace + "</" + name + ">";
    // Starts again from the name instead of using open, so attributes listed for a tag of this
    // form would not appear. The one row that uses it, a, lists none.
    case TagForm::BareHref:
        return "<" + name + " href>" + kReplace + "</" + name + ">";
    case TagForm::Empty:
        // No blank before "/>", as in "<br/>".
        return open + "/>";
    }
    // Reached only by a value outside the enumeration, since each named form returns above.
    return {};
}

// Turns the table into rows that own their strings, so nothing in the result points back into the
// local table. Rows keep the table's order, which is alphabetical; a new tag belongs at its sorted
// place.
std::vector<ToolboxRow> MakeTags()
{
    using F = TagForm;
    const TagDef tags[] = {
        {"a", F::BareHref, {}},
        {"abbr", F::SpaceClose, {}},
        {"acronym", F::Plain, {}},
        {"address", F::Plain, {}},
        {"applet", F::Plain, {"codebase", "code", "name", "archive", "object", "width", "height"}},
        {"area", F::SpaceClose, {"alt"}},
        {"b", F::Plain, {}},
        {"base", F::Plain, {"href"}},
        {"basefont", F::Plain, {"size", "color", "face"}},
        {"bdo", F::Plain, {"dir"}},
        {"big", F::Plain, {}},
        {"blockquote", F::Plain, {}},
        {"body", F::Plain, {}},
        {"br", F::Empty, {}},
        {"button", F::Plain, {"name", "value", "type"}},
        {"caption", F::Plain, {}},
        {"center", F::Plain, {}},
        {"cite", F::Plain, {}},
        {"code", F::Plain, {}},
        {"col", F::Plain, {}},
        {"colgroup", F::Plain, {}},
        {"dd", F::Plain, {}},
        {"del", F::Plain, {}},
        {"dfn", F::Plain, {}},
        {"dir", F::Plain, {}},
        {"div", F::Plain, {}},
        {"dl", F::Plain, {}},
        {"dt", F::Plain, {}},
        {"em", F::Plain, {}},
        {"fieldset", F::Plain, {}},
        {"font", F::Plain, {"size", "color", "face"}},
        {"form", F::Plain, {"action"}},
        {"frame", F::SpaceClose, {"name", "src"}},
        {"frameset", F::Plain, {"rows", "cols"}},
        {"h1", F::Plain, {}},
        {"h2", F::Plain, {}},
        {"h3", F::Plain, {}},
        {"h4", F::Plain, {}},
        {"h5", F::Plain, {}},
        {"h6", F::Plain, {}},
        {"head", F::Plain, {}},
        {"hr", F::Empty, {"align", "size", "width"}},
        {"html", F::Plain, {}},
        {"i", F::Plain, {}},
        {"iframe", F::Plain, {"name", "src", "width", "height"}},
        {"img", F::Empty, {"src", "alt"}},
        {"input", F::Plain, {"type", "name", "value"}},
        {"ins", F::Plain, {}},
        {"isindex", F::Plain, {"prompt"}},
        {"kbd", F::Plain, {}},
        {"label", F::Plain, {}},
        {"legend", F::Plain, {}},
        {"li", F::Plain, {}},
        {"link", F::SpaceClose, {"href"}},
        {"map", F::SpaceClose, {"name"}},
        {"menu", F::Plain, {"title"}},
        {"meta", F::Plain, {"content"}},
        {"noframes", F::Plain, {}},
        {"noscript", F::Plain, {}},
        {"object", F::Plain, {"width", "height", "name", "codebase"}},
        {"ol", F::Plain, {}},
        {"optgroup", F::Plain, {}},
        {"option", F::SpaceClose, {}},
        {"p", F::Plain, {}},
        {"param", F::Plain, {"name"}},
        {"pre", F::Plain, {}},
        {"q", F::Plain, {}},
        {"s", F::Plain, {}},
        {"samp", F::Plain, {}},
        {"script", F::Plain, {"type", "language", "src"}},
        {"select", F::Plain, {"name"}},
        {"small", F::Plain, {}},
        {"span", F::Plain, {}},
        {"strike", F::Plain, {}},
        {"strong", F::Plain, {}},
        {"style", F::Plain, {"type"}},
        {"sub", F::Plain, {}},
        {"sup", F::Plain, {}},
        {"table", F::Plain, {"width", "border", "cellspacing", "cellpadding"}},
        {"tbody", F::Plain, {}},
        {"td", F::Plain, {"width", "rowspan", "colspan"}},
        {"textarea", F::Plain, {"name", "rows", "cols"}},
        {"tfoot", F::Plain, {}},
        {"th", F::Plain, {"width", "rowspan", "colspan"}},
        {"thead", F::Plain, {}},
        {"title", F::Plain, {}},
        {"tr", F::Plain, {}},
        {"tt", F::Plain, {}},
        {"u", F::Plain, {}},
        {"ul", F::Plain, {}},
        {"var", F::Plain, {}},
    };
    std::vector<ToolboxRow> rows;
    for (const TagDef& tag : tags)
        rows.push_back({tag.name, TagText(tag)});
    return rows;
}

// --- Entities -----------------------------------------------------------------

/// An entity's preview: a character, or its reference without ";" where
/// Windows-1252 has no such character.
constexpr char32_t kRef = 0;

// The name is stored without "&" and ";", which MakeEntities adds. Case matters: aacute and Aacute
// are two different entities.
struct EntityDef {
    const char* name;
    char32_t preview;
};

// Makes a label with the preview in quotes after two tabs, and the full reference as the text to
// insert. The entry aacute with 0xE1 shows &aacute, the tabs and 'á', and inserts the same
// reference with its semicolon. The preview is for show alone, so a look-alike there does not
// change what is inserted.
std::vector<ToolboxRow> MakeEntities()
{
    // Look-alikes and "?" stand where Windows-1252 lacks the character.
    const EntityDef entities[] = {
        {"aacute", 0xE1}, {"Aacute", 0xC1}, {"acirc", 0xE2}, {"Acirc", 0xC2}, {"acute", 0xB4},
        {"aelig", 0xE6}, {"AElig", 0xC6}, {"agrave", 0xE0}, {"Agrave", 0xC0}, {"alefsym", kRef},
        {"alpha", 'a'}, {"amp", '&'}, {"and", kRef}, {"ang", kRef}, {"aring", 0xE5},
        {"Aring", 0xC5}, {"asymp", 0x2DC}, {"atilde", 0xE3}, {"Atilde", 0xC3}, {"auml", 0xE4},
        {"Auml", 0xC4}, {"bdquo", 0x201E}, {"beta", 0xDF}, {"brvbar", 0xA6}, {"bull", 0x2022},
        {"cap", 'n'}, {"ccedil", 0xE7}, {"Ccedil", 0xC7}, {"cedil", 0xB8}, {"cent", 0xA2},
        {"circ", 0x2C6}, {"cong", kRef}, {"copy", 0xA9}, {"crarr", kRef}, {"cup", kRef},
        {"curren", 0xA4}, {"dagger", 0x2020}, {"Dagger", 0x2021}, {"dArr", kRef}, {"deg", 0xB0},
        {"delta", 'd'}, {"divide", 0xF7}, {"eacute", 0xE9}, {"Eacute", 0xC9}, {"ecirc", 0xEA},
        {"Ecirc", 0xCA}, {"egrave", 0xE8}, {"Egrave", 0xC8}, {"empty", 0xD8}, {"emsp", kRef},
        {"ensp", kRef}, {"epsilon", 'e'}, {"equiv", '='}, {"eth", 0xF0}, {"ETH", 0xD0},
        {"euml", 0xEB}, {"Euml", 0xCB}, {"euro", 0x20AC}, {"exist", kRef}, {"fnof", 0x192},
        {"forall", kRef}, {"frac12", 0xBD}, {"frac14", 0xBC}, {"frac34", 0xBE}, {"frasl", '/'},
        {"ge", '='}, {"gt", '>'}, {"hArr", kRef}, {"hellip", 0x2026}, {"iacute", 0xED},
        {"Iacute", 0xCD}, {"icirc", 0xEE}, {"Icirc", 0xCE}, {"iexcl", 0xA1}, {"igrave", 0xEC},
        {"Igrave", 0xCC}, {"image", 'I'}, {"infin", '8'}, {"iquest", 0xBF}, {"isin", kRef},
        {"iuml", 0xEF}, {"Iuml", 0xCF}, {"lang", '<'}, {"laquo", 0xAB}, {"lArr", kRef},
        {"lceil", kRef}, {"ldquo", 0x201C}, {"le", '='}, {"lfloor", kRef}, {"lowast", '*'},
        {"lsaquo", '{'}, {"lsquo", 0x2018}, {"lt", '<'}, {"macr", 0xAF}, {"mdash", 0x2014},
        {"micro", 0xB5}, {"middot", 0xB7}, {"minus", '-'}, {"mu", 0xB5}, {"nabla", kRef},
        {"nbsp", ' '}, {"ndash", 0x2013}, {"ni", kRef}, {"not", 0xAC}, {"notin", kRef},
        {"nsub", kRef}, {"ntilde", 0xF1}, {"Ntilde", 0xD1}, {"oacute", 0xF3}, {"Oacute", 0xD3},
        {"ocirc", 0xF4}, {"Ocirc", 0xD4}, {"oelig", 0x153}, {"OElig", 0x152}, {"ograve", 0xF2},
        {"Ograve", 0xD2}, {"oline", '?'}, {"omega", '?'}, {"Omega", 'O'}, {"oplus", kRef},
        {"or", kRef}, {"ordf", 0xAA}, {"ordm", 0xBA}, {"oslash", 0xF8}, {"Oslash", 0xD8},
        {"otilde", 0xF5}, {"Otilde", 0xD5}, {"otimes", kRef}, {"ouml", 0xF6}, {"Ouml", 0xD6},
        {"para", 0xB6}, {"part", '?'}, {"permil", 0x2030}, {"perp", kRef}, {"phi", 'f'},
        {"Phi", 'F'}, {"plusmn", 0xB1}, {"pound", 0xA3}, {"prime", '\''}, {"prop", kRef},
        {"quot", '"'}, {"radic", 'v'}, {"rang", '>'}, {"raquo", 0xBB}, {"rarr", '?'},
        {"rArr", kRef}, {"rceil", kRef}, {"rdquo", 0x201D}, {"real", 'R'}, {"reg", 0xAE},
        {"rfloor", kRef}, {"rsaquo", '}'}, {"rsquo", 0x2019}, {"sbquo", 0x201A}, {"scaron", 0x161},
        {"Scaron", 0x160}, {"sdot", 0xB7}, {"sect", 0xA7}, {"shy", 0xAD}, {"sigma", 's'},
        {"Sigma", 'S'}, {"sigmaf", '?'}, {"sim", '~'}, {"sub", kRef}, {"sube", kRef},
        {"sup", kRef}, {"sup1", 0xB9}, {"sup2", 0xB2}, {"sup3", 0xB3}, {"supe", kRef},
        {"szlig", 0xDF}, {"there4", kRef}, {"thinsp", kRef}, {"thorn", 0xFE}, {"THORN", 0xDE},
        {"tilde", 0x2DC}, {"times", 0xD7}, {"trade", 0x2122}, {"uacute", 0xFA}, {"Uacute", 0xDA},
        {"ucirc", 0xFB}, {"Ucirc", 0xDB}, {"ugrave", 0xF9}, {"Ugrave", 0xD9}, {"uml", 0xA8},
        {"uuml", 0xFC}, {"Uuml", 0xDC}, {"weierp", 'P'}, {"yacute", 0xFD}, {"Yacute", 0xDD},
        {"yen", 0xA5}, {"yuml", 0xFF}, {"Yuml", 0x178},
    };
    std::vector<ToolboxRow> rows;
    for (const EntityDef& entity : entities) {
        const std::string name = entity.name;
        // Zero can serve as the mark because no entity previews the NUL character. For the entry
        // and, the quotes then hold &and in place of a character.
        const std::string preview = entity.preview == kRef ? "&" + name : Utf8(entity.preview);
        rows.push_back({"&" + name + "\t\t'" + preview + "'", "&" + name + ";"});
    }
    return rows;
}

// --- Character codes ------------------------------------------------------------

std::vector<ToolboxRow> MakeCodes()
{
    std::vector<ToolboxRow> rows;
    // Starts after the blank, code 32. Because some codes are skipped, a row's position does not
    // give its code: 33 to 126 are rows 0 to 93, but 128 is row 94.
    for (int code = 33; code <= 255; ++code) {
        switch (code) {
        case 127: case 129: case 130: case 141: case 143: case 144: case 157: case 160:
            // Goes on with the next code of the for loop, while the break below leaves just the
            // switch. Without the skip, 127 and the undefined codes would give rows with an empty
            // character.
            continue;
        default:
            break;
        }
        const std::string character = Cp1252ToUtf8(code);
        char number[8];
        // Pads to three places, so 33 becomes " 33" and 255 stays "255". CodeReference relies on
        // this width when it cuts the number out of a label. Three digits and the terminator fit
        // the buffer.
        std::snprintf(number, sizeof number, "%3d", code);
        rows.push_back({std::string(number) + "\t" + character, character});
    }
    return rows;
}

}  // namespace

// Returns an empty string for a code that has no character here: one outside 1 to 255, 127, or an
// undefined one. MakeCodes calls it above this definition, so it needs its declaration in the
// header.
std::string Cp1252ToUtf8(int code)
{
    // 0x80..0x9F differ from Latin-1; 0 marks the five undefined codes.
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
    };
    if (code < 1 || code > 255 || code == 127)
        return {};
    // The bounds keep the index within 0 to 31. Code 0x80 reads entry 0, the euro sign 0x20AC, and
    // 0x9F reads entry 31, 0x178.
    if (code >= 0x80 && code < 0xA0)
        return kHigh[code - 0x80] ? Utf8(kHigh[code - 0x80]) : std::string();
    // Outside that block the code equals the Unicode code point, so 0xE9 is encoded directly as é.
    return Utf8(char32_t(code));
}

// Makes a decimal character reference from the number at the start of a label. A label that begins
// with " 33" gives &#033; because the padding blank turns into a zero, which leaves the value
// unchanged.
std::string CodeReference(const std::string& label)
{
    // A label shorter than three characters is taken whole, without an exception, as the start
    // position 0 is valid even for an empty string.
    std::string digits = label.substr(0, 3);
    for (char& c : digits)
        if (c == ' ')
            c = '0';
    return "&#" + digits + ";";
}

// The first call builds all three lists, whichever one is asked for, and later calls reuse them.
// The language guards this initialisation against concurrent first calls. The reference stays
// valid between calls, so callers need no copy.
const std::vector<ToolboxRow>& GetToolboxRows(ToolboxTable table)
{
    static const std::vector<ToolboxRow> tags = MakeTags();
    static const std::vector<ToolboxRow> entities = MakeEntities();
    static const std::vector<ToolboxRow> codes = MakeCodes();
    switch (table) {
    case ToolboxTable::Entities: return entities;
    case ToolboxTable::Codes: return codes;
    // Leaves the switch for the return below, which also serves a value outside the enumeration.
    case ToolboxTable::Tags: break;
    }
    return tags;
}

}  // namespace app
