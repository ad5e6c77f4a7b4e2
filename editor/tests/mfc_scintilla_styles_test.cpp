/// @file Tests of the editor's margins, folding, default font and language styles.
#include "editor_fixture.h"

#include "settings/view_settings_rec.h"
#include "editor/language_config.h"
#include "editor/scintilla_messages.h"

#include <gmock/gmock.h>
#include <sstream>

using namespace editor::sci;
using editor::CLanguageConfig;

namespace {

// Checks how margins, folding, fonts and language records arrive in the control by reading the
// values back through Scintilla messages. A test usually lays down the default styles, sets a
// text, applies a language record and then queries single styles. CppRecord supplies a small
// record for this, and StyleDump turns the whole resulting look into one text, so that repeated
// applications can be compared at once. The order matters, since applying a language changes
// colours that the default styles set before.
std::string Property(editor::CMFCScintilla* e, const char* key)
{
    // Scintilla writes the value and its terminating zero without being told the buffer's size, so
    // this suits only values shorter than 64 bytes.
    char value[64] = {};
    e->SendDirect(SCI_GETPROPERTY, uintptr_t(key), intptr_t(value));
    return value;
}

/// Every style's look, the lexer and the fold margin, as one text.
std::string StyleDump(editor::CMFCScintilla* e)
{
    std::ostringstream out;
    out << "lexer " << e->GetLexer() << "\n";
    // Styles 0 to 63 take in both the C++ lexer's low numbers and Scintilla's predefined styles,
    // which begin at 32 with STYLE_DEFAULT.
    for (int style = 0; style < 64; ++style) {
        char font[128] = {};
        e->SendDirect(SCI_STYLEGETFONT, uintptr_t(style), intptr_t(font));
        out << style << ' ' << e->SendDirect(SCI_STYLEGETFORE, uintptr_t(style)) << ' '
            << e->SendDirect(SCI_STYLEGETBACK, uintptr_t(style)) << ' ' << e->SendDirect(SCI_STYLEGETBOLD, uintptr_t(style))
            << e->SendDirect(SCI_STYLEGETITALIC, uintptr_t(style)) << e->SendDirect(SCI_STYLEGETUNDERLINE, uintptr_t(style))
            << e->SendDirect(SCI_STYLEGETEOLFILLED, uintptr_t(style)) << ' '
            << e->SendDirect(SCI_STYLEGETSIZE, uintptr_t(style)) << ' ' << font << "\n";
    }
    for (int i = 0; i < 5; ++i)
        out << "indexed " << e->GetIndexedColour(i) << "\n";
    // The style of each character is included too, so a lost keyword list or lexer shows up even
    // when the style table is the same.
    for (intptr_t pos = 0; pos < e->GetLength(); ++pos)
        out << e->GetStyleAt(pos) << ',';
    return out.str();
}

// Builds a record whose styles differ in their flags, so that a flag applied to the wrong
// attribute or style is noticed.
CLanguageConfig CppRecord()
{
    CLanguageConfig record(true);
    record.SetLexer("cpp");
    record.SetBackground(0xF0F0F0);
    record.SetDefaultText(0x202020);
    record.AddKeywordList("int return");
    // The five flags are, in order: fill to the line's end, bold, italic, underline, and use of
    // the language background in place of the style's own.
    record.AddStyle("Default", 0, "#000000", "#FFFFFF", false, false, false, false, true);
    record.AddStyle("Comment", 1, "#008000", "#FFFFE0", true, false, true, false, false);
    record.AddStyle("Keyword", 5, "#0000FF", "#FFFFE0", false, true, false, true, true);
    return record;
}

}  // namespace

TEST_F(EditorFixture, LineNumberMarginGrowsFromTheFifthDigit)
{
    m_editor->SetDefaultStyles();
    // Measured in the line number style, since the expected margin width depends on the font that
    // draws the numbers.
    const int nine = int(m_editor->SendDirect(SCI_TEXTWIDTH, STYLE_LINENUMBER, intptr_t("9")));
    ASSERT_GT(nine, 0);
    struct Case {
        int lines;
        int digits;
    } cases[] = {{1, 4}, {9999, 4}, {10000, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // One line feed fewer than the wanted lines, because the text behind the last one is a
        // line as well.
        SetText(std::string(size_t(c.lines - 1), '\n'));
        ASSERT_EQ(m_editor->GetLineCount(), c.lines);
        m_editor->SetLineNumberMargin(true, 2);
        // Room for at least four digits, plus 4 pixels, and no narrower than 36. With a digit 7
        // pixels wide, 9999 lines give 4 * 7 + 4 = 32, raised to 36, and 10000 lines give 5 * 7 +
        // 4 = 39.
        EXPECT_EQ(m_editor->SendDirect(SCI_GETMARGINWIDTHN, 2), std::max(nine * c.digits + 4, 36));
        // Margin 3 is switched together with the number margin: 1 pixel when it shows, 0 when it
        // is hidden.
        EXPECT_EQ(m_editor->SendDirect(SCI_GETMARGINWIDTHN, 3), 1);
        EXPECT_EQ(m_editor->GetRulerMetrics().marginsWidth, m_editor->GetTotalMarginWidth());
    }
    m_editor->SetLineNumberMargin(false, 2);
    EXPECT_EQ(m_editor->SendDirect(SCI_GETMARGINWIDTHN, 2), 0);
    EXPECT_EQ(m_editor->SendDirect(SCI_GETMARGINWIDTHN, 3), 0);
}

TEST_F(EditorFixture, DefaultStylesSetMarkersMarginsAndColours)
{
    m_editor->SetDefaultStyles();
    struct Margin {
        int type, width;
        // 0x01FFFFFF admits markers 0 to 24 and 0xFE000000 markers 25 to 31, Scintilla's folding
        // symbols, so the two symbol margins never show each other's markers.
        unsigned mask;
        bool sensitive;
    } margins[] = {{0, 16, 0x01FFFFFF, true}, {5, 1, 0, false}, {1, 0, 0, false}, {5, 0, 0, false}, {0, 16, 0xFE000000, false}};
    for (int m = 0; m < 5; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(m_editor->SendDirect(SCI_GETMARGINTYPEN, uintptr_t(m)), margins[m].type);
        EXPECT_EQ(m_editor->SendDirect(SCI_GETMARGINWIDTHN, uintptr_t(m)), margins[m].width);
        // The cast keeps the low 32 bits, so a mask with its top bit set compares equal even if it
        // comes back sign-extended.
        EXPECT_EQ(unsigned(m_editor->SendDirect(SCI_GETMARGINMASKN, uintptr_t(m))), margins[m].mask);
        EXPECT_EQ(m_editor->SendDirect(SCI_GETMARGINSENSITIVEN, uintptr_t(m)) != 0, margins[m].sensitive);
    }
    EXPECT_EQ(m_editor->GetIndexedColour(0), editor::SystemButtonFaceColour());
    EXPECT_EQ(m_editor->GetIndexedColour(1), 0xC0C0C0u);
    EXPECT_EQ(m_editor->GetIndexedColour(2), editor::SystemWindowColour());
    EXPECT_EQ(m_editor->GetIndexedColour(3), 0xB4B4B4u);
    EXPECT_EQ(m_editor->SendDirect(SCI_STYLEGETBACK, STYLE_LINENUMBER), 0xFFFFFF);
    // 65001 is the code page number of UTF-8.
    EXPECT_EQ(m_editor->SendDirect(2137 /* SCI_GETCODEPAGE */), 65001);
    EXPECT_EQ(m_editor->SendDirect(2378 /* SCI_GETMODEVENTMASK */), 0x7FFFF);
}

TEST_F(EditorFixture, FoldingOffKeepsFoldPropertiesAndStopsClicks)
{
    m_editor->SetDefaultStyles();
    m_editor->SetupFolding(true);
    EXPECT_EQ(Property(m_editor, "fold"), "1");
    EXPECT_EQ(Property(m_editor, "fold.html"), "1");
    EXPECT_EQ(m_editor->SendDirect(SCI_GETMARGINSENSITIVEN, 4), 1);
    EXPECT_EQ(unsigned(m_editor->SendDirect(SCI_GETMARGINMASKN, 4)), 0xFE000000u);

    // Tried with the property on and off, to show that switching folding off leaves "fold" at
    // whatever it was.
    for (const char* before : {"1", "0"}) {
        SCOPED_TRACE(before);
        m_editor->SendDirect(SCI_SETPROPERTY, uintptr_t("fold"), intptr_t(before));
        m_editor->SetupFolding(false);
        EXPECT_EQ(Property(m_editor, "fold"), before);
        EXPECT_EQ(Property(m_editor, "fold.compact"), "1");
        EXPECT_EQ(m_editor->SendDirect(SCI_GETMARGINSENSITIVEN, 4), 0);
        // 5 is the bits of markers 0 and 2, so the folding symbols, 25 to 31, no longer appear in
        // this margin.
        EXPECT_EQ(m_editor->SendDirect(SCI_GETMARGINMASKN, 4), 5);
    }
}

TEST_F(EditorFixture, UseBackgroundPicksTheLanguageBackground)
{
    m_editor->SetDefaultStyles();
    SetText("int x; // note\n");
    m_editor->ApplyLanguage(CppRecord(), app::ViewSettingsRec{});
    struct Case {
        int style;
        intptr_t back;
    } cases[] = {{0, 0xF0F0F0}, {1, 0xE0FFFF}, {5, 0xF0F0F0}};
    // Styles 0 and 5 ask for the language background and lose their own. Style 1 keeps "#FFFFE0",
    // read back as 0xE0FFFF because Scintilla holds red in the lowest byte.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(m_editor->SendDirect(SCI_STYLEGETBACK, uintptr_t(c.style)), c.back);
    }
    // "#0000FF" is blue, which is 0xFF0000 in Scintilla's byte order.
    EXPECT_EQ(m_editor->SendDirect(SCI_STYLEGETFORE, 5), 0xFF0000);
    EXPECT_EQ(m_editor->SendDirect(SCI_STYLEGETBOLD, 5), 1);
    EXPECT_EQ(m_editor->SendDirect(SCI_STYLEGETUNDERLINE, 5), 1);
    EXPECT_EQ(m_editor->SendDirect(SCI_STYLEGETEOLFILLED, 1), 1);
    EXPECT_EQ(m_editor->SendDirect(SCI_STYLEGETITALIC, 1), 1);
    // Colour 2, the window colour under the default styles, now follows the language background.
    EXPECT_EQ(m_editor->GetIndexedColour(2), 0xF0F0F0u);
    // Keywords, lexer and colouring reached the document.
    EXPECT_EQ(m_editor->GetLexer(), 3);  // SCLEX_CPP
    EXPECT_EQ(m_editor->GetStyleAt(0), 5);
    // Position 9 lies inside the // comment. The C++ lexer gives line comments style 2; style 1 is
    // for block comments.
    EXPECT_EQ(m_editor->GetStyleAt(9), 2);
}

TEST_F(EditorFixture, ApplyingALanguageTwiceGivesTheSameStyles)
{
    m_editor->SetDefaultStyles();
    SetText("int main() { return 0; } /* c */\n");
    app::ViewSettingsRec settings;
    settings.FontBold = true;
    settings.TabWidth = 2;
    m_editor->ApplyLanguage(CppRecord(), settings);
    // Taken after the first application, as the reference for the later ones.
    const std::string first = StyleDump(m_editor);
    m_editor->ApplyLanguage(CppRecord(), settings);
    EXPECT_EQ(StyleDump(m_editor), first);
    // A record without styles or keywords in between changes nothing lasting.
    m_editor->ApplyLanguage(CLanguageConfig(), settings);
    m_editor->ApplyLanguage(CppRecord(), settings);
    EXPECT_EQ(StyleDump(m_editor), first);
    // No indent is set here; it follows the tab width of 2.
    EXPECT_EQ(m_editor->SendDirect(SCI_GETINDENT), 2);
    EXPECT_EQ(m_editor->SendDirect(SCI_GETUSETABS), 0);
    EXPECT_EQ(m_editor->SendDirect(SCI_STYLEGETBOLD, STYLE_BRACEBAD), 1);
    // Red, in Scintilla's byte order.
    EXPECT_EQ(m_editor->SendDirect(SCI_STYLEGETFORE, STYLE_BRACEBAD), 0x0000FF);
}

TEST_F(EditorFixture, RecordWithoutStylesStillSetsLexerAndDefaultColours)
{
    m_editor->SetDefaultStyles();
    SetText("int x;\n");
    CLanguageConfig record;
    record.SetLexer("cpp");
    // Numeric colours go through unchanged and are read back as the same value, unlike the
    // "#RRGGBB" strings of a style, whose bytes are swapped.
    record.SetBackground(0x112233);
    record.SetDefaultText(0x445566);
    m_editor->ApplyLanguage(record, app::ViewSettingsRec{});
    EXPECT_EQ(m_editor->GetLexer(), 3);
    for (int style : {0, int(STYLE_DEFAULT), int(STYLE_LINENUMBER)}) {
        SCOPED_TRACE(style);
        EXPECT_EQ(m_editor->SendDirect(SCI_STYLEGETBACK, uintptr_t(style)), 0x112233);
        EXPECT_EQ(m_editor->SendDirect(SCI_STYLEGETFORE, uintptr_t(style)), 0x445566);
    }
    // Colourised without keyword lists: "int" is a plain identifier.
    EXPECT_EQ(m_editor->GetStyleAt(0), 11);
}

TEST_F(EditorFixture, DefaultFontFallsBackToMonospace)
{
    struct Case {
        const char* face;
        const char* used;
    } cases[] = {{"No Such Face 123", "Monospace"}, {"", "Monospace"}, {"Monospace", "Monospace"}};
    // An unknown face and an empty one both end as "Monospace", while the size and the italic
    // asked for are kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        m_editor->SetDefaultFont(c.face, 13, false, true, 1);
        for (int style : {0, int(STYLE_DEFAULT), int(STYLE_BRACELIGHT)}) {
            char font[128] = {};
            m_editor->SendDirect(SCI_STYLEGETFONT, uintptr_t(style), intptr_t(font));
            EXPECT_STREQ(font, c.used);
            EXPECT_EQ(m_editor->SendDirect(SCI_STYLEGETSIZE, uintptr_t(style)), 13);
            EXPECT_EQ(m_editor->SendDirect(SCI_STYLEGETITALIC, uintptr_t(style)), 1);
        }
    }
}

TEST_F(EditorFixture, ShippedLanguagesColourTheirSamples)
{
    editor::CLanguageConfigList list;
    // Has to stop the test: with no languages loaded the loop would check nothing and pass.
    ASSERT_TRUE(list.LoadLanguages(PLUMORA_EDITOR_CONFIG_DIR));
    m_editor->SetDefaultStyles();
    for (int i = 0; i < list.GetCount(); ++i) {
        const CLanguageConfig record = list.GetLanguage(i);
        SCOPED_TRACE(record.GetMenu());
        SetText("x\n");
        m_editor->ApplyLanguage(record, app::ViewSettingsRec{});
        const bool plain = record.GetLexer() == "null";
        // Ending up with the null lexer is right only for a record that names "null"; for another
        // name it would mean that its lexer was not found.
        EXPECT_EQ(m_editor->GetLexer() == SCLEX_NULL, plain) << record.GetLexer();
        char name[64] = {};
        m_editor->SendDirect(SCI_GETLEXERLANGUAGE, 0, intptr_t(name));
        EXPECT_EQ(std::string(name), record.GetLexer());
    }
}
