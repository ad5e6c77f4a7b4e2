/// @file Tests of the main frame's find services on a real editor under Xvfb.
#include "app/frame/find_service.h"
#include "settings/settings_store.h"
#include "editor/find_dialog.h"
#include "editor/mfc_scintilla.h"
#include "editor/toolbar_find_combo.h"
#include "platform/testing/test_env.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/frame.h>

using editor::ActiveViewKind;
using testing::ElementsAre;

namespace {

// Runs the find service against a real editor control in a shown frame. The service gets its
// settings and its target through two callbacks, so a test switches the active view or its kind
// just by changing m_target. Message boxes are scripted, and their recorded ids tell how a search
// ended. SetUp also installs the service as the editor's find services and keeps the former ones,
// which TearDown puts back.
class FindServiceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_store = std::make_unique<app::CSettingsStore>(m_dir.File("AppSettings.xml"));
        m_frame = new wxFrame(nullptr, wxID_ANY, "find service", wxDefaultPosition, wxSize(600, 400));
        m_editor = new editor::CMFCScintilla(m_frame);
        m_frame->Show();
        // Both callbacks read the fixture's members when they are called, so a later change of
        // m_target takes effect without a new service.
        m_service = std::make_unique<app::CFindService>([this]() -> app::CSettingsStore& { return *m_store; },
                                                        [this] { return m_target; });
        m_previous = editor::SetFindServices(m_service.get());
        // The value 1 points to no real view. It only gives the target an identity that differs
        // from another view's and must not be dereferenced.
        m_target = {ActiveViewKind::Text, reinterpret_cast<wxView*>(1), m_editor};
        platform::testing::PumpEvents(10);
    }
    void TearDown() override
    {
        m_service.reset();
        m_frame->Destroy();
        // Destroy merely schedules a top-level window for deletion. The pumped events let it
        // happen, and the editor goes with its parent.
        platform::testing::PumpEvents(20);
        editor::SetFindServices(m_previous);
    }
    void SetText(const std::string& text)
    {
        m_editor->ClearAll();
        m_editor->AddText(text.c_str(), intptr_t(text.size()));
        m_editor->EmptyUndoBuffer();
    }
    std::string Text()
    {
        // One byte more than the text leaves room for the terminating NUL, which the resize cuts
        // off again.
        std::string buffer(size_t(m_editor->GetLength() + 1), '\0');
        m_editor->GetText(intptr_t(buffer.size()), buffer.data());
        buffer.resize(size_t(m_editor->GetLength()));
        return buffer;
    }

    platform::testing::TempDir m_dir;
    std::unique_ptr<app::CSettingsStore> m_store;
    wxFrame* m_frame = nullptr;
    editor::CMFCScintilla* m_editor = nullptr;
    std::unique_ptr<app::CFindService> m_service;
    editor::IFindServices* m_previous = nullptr;
    app::FindTarget m_target;
    platform::testing::ScriptedMessageBoxes m_boxes;
};

}  // namespace

TEST_F(FindServiceFixture, FindNextSearchesTheActiveEditorAndReportsNothingFound)
{
    SetText("Alpha alpha\nline^nend");
    m_editor->SetSel(0, 0);
    // Case matters in this search, so "Alpha" at 0 is passed over and the match is at 6. The next
    // search starts behind that match, does not wrap round, and leaves the selection where it was.
    m_service->FindNext("alpha", true, false, false, false, false);
    EXPECT_EQ(m_editor->GetSelectionStart(), 6);
    m_service->FindNext("alpha", true, false, false, false, false);
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(10501));
    EXPECT_EQ(m_editor->GetSelectionStart(), 6);
    EXPECT_EQ(m_service->GetLastFindText(), "alpha");

    // "^n" stands for the line end.
    m_editor->SetSel(0, 0);
    m_service->FindNext("alpha^nline", false, false, false, false, true);
    // The match covers "alpha", the line end and "line": 5 + 1 + 4 = 10 bytes, from 6 to 16.
    EXPECT_EQ(m_editor->GetSelectionStart(), 6);
    EXPECT_EQ(m_editor->GetSelectionEnd(), 16);
}

TEST_F(FindServiceFixture, ReplaceAllReportsTheCountOrWhyNothingChanged)
{
    struct Case {
        const char* name;
        bool inSelection;
        const char* find;
        int message;
        const char* text;
    } cases[] = {
        {"count", false, "a", 6338, "bb bb"},
        {"none", false, "x", 6337, "a a"},
        {"empty selection", true, "a", 6344, "a a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText("a a");
        // The caret stands at 1 with nothing selected. The first two rows still cover the whole
        // text, while the row limited to the selection has nothing to search.
        m_editor->SetSel(1, 1);
        m_boxes.Clear();
        EXPECT_EQ(m_service->Replace(c.find, "bb", false, false, false, c.inSelection, true, -1), -1);
        EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(c.message));
        EXPECT_EQ(Text(), c.text);
    }
}

TEST_F(FindServiceFixture, ReplaceStartsAfreshInAnotherView)
{
    SetText("ab ab");
    m_editor->SetSel(0, 0);
    // With -1 there is no earlier match to replace, so this call only finds "ab" at 0. Passing
    // that position back makes the next call replace it.
    int pos = m_service->Replace("ab", "X", false, false, false, false, false, -1);
    EXPECT_EQ(pos, 0);
    pos = m_service->Replace("ab", "X", false, false, false, false, false, pos);
    EXPECT_EQ(Text(), "X ab");

    // Another view became active: the kept position means nothing there.
    m_target.view = reinterpret_cast<wxView*>(2);
    m_service->Replace("ab", "X", false, false, false, false, false, pos);
    EXPECT_EQ(Text(), "X ab");
}

TEST_F(FindServiceFixture, MarkAllBookmarksMatchLines)
{
    SetText("x\ny\nx\n");
    m_service->MarkAll("x", false, false, false);
    EXPECT_EQ(m_editor->SendDirect(2046, 0) & 2, 2);
    EXPECT_EQ(m_editor->SendDirect(2046, 1) & 2, 0);
    m_service->MarkAll("zzz", false, false, false);
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(10501));
}

TEST_F(FindServiceFixture, HexSearchNeedsAHexView)
{
    std::vector<std::string> searched;
    // The callback refers to a local vector while the service lives until TearDown, so no hex
    // search may run after the test body.
    m_service->SetHexSearch([&searched](wxView*, const std::string& text, bool, bool, bool) {
        searched.push_back(text);
        return text == "ff";
    });
    m_service->FindInHexView("ff", false, false, false);
    m_target.kind = ActiveViewKind::Hex;
    m_service->FindInHexView("ff", false, false, false);
    m_service->FindInHexView("00", false, false, false);
    // Three searches were asked for but only two reached the callback: the first met a text view
    // and ended in message 6336. Finding "ff" shows no box, missing "00" shows 6337.
    EXPECT_THAT(searched, ElementsAre("ff", "00"));
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(6336, 6337));
}

TEST_F(FindServiceFixture, OneDialogAtATimeAndTheFrameForgetsClosedOnes)
{
    m_service->ShowFindDialog(m_frame, "abc");
    editor::CFindDialog* find = m_service->GetFindDialog();
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->GetFindBox()->GetValue(), "abc");
    // A second request keeps the open dialog instead of making another one, hence the same
    // pointer.
    m_service->ShowFindDialog(m_frame, "other");
    EXPECT_EQ(m_service->GetFindDialog(), find);

    // The replace dialog closes the find dialog.
    m_service->ShowReplaceDialog(m_frame, "abc", true);
    EXPECT_EQ(m_service->GetFindDialog(), nullptr);
    ASSERT_NE(m_service->GetReplaceDialog(), nullptr);
    EXPECT_EQ(m_service->GetReplaceDialog()->GetInSelection(), 1);
    platform::testing::PumpEvents(20);

    // Cancel: the dialog goes and the frame forgets it.
    m_service->GetReplaceDialog()->Close();
    platform::testing::PumpEvents(20);
    EXPECT_EQ(m_service->GetReplaceDialog(), nullptr);
}

TEST_F(FindServiceFixture, FindBoxHistoryAndText)
{
    auto* box = new editor::CToolbarFindComboBox(m_frame, 5000);
    m_service->SetFindBox(box);
    m_service->AddToFindHistory("one");
    m_service->AddToFindHistory("");
    m_service->AddToFindHistory("ONE");
    // The empty text is not stored, and "ONE" counts as a repeat of "one" because case is ignored;
    // the first spelling stays.
    EXPECT_THAT(box->GetEntries(), ElementsAre("one"));
    box->ChangeValue("typed");
    EXPECT_EQ(m_service->GetFindBoxText(), "typed");

    EXPECT_TRUE(m_service->IsFindBoxEnabled());
    m_target = {ActiveViewKind::Hex, nullptr, nullptr};
    EXPECT_FALSE(m_service->IsFindBoxEnabled());
}
