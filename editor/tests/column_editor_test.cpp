/// @file The column editor dialog driven through its controls, applied to a real editor.
#include "editor_fixture.h"

#include "editor/column_editor_dialog.h"
#include "platform/id_table.h"

#include <gmock/gmock.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/window.h>

using editor::CColumnEditorDialog;

namespace {

// The tests fill the dialog's controls without showing it modally, then either read its values
// back or hand it to ApplyColumnEditor, which edits the text from the caret line down. Controls
// are addressed by their numeric ids, turned into wx ids by ToWxId.
class ColumnEditorTest : public EditorFixture {
protected:
    /// The caret at a column of a line (0-based).
    void PlaceCaret(int line, int column) { m_editor->GotoPos(m_editor->PositionFromLine(line) + column); }
    /// Types into an edit box as the user would (its change handler runs).
    static void Type(CColumnEditorDialog& dialog, int id, const std::string& text)
    {
        dialog.GetEdit(id)->SetValue(wxString::FromUTF8(text));
    }
    static void ChooseRadio(CColumnEditorDialog& dialog, int id)
    {
        auto* radio = dynamic_cast<wxRadioButton*>(dialog.FindWindow(platform::ToWxId(id)));
        radio->SetValue(true);
        // Setting a radio button from code sends no event in wx, so the click is sent by hand;
        // otherwise the dialog's mode would not change.
        wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
        event.SetEventObject(radio);
        radio->ProcessWindowEvent(event);
    }
};

TEST_F(ColumnEditorTest, OpensInTextModeWithDefaultsAndARadioEnablesOnlyItsMode)
{
    CColumnEditorDialog dialog(m_frame);
    EXPECT_EQ(dialog.GetMode(), CColumnEditorDialog::kModeText);
    EXPECT_EQ(dialog.GetStartNumber(), 1);
    EXPECT_EQ(dialog.GetStep(), 1);
    EXPECT_EQ(dialog.GetRepeatText(), ",");
    EXPECT_EQ(dialog.GetInterval(), 1);
    EXPECT_EQ(dialog.GetLimit(), 1);
    struct Case {
        int radio;
        int mode;
        std::vector<int> enabled;
        std::vector<int> disabled;
    };
    // One dialog goes through the three modes in this order and ends back in text mode. Edit 6272,
    // for instance, is enabled by the first choice and must be disabled again by the second, so
    // switching off is tested as well as switching on.
    const Case cases[] = {
        {6276, 1, {6272, 6273, 6274, 6282, 6285}, {6271, 6278, 6280, 1501}},
        {6277, 2, {6278, 6279, 6292, 6290, 1501}, {6271, 6272, 6281, 6287}},
        {6275, 0, {6271, 6280, 6281}, {6272, 6279, 6292, 6283}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        ChooseRadio(dialog, c.radio);
        EXPECT_EQ(dialog.GetMode(), c.mode);
        for (int id : c.enabled)
            EXPECT_TRUE(dialog.FindWindow(platform::ToWxId(id))->IsEnabled()) << id;
        for (int id : c.disabled)
            EXPECT_FALSE(dialog.FindWindow(platform::ToWxId(id))->IsEnabled()) << id;
    }
}

TEST_F(ColumnEditorTest, EveryAndBelowColumnNeverHoldZeroOrLessAndTheLimitStopsAt10000)
{
    CColumnEditorDialog dialog(m_frame);
    struct Case {
        int id;
        const char* typed;
        const char* shown;
    };
    // The number at the front of the text decides. "x" reads as 0 and is replaced by 1, while
    // "12ab" reads as 12 and stays as typed, so typing is not disturbed. Values above 10000 in
    // 6292 are cut to that limit.
    const Case cases[] = {
        {6279, "0", "1"},  {6279, "x", "1"},   {6279, "-4", "1"},  {6279, "7", "7"},  {6279, "12ab", "12ab"},
        {6292, "0", "1"},  {6292, "-4", "1"},  {6292, "13", "13"}, {6292, "99999", "10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.typed);
        Type(dialog, c.id, c.typed);
        EXPECT_EQ(dialog.GetEdit(c.id)->GetValue().utf8_string(), c.shown);
    }
    // The boxes still hold their last entries, "12ab" and "10000".
    EXPECT_EQ(dialog.GetInterval(), 12);
    EXPECT_EQ(dialog.GetLimit(), 10000);
    EXPECT_EQ(CColumnEditorDialog::StrToInt(" -12x"), -12);
    // A number too large for an int stops at the largest int instead of wrapping round.
    EXPECT_EQ(CColumnEditorDialog::StrToInt("99999999999"), 2147483647);
}

TEST_F(ColumnEditorTest, InsertsFromTheCaretLineDownAsOneUndoStep)
{
    struct Case {
        const char* what;
        std::string text;
        int line, column;
        std::function<void(CColumnEditorDialog&)> fill;
        std::string expected;
    };
    // Twelve lines in fact. The caret is on line index 9, so only the last three and the empty
    // line behind them change.
    std::string tenLines;
    for (int i = 0; i < 12; ++i)
        tenLines += "abcdef\n";
    std::string tenLinesExpected;
    for (int i = 0; i < 12; ++i)
        tenLinesExpected += i >= 9 ? "abcd|ef\n" : "abcdef\n";
    tenLinesExpected += "    |";  // the empty last line is padded too
    // The column counts from the start of a line, and a shorter line is filled with blanks up to
    // it: "ab" needs two to reach column 4. The filling goes before the line terminator.
    const Case cases[] = {
        {"column 4 from line 10", tenLines, 9, 4, [](CColumnEditorDialog& d) { Type(d, 6271, "|"); },
         tenLinesExpected},
        {"a CR LF line of two gets two blanks", "abcdef\r\nab\r\nabcdefgh", 0, 4,
         [](CColumnEditorDialog& d) { Type(d, 6271, "|"); }, "abcd|ef\r\nab  |\r\nabcd|efgh"},
        {"numbers from 10 by 5 with a suffix", "a\nb\nc", 0, 0,
         [](CColumnEditorDialog& d) {
             ChooseRadio(d, 6276);
             Type(d, 6272, "10");
             Type(d, 6273, "5");
             Type(d, 6274, ". ");
         },
         "10. a\n15. b\n20. c"},
        {"numbers past the int range count on", "a\nb", 0, 0,
         [](CColumnEditorDialog& d) {
             ChooseRadio(d, 6276);
             Type(d, 6272, "2147483647");
             // The second number is 2147483647 + 2147483647 = 4294967294, which fits only when the
             // sum is formed in a type wider than int.
             Type(d, 6273, "2147483647");
         },
         "2147483647a\n4294967294b"},
        {"a separator every 4 below 13", "aaaaaaaaaaaaaaa\nbb", 0, 0,
         [](CColumnEditorDialog& d) {
             // The separators land in columns 4, 8 and 12 of the finished line, counted from 0,
             // since 16 is not below 13. Commas already inserted take up columns, so only three
             // letters stand between them. The line "bb" is filled with blanks to reach the same
             // columns.
             ChooseRadio(d, 6277);
             Type(d, 6279, "4");
             Type(d, 6292, "13");
         },
         "aaaa,aaa,aaa,aaaaa\nbb  ,   ,   ,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetText(c.text);
        m_editor->EmptyUndoBuffer();
        PlaceCaret(c.line, c.column);
        const intptr_t caret = m_editor->GetCurrentPos();
        CColumnEditorDialog dialog(m_frame);
        c.fill(dialog);
        EXPECT_TRUE(editor::ApplyColumnEditor(dialog, *m_editor));
        EXPECT_EQ(Text(), c.expected);
        // Text inserted at the caret goes behind it, so the caret keeps its position.
        EXPECT_EQ(m_editor->GetCurrentPos(), caret);
        // Changes on several lines, padding included, must come back with one Undo.
        m_editor->Undo();
        EXPECT_EQ(Text(), c.text);
    }
}

// Interval and limit are both 1 by default. The first separator would go to column 1, which is not
// below 1, so no line changes and no empty undo step may appear.
TEST_F(ColumnEditorTest, RepeatModeWithItsDefaultsInsertsNothing)
{
    SetText("abc\ndef");
    m_editor->EmptyUndoBuffer();
    CColumnEditorDialog dialog(m_frame);
    ChooseRadio(dialog, 6277);
    editor::ApplyColumnEditor(dialog, *m_editor);
    EXPECT_EQ(Text(), "abc\ndef");
    EXPECT_FALSE(m_editor->CanUndo());
}

}  // namespace
