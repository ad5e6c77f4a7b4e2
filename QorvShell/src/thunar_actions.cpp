/// @file Our action in Thunar's uca.xml: a scan for the byte ranges, TinyXML for the meaning.
#include "thunar_actions.h"

#include "platform/xml_reader.h"
#include "server_module.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string_view>
#include <tinyxml.h>
#include <vector>

namespace qorvshell {

namespace {

/// One child element of the root, as found in the bytes.
struct ChildRange {
    std::string name;
    std::size_t begin = 0;  ///< at its '<'
    std::size_t end = 0;    ///< after its last '>'
};

/// The shape of the file: the root's name, where its end tag starts and the
/// byte ranges of its child elements.
struct Layout {
    std::string rootName;
    std::size_t rootClose = 0;  ///< where the end tag starts, or the empty root tag
    bool rootEmpty = false;     ///< written as one empty-element tag
    std::size_t rootEnd = 0;    ///< after the empty root tag
    std::vector<ChildRange> children;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string TagName(const std::string& text, std::size_t from)
{
    std::size_t end = from;
    while (end < text.size() && !IsSpace(text[end]) && text[end] != '/' && text[end] != '>')
        ++end;
    return text.substr(from, end - from);
}

/// True when every '&' in the bytes starts a reference an XML reader knows
/// without a DTD (a character reference or one of the five entities).
bool ReferencesAreKnown(std::string_view bytes)
{
    for (std::size_t amp = bytes.find('&'); amp != std::string_view::npos; amp = bytes.find('&', amp + 1)) {
        const std::size_t semi = bytes.find(';', amp);
        if (semi == std::string_view::npos)
            return false;
        const std::string_view name = bytes.substr(amp + 1, semi - amp - 1);
        if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos")
            continue;
        if (name.size() < 2 || name[0] != '#')
            return false;
        const bool hex = name[1] == 'x';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty() ||
            digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string_view::npos)
            return false;
    }
    return true;
}

/// True when the bytes after a tag's name are attributes as XML writes them:
/// each after white space, `name="value"` or `name='value'` (white space
/// around '=' allowed), no '<' and only known references in a value, no
/// name twice. A declaration's first one must be its version.
bool AttributesAreWellFormed(std::string_view bytes, bool declaration)
{
    std::vector<std::string_view> names;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        while (pos < bytes.size() && IsSpace(bytes[pos]))
            ++pos;
        if (pos == bytes.size())
            break;
        if (pos == start)
            return false;  // no white space before the name
        const std::size_t nameStart = pos;
        while (pos < bytes.size() && !IsSpace(bytes[pos]) && bytes[pos] != '=' && bytes[pos] != '"' &&
               bytes[pos] != '\'' && bytes[pos] != '<')
            ++pos;
        const std::string_view name = bytes.substr(nameStart, pos - nameStart);
        if (name.empty() || std::find(names.begin(), names.end(), name) != names.end())
            return false;
        if (declaration && names.empty() && name != "version")
            return false;
        names.push_back(name);
        while (pos < bytes.size() && IsSpace(bytes[pos]))
            ++pos;
        if (pos == bytes.size() || bytes[pos] != '=')
            return false;
        ++pos;
        while (pos < bytes.size() && IsSpace(bytes[pos]))
            ++pos;
        if (pos == bytes.size() || (bytes[pos] != '"' && bytes[pos] != '\''))
            return false;
        const std::size_t close = bytes.find(bytes[pos], pos + 1);
        if (close == std::string_view::npos)
            return false;
        const std::string_view value = bytes.substr(pos + 1, close - pos - 1);
        if (value.find('<') != std::string_view::npos || !ReferencesAreKnown(value))
            return false;
        pos = close + 1;
    }
    return !declaration || !names.empty();
}

/// Walks the markup: comments, CDATA, processing instructions and a plain
/// doctype are skipped whole, attribute values may hold '>'. Nothing when the
/// elements do not nest into one root (an internal DTD subset, which could
/// define entities, is not read either).
std::optional<Layout> ScanLayout(const std::string& text)
{
    Layout layout;
    struct Open {
        std::string name;
        std::size_t begin;
    };
    std::vector<Open> open;
    bool rootDone = false;
    // A byte-order mark may open the file.
    std::size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    auto skipTo = [&](const char* end, std::size_t from) {
        const std::size_t at = text.find(end, from);
        return at == std::string::npos ? at : at + std::strlen(end);
    };
    while (pos < text.size()) {
        const std::size_t lt = text.find('<', pos);
        // Outside the root only white space may stand.
        for (std::size_t i = pos; open.empty() && i < std::min(lt, text.size()); ++i)
            if (!IsSpace(text[i]))
                return std::nullopt;
        if (lt == std::string::npos)
            break;
        if (!ReferencesAreKnown(std::string_view(text).substr(pos, lt - pos)))
            return std::nullopt;
        if (text.compare(lt, 4, "<!--") == 0) {
            pos = skipTo("-->", lt + 4);
        } else if (text.compare(lt, 9, "<![CDATA[") == 0) {
            if (open.empty())
                return std::nullopt;
            pos = skipTo("]]>", lt + 9);
        } else if (text.compare(lt, 2, "<?") == 0) {
            pos = skipTo("?>", lt + 2);
            // The XML declaration: first of all, its pseudo-attributes as attributes.
            const std::size_t after = lt + 5;
            const bool declaration = text.compare(lt + 2, 3, "xml") == 0 && after < text.size() &&
                                     (IsSpace(text[after]) || text[after] == '?');
            const std::size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
            if (declaration && (lt != start || pos == std::string::npos ||
                                !AttributesAreWellFormed(std::string_view(text).substr(after, pos - 2 - after), true)))
                return std::nullopt;
        } else if (text.compare(lt, 2, "<!") == 0) {
            const std::size_t gt = text.find('>', lt);
            if (!open.empty() || gt == std::string::npos || text.find('[', lt) < gt)
                return std::nullopt;
            pos = gt + 1;
        } else if (text.compare(lt, 2, "</") == 0) {
            const std::size_t gt = text.find('>', lt);
            if (open.empty() || gt == std::string::npos || TagName(text, lt + 2) != open.back().name)
                return std::nullopt;
            for (std::size_t i = lt + 2 + open.back().name.size(); i < gt; ++i)
                if (!IsSpace(text[i]))
                    return std::nullopt;
            const Open closed = open.back();
            open.pop_back();
            if (open.empty()) {
                layout.rootClose = lt;
                rootDone = true;
            } else if (open.size() == 1) {
                layout.children.push_back({closed.name, closed.begin, gt + 1});
            }
            pos = gt + 1;
        } else {
            if (rootDone && open.empty())
                return std::nullopt;  // a second root
            std::size_t gt = lt + 1;
            char quote = 0;
            for (; gt < text.size(); ++gt) {
                if (quote) {
                    if (text[gt] == quote)
                        quote = 0;
                } else if (text[gt] == '"' || text[gt] == '\'') {
                    quote = text[gt];
                } else if (text[gt] == '>') {
                    break;
                }
            }
            const std::string name = TagName(text, lt + 1);
            if (gt >= text.size() || name.empty())
                return std::nullopt;
            const bool empty = text[gt - 1] == '/';
            const std::size_t attributes = lt + 1 + name.size();
            if (!AttributesAreWellFormed(std::string_view(text).substr(attributes, gt - (empty ? 1 : 0) - attributes),
                                         false))
                return std::nullopt;
            if (open.empty())
                layout.rootName = name;
            if (!empty) {
                open.push_back({name, lt});
            } else if (open.size() == 1) {
                layout.children.push_back({name, lt, gt + 1});
            } else if (open.empty()) {
                layout.rootEmpty = rootDone = true;
                layout.rootClose = lt;
                layout.rootEnd = gt + 1;
            }
            pos = gt + 1;
        }
        if (pos == std::string::npos)
            return std::nullopt;
    }
    if (!rootDone || !open.empty())
        return std::nullopt;
    return layout;
}

std::string Trimmed(const char* text)
{
    std::string s = text ? text : "";
    std::size_t a = 0, b = s.size();
    while (a < b && IsSpace(s[a]))
        ++a;
    while (b > a && IsSpace(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

/// The byte ranges of our actions, in file order; nothing when the text is
/// no list of actions. The scan and TinyXML must see the same children.
std::optional<std::pair<Layout, std::vector<std::size_t>>> FindOurActions(const std::string& text)
{
    if (text.find('\0') != std::string::npos)
        return std::nullopt;
    std::optional<Layout> layout = ScanLayout(text);
    if (!layout || layout->rootName != "actions")
        return std::nullopt;
    TiXmlDocument doc;
    if (!platform::ParseXml(doc, text))
        return std::nullopt;
    const TiXmlElement* root = doc.RootElement();
    if (!root || root->ValueStr() != "actions")
        return std::nullopt;
    std::vector<std::size_t> ours;
    std::size_t index = 0;
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement(), ++index) {
        if (index >= layout->children.size() || layout->children[index].name != child->ValueStr())
            return std::nullopt;
        if (child->ValueStr() != "action")
            continue;
        const TiXmlElement* id = child->FirstChildElement("unique-id");
        if (id && Trimmed(id->GetText()) == kThunarActionId)
            ours.push_back(index);
    }
    if (index != layout->children.size())
        return std::nullopt;
    return std::make_pair(std::move(*layout), std::move(ours));
}

std::string XmlEscape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// Thunar splits its command line as a shell would (without running one):
// single quotes keep everything but a quote, which is closed, escaped and reopened.
std::string ShellQuote(const std::string& s)
{
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string OurAction(const std::string& helper)
{
    const std::string menuText = ServerString(kStringMenuText);
    std::ostringstream a;
    a << "<action>\n"
      << "\t<icon>" << XmlEscape(ServerIconName(kBitmapMenu)) << "</icon>\n"
      << "\t<name>" << XmlEscape(menuText) << "</name>\n"
      << "\t<submenu></submenu>\n"
      << "\t<unique-id>" << kThunarActionId << "</unique-id>\n"
      << "\t<command>" << XmlEscape(ShellQuote(helper)) << " %F</command>\n"
      << "\t<description>" << XmlEscape(FillText(kHelpText, {menuText})) << "</description>\n"
      << "\t<range>*</range>\n"
      << "\t<patterns>*</patterns>\n"
      << "\t<audio-files/>\n\t<image-files/>\n\t<other-files/>\n\t<text-files/>\n\t<video-files/>\n"
      << "</action>\n";
    return a.str();
}

/// Removes the given children, each with its own line when it stands alone
/// on it (the indentation before it, the line end after it).
std::string Without(const std::string& text, const Layout& layout, const std::vector<std::size_t>& children)
{
    std::string out = text;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const ChildRange& child = layout.children[*it];
        std::size_t begin = child.begin;
        while (begin > 0 && (out[begin - 1] == ' ' || out[begin - 1] == '\t'))
            --begin;
        const bool startsLine = begin == 0 || out[begin - 1] == '\n';
        if (!startsLine)
            begin = child.begin;
        std::size_t end = child.end;
        std::size_t after = end;
        while (startsLine && after < out.size() && (out[after] == ' ' || out[after] == '\t' || out[after] == '\r'))
            ++after;
        if (after < out.size() && out[after] == '\n')
            end = after + 1;
        out.erase(begin, end - begin);
    }
    return out;
}

}  // namespace

std::optional<std::string> RemoveThunarAction(const std::string& ucaXml, bool* found)
{
    if (found)
        *found = false;
    if (ucaXml.empty())
        return ucaXml;  // nothing in it, ours least of all
    const auto scan = FindOurActions(ucaXml);
    if (!scan)
        return std::nullopt;
    if (found)
        *found = !scan->second.empty();
    return scan->second.empty() ? ucaXml : Without(ucaXml, scan->first, scan->second);
}

namespace {

std::optional<std::string> Merged(const std::string& ucaXml, const std::string& helper)
{
    if (ucaXml.empty())
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n" + OurAction(helper) + "</actions>\n";
    const auto scan = FindOurActions(ucaXml);
    if (!scan)
        return std::nullopt;
    if (scan->first.rootEmpty) {
        std::string out = ucaXml;
        out.replace(scan->first.rootClose, scan->first.rootEnd - scan->first.rootClose,
                    "<actions>\n" + OurAction(helper) + "</actions>");
        return out;
    }
    std::string out = Without(ucaXml, scan->first, scan->second);
    // The removal ended before the root's end tag, so its place moved by what went.
    std::size_t close = scan->first.rootClose - (ucaXml.size() - out.size());
    // An end tag on a line of its own keeps its indentation.
    std::size_t at = close;
    while (at > 0 && (out[at - 1] == ' ' || out[at - 1] == '\t'))
        --at;
    if (at > 0 && out[at - 1] != '\n')
        at = close;
    out.insert(at, OurAction(helper));
    return out;
}

}  // namespace

std::optional<std::string> MergeThunarAction(const std::string& ucaXml, const std::string& helper)
{
    // What unregistering cannot read back is never written: the result must
    // pass the same reading, with our action found in it.
    std::optional<std::string> merged = Merged(ucaXml, helper);
    bool found = false;
    if (!merged || !RemoveThunarAction(*merged, &found) || !found)
        return std::nullopt;
    return merged;
}

bool ThunarFileUnchangedSince(const std::string& before, const std::string& rest)
{
    const std::optional<std::string> merged = Merged(before, {});
    const std::optional<std::string> removed = merged ? RemoveThunarAction(*merged) : std::nullopt;
    return removed && *removed == rest;
}

std::string ThunarFileNotUnderstoodText(const std::string& path)
{
    return FillText("%s cannot be read as Thunar's list of custom actions, so it was left as it is. "
                    "Mend or remove it, then try again.",
                    {path});
}

}  // namespace qorvshell
