/// @file Parsing and printing of XML through TinyXML without reading past the text.
#include "platform/xml_reader.h"

#include "platform/text.h"

#include <cstring>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

// Zero bytes after the text: more than the longest step TinyXML takes from
// one byte (a four-byte lead), so even a step from the last byte ends on one.
constexpr std::size_t kZeroPadding = 8;

// The bytes 0x80..0xFF are held as U+10FF80..U+10FFFF: F4 8F BE 80..BF and
// F4 8F BF 80..BF.
constexpr char32_t kHeldBase = 0x10FF00;

// The length of the well-formed UTF-8 sequence at `pos`, 0 when the byte
// there starts none.
std::size_t SequenceLength(std::string_view s, std::size_t pos)
{
    if (static_cast<unsigned char>(s[pos]) < 0x80)
        return 1;
    std::size_t end = pos;
    const char32_t cp = DecodeUtf8At(s, end);
    if (cp == 0xFFFD && s.substr(pos, 3) != "\xEF\xBF\xBD")
        return 0;
    return end - pos;
}

// The byte a held character stands for, or -1 when the four bytes at `pos`
// are no held character.
int HeldByteAt(std::string_view s, std::size_t pos)
{
    if (pos + 4 > s.size() || s[pos] != '\xF4' || s[pos + 1] != '\x8F')
        return -1;
    const auto third = static_cast<unsigned char>(s[pos + 2]);
    const auto fourth = static_cast<unsigned char>(s[pos + 3]);
    if ((third != 0xBE && third != 0xBF) || (fourth & 0xC0) != 0x80)
        return -1;
    return third == 0xBE ? fourth : fourth + 0x40;
}

void AppendHeld(std::string& out, unsigned char byte)
{
    AppendUtf8(out, kHeldBase + byte);
}

// Applies `change` to every name and value of `node` and below it (TinyXML's
// own recursion is bounded by the shape scan, so this one is too).
template <typename Change>
void ChangeValues(TiXmlNode* node, const Change& change)
{
    if (TiXmlElement* element = node->ToElement()) {
        element->SetValue(change(element->ValueStr()));
        for (TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
            a->SetName(change(a->NameTStr()));
            a->SetValue(change(a->ValueStr()));
        }
    } else if (TiXmlText* text = node->ToText()) {
        text->SetValue(change(text->ValueStr()));
    } else if (node->ToComment() || node->ToUnknown()) {
        node->SetValue(change(node->ValueStr()));
    }
    for (TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        ChangeValues(child, change);
}

// A copy of the text with zeros after it, ending at a page that cannot be
// read: should TinyXML ever step past the zeros, the program stops there
// instead of reading memory that is not the file's.
class GuardedCopy {
public:
    explicit GuardedCopy(const std::string& text)
    {
        const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t used = text.size() + kZeroPadding;
        const std::size_t readable = (used + page - 1) / page * page;
        void* map = ::mmap(nullptr, readable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map != MAP_FAILED && ::mprotect(static_cast<char*>(map) + readable, page, PROT_NONE) == 0) {
            m_map = map;
            m_mapSize = readable + page;
            m_data = static_cast<char*>(map) + readable - used;
            std::memcpy(m_data, text.data(), text.size());  // the zeros are the fresh mapping's
            return;
        }
        if (map != MAP_FAILED)
            ::munmap(map, readable + page);
        m_fallback = text;
        m_fallback.append(kZeroPadding, '\0');
        m_data = m_fallback.data();
    }
    ~GuardedCopy()
    {
        if (m_map)
            ::munmap(m_map, m_mapSize);
    }
    GuardedCopy(const GuardedCopy&) = delete;
    GuardedCopy& operator=(const GuardedCopy&) = delete;
    const char* Data() const { return m_data; }

private:
    void* m_map = nullptr;
    std::size_t m_mapSize = 0;
    char* m_data = nullptr;
    std::string m_fallback;
};

}  // namespace

namespace {

// `heldToo`: a held character of the value's own is written byte by byte, so
// that it reads back as itself (a writer's value). Without it, held
// characters are left as they are (a file's text, already in the held form).
std::string Hold(std::string_view value, bool heldToo)
{
    std::string out;
    out.reserve(value.size());
    for (std::size_t pos = 0; pos < value.size();) {
        const std::size_t length = SequenceLength(value, pos);
        if (length == 0 || (heldToo && HeldByteAt(value, pos) >= 0)) {
            const std::size_t bytes = length == 0 ? 1 : length;
            for (std::size_t i = 0; i < bytes; ++i)
                AppendHeld(out, static_cast<unsigned char>(value[pos + i]));
            pos += bytes;
        } else {
            out.append(value, pos, length);
            pos += length;
        }
    }
    return out;
}

}  // namespace

std::string HoldBytes(std::string_view value)
{
    return Hold(value, true);
}

std::string ReleaseBytes(std::string_view value)
{
    if (value.find("\xF4\x8F") == std::string_view::npos)
        return std::string(value);
    std::string out;
    out.reserve(value.size());
    for (std::size_t pos = 0; pos < value.size();) {
        const int byte = HeldByteAt(value, pos);
        if (byte >= 0) {
            out += static_cast<char>(byte);
            pos += 4;
        } else {
            out += value[pos++];
        }
    }
    return out;
}

bool ParseXml(TiXmlDocument& doc, std::string_view bytes, std::string* why, TiXmlEncoding encoding)
{
    if (!CheckXmlShape(bytes, why))
        return false;
    // Only well-formed sequences reach TinyXML: a lead byte can neither step
    // over the end of the text nor over the quote or bracket after it.
    const GuardedCopy copy(Hold(bytes, false));
    doc.Parse(copy.Data(), nullptr, encoding);
    if (doc.Error()) {
        if (why)
            *why = std::string(doc.ErrorDesc()) + " (line " + std::to_string(doc.ErrorRow()) + ")";
        return false;
    }
    ChangeValues(&doc, [](const std::string& value) { return ReleaseBytes(value); });
    return true;
}

std::string PrintXml(const TiXmlNode& node, const char* indent)
{
    const std::unique_ptr<TiXmlNode> held(node.Clone());
    if (!held)
        return {};
    ChangeValues(held.get(), [](const std::string& value) { return HoldBytes(value); });
    TiXmlPrinter printer;
    if (indent)
        printer.SetIndent(indent);
    held->Accept(&printer);
    return printer.Str();
}

}  // namespace platform
