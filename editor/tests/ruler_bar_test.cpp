/// @file The column ruler: its layout arithmetic, its place above the editor, repaints, the caret cell, split frames.
#include "real_view_fixture.h"

#include "editor/colour.h"
#include "editor/mfc_scintilla.h"
#include "editor/ruler_bar.h"
#include "editor/scintilla_frame.h"
#include "editor/scintilla_messages.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "platform/testing/test_env.h"

#include <gmock/gmock.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/splitter.h>

using namespace editor;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using testing::ElementsAre;

namespace {

// Flattens the labels to bare column numbers, so one matcher can check which labels survived, how
// many there are and their order.
std::vector<int> Columns(const std::vector<RulerLayout::Label>& labels)
{
    std::vector<int> columns;
    for (const auto& label : labels)
        columns.push_back(label.column);
    return columns;
}

// Runs the layout with made-up metrics and no window, so the expected pixels can be worked out by
// hand. Ticks are compared by distance as well as position, because the caret shape moves the
// later ticks but not the first one.
TEST(RulerLayout, TicksLabelsAndColumnsFollowTheMetrics)
{
    // Measures text at 6 px a character, so the label widths do not depend on an installed font.
    const auto narrow = [](const std::string& text) { return int(text.size()) * 6; };
    struct Case {
        const char* name;
        // The braces fill, in order, block caret, character width, margins width, first column and
        // caret column, where -1 means no caret cell. A line caret puts the ticks after column 0
        // one pixel further left: at width 8 they fall at -1, 6 and 14, against -1, 7 and 15 for a
        // block caret. That is why the first step is 7 and the later ones 8.
        RulerState state;
        int firstTickX;
        int firstColumn;
        int firstLabel;
        int firstStep;
        int laterStep;
    } cases[] = {
        // Scrolled by 35 character widths: column 35 first, the numbers from 40.
        {"scrolled 35", {true, 8, 0, FirstColumnFromOffset(35 * 8, 8), -1}, -1, 35, 40, 8, 8},
        // Line numbers on: column 0 moves right by the margin width.
        {"line numbers", {true, 8, 40, 0, -1}, 39, 0, 0, 8, 8},
        {"line caret", {false, 8, 0, 0, -1}, -1, 0, 10, 7, 8},
        {"block caret", {true, 8, 0, 0, -1}, -1, 0, 10, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RulerLayout layout = ComputeRulerLayout(c.state, 500, narrow);
        // The checks below index ticks up to 2, so a shorter list has to end the test here.
        ASSERT_GE(layout.ticks.size(), 3u);
        EXPECT_EQ(layout.ticks[0].x, c.firstTickX);
        EXPECT_EQ(layout.ticks[0].column, c.firstColumn);
        ASSERT_FALSE(layout.labels.empty());
        EXPECT_EQ(layout.labels[0].column, c.firstLabel);
        EXPECT_EQ(layout.ticks[1].x - layout.ticks[0].x, c.firstStep);
        EXPECT_EQ(layout.ticks[2].x - layout.ticks[1].x, c.laterStep);
        // The width is an exclusive bound: no tick may land on pixel 500 or beyond.
        EXPECT_LT(layout.ticks.back().x, 500);
    }
    // A number that would overlap the last one written is left out.
    const RulerLayout crowded =
        ComputeRulerLayout({false, 2, 0, 0, -1}, 100, [](const std::string&) { return 30; });
    // Labels come every 10 columns, which is 20 px at width 2, while each text takes 30 px. So 10
    // is written, 20 would run into it, 30 fits again, 40 drops out and 50 fits, its tick at 98
    // still being inside the 100 px.
    EXPECT_THAT(Columns(crowded.labels), ElementsAre(10, 30, 50));
    // A character width of 0, as before any font is measured, gives an empty layout.
    EXPECT_TRUE(ComputeRulerLayout({false, 0, 0, 0, -1}, 100, narrow).ticks.empty());
}

TEST(RulerLayout, ColumnUnderTheCaretAndBlending)
{
    // The column is the distance from the margin plus the scroll offset, divided by the character
    // width: (64 - 40 + 0) / 8 = 3. With 280 px scrolled away it is 304 / 8 = 38.
    EXPECT_EQ(ColumnFromX(40 + 3 * 8, 40, 0, 8), 3);
    EXPECT_EQ(ColumnFromX(40 + 3 * 8 + 7, 40, 0, 8), 3);   // anywhere within the column
    EXPECT_EQ(ColumnFromX(40 + 3 * 8, 40, 35 * 8, 8), 38);  // scrolled by 35
    EXPECT_EQ(ColumnFromX(10, 40, 0, 8), -1);               // left of the text
    // Without a character width there is no column to name, so the answer is -1, the same as for a
    // point in the margin.
    EXPECT_EQ(ColumnFromX(100, 40, 0, 0), -1);
    // A partly scrolled column still counts as the first one: 285 / 8 rounds down to 35.
    EXPECT_EQ(FirstColumnFromOffset(35 * 8 + 5, 8), 35);
    // Here a zero width yields 0 and not -1, so the result can still serve as a first column.
    EXPECT_EQ(FirstColumnFromOffset(100, 0), 0);
    // The last argument is the weight of the first colour, from 0 (background only) to 255 (colour
    // only). Red sits in the low byte, so at 128 red stays 255, being full in both colours, while
    // green and blue go from 255 to 127.
    EXPECT_EQ(BlendColour(0x0000FF, 0xFFFFFF, 255), 0x0000FFu);
    EXPECT_EQ(BlendColour(0x0000FF, 0xFFFFFF, 0), 0xFFFFFFu);
    EXPECT_EQ(BlendColour(0x0000FF, 0xFFFFFF, 128), platform::MakeColour(255, 127, 127));
}

/// A frame holding one editor panel: the ruler above the editor.
class RulerPanelTest : public ::testing::Test {
protected:
    // The host is installed before any editor window exists. The frame is shown and events are
    // pumped so that the sizes read by the tests come from a finished layout.
    void SetUp() override
    {
        m_previousHost = SetWispenHost(&m_host);
        m_frame = new wxFrame(nullptr, wxID_ANY, "ruler", wxDefaultPosition, wxSize(640, 400));
        m_panel = new CEditorPanel(m_frame);
        m_editor = new CMFCScintilla;
        ASSERT_TRUE(m_editor->Create(m_panel));
        m_panel->Attach(*m_editor);
        m_editor->SetDefaultStyles();
        // A fixed-width font makes every column equally wide, which the column arithmetic of the
        // tests relies on.
        m_editor->SetDefaultFont("Monospace", 10, false, false, 1);
        m_editor->SetText("0123456789abcdefghij\n");
        m_frame->Show();
        PumpEvents(30);
    }
    void TearDown() override
    {
        // Destroying a top-level window is deferred, so events are pumped to let the frame and its
        // children go while m_host is still installed. The panel and the editor are child windows
        // and need no delete of their own.
        m_frame->Destroy();
        PumpEvents(10);
        SetWispenHost(m_previousHost);
    }
    CRulerBar* Ruler() { return m_panel->GetRuler(); }
    // The pixel x of a document position. The first line is plain ASCII, so on it the position
    // equals the column.
    int CaretX(intptr_t pos) { return int(m_editor->SendDirect(sci::SCI_POINTXFROMPOSITION, 0, pos)); }

    CStandaloneHost m_host;
    IWispenHost* m_previousHost = nullptr;
    wxFrame* m_frame = nullptr;
    CEditorPanel* m_panel = nullptr;
    CMFCScintilla* m_editor = nullptr;
};

TEST_F(RulerPanelTest, SwitchingOnMovesTheEditorDownBy27AndOffBack)
{
    EXPECT_FALSE(Ruler()->IsShown());
    EXPECT_EQ(m_editor->GetPosition().y, 0);
    m_editor->ShowRulers(true);
    PumpEvents(20);
    EXPECT_TRUE(Ruler()->IsShown());
    EXPECT_EQ(m_editor->GetPosition().y, m_panel->FromDIP(27));
    EXPECT_EQ(Ruler()->GetSize().y, m_panel->FromDIP(27));
    // The editor gives up exactly the ruler's height, leaving neither a gap nor an overlap.
    EXPECT_EQ(m_editor->GetSize().y, m_panel->GetClientSize().y - m_panel->FromDIP(27));
    m_editor->ShowRulers(false);
    PumpEvents(20);
    EXPECT_FALSE(Ruler()->IsShown());
    EXPECT_EQ(m_editor->GetPosition().y, 0);
}

TEST_F(RulerPanelTest, OnlyAnotherColumnRepaints)
{
    m_editor->ShowRulers(true);
    ASSERT_TRUE(PumpUntil([&] { return Ruler()->GetRulerDraws() > 0; }));
    m_editor->SetRulerCaret(CaretX(2));
    ASSERT_TRUE(PumpUntil([&] { return Ruler()->GetState().caretColumn == 2; }));
    // Lets repaints that are still queued finish, so the count taken next is a stable base.
    PumpEvents(30);
    const int draws = Ruler()->GetRulerDraws();

    m_editor->SetRulerCaret(CaretX(2) + 1);  // within the same column
    // A needless repaint would only show up once events have run, so the unchanged count means
    // something only after this wait.
    PumpEvents(50);
    EXPECT_EQ(Ruler()->GetRulerDraws(), draws);

    m_editor->SetRulerCaret(CaretX(5));
    EXPECT_TRUE(PumpUntil([&] { return Ruler()->GetRulerDraws() == draws + 1; }));
    EXPECT_EQ(Ruler()->GetState().caretColumn, 5);
    // Catches a second repaint that arrives late; one change of column may cost one draw only.
    PumpEvents(30);
    EXPECT_EQ(Ruler()->GetRulerDraws(), draws + 1);
}

TEST_F(RulerPanelTest, TheMouseMarkerFollowsTheMouseWithoutRedrawingTheRuler)
{
    m_editor->ShowRulers(true);
    ASSERT_TRUE(PumpUntil([&] { return Ruler()->GetRulerDraws() > 0; }));
    PumpEvents(30);
    const int draws = Ruler()->GetRulerDraws();
    for (int x : {50, 120}) {
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(wxPoint(x, 10));
        // The events go to the editor, not to the ruler, since it is the mouse over the text that
        // the marker follows.
        motion.SetEventObject(m_editor);
        m_editor->GetEventHandler()->ProcessEvent(motion);
        PumpEvents(20);
        EXPECT_EQ(Ruler()->GetMarkerX(), x);
    }
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetEventObject(m_editor);
    m_editor->GetEventHandler()->ProcessEvent(leave);
    PumpEvents(20);
    // -1 means that no marker is shown.
    EXPECT_EQ(Ruler()->GetMarkerX(), -1);
    EXPECT_EQ(Ruler()->GetRulerDraws(), draws);
}

TEST_F(RulerPanelTest, TheCaretCellTakesTheCaretLineColourOpaqueOrBlended)
{
    m_editor->ShowRulers(true);
    m_editor->SetRulerCaret(CaretX(3));
    ASSERT_TRUE(PumpUntil([&] { return Ruler()->GetState().caretColumn == 3; }));
    const RulerState& state = Ruler()->GetState();
    // The probe is half a character right of the tick, so a cell of 2 px or less would leave no
    // clear pixel between the ticks.
    ASSERT_GT(state.charWidth, 2);
    const ColourRef window = FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    const ColourRef caretLine = platform::MakeColour(0x20, 0x80, 0xE0);
    // The alpha of 128 is the same in both cases; only the transparency flag decides whether it
    // has an effect.
    struct Case {
        RulerColours colours;
        ColourRef expected;
    } cases[] = {
        {{caretLine, 128, false}, caretLine},
        {{caretLine, 128, true}, BlendColour(caretLine, window, 128)},
    };
    // The cell's middle: right of column 3's tick, above the ticks, below the numbers.
    const int tickX = 2 + state.marginsWidth - 1 + 3 * state.charWidth - (state.blockCaret ? 0 : 1);
    // With width 8, no margin and a line caret, the tick is at 2 - 1 + 24 - 1 = 24 and the probe
    // at (28, 15).
    const wxPoint probe(tickX + state.charWidth / 2, 2 + 13);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours.useTransparency ? "blended" : "opaque");
        wxBitmap bitmap(400, 25, 24);
        {
            // The inner block ends the DC's life, which releases the bitmap before it is converted
            // to an image.
            wxMemoryDC dc(bitmap);
            Ruler()->DrawRuler(dc, wxRect(0, 0, 400, 25), c.colours);
        }
        const wxImage image = bitmap.ConvertToImage();
        const ColourRef pixel =
            platform::MakeColour(image.GetRed(probe.x, probe.y), image.GetGreen(probe.x, probe.y),
                                 image.GetBlue(probe.x, probe.y));
        EXPECT_EQ(pixel, c.expected) << std::hex << pixel;
        // The next column's cell is the ruler's background.
        const int next = probe.x + state.charWidth;
        EXPECT_EQ(platform::MakeColour(image.GetRed(next, probe.y), image.GetGreen(next, probe.y),
                                       image.GetBlue(next, probe.y)),
                  window);
    }
}

// The real views: a ruler above each pane of a split frame, following the
// caret, horizontal scrolling and the font.
class RulerViewTest : public RealViewFixture {};

TEST_F(RulerViewTest, ASplitFrameHasARulerPerPaneThatFollowsCaretScrollAndFont)
{
    // Set before the document is created, so the views come up with their rulers already on.
    m_host.settings.Rulers = true;
    // The long first line leaves room to scroll sideways and to place the caret at column 7.
    const std::string path = m_dir.Write("wide.txt", std::string(300, 'x') + "\nshort\n");
    auto* doc = dynamic_cast<CWispenDoc*>(m_manager->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT));
    ASSERT_NE(doc, nullptr);
    CWispenView* first = doc->GetFirstTextView();
    auto* frame = dynamic_cast<CWispenFrame*>(first->GetFrame());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->Split());
    CWispenView* second = frame->GetSecondView();
    PumpEvents(50);
    for (CWispenView* view : {first, second}) {
        SCOPED_TRACE(view == first ? "first pane" : "second pane");
        ASSERT_NE(view->GetRuler(), nullptr);
        EXPECT_TRUE(view->GetRuler()->IsShown());
        EXPECT_EQ(view->GetScintilla()->GetPosition().y, view->GetRuler()->FromDIP(27));
        EXPECT_EQ(view->GetEditorWindow()->GetParent(), static_cast<wxWindow*>(frame->GetSplitter()));
    }
    EXPECT_NE(first->GetRuler(), second->GetRuler());

    // The caret's column, handed by the view at update-UI.
    CMFCScintilla* editor = second->GetScintilla();
    editor->GotoPos(7);
    EXPECT_TRUE(PumpUntil([&] { return second->GetRuler()->GetState().caretColumn == 7; }));

    // Horizontal scrolling moves the first column.
    const int w = second->GetRuler()->GetState().charWidth;
    ASSERT_GT(w, 0);
    // The offset is in pixels, so 35 columns are 35 times the measured width. It belongs to one
    // pane, and the other ruler has to stay at column 0.
    editor->SendDirect(sci::SCI_SETXOFFSET, uintptr_t(35 * w));
    EXPECT_TRUE(PumpUntil([&] { return second->GetRuler()->GetState().firstColumn == 35; }));
    EXPECT_EQ(first->GetRuler()->GetState().firstColumn, 0);

    // A bigger font (the font command's road: settings, then the view) widens the columns.
    m_host.settings.FontStyle = "Monospace";
    m_host.settings.FontSize = 20;
    second->SetDefaultFont("Monospace", 20, false, false, 1);
    PumpEvents(20);
    EXPECT_GT(second->GetRuler()->GetState().charWidth, w);
    // The ruler's width must equal what the editor itself measures for a digit in its default
    // style, or ticks and text would drift apart.
    EXPECT_EQ(second->GetRuler()->GetState().charWidth,
              int(editor->SendDirect(sci::SCI_TEXTWIDTH, 32, intptr_t("9"))));

    frame->Unsplit();
    PumpEvents(20);
    EXPECT_EQ(frame->GetSplitter()->GetWindow1(), first->GetEditorWindow());
}

}  // namespace
