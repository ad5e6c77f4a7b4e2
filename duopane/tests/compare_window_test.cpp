/// @file The compare window under Xvfb: compare message, selection, copy, keys, mouse and scrolling.
#include "duopane/compare_window.h"

#include "platform/message_window.h"
#include "platform/testing/test_env.h"
#include "platform/text.h"

#include <gmock/gmock.h>
#include <wx/caret.h>
#include <wx/dcclient.h>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace {

using duopane::CompareWindow;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::TempDir;

// Hosts one compare window in a real frame and drives it through messages and synthetic events.
// The frame owns the window, so m_win must not be used once TearDown has destroyed the frame.
class CompareWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "host", wxDefaultPosition, wxSize(640, 400));
        // Creates the window by its registered class name, as a host program would, so the
        // registration must already have run when SetUp starts. The cast below then gives the
        // tests the accessors of the concrete class.
        wxWindow* win = platform::CreateNamedWindow("CompareWin", m_frame, 5005, "CompareWin");
        // A fatal failure in SetUp skips the test body but still runs TearDown, which works
        // because m_frame is already set here.
        ASSERT_NE(win, nullptr);
        m_win = dynamic_cast<CompareWindow*>(win);
        ASSERT_NE(m_win, nullptr);
        // The sizer stretches the window over the frame's client area. Tests that page, drag or
        // sample pixels need that size, so layout and the pending events are dealt with before the
        // test body starts.
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_win, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        m_frame->Layout();
        PumpEvents(50);
    }
    // Destroy only schedules a top-level window for deletion; the event pump afterwards lets the
    // deletion happen before the next test.
    void TearDown() override { m_frame->Destroy(); PumpEvents(20); }

    /// Compares two inline files through message 3000; returns its answer.
    std::intptr_t Compare(const std::string& first, const std::string& second, duopane::CompareFilesRequest* out = nullptr)
    {
        // The request holds bare character pointers, so these strings must live until SendMessage
        // has returned.
        const std::string a = m_dir.Write("first.txt", first);
        const std::string b = m_dir.Write("second.txt", second);
        m_report = m_dir.File("report.wdf");
        duopane::CompareFilesRequest request;
        request.firstPath = a.c_str();
        request.secondPath = b.c_str();
        request.reportPath = m_report.c_str();
        const std::intptr_t answer = platform::SendMessage(m_win, duopane::WM_COMPARE_FILES,
                                                           reinterpret_cast<std::uintptr_t>(&request));
        // The path pointers for the two inputs in this copy dangle after the return, since they
        // point into a and b; status and error are what a caller can read from it.
        if (out)
            *out = request;
        return answer;
    }

    // Gives one number per report line, following its marker: 0 for four blanks, 1 for " <! ", 2
    // for " !> ", 3 for " <- " and 4 for " -> ".
    std::vector<int> Kinds() const
    {
        std::vector<int> kinds;
        for (std::size_t i = 0; i < m_win->Report().LineCount(); ++i)
            kinds.push_back(m_win->Report().Line(i).kind);
        return kinds;
    }

    // Hands the event straight to the window's handler, so it needs no keyboard focus and has
    // taken effect when the call returns. Mouse and Scroll work the same way.
    void Key(int code, bool shift = false, bool ctrl = false)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetShiftDown(shift);
        event.SetControlDown(ctrl);
        event.SetEventObject(m_win);
        m_win->GetEventHandler()->ProcessEvent(event);
    }

    // Takes client pixels; a y below zero or beyond the client height stands for a pointer dragged
    // outside the window.
    void Mouse(wxEventType type, int x, int y)
    {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.SetEventObject(m_win);
        m_win->GetEventHandler()->ProcessEvent(event);
    }

    void Scroll(wxEventType type, int orientation, int position = 0)
    {
        // The wxWidgets constructor takes the position before the orientation, the reverse of this
        // helper's own parameters.
        wxScrollWinEvent event(type, position, orientation);
        event.SetEventObject(m_win);
        m_win->GetEventHandler()->ProcessEvent(event);
    }

    static std::string NumberedLines(int count, const std::string& prefix = "line ")
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += prefix + std::to_string(i) + "\n";
        return text;
    }

    // Returns a marker text when the clipboard cannot be opened or holds no text, so that this is
    // not mistaken for an empty copy.
    static wxString ClipboardText()
    {
        wxClipboardLocker lock;
        wxTextDataObject data;
        if (!lock || !wxTheClipboard->GetData(data))
            return "<no text>";
        return data.GetText();
    }

    static void SetClipboardText(const wxString& text)
    {
        wxClipboardLocker lock;
        // The clipboard takes ownership of the data object, so it is allocated with new and not
        // deleted here.
        wxTheClipboard->SetData(new wxTextDataObject(text));
    }

    std::string ReportText() const { return platform::Utf16ToUtf8(m_win->Report().Text()); }
    std::intptr_t Send(unsigned msg) { return platform::SendMessage(m_win, msg); }

    // Destroyed with the fixture, after TearDown, so the files outlast the window that loaded
    // them.
    TempDir m_dir;
    // A member rather than a local of Compare, so the path stays readable after the call; the next
    // Compare assigns it again.
    std::string m_report;
    wxFrame* m_frame = nullptr;
    CompareWindow* m_win = nullptr;
};

TEST_F(CompareWindowTest, CompareMessageShowsTheReportWithLineKindsByMarker)
{
    struct Case {
        const char* name;
        std::string first, second;
        std::vector<int> kinds;
    };
    // All cases run in the same window, so each compare must fully replace the lines and kinds of
    // the one before. A changed line takes two report lines: three input lines with the middle one
    // edited give four kinds, 0, 1, 2, 0.
    const Case cases[] = {
        {"changed line", "a\nb\nc\n", "a\nX\nc\n", {0, 1, 2, 0}},
        {"moved block, first line coloured too", "m1\nm2\nx\ny\nz\n", "x\ny\nz\nm1\nm2\n", {3, 3, 0, 0, 0, 4, 4}},
        {"identical", "a\nb\n", "a\nb\n", {0, 0}},
        {"CR-only line ends", "a\rb\rc\r", "a\rX\rc\r", {0, 1, 2, 0}},
        {"CR LF line ends", "a\r\nb\r\nc\r\n", "a\r\nX\r\nc\r\n", {0, 1, 2, 0}},
        {"LF line ends", "a\nb\nc\n", "a\nX\nc\n", {0, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Compare(c.first, c.second), 1);
        EXPECT_EQ(Kinds(), c.kinds);
        EXPECT_EQ(m_win->LineCount(), static_cast<long>(c.kinds.size()));
        EXPECT_FALSE(Send(duopane::WM_COMPARE_HASSELECTION));
    }
    m_win->Update();  // paints every kind without trouble
}

TEST_F(CompareWindowTest, FailedCompareAnswersZeroAndKeepsWhatWasShown)
{
    ASSERT_EQ(Compare("a\nb\n", "a\nc\n"), 1);
    const std::string shown = ReportText();

    // A zero parameter is a null request, which has to be answered with 0 without being
    // dereferenced.
    EXPECT_EQ(platform::SendMessage(m_win, duopane::WM_COMPARE_FILES, 0), 0);

    duopane::CompareFilesRequest request;
    const std::string missing = m_dir.File("missing.txt");
    const std::string other = m_dir.Write("other.txt", "x\n");
    const std::string report = m_dir.File("other.wdf");
    request.firstPath = missing.c_str();
    request.secondPath = other.c_str();
    request.reportPath = report.c_str();
    EXPECT_EQ(platform::SendMessage(m_win, duopane::WM_COMPARE_FILES, reinterpret_cast<std::uintptr_t>(&request)), 0);
    EXPECT_EQ(request.status, duopane::CompareStatus::FirstUnreadable);
    EXPECT_FALSE(request.error.empty());
    EXPECT_EQ(ReportText(), shown);
    // Still the first report: the equal line a, then b from the first file and c from the second.
    EXPECT_EQ(m_win->LineCount(), 3);
}

TEST_F(CompareWindowTest, SelectAllThenCopyPutsExactlyTheReportOnTheClipboard)
{
    struct Case {
        const char* name;
        std::string first, second;
    };
    // The second case gives a report whose final line has no break, "    a\n <! b !> c", so the
    // inclusive end of the selection must stop at the last character instead of at a line feed.
    const Case cases[] = {
        {"report ends with LF", "a\nb\nc\n", "a\nX\nc\n"},
        {"last line without LF", "a\nb", "a\nc"},
        {"CR LF lines", "a\r\nb\r\n", "a\r\nc\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Compare(c.first, c.second), 1);
        EXPECT_EQ(Send(duopane::WM_COMPARE_SELECTALL), 0);
        EXPECT_EQ(Send(duopane::WM_COMPARE_HASSELECTION), 1);
        EXPECT_EQ(Send(duopane::WM_COMPARE_COPY), 0);
        EXPECT_EQ(ClipboardText(), wxString::FromUTF8(ReportText()));
    }
}

TEST_F(CompareWindowTest, EmptyReportHasNoLinesAndNothingToSelectOrCopy)
{
    ASSERT_EQ(Compare("", ""), 1);
    EXPECT_EQ(m_win->LineCount(), 0);
    // Puts known text on the clipboard first, so a copy that wrongly wrote an empty string would
    // show.
    SetClipboardText("before");
    Send(duopane::WM_COMPARE_SELECTALL);
    EXPECT_EQ(Send(duopane::WM_COMPARE_HASSELECTION), 0);
    Send(duopane::WM_COMPARE_COPY);
    EXPECT_EQ(ClipboardText(), "before");
    // Extending by key and clicking both look for a line under the caret or pointer; with zero
    // lines they must neither select anything nor reach into the report.
    Key(WXK_DOWN, true);
    Mouse(wxEVT_LEFT_DOWN, 5, 5);
    Mouse(wxEVT_LEFT_UP, 5, 5);
    EXPECT_EQ(Send(duopane::WM_COMPARE_HASSELECTION), 0);
    m_win->Update();
}

TEST_F(CompareWindowTest, ShiftArrowsExtendFromWhereShiftMovementBegan)
{
    ASSERT_EQ(Compare("a\nb\nc\nd\n", "a\nb\nc\nd\n"), 1);
    Key(WXK_DOWN);
    EXPECT_EQ(Send(duopane::WM_COMPARE_HASSELECTION), 0);
    Key(WXK_DOWN, true);
    Key(WXK_DOWN, true);
    EXPECT_EQ(m_win->SelectionStart(), (duopane::ReportPos{1, 0}));
    EXPECT_EQ(m_win->SelectionEnd(), (duopane::ReportPos{3, 0}));
    // The end is inclusive: lines 1 and 2 whole and the first character of line 3.
    EXPECT_EQ(platform::Utf16ToUtf8(m_win->SelectedText()), "    b\n    c\n ");
    Key(WXK_UP, true);
    Key(WXK_END, true);
    EXPECT_EQ(m_win->SelectionStart(), (duopane::ReportPos{1, 0}));
    EXPECT_EQ(platform::Utf16ToUtf8(m_win->SelectedText()), "    b\n    c\n");
    Send(duopane::WM_COMPARE_COPY);
    EXPECT_EQ(ClipboardText(), "    b\n    c\n");
    // A movement without Shift ends the selection.
    Key(WXK_LEFT);
    EXPECT_EQ(Send(duopane::WM_COMPARE_HASSELECTION), 0);
    EXPECT_EQ(m_win->Caret(), (duopane::ReportPos{2, 4}));
}

TEST_F(CompareWindowTest, CaretKeysWrapAtLineEndsAndStayInsideTheReport)
{
    ASSERT_EQ(Compare("ab\ncd\n", "ab\ncd\n"), 1);
    struct Step {
        int key;
        bool ctrl;
        duopane::ReportPos caret;
    };
    // The steps build on each other, so their order matters. With its marker each line has six
    // characters, which makes column 6 the place after the last one. Right from there wraps to the
    // next line and Left wraps back, while moves past the first or last position leave the caret
    // where it is.
    const Step steps[] = {
        {WXK_END, false, {0, 6}},  {WXK_RIGHT, false, {1, 0}}, {WXK_LEFT, false, {0, 6}},
        {WXK_DOWN, false, {1, 6}}, {WXK_DOWN, false, {1, 6}},  {WXK_HOME, true, {0, 0}},
        {WXK_LEFT, false, {0, 0}}, {WXK_END, true, {1, 6}},    {WXK_RIGHT, false, {1, 6}},
        {WXK_UP, false, {0, 6}},   {WXK_HOME, false, {0, 0}},
    };
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(n++);
        Key(step.key, false, step.ctrl);
        EXPECT_EQ(m_win->Caret(), step.caret);
    }
}

TEST_F(CompareWindowTest, CaretAndClicksAreMeasuredFromTheTextOnWideCharacters)
{
    // Wide characters are wider than the fixed cell: the caret and a click
    // use the widths the text is painted with, as the selection does.
    ASSERT_EQ(Compare("\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97x\n",
                      "\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97x\n"), 1);
    // Measures with the window's own font, since the expected x must come from the same text
    // widths the window uses.
    wxClientDC dc(m_win);
    dc.SetFont(m_win->GetFont());
    // The marker's four blanks, then two wide characters.
    const int x = dc.GetTextExtent(wxString::FromUTF8("    \xE6\xBC\xA2\xE5\xAD\x97")).GetWidth();
    const int y = m_win->CellSize().y / 2;
    // One pixel into the third wide character, so the click belongs to column 6: four marker
    // blanks and two characters lie before it. The caret must then stand at that character's left
    // edge, x, not at the clicked pixel.
    Mouse(wxEVT_LEFT_DOWN, x + 1, y);
    Mouse(wxEVT_LEFT_UP, x + 1, y);
    EXPECT_EQ(m_win->Caret(), (duopane::ReportPos{0, 6}));
    EXPECT_EQ(m_win->GetCaret()->GetPosition().x, x);
}

TEST_F(CompareWindowTest, ClickOnAnEmptyLineGivesColumnZero)
{
    // A hand-written report with a truly empty line (every compare line has a marker).
    std::string bytes;
    // Follows each ASCII character with a zero byte, which makes UTF-16 with the low byte first
    // and no mark, the form CompareFiles writes.
    for (char c : std::string("    a\n\n    longer line\n")) {
        bytes += c;
        bytes += '\0';
    }
    // Loads the report directly, because a compare would put a marker on the empty line.
    ASSERT_TRUE(m_win->LoadReport(m_dir.Write("hand.wdf", bytes)));
    const wxSize cell = m_win->CellSize();
    Mouse(wxEVT_LEFT_DOWN, cell.x * 5 + 1, cell.y * 1 + 1);
    Mouse(wxEVT_LEFT_UP, cell.x * 5 + 1, cell.y * 1 + 1);
    EXPECT_EQ(m_win->Caret(), (duopane::ReportPos{1, 0}));
    // Past the end of a line the column stops at its last character.
    Mouse(wxEVT_LEFT_DOWN, cell.x * 40 + 1, cell.y * 2 + 1);
    Mouse(wxEVT_LEFT_UP, cell.x * 40 + 1, cell.y * 2 + 1);
    // "    longer line" has 15 characters, so its last one is column 14. A click stops there,
    // whereas the End key goes one further, onto the line break.
    EXPECT_EQ(m_win->Caret(), (duopane::ReportPos{2, 14}));
}

TEST_F(CompareWindowTest, DraggingAboveTheWindowScrollsUpUntilTheFirstLine)
{
    const std::string text = NumberedLines(200);
    ASSERT_EQ(Compare(text, text), 1);
    // The press below lands on row 2, which must be inside the view.
    ASSERT_GT(m_win->PageLines(), 2);
    Key(WXK_PAGEDOWN);
    Key(WXK_PAGEDOWN);
    const long top = m_win->TopLine();
    ASSERT_GT(top, 0);
    const wxSize cell = m_win->CellSize();
    // Pressed on row 2 of the view, so the selection is anchored at report line top + 2 and stays
    // there while the view scrolls.
    Mouse(wxEVT_LEFT_DOWN, cell.x * 2, cell.y * 2 + 1);
    Mouse(wxEVT_MOTION, cell.x * 2, -10);
    EXPECT_TRUE(m_win->IsAutoscrolling());
    EXPECT_TRUE(PumpUntil([&] { return m_win->TopLine() == 0; }, 30000));
    EXPECT_EQ(m_win->SelectionEnd().line, 0);
    // Start and end keep the direction of the drag and are not sorted: after dragging upwards the
    // start is the later line.
    EXPECT_EQ(m_win->SelectionStart().line, top + 2);
    Mouse(wxEVT_LEFT_UP, cell.x * 2, -10);
    EXPECT_FALSE(m_win->IsAutoscrolling());

    // Dragging below the window scrolls down; coming back inside stops it.
    Mouse(wxEVT_LEFT_DOWN, cell.x, cell.y);
    Mouse(wxEVT_MOTION, cell.x, m_win->GetClientSize().y + 20);
    EXPECT_TRUE(PumpUntil([&] { return m_win->TopLine() >= 3; }));
    Mouse(wxEVT_MOTION, cell.x, cell.y);
    EXPECT_FALSE(m_win->IsAutoscrolling());
    const long stoppedAt = m_win->TopLine();
    // Lets the autoscroll interval pass, so a timer that was still running would move the view and
    // be caught by the next check.
    ASSERT_TRUE(platform::testing::PumpTimerTicks(CompareWindow::kAutoscrollMs));
    EXPECT_EQ(m_win->TopLine(), stoppedAt);
    Mouse(wxEVT_LEFT_UP, cell.x, cell.y);
}

TEST_F(CompareWindowTest, ScrollBarsWheelAndPagesMoveTheView)
{
    // The 300 letters in front of each number make the lines wider than the window, which gives
    // the horizontal scrolling below some range.
    const std::string text = NumberedLines(100, std::string(300, 'w'));
    ASSERT_EQ(Compare(text, text), 1);
    const long page = m_win->PageLines();
    ASSERT_GT(page, 1);

    Scroll(wxEVT_SCROLLWIN_LINEDOWN, wxVERTICAL);
    EXPECT_EQ(m_win->TopLine(), 1);
    Scroll(wxEVT_SCROLLWIN_BOTTOM, wxVERTICAL);
    EXPECT_EQ(m_win->TopLine(), 100 - page);
    Scroll(wxEVT_SCROLLWIN_PAGEDOWN, wxVERTICAL);
    EXPECT_EQ(m_win->TopLine(), 100 - page);  // the last page stays full
    // The thumb position is taken as the number of the top line itself.
    Scroll(wxEVT_SCROLLWIN_THUMBTRACK, wxVERTICAL, 7);
    EXPECT_EQ(m_win->TopLine(), 7);
    Scroll(wxEVT_SCROLLWIN_TOP, wxVERTICAL);
    EXPECT_EQ(m_win->TopLine(), 0);

    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    // One full notch towards the user: a rotation of -120 against a delta of 120, at three lines
    // per action, moves the top from 0 to 3.
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    wheel.SetEventObject(m_win);
    m_win->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(m_win->TopLine(), 3);
    wheel.m_wheelRotation = 5;  // any positive delta scrolls up
    m_win->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(m_win->TopLine(), 0);

    Scroll(wxEVT_SCROLLWIN_PAGEDOWN, wxHORIZONTAL);
    Scroll(wxEVT_SCROLLWIN_PAGEDOWN, wxHORIZONTAL);
    const long right = m_win->FirstColumn();
    ASSERT_GT(right, 0);
    Scroll(wxEVT_SCROLLWIN_PAGEUP, wxHORIZONTAL);
    // Checks only the direction, because the width of a horizontal page depends on the window and
    // font.
    EXPECT_LT(m_win->FirstColumn(), right);
    Scroll(wxEVT_SCROLLWIN_TOP, wxHORIZONTAL);
    EXPECT_EQ(m_win->FirstColumn(), 0);
    m_win->Update();
}

TEST_F(CompareWindowTest, LinesArePaintedOnTheirMarkersColourAndTheSelectionHighlighted)
{
    // The first line is coloured like every other; below the last line is white.
    ASSERT_EQ(Compare("a\nsame\n", "b\nsame\n"), 1);
    ASSERT_EQ(Kinds(), (std::vector<int>{1, 2, 0}));
    // Moves the end to column 1; as the end is inclusive, columns 0 and 1 are both highlighted.
    Key(WXK_RIGHT, true);  // selects the first two characters of line 0
    const wxSize size = m_win->GetClientSize();
    const wxSize cell = m_win->CellSize();
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    // Starts from black so that any area Draw leaves unpainted fails the colour checks, including
    // the white space below the last line.
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    m_win->Draw(dc, wxRect(size));
    // A bitmap has to be released from the memory DC before it is converted to an image.
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    // Samples the middle of a cell, one pixel below the top of its row. Column 10 lies behind the
    // text of all three lines and column 0 is a blank of the marker, so the pixel shows background
    // and no part of a letter.
    auto colourAt = [&](int column, int row) {
        const int x = column * cell.x + cell.x / 2, y = row * cell.y + 1;
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    EXPECT_EQ(colourAt(10, 0), wxColour(0xF8, 0x85, 0x76));
    EXPECT_EQ(colourAt(10, 1), wxColour(0xF7, 0xF3, 0x79));
    EXPECT_EQ(colourAt(10, 2), *wxWHITE);
    // The report has only rows 0 to 2, so row 5 is empty space.
    EXPECT_EQ(colourAt(10, 5), *wxWHITE);
    EXPECT_EQ(colourAt(0, 0), wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
}

TEST_F(CompareWindowTest, ReportLinesWithLfInAByteOfACharacterStayWhole)
{
    // U+010A and U+0A41 hold 0x0A in one byte; only the unit 0x000A ends a line.
    ASSERT_EQ(Compare("\xC4\x8A\xE0\xA9\x81\n", "\xC4\x8A\xE0\xA9\x81\n"), 1);
    // As stored, U+010A is 0A 01 and U+0A41 is 41 0A; a search for the single byte 0A would cut
    // the line inside both.
    EXPECT_EQ(m_win->LineCount(), 1);
    // Four marker characters and two letters; the line feed is not counted.
    EXPECT_EQ(m_win->Report().Line(0).textLength, 6u);
}

}  // namespace
