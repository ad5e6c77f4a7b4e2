/// @file The one XML road: text ending inside a character, against a page
/// that cannot be read, and values that are not UTF-8 written and read back.
#include "platform/xml_reader.h"

#include <cstring>
#include <gmock/gmock.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The text and one zero (as a C string lies in memory) ending right at a
// page that cannot be read: any read past the zero stops the test program.
class GuardedText {
public:
    explicit GuardedText(const std::string& text)
    {
        const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t used = text.size() + 1;
        m_readable = (used + page - 1) / page * page;
        m_map = ::mmap(nullptr, m_readable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(m_map, MAP_FAILED);
        EXPECT_EQ(::mprotect(static_cast<char*>(m_map) + m_readable, page, PROT_NONE), 0);
        m_text = static_cast<char*>(m_map) + m_readable - used;
        std::memcpy(m_text, text.c_str(), used);
        m_size = text.size();
    }
    ~GuardedText() { ::munmap(m_map, m_readable + static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))); }
    std::string_view View() const { return {m_text, m_size}; }

private:
    void* m_map = nullptr;
    std::size_t m_readable = 0;
    char* m_text = nullptr;
    std::size_t m_size = 0;
};

TEST(XmlReader, TextEndingInsideACharacterIsNeverReadPast)
{
    struct Case {
        const char* name;
        std::string text;
        bool wellFormed;
    };
    const Case cases[] = {
        {"settings file, lead byte after the root", "<appSettings><A><K><![CDATA[1]]></K></A>\n</appSettings>\xE1\n", true},
        {"inside an element name", "<appSettings><Sec><K a=\"1\">\xF3", false},
        {"macros, inside a start tag", "<macros><macro name=\"a\" cmd=\"6100\">\xF3", false},
        {"language file, after its text", "<PROPERTIES><MENU>C</MENU>\xE2", false},
        {"document text, inside an entity", "<a>&\xF0", false},
        {"inside an attribute value", "<a b=\"\xF0", false},
        {"inside a comment", "<a><!--\xE1", false},
        {"a lone continuation byte", "<a>\x80", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GuardedText guarded(c.text);
        TiXmlDocument doc;
        std::string why;
        EXPECT_EQ(platform::ParseXml(doc, guarded.View(), &why), c.wellFormed) << why;
    }
}

TEST(XmlReader, ValuesThatAreNotUtf8ReadBackAsTheSameBytes)
{
    const std::string values[] = {
        "plain text",
        "caf\xC3\xA9 \xE2\x82\xAC",                    // UTF-8 stays as it is
        "Ansi caf\xE9",                                // a Windows-1252 byte
        "\xD4\xD1\x9C\xDD",                            // the hand-edited attribute
        "ends inside \xE2\x82",                        // a cut sequence
        "\xC0\x80 overlong, \xED\xA0\x80 surrogate",  // well-formed looking, not UTF-8
        "\xF4\x8F\xBE\x80 held form of its own \xF4\x8F",
        "&#x41; is no reference, &amp; neither",
        "quotes \" and ' and ]]> and <tags>",
        std::string("\xFF\xFE\x80", 3),
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        TiXmlDocument doc;
        auto* root = new TiXmlElement("r");
        doc.LinkEndChild(root);
        root->SetAttribute("a", value);
        auto* text = new TiXmlElement("t");
        text->LinkEndChild(new TiXmlText(value));
        root->LinkEndChild(text);
        auto* cdata = new TiXmlElement("c");
        auto* chunk = new TiXmlText(value);
        chunk->SetCDATA(value.find("]]>") == std::string::npos);
        cdata->LinkEndChild(chunk);
        root->LinkEndChild(cdata);

        const std::string printed = platform::PrintXml(doc);
        TiXmlDocument back;
        std::string why;
        ASSERT_TRUE(platform::ParseXml(back, printed, &why)) << why << "\n" << printed;
        const TiXmlElement* r = back.RootElement();
        EXPECT_EQ(*r->Attribute(std::string("a")), value);
        EXPECT_EQ(r->FirstChildElement("t")->GetText(), value);
        EXPECT_EQ(r->FirstChildElement("c")->GetText(), value);
    }
}

TEST(XmlReader, UnquotedValuesThatAreNotUtf8KeepTheAttributesAfterThem)
{
    // A hand-edited file: the lead byte 0xDD must not take the quote that
    // the writer puts after the value.
    TiXmlDocument doc;
    std::string why;
    ASSERT_TRUE(platform::ParseXml(doc, "<r><T ext=\xD4\xD1\x9C\xDD lang=\"C\"/></r>", &why)) << why;
    const std::string printed = platform::PrintXml(doc);
    TiXmlDocument back;
    ASSERT_TRUE(platform::ParseXml(back, printed, &why)) << why << "\n" << printed;
    const TiXmlElement* t = back.RootElement()->FirstChildElement("T");
    EXPECT_EQ(*t->Attribute(std::string("ext")), "\xD4\xD1\x9C\xDD");
    EXPECT_EQ(*t->Attribute(std::string("lang")), "C");
}

TEST(XmlReader, UtfEightDocumentsPrintAsTinyXmlPrintsThem)
{
    // Files stay readable by the previous version wherever values are UTF-8.
    TiXmlDocument doc;
    ASSERT_TRUE(platform::ParseXml(doc, "<?xml version=\"1.0\"?><r a=\"caf\xC3\xA9 &amp; &lt;\"><!-- c --><t>x</t>"
                                        "<c><![CDATA[ a  b ]]></c></r>"));
    TiXmlPrinter printer;
    printer.SetIndent("  ");
    doc.Accept(&printer);
    EXPECT_EQ(platform::PrintXml(doc, "  "), printer.Str());
}

}  // namespace
