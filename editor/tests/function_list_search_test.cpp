/// @file The text-copy search against a hidden Scintilla editor: every function-list expression over fixtures and generated texts.
#include "editor_fixture.h"

#include "editor/funclist/function_definitions.h"
#include "editor/funclist/text_copy_search.h"

#include <set>

namespace {

using editor::CTextCopySearch;

/// Expressions as the parser searches them, with their case flag.
std::set<std::pair<std::string, bool>> ParserExpressions()
{
    // A set of pairs, so an expression that several languages share is kept once for each case
    // rule instead of being searched again per language.
    std::set<std::pair<std::string, bool>> out;
    // Cuts a list at '|' and adds each piece by itself. Empty pieces are skipped, so "a||b" gives
    // "a" and "b". After the last piece bar is the size, start becomes size + 1 and the loop ends,
    // also when the list is empty or ends with a bar.
    auto addPieces = [&out](const std::string& alternatives, bool matchCase) {
        std::size_t start = 0;
        while (start <= alternatives.size()) {
            std::size_t bar = alternatives.find('|', start);
            if (bar == std::string::npos)
                bar = alternatives.size();
            if (bar > start)
                out.emplace(alternatives.substr(start, bar - start), matchCase);
            start = bar + 1;
        }
    };
    for (int language : editor::SupportedLanguages()) {
        editor::LanguageDefinitions defs;
        editor::LoadDefinitions(language, defs);
        const bool mc = defs.matchCase != 0;
        for (const editor::CommentDef& c : defs.comments) {
            // Comment markers are entered without match case, whatever the language's own rule. An
            // empty start may get in here; the erase calls at the end take it out.
            out.emplace(c.start, false);
            if (!c.end.empty())
                out.emplace(c.end, false);
        }
        addPieces(defs.blockOpeners, mc);
        addPieces(defs.nestedDeclarations, mc);
        for (const editor::FunctionKind& k : defs.kinds) {
            // Splits the parameters at the first "\\(" and the last "\\)". For \(a*\) open is 0
            // and close is 4: the head up to the parenthesis is joined to prefix and name, the
            // middle is a*, and the rest after the opening is a*\).
            const std::size_t open = k.parameters.find("\\(");
            const std::size_t close = k.parameters.rfind("\\)");
            if (open != std::string::npos && close != std::string::npos && close > open) {
                out.emplace(k.prefix + k.name + k.parameters.substr(0, open + 2), mc);
                out.emplace(k.parameters.substr(open + 2, close - open - 2), mc);
                out.emplace(k.parameters.substr(open + 2), mc);
            } else {
                // Without an escaped pair of parentheses there is nothing to split, so prefix,
                // name and parameters stay one expression.
                out.emplace(k.prefix + k.name + k.parameters, mc);
            }
            for (const std::string* e : {&k.prefix, &k.name, &k.bodyOpen, &k.bodyClose})
                if (!e->empty())
                    out.emplace(*e, mc);
            addPieces(k.terminators, mc);
        }
    }
    // Both case flags need their own erase, because the flag is part of the key. Empty text can
    // come from a comment start or from parameters with nothing between the parentheses.
    out.erase({"", false});
    out.erase({"", true});
    return out;
}

// DialectFormsBeyondTheTableMatchAlike takes entries 0 and 6 by index, so inserting a text before
// either of them changes what that test searches.
std::vector<std::string> Texts()
{
    std::vector<std::string> texts = {
        "int f(int a);\n\nint f(int a,\n      int b)\n{\n    if (a) { return b; }\n}\n/* int old(void)\n{\n} */\n",
        "def f(a):\n    return a\n\nclass K:\n    def m(self, x):\n        pass\n",
        "Class C\r\n  Sub M1()\r\n  End Sub\r\n  Function M2(x)\r\n  End Function\r\nEnd Class\r\n",
        "CREATE PROCEDURE dbo.p AS\rSELECT 1\rGO\rcreate function f (a int) as begin return 1 end\r",
        "FUNCTION Up(X)\nEND FUNCTION\nSUB S()\nEnd Sub\nDEF g(a):\nProcedure P;\nBEGIN\nEND;\n",
        "[Sect]\nkey=value\n; [Old]\n\t[Tabbed] \n",
        "procedure TForm.Go(a: Integer);\nbegin\n  begin end; { comment }\nend;\n(* x *) function F: Integer;\n",
        "function caf\xc3\xa9(a) {\n  var s = \"\xe4\xb8\xad\xe6\x96\x87\";\n  x = function(b) { };\n}\n-- comment --[[ long ]]\n",
        "entity E is\n  port (a : in bit);\nend E;\nU1: comp port map (a => b);\nFunction F(x: integer) return bit is\nbegin\nend;\n",
        "proc p {a b} {\n  puts \"x\"\n}\nproc ns::q args {\n}\n:label\n  subroutine s(x)\n  end subroutine\nFunction .onInit\nFunctionEnd\n",
        "- (void) m: (int) a {\n}\n+ (id)alloc\n{\n}\nsub perl { }\nlocal function lua(a, b)\nend\n(defun sq (x) (* x x))\nlbl:\n",
    };
    // Generated: long lines, tabs, every line ending, multi-byte characters.
    std::string longLine;
    // The test for 7 comes first, so 77 ends with CR LF while 11 ends with a lone CR. Other pieces
    // end with a space, which makes the lines several pieces long.
    for (int i = 0; i < 300; ++i)
        longLine += "a\t(b) {c} [d] <e> \xc3\xa9" + std::to_string(i) + (i % 7 == 0 ? "\r\n" : i % 11 == 0 ? "\r" : " ");
    texts.push_back(longLine);
    std::string mixed;
    const char* ends[] = {"\n", "\r\n", "\r"};
    // The three remainders run out of step: i % 3 picks the tabs and the line end, each multiple
    // of 5 lacks its ")" and each multiple of 4 its "}". So i = 1 gives one tab, a closed
    // parameter list, a "}" and CR LF, while i = 0 leaves both open.
    for (int i = 0; i < 40; ++i)
        mixed += std::string(i % 3, '\t') + "int fn" + std::to_string(i) + "(int x" + (i % 5 ? ")" : "") +
                 " { // \xe2\x82\xac\n" + (i % 4 ? "}" : "") + ends[i % 3];
    texts.push_back(mixed);
    return texts;
}

class FunctionListSearchTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        m_editor->Hide();
    }
    // Runs one search in the editor and returns the match position, or -1. The target end is read
    // back either way, so callers look at `end` only after ruling out -1.
    intptr_t SciSearch(const std::string& expression, int flags, intptr_t from, intptr_t to, intptr_t& end)
    {
        m_editor->SetSearchFlags(flags);
        // A successful search moves the target onto its match, so both ends are set again before
        // each search.
        m_editor->SetTargetStart(from);
        m_editor->SetTargetEnd(to);
        const intptr_t pos = m_editor->SearchInTarget(expression.c_str(), intptr_t(expression.size()));
        end = m_editor->GetTargetEnd();
        return pos;
    }
};

TEST_F(FunctionListSearchTest, CopySearchFindsWhatScintillaFinds)
{
    // Each expression with its language's case rule and with the other one.
    std::set<std::pair<std::string, bool>> expressions;
    for (const auto& [expression, matchCase] : ParserExpressions()) {
        expressions.emplace(expression, matchCase);
        expressions.emplace(expression, !matchCase);
    }
    // ParserExpressions does not look at what LoadDefinitions returns. This floor catches tables
    // that come back empty, with which the loops below would pass without comparing anything. Each
    // text counts twice, so more than 120 means at least 61 different expressions.
    ASSERT_GT(expressions.size(), 120u);
    int compared = 0;
    for (const std::string& text : Texts()) {
        SetText(text);
        CTextCopySearch copy(text);
        // Positions count bytes, not characters, in the copy and in the editor alike.
        const intptr_t length = intptr_t(text.size());
        for (const auto& [expression, matchCase] : expressions) {
            const int flags = 0x600002 | (matchCase ? 4 : 0);
            copy.SetSearchFlags(flags);
            // Every match from the start, as the parser walks them, and
            // searches cut short at a line's end minus one.
            intptr_t from = 0;
            // The limit of 2000 keeps a faulty search from looping for ever. `from` may equal the
            // length, so an empty match at the very end of the text is compared too.
            for (int guard = 0; guard < 2000 && from <= length; ++guard) {
                intptr_t sciEnd = 0;
                const intptr_t sciPos = SciSearch(expression, flags, from, length, sciEnd);
                copy.SetTargetStart(from);
                copy.SetTargetEnd(length);
                const intptr_t pos = copy.SearchInTarget(expression);
                ++compared;
                ASSERT_EQ(pos, sciPos) << "expression " << expression << " from " << from << " in\n" << text;
                if (pos == -1)
                    break;
                ASSERT_EQ(copy.GetTargetEnd(), sciEnd) << "expression " << expression << " from " << from;
                // An empty match would be found again at the same place, so it moves on by one
                // byte: a match 3 to 5 continues at 5, an empty one at 7 continues at 8.
                from = sciEnd > pos ? sciEnd : pos + 1;
            }
            for (int line = 0; line < copy.GetLineCount(); line += 3) {
                const intptr_t start = copy.PositionFromLine(line);
                // The target leaves out the first and the last byte of the line. A line from 10 to
                // 20 is searched from 11 to 19, where "^" and "$" must not take the cut edges for
                // line edges.
                const intptr_t end = copy.GetLineEndPosition(line) - 1;
                if (end < start + 1)
                    continue;  // a reversed target searches backwards, which the parser never does
                intptr_t sciEnd = 0;
                const intptr_t sciPos = SciSearch(expression, flags, start + 1, end, sciEnd);
                copy.SetTargetStart(start + 1);
                copy.SetTargetEnd(end);
                ++compared;
                ASSERT_EQ(copy.SearchInTarget(expression), sciPos) << "expression " << expression << " line " << line;
                if (sciPos != -1) {
                    ASSERT_EQ(copy.GetTargetEnd(), sciEnd) << "expression " << expression << " line " << line;
                }
            }
        }
        // Includes the position just past the last byte, and bytes that are no brace, where both
        // sides have to agree on the answer as well.
        for (intptr_t pos = 0; pos <= length; ++pos)
            ASSERT_EQ(copy.BraceMatch(pos), m_editor->BraceMatch(pos)) << "position " << pos;
        // The upper bound is inclusive on purpose: it asks for the line after the last one, whose
        // answer is the end of the text.
        for (int line = 0; line <= copy.GetLineCount(); ++line) {
            ASSERT_EQ(copy.PositionFromLine(line), m_editor->PositionFromLine(line)) << line;
            ASSERT_EQ(copy.GetLineEndPosition(line), m_editor->GetLineEndPosition(line)) << line;
        }
    }
    EXPECT_GT(compared, 1000);
}

TEST_F(FunctionListSearchTest, DialectFormsBeyondTheTableMatchAlike)
{
    // Forms the table does not use, in both grouping modes and case rules;
    // refused ones (an illegal closure, an unmatched group) find nothing on
    // either side.
    const char* expressions[] = {
        "\\w+", "\\s*x", "[^a-z ]+", "a?b", "f.*?\\)", "(in)\\1", "\\(\\w+\\)", "\\x28", "[\\d_]+",
        "\\<\\w+\\>", "[]x]", "[a-]", "\\W", "\\D+", "\\S+$", "^\\s", "\\bx", "(a)*", "(x", "[", "*a",
        "\\t", "[\\t ]+", "\\.", "$",
    };
    // The tail adds what the two fixtures may lack for these forms: a tab, an x in brackets, a
    // hyphenated word, a CR LF, a two-byte character between parentheses and a word starting with
    // an underscore.
    const std::string text = Texts()[0] + Texts()[6] + "\tx (in in) [x] a-b ab\r\n(\xc3\xa9) _9\n";
    SetText(text);
    CTextCopySearch copy(text);
    const intptr_t length = intptr_t(text.size());
    for (const char* expression : expressions) {
        // Adding 4 turns match case on; the step from 0x200000 to 0x600000 changes the grouping
        // mode. Each expression therefore runs in four ways.
        for (int flags : {0x200000, 0x200004, 0x600000, 0x600004}) {
            SCOPED_TRACE(std::string(expression) + " flags " + std::to_string(flags));
            copy.SetSearchFlags(flags);
            intptr_t from = 0;
            for (int guard = 0; guard < 2000 && from <= length; ++guard) {
                intptr_t sciEnd = 0;
                const intptr_t sciPos = SciSearch(expression, flags, from, length, sciEnd);
                copy.SetTargetStart(from);
                copy.SetTargetEnd(length);
                const intptr_t pos = copy.SearchInTarget(expression);
                // Covers the refused expressions too, since a refusal shows as -1 on both sides.
                ASSERT_EQ(pos, sciPos) << "from " << from;
                if (pos == -1)
                    break;
                ASSERT_EQ(copy.GetTargetEnd(), sciEnd) << "from " << from;
                from = sciEnd > pos ? sciEnd : pos + 1;
            }
        }
    }
}

}  // namespace
