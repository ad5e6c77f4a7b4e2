/// @file An editor left alone under Xvfb: what its caret's blink costs, and
/// that nothing else wakes it or the programs around it.
#include "../support/running_app_test.h"
#include "app/frame/command_bars_state.h"
#include "app/frame/command_ids.h"
#include "app/frame/main_frame.h"
#include "app/application/wispen_app.h"
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_messages.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "editor/wispen_view_commands.h"
#include "platform/id_table.h"
#include "platform/testing/desktop_caret.h"
#include "platform/testing/foreign_clipboard.h"
#include "platform/testing/test_env.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/aui/dockart.h>
#include <wx/aui/tabmdi.h>
#include <wx/uiaction.h>

namespace {

using editor::CWispenDoc;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::TempDir;

class IdleEditorTest : public app_testing::RunningAppTest {
protected:
    CWispenDoc* OpenText(const char* name, const std::string& text)
    {
        auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write(name, text)));
        if (doc)
            wxGetApp().SetActiveView(doc->GetFirstTextView());
        PumpEvents(10);
        return doc;
    }

    /// Asks the editor for a small repaint, as the caret's blink does, and
    /// waits until it is painted.
    static bool RepaintInside(editor::CMFCScintilla& editor, const std::shared_ptr<int>& paints)
    {
        const int before = *paints;
        editor.RefreshRect(wxRect(2, 2, 4, 12));
        return PumpUntil([&] {
            editor.Update();
            return *paints > before;
        }, 30000);
    }
    /// True once three repaints in a row inside the editor leave `nothing`
    /// true (it starts each try from zero). The program may still be busy
    /// with what came before (a late result, a layout on a loaded machine):
    /// such a try does not count, and the next one starts.
    static bool ThreeRepaintsInARow(editor::CMFCScintilla& editor, const std::shared_ptr<int>& paints,
                                    const std::function<bool()>& nothing, const std::function<void()>& reset)
    {
        return PumpUntil([&] {
            reset();
            for (int i = 0; i < 3; ++i)
                if (!RepaintInside(editor, paints))
                    return false;
            return nothing();
        }, 30000);
    }
    static std::shared_ptr<int> CountPaints(editor::CMFCScintilla& editor)
    {
        // The counter outlives the test: the handler stays with the editor.
        auto paints = std::make_shared<int>(0);
        editor.Bind(wxEVT_PAINT, [paints](wxPaintEvent& event) {
            ++*paints;
            event.Skip();
        });
        return paints;
    }

    TempDir m_dir;
};

/// Counts the update events sent while it is installed.
class UpdateEventCounter : public wxEventFilter {
public:
    UpdateEventCounter() { wxEvtHandler::AddFilter(this); }
    ~UpdateEventCounter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_UPDATE_UI)
            ++updates;
        return Event_Skip;
    }
    int updates = 0;
};

// The caret's blink repaints a small rectangle of the editor; the frame's
// dock art (captions, sashes, borders) and the document tabs' art are not
// drawn again for it, while a repaint that reaches the art still draws it.
TEST_F(IdleEditorTest, ARepaintInsideTheEditorLeavesTheDockArtAndTheTabsAlone)
{
    // The counters outlive the test: the art stays with the frame and the tabs.
    struct CountingArt : wxAuiDefaultDockArt {
        std::shared_ptr<int> captions;
        explicit CountingArt(std::shared_ptr<int> counter) : captions(std::move(counter)) {}
        void DrawCaption(wxDC& dc, wxWindow* window, const wxString& text, const wxRect& rect,
                         wxAuiPaneInfo& pane) override
        {
            ++*captions;
            wxAuiDefaultDockArt::DrawCaption(dc, window, text, rect, pane);
        }
    };
    struct CountingTabArt : wxAuiGenericTabArt {
        std::shared_ptr<int> borders;
        explicit CountingTabArt(std::shared_ptr<int> counter) : borders(std::move(counter)) {}
        wxAuiTabArt* Clone() override { return new CountingTabArt(borders); }
        void DrawBorder(wxDC& dc, wxWindow* window, const wxRect& rect) override
        {
            ++*borders;
            wxAuiGenericTabArt::DrawBorder(dc, window, rect);
        }
    };
    CWispenDoc* doc = OpenText("blink.txt", "one\ntwo\n");
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(OpenText("second.txt", "second\n"), nullptr);
    // The first document's tab in front again, as a click on it does.
    static_cast<wxAuiMDIChildFrame*>(doc->GetFirstView()->GetFrame())->Activate();
    Frame()->ShowPane(CMainFrame::kPaneToolOutput, true);
    auto captionCount = std::make_shared<int>(0);
    auto borderCount = std::make_shared<int>(0);
    int& captions = *captionCount;
    int& borders = *borderCount;
    wxAuiManager& aui = Frame()->GetAuiManager();
    aui.SetArtProvider(new CountingArt(captionCount));
    aui.Update();
    auto* tabs = dynamic_cast<wxAuiNotebook*>(Frame()->GetClientWindow());
    ASSERT_NE(tabs, nullptr);
    tabs->SetArtProvider(new CountingTabArt(borderCount));
    PumpEvents(20);
    // Painting the whole frame draws the captions and the tabs' border: the counts work.
    Frame()->Refresh();
    ASSERT_TRUE(PumpUntil([&] {
        Frame()->Update();
        return captions > 0 && borders > 0;
    }, 30000));
    PumpEvents(20);

    editor::CMFCScintilla* editor = doc->GetEditor();
    const std::shared_ptr<int> paints = CountPaints(*editor);
    EXPECT_TRUE(ThreeRepaintsInARow(
        *editor, paints, [&] { return captions == 0 && borders == 0; }, [&] { captions = borders = 0; }))
        << captions << " captions, " << borders << " tab borders drawn";
    Frame()->ShowPane(CMainFrame::kPaneToolOutput, false);
    aui.SetArtProvider(new wxAuiDefaultDockArt);
    tabs->SetArtProvider(new wxAuiGenericTabArt);
    CloseAllDocuments();
}

// After each blink the idle pass asked every command, tool and pane for its
// state again, which cost more than the blink. A repaint alone changes no
// command's state; a key still updates the tools at once.
TEST_F(IdleEditorTest, ARepaintAloneAsksNoCommandForItsStateAndAKeyStillDoes)
{
    CWispenDoc* doc = OpenText("quiet.txt", "quiet\n");
    ASSERT_NE(doc, nullptr);
    Frame()->ShowPane(CMainFrame::kPaneToolOutput, true);
    wxAuiToolBar* bar = Frame()->GetCommandBar(app::kMainToolbarId);
    ASSERT_NE(bar, nullptr);
    const int undo = platform::ToWxId(editor::cmd::kUndo);
    ASSERT_NE(bar->FindTool(undo), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !bar->GetToolEnabled(undo); }, 30000));

    editor::CMFCScintilla* editor = doc->GetEditor();
    const std::shared_ptr<int> paints = CountPaints(*editor);
    UpdateEventCounter counter;
    EXPECT_TRUE(ThreeRepaintsInARow(
        *editor, paints, [&] { return counter.updates == 0; }, [&] { counter.updates = 0; }))
        << counter.updates << " update events";

    // A typed character: the next idle pass enables Undo on the toolbar.
    wxKeyEvent key(wxEVT_CHAR);
    key.m_uniChar = L'x';
    key.m_keyCode = 'x';
    key.SetEventObject(editor);
    editor->GetEventHandler()->ProcessEvent(key);
    EXPECT_TRUE(PumpUntil([&] { return bar->GetToolEnabled(undo); }, 30000));
    EXPECT_GT(counter.updates, 0);
    Frame()->ShowPane(CMainFrame::kPaneToolOutput, false);
    CloseAllDocuments();
}

// GTK's overlay scroll bars faded in over the editor when the pointer moved
// and out again a moment later, and each frame of the fading repainted the
// whole text control: about a hundred repaints, a second of work, for one
// click. A click moves the caret with a few repaints, and then the editor
// rests.
TEST_F(IdleEditorTest, AClickInTheTextRepaintsTheEditorOnlyAFewTimes)
{
    // A caret that stays shown: its blinks are no repaints of the click's.
    platform::testing::DesktopCaretSettings desktop;
    desktop.Set(false, 1200, 10);
    std::string text;
    for (int i = 0; i < 90; ++i)
        text += "static int value" + std::to_string(i) + "(int x)\n{\n    return x + " + std::to_string(i) + ";\n}\n";
    CWispenDoc* doc = OpenText("clicked.c", text);
    ASSERT_NE(doc, nullptr);
    Frame()->ShowPane(CMainFrame::kPaneToolOutput, true);
    editor::CMFCScintilla* editor = doc->GetEditor();
    editor->SetFocus();
    const int lineHeight = editor->TextHeight(0);
    ASSERT_TRUE(PumpUntil([&] { return editor->IsShownOnScreen() && editor->GetClientSize().y > 10 * lineHeight; },
                          30000));
    // Whatever the opening and the pane still had to paint is done.
    const std::shared_ptr<int> paints = CountPaints(*editor);
    ASSERT_TRUE(RepaintInside(*editor, paints));
    ASSERT_EQ(editor->GetCurrentLine(), 0);

    *paints = 0;
    wxUIActionSimulator mouse;
    mouse.MouseMove(editor->ClientToScreen(wxPoint(editor->GetClientSize().x / 2, 5 * lineHeight + lineHeight / 2)));
    mouse.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return editor->GetCurrentLine() == 5; }, 30000)) << "the click missed the text";
    // Overlay scroll bars faded in at once, stayed a second and faded out in
    // the next: the count is looked at once that time is over.
    constexpr int kFewRepaints = 5;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(4000);
    PumpUntil([&] { return *paints > kFewRepaints || std::chrono::steady_clock::now() >= until; }, 30000);
    EXPECT_LE(*paints, kFewRepaints);
    Frame()->ShowPane(CMainFrame::kPaneToolOutput, false);
    CloseAllDocuments();
}

// The caret blinked for ever, every 500 ms, whatever the desktop said. It
// follows the desktop's settings as GTK's own text fields do: their pace,
// no blinking when the user turned it off, and a caret that stays shown
// once the user has done nothing for the desktop's time, until a key.
TEST_F(IdleEditorTest, TheCaretBlinksAsTheDesktopSaysAndStopsWhenLeftAlone)
{
    platform::testing::DesktopCaretSettings desktop;
    desktop.Set(true, 800, 1);

    CWispenDoc* doc = OpenText("caret.txt", "caret\n");
    ASSERT_NE(doc, nullptr);
    editor::CMFCScintilla* editor = doc->GetEditor();
    const auto period = [editor] { return int(editor->SendMsg(editor::sci::SCI_GETCARETPERIOD)); };
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_RIGHT;
    key.SetEventObject(editor);
    // (The open itself may take longer than the second on a loaded machine:
    // the pace is looked at right after a key.)
    editor->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(period(), 400);
    EXPECT_EQ(editor->GetCurrentPos(), 1);
    // A second of nothing: the caret stays shown.
    EXPECT_TRUE(PumpUntil([&] { return period() == 0; }, 30000));

    // A key brings the blinking back at the desktop's pace.
    editor->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(period(), 400);
    EXPECT_EQ(editor->GetCurrentPos(), 2);
    EXPECT_TRUE(PumpUntil([&] { return period() == 0; }, 30000));

    // Blinking turned off on the desktop: the caret is shown still; turned
    // on again, the next key follows.
    desktop.Set(false, 800, 1);
    editor->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(period(), 0);
    desktop.Set(true, 600, 1);
    editor->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(period(), 300);
    CloseAllDocuments();
}

// The paste state was kept by asking the clipboard's owner four times a
// second at idle time: an idle editor woke the X server and the other
// program for nothing. It follows the owner's changes instead.
TEST_F(IdleEditorTest, PasteFollowsAnotherProgramsClipboardWithoutAskingItWhileIdle)
{
    auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("idle.txt", "idle\n")));
    ASSERT_NE(doc, nullptr);
    wxWindow* frame = doc->GetFirstView()->GetFrame();
    const auto pasteEnabled = [frame] { return CommandEnabled(editor::cmd::kPaste, frame); };

    platform::testing::ForeignClipboardOwner writer, painter;
    writer.Take({"UTF8_STRING", "text/plain;charset=utf-8"}, "from another program");
    // (The clipboard may still hold an earlier test's text: the answer counts
    // once this owner has been asked.)
    ASSERT_TRUE(PumpUntil([&] { return writer.Serve() && writer.Requests() > 0 && pasteEnabled(); }, 30000));

    // Idle time with its update passes (the caret's blink brings one twice
    // a second): the owner hears nothing.
    const int asked = writer.Requests();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    PumpUntil([&] { return writer.Serve() && pasteEnabled() && std::chrono::steady_clock::now() >= until; },
              30000);
    EXPECT_EQ(writer.Requests(), asked);

    // A program that offers only a picture: nothing to paste; text again: paste.
    painter.Take({"image/png"}, "\x89PNG");
    EXPECT_TRUE(PumpUntil([&] { return writer.Serve() && painter.Serve() && !pasteEnabled(); }, 30000));
    writer.Take({"UTF8_STRING"}, "again");
    EXPECT_TRUE(PumpUntil([&] { return writer.Serve() && painter.Serve() && pasteEnabled(); }, 30000));
}

}  // namespace
