/// @file Tests of the function-list pane under Xvfb: parsing on its worker, rows, caret, double-click, hand-overs, shutdown.
#include "editor_fixture.h"

#include "editor/function_list.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <wx/sizer.h>

namespace {

using editor::CFunctionList;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;

// Puts the list beside the editor in one frame. Rows arrive through the event loop after the
// worker has parsed, so tests have to pump events before they look at them.
class FunctionListTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // The frame is the parent and owns the list, so the fixture never deletes it.
        m_list = new CFunctionList(m_frame, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(m_editor, 3, wxEXPAND);
        sizer->Add(m_list, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Layout();
        PumpEvents(20);
    }

    /// Hands the editor over, fires the timer at once and waits for the rows.
    void Parse(const std::string& text, int language, uint64_t change = 0, const std::string& path = "/p/a")
    {
        SetText(text);
        // Taken before the hand-over, so the wait below ends on a new fill and not on one left
        // from an earlier Parse.
        const int fills = m_list->GetFillCount();
        // ASSERT leaves only this helper when it fails; the calling test goes on and then usually
        // fails on its rows.
        ASSERT_EQ(m_list->AttachEditor(m_editor, path, false, language, change), 1);
        m_list->RestartTimer(1);
        ASSERT_TRUE(PumpUntil([&] { return m_list->GetFillCount() > fills; }));
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (unsigned i = 0; i < m_list->GetCount(); ++i)
            rows.push_back(m_list->GetString(i).utf8_string());
        return rows;
    }
    // No selection reads as an empty string, which lets the caret tests write "no row" as "".
    std::string Selected() const
    {
        const int row = m_list->GetSelection();
        return row == wxNOT_FOUND ? std::string() : m_list->GetString(unsigned(row)).utf8_string();
    }

    CFunctionList* m_list = nullptr;
};

using Rows_t = std::vector<std::string>;

// Byte offsets matter to CaretSelectsItsFunctionsRow: f runs from 0 to its brace at 29, the blank
// line is at 31 and g starts at 32.
const char kC[] = "int f(int a)\n{\n    return a;\n}\n\nint g(void)\n{\n}\n";

TEST_F(FunctionListTest, DoubleClickJumpsToTheFunctionLine)
{
    std::string text = kC;
    for (int i = 0; i < 200; ++i)
        text += "\n";
    text += "void far(void)\n{\n}\n";
    Parse(text, 2);
    ASSERT_EQ(Rows(), (Rows_t{"f", "g", "far"}));
    m_editor->GotoLine(0);
    m_list->SetFocus();
    // The event below is made by hand and no real click picks a row, so the selection is set
    // first.
    m_list->SetSelection(2);
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetEventObject(m_list);
    m_list->ProcessWindowEvent(click);
    const intptr_t farLine = m_editor->LineFromPosition(intptr_t(text.find("void far")));
    ASSERT_TRUE(PumpUntil([&] { return m_editor->GetCaretLine() == farLine; }));
    // The caret goes to the start of the line, not to the function's name.
    EXPECT_EQ(m_editor->GetCurrentPos(), m_editor->PositionFromLine(farLine));
    const intptr_t first = m_editor->SendMsg(2152);  // SCI_GETFIRSTVISIBLELINE
    const intptr_t onScreen = m_editor->SendMsg(2370);  // SCI_LINESONSCREEN
    EXPECT_LE(first, farLine);
    EXPECT_LT(farLine, first + onScreen);
    // Focus changes pass through the window system and can lag behind the caret, hence the much
    // longer limit.
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == m_editor; }, 30000));
}

TEST_F(FunctionListTest, CaretSelectsItsFunctionsRow)
{
    Parse(kC, 2);
    m_editor->SetFocus();
    // 2 is in the head of f, 20 in its body, 31 on the blank line between the functions and 36 on
    // the name g.
    struct Case {
        intptr_t pos;
        const char* row;
    } cases[] = {{2, "f"}, {20, "f"}, {31, ""}, {36, "g"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        m_editor->SetCurrentPos(c.pos);
        m_list->SelectFunctionAtCaret(m_editor);
        EXPECT_EQ(Selected(), c.row);
    }

    // Visual Basic: members show under their class; the end-of-class marker
    // (no row) clears the selection instead of picking a neighbour.
    const std::string vb = "Class C\n  Sub M1()\n  End Sub\n  Sub M2()\n  End Sub\nEnd Class\nSub P()\nEnd Sub\n";
    Parse(vb, 18, 1);
    ASSERT_EQ(Rows(), (Rows_t{"C", "C.M1", "C.M2", "P"}));
    m_editor->SetFocus();
    // The + 2 puts the caret inside the words "End Class" instead of at the edge of the marker.
    for (const Case& c : {Case{intptr_t(vb.find("M2")), "C.M2"}, Case{intptr_t(vb.find("End Class")) + 2, ""},
                          Case{intptr_t(vb.find("Sub P")), "P"}}) {
        SCOPED_TRACE(c.pos);
        m_editor->SetCurrentPos(c.pos);
        m_list->SelectFunctionAtCaret(m_editor);
        EXPECT_EQ(Selected(), c.row);
    }
    std::vector<std::string> names;
    EXPECT_EQ(m_list->GetFunctionNames(names), 4);
    EXPECT_EQ(names, (Rows_t{"C", "C.M1", "C.M2", "P"}));
}

TEST_F(FunctionListTest, HandOversAreAcceptedForNewDocumentsAndNewerText)
{
    Parse(kC, 2, 7);
    // Each accepted call becomes what the next one is compared with. The last three calls change
    // one value each, first the count, then the language, then the path, so their order matters.
    EXPECT_EQ(m_list->AttachEditor(m_editor, "/p/a", false, 2, 7), 0);  // nothing new
    EXPECT_EQ(m_list->AttachEditor(m_editor, "/p/a", true, 2, 7), 1);   // forced
    EXPECT_EQ(m_list->AttachEditor(m_editor, "/p/a", false, 2, 8), 1);  // edited since
    EXPECT_EQ(m_list->AttachEditor(m_editor, "/p/a", false, 3, 8), 1);  // another language
    EXPECT_EQ(m_list->AttachEditor(m_editor, "/p/b", false, 3, 8), 1);  // another document

    // An edit followed by a hand-over with the raised count re-parses.
    Parse(std::string(kC) + "int h(void)\n{\n}\n", 2, 9, "/p/b");
    EXPECT_EQ(Rows(), (Rows_t{"f", "g", "h"}));

    // A document the list does not parse empties it when it differs.
    m_list->SetDocumentPath("/p/b", 2);
    EXPECT_EQ(m_list->GetCount(), 3u);
    m_list->SetDocumentPath("/p/big", 2);
    EXPECT_EQ(m_list->GetCount(), 0u);
    EXPECT_TRUE(m_list->GetResults().empty());
}

TEST_F(FunctionListTest, UnsupportedLanguageShowsOneRow)
{
    Parse(kC, 9);
    // Parsing a second time shows that the notice replaces the old row and does not pile up.
    Parse(kC, 9, 1);
    m_editor->GotoLine(0);
    EXPECT_EQ(Rows(), Rows_t{CFunctionList::kNotSupported});
    std::vector<std::string> names;
    // The notice is a row but not a function, so it is left out of the names.
    EXPECT_EQ(m_list->GetFunctionNames(names), 0);
    m_list->SetSelection(0);
    m_list->GoToSelectedFunction();  // item data -1: nothing happens
    EXPECT_EQ(m_editor->GetCaretLine(), 0);
}

TEST_F(FunctionListTest, ExpiriesDuringAParseGiveOneMoreParse)
{
    // Set by the test thread and read by the worker inside the hook, so it has to be atomic.
    std::atomic<bool> release{false};
    m_list->SetBeforeParseHook([&release] {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    SetText(kC);
    ASSERT_EQ(m_list->AttachEditor(m_editor, "/p/a", false, 2, 0), 1);
    m_list->RestartTimer(1);
    // The count rises while the hook still holds the worker, so 1 means that the first parse has
    // begun, not that it is done.
    ASSERT_TRUE(PumpUntil([&] { return m_list->GetParseCount() == 1; }));
    // The user goes on typing while the first parse runs.
    SetText(std::string(kC) + "int late(void)\n{\n}\n");
    for (int i = 0; i < 3; ++i) {
        m_list->RestartTimer(1);
        PumpEvents(20);
    }
    release = true;
    ASSERT_TRUE(PumpUntil([&] { return m_list->GetFillCount() == 1; }));
    // Gives a third parse or a second fill time to show up before the counts are checked.
    PumpEvents(100);
    // One held parse plus one for the three expiries together, not one for each.
    EXPECT_EQ(m_list->GetParseCount(), 2);
    EXPECT_EQ(m_list->GetFillCount(), 1);  // the stale first result was dropped
    EXPECT_EQ(Rows(), (Rows_t{"f", "g", "late"}));
}

TEST_F(FunctionListTest, ClosingDuringAParseIsClean)
{
    std::string big;
    // A large text keeps the worker busy long enough for the list to be destroyed while it still
    // parses.
    while (big.size() < 400000)
        big += "static int fn" + std::to_string(big.size()) + "(int a, char* b)\n{\n    if (a) { return b[0]; }\n}\n";
    SetText(big);
    std::atomic<bool> inParse{false};
    m_list->SetBeforeParseHook([&inParse] { inParse = true; });
    ASSERT_EQ(m_list->AttachEditor(m_editor, "/p/big.c", false, 2, 0), 1);
    m_list->RestartTimer(1);
    ASSERT_TRUE(PumpUntil([&] { return inParse.load(); }));
    m_list->Destroy();
    // Destroy deletes a child window at once, so the pointer must not be used after it.
    m_list = nullptr;
    PumpEvents(100);  // any result still queued for the dead list is dropped
    SUCCEED();
}

}  // namespace
