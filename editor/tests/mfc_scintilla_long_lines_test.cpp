/// @file Tests of the editor on very long lines: when it tunes itself, plain text's short runs, columns.
#include "editor_fixture.h"

#include "settings/view_settings_rec.h"
#include "editor/bulk_edit.h"
#include "editor/language_config.h"
#include "editor/scintilla_messages.h"

#include <gmock/gmock.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace editor::sci;
using editor::CMFCScintilla;
using platform::testing::PumpEvents;

namespace {

/// Words, numbers and signs without a line break, as a minified script has them.
std::string MinifiedLine(std::size_t bytes)
{
    std::string text;
    for (int i = 0; text.size() < bytes; ++i)
        text += "var n" + std::to_string(i) + "=function(r){return r.length>" + std::to_string(i) + "?r:\"caf\xC3\xA9\"};";
    text.resize(bytes);
    return text;
}

editor::CLanguageConfig PlainRecord()
{
    editor::CLanguageConfig record(true);
    record.SetLexer("null");
    record.SetBackground(0xFFFFFF);
    record.SetDefaultText(0x000000);
    record.AddStyle("Default", 0, "#102030", "#FFFFF0", true, false, true, false, false);
    return record;
}

class LongLineEditorTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        Prepare(*m_editor);
    }
    /// Plain text, line lengths watched, as a text view sets its editor up.
    static void Prepare(CMFCScintilla& editor)
    {
        editor.ApplyLanguage(PlainRecord(), app::ViewSettingsRec());
        editor.WatchLineLengths();
    }
    /// Waits until the editor is tuned (a tuning after a change waits for the event loop).
    static bool Tuned(CMFCScintilla& editor)
    {
        return platform::testing::PumpUntil([&editor] { return editor.IsTunedForLongLines(); }, 20000);
    }
    intptr_t Send(int message, uintptr_t wParam = 0, intptr_t lParam = 0)
    {
        return m_editor->SendDirect(message, wParam, lParam);
    }
    /// The style bytes of line as a string.
    std::string LineStyles(intptr_t line)
    {
        m_editor->SendDirect(SCI_COLOURISE, 0, -1);
        std::string styles;
        for (intptr_t pos = m_editor->PositionFromLine(line); pos < m_editor->GetLineEndPosition(line); ++pos)
            styles += char(m_editor->GetStyleAt(pos));
        return styles;
    }
};

}  // namespace

TEST_F(LongLineEditorTest, ALongLineTunesTheEditorOnEveryRoadAShortTextDoesNot)
{
    SetText("short\nlines\nonly\n");
    PumpEvents(10);
    EXPECT_FALSE(m_editor->IsTunedForLongLines());
    EXPECT_EQ(Send(SCI_GETPOSITIONCACHE), 1024);  // the control's default
    EXPECT_EQ(Send(SCI_GETLAYOUTCACHE), SC_CACHE_CARET);
    EXPECT_EQ(m_editor->GetLexer(), SCLEX_NULL);

    const std::string line = MinifiedLine(CMFCScintilla::kLongLineBytes + 100);
    struct Road {
        const char* name;
        std::function<void(CMFCScintilla&)> apply;
    };
    const Road roads[] = {
        {"typed or pasted at the end", [&](CMFCScintilla& e) { e.AddText(line.c_str(), intptr_t(line.size())); }},
        {"a line that grows one key at a time",
         [&](CMFCScintilla& e) {
             e.AddText(line.c_str(), CMFCScintilla::kLongLineBytes - 1);
             e.AddText("xy", 2);
         }},
        {"loaded inside a bulk edit",
         [&](CMFCScintilla& e) {
             editor::CBulkEdit bulk(e, false);
             e.AddText(line.c_str(), intptr_t(line.size()));
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        auto* editor = new CMFCScintilla(m_frame);
        Prepare(*editor);
        editor->AddText("first line\n");
        road.apply(*editor);
        ASSERT_TRUE(Tuned(*editor));
        EXPECT_GE(editor->SendDirect(SCI_GETPOSITIONCACHE), 200000);
        EXPECT_EQ(editor->SendDirect(SCI_GETLAYOUTCACHE), SC_CACHE_PAGE);
        EXPECT_EQ(editor->SendDirect(SCI_GETIDLESTYLING), SC_IDLESTYLING_AFTERVISIBLE);
        EXPECT_EQ(editor->GetLexer(), SCLEX_CONTAINER);  // plain text, styled in short runs
        editor->Destroy();
    }

    // A second pane that shows a long-line document is tuned as it is switched to it.
    m_editor->AddText(line.c_str(), intptr_t(line.size()));
    ASSERT_TRUE(Tuned(*m_editor));
    auto* second = new CMFCScintilla(m_frame);
    second->WatchLineLengths();
    EXPECT_FALSE(second->IsTunedForLongLines());
    second->SetDocPointer(m_editor->GetDocPointer());
    EXPECT_TRUE(second->IsTunedForLongLines());
    EXPECT_GE(second->SendDirect(SCI_GETPOSITIONCACHE), 200000);
}

TEST_F(LongLineEditorTest, PlainLongLinesTakeShortRunsThatLookAlikeAndOutliveAnEdit)
{
    const std::string line = MinifiedLine(3 * CMFCScintilla::kLongLineBytes);
    SetText("a short line\n" + line + "\nlast\n");
    ASSERT_TRUE(Tuned(*m_editor));

    // Both styles look like the language's style 0.
    for (int get : {SCI_STYLEGETFORE, SCI_STYLEGETBACK, SCI_STYLEGETBOLD, SCI_STYLEGETITALIC, SCI_STYLEGETUNDERLINE,
                    SCI_STYLEGETEOLFILLED})
        EXPECT_EQ(Send(get, CMFCScintilla::kPlainTwinStyle), Send(get, 0)) << get;
    EXPECT_EQ(Send(SCI_STYLEGETFORE, CMFCScintilla::kPlainTwinStyle), 0x302010);  // #102030 as BGR

    EXPECT_EQ(LineStyles(0), std::string(12, '\0'));
    EXPECT_EQ(LineStyles(2), std::string(4, '\0'));
    const std::string styles = LineStyles(1);
    ASSERT_EQ(styles.size(), line.size());
    // Runs of one style stay below what the position cache keeps (30 bytes),
    // take turns between the two styles and cut no character.
    std::size_t runStart = 0;
    for (std::size_t i = 1; i <= styles.size(); ++i) {
        if (i < styles.size() && styles[i] == styles[runStart])
            continue;
        EXPECT_LT(i - runStart, 30u) << "run at " << runStart;
        EXPECT_TRUE(styles[runStart] == 0 || styles[runStart] == CMFCScintilla::kPlainTwinStyle);
        if (i < styles.size()) {
            EXPECT_NE(static_cast<unsigned char>(line[i]) & 0xC0, 0x80) << "a character cut at " << i;
        }
        runStart = i;
    }

    // A blank typed in the middle splits one word: every run after it keeps
    // its style, so the measures the cache holds for them still serve.
    const intptr_t middle = m_editor->PositionFromLine(1) + intptr_t(line.size() / 2);
    m_editor->GotoPos(middle);
    m_editor->AddText(" ", 1);
    const std::string after = LineStyles(1);
    const std::size_t from = line.size() / 2 + 40;
    EXPECT_EQ(after.substr(from + 1), styles.substr(from));
}

TEST_F(LongLineEditorTest, ColumnsInALongLineAreCountedAsTheControlCountsThem)
{
    // Tabs, characters of two to four bytes, and bytes that are no character
    // (a lone continuation byte, a cut sequence, an overlong form, a
    // surrogate, a non-character), each after a long ASCII stretch.
    const char* pieces[] = {"\t", "ab\tc\t\t", "caf\xC3\xA9", "\xE4\xB8\xAD\xE6\x96\x87", "\xF0\x9F\x98\x80",
                            "\x80", "\xE4\xB8" "a", "\xC0\x80", "\xED\xA0\x80", "\xEF\xBF\xBE", "\xF4\x90\x80\x80"};
    m_editor->SetTabWidth(4);
    std::string text;
    for (const char* piece : pieces)
        text += std::string(CMFCScintilla::kLongLineBytes + 7, 'x') + piece + "yz\r\n";
    SetText(text);
    for (intptr_t line = 0; line < m_editor->GetLineCount() - 1; ++line) {
        SCOPED_TRACE(pieces[line]);
        const intptr_t start = m_editor->PositionFromLine(line);
        const intptr_t end = m_editor->PositionFromLine(line + 1);
        for (intptr_t pos = start + CMFCScintilla::kLongLineBytes; pos <= end; ++pos) {
            EXPECT_EQ(m_editor->GetColumn(pos), m_editor->SendMsg(SCI_GETCOLUMN, uintptr_t(pos))) << "at " << pos - start;
        }
    }
}

// Text added to a long line had the whole line styled again from its start,
// so a tool writing one line of megabytes in batches took time growing with
// the square of its length. Styling now goes on from the last piece styled;
// the styles come out as styling the final text at once gives them.
TEST_F(LongLineEditorTest, ALongLineStyledOnFromWhereItsStylesEndedMatchesStylingItWhole)
{
    const std::string line = MinifiedLine(3 * CMFCScintilla::kLongLineBytes);
    struct Step {
        intptr_t at;  ///< where text goes (-1: the end)
        std::string text;
        intptr_t erase = 0;  ///< bytes taken out at `at` instead
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"batches ending inside words, signs and a character",
         {{-1, "abc"}, {-1, std::string(30, 'w')}, {-1, "=;;"}, {-1, "caf\xC3"}, {-1, "\xA9+" + line}, {-1, "x"}}},
        {"a blank in the middle, then more at the end", {{5000, " "}, {-1, "more words"}}},
        {"a word taken out of the middle, then more", {{6000, "", 100}, {-1, line.substr(0, 500)}}},
        {"the line cut short, then long again", {{100, "", intptr_t(line.size()) - 200}, {-1, line}}},
    };
    auto styles = [](CMFCScintilla& e) {
        std::string out;
        for (intptr_t pos = 0; pos < e.GetLength(); ++pos)
            out += char(e.GetStyleAt(pos));
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* grown = new CMFCScintilla(m_frame);
        Prepare(*grown);
        grown->AddText("first\n");
        grown->AddText(line.c_str(), intptr_t(line.size()));
        ASSERT_TRUE(Tuned(*grown));
        grown->SendDirect(SCI_COLOURISE, 0, -1);
        for (const Step& step : c.steps) {
            {
                editor::CBulkEdit bulk(*grown, false);
                const intptr_t at = step.at < 0 ? grown->GetLength() : step.at;
                if (step.erase > 0)
                    grown->DeleteRange(at, step.erase);
                else
                    grown->SendDirect(SCI_INSERTTEXT, uintptr_t(at), intptr_t(step.text.c_str()));
            }
            PumpEvents(5);
            grown->SendDirect(SCI_COLOURISE, uintptr_t(grown->SendDirect(SCI_GETENDSTYLED)), -1);
        }
        const wxCharBuffer all = grown->GetTextRaw();
        auto* whole = new CMFCScintilla(m_frame);
        Prepare(*whole);
        whole->AddTextRaw(all.data(), int(all.length()));
        ASSERT_TRUE(Tuned(*whole));
        whole->SendDirect(SCI_COLOURISE, 0, -1);
        const std::string expected = styles(*whole);
        const std::string got = styles(*grown);
        ASSERT_EQ(got.size(), expected.size());
        const auto differ = std::mismatch(got.begin(), got.end(), expected.begin());
        EXPECT_TRUE(differ.first == got.end()) << "styles differ at " << (differ.first - got.begin());
        grown->Destroy();
        whole->Destroy();
    }
}
