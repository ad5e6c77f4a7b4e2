/// @file The search dialogs under a window manager (openbox): each opens
/// where the user left it, every time.
#include "window_manager_app_test.h"
#include "app/frame/find_service.h"
#include "editor/find_dialog.h"
#include "editor/find_in_files_dlg.h"
#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "platform/registry_store.h"

#include <functional>
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/uiaction.h>

wxApp* PlumoraCreateTestApp()
{
    return new CWispenApp;
}

bool PlumoraTestWantsWindowManager()
{
    return true;
}

namespace {

using platform::testing::PumpEvents;
using platform::testing::PumpUntil;

using SearchDialogPlacementTest = app_testing::WindowManagerAppTest;

std::string Where(const wxPoint& point)
{
    return std::to_string(point.x) + "," + std::to_string(point.y);
}

// One opening in a few put a search dialog at the screen's top left corner
// (the manager was told "program specified position 0,0"), and the opening
// after it came back centred: the toolkit held the first showing back until
// the manager had told it the frame's size, then mapped the window before
// moving it. Ten openings of each in a row by their keys, each closed with
// Escape: the manager is given the place the user left it at, as a chosen
// position, and puts it there.
TEST_F(SearchDialogPlacementTest, EachSearchDialogOpensWhereTheUserLeftItTenTimesInARow)
{
    auto* doc = dynamic_cast<editor::CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("a.txt", "alpha beta\n")));
    ASSERT_NE(doc, nullptr);
    wxGetApp().OpenDocumentFile(m_dir.Write("b.txt", "gamma\n"));
    app::CFindService& service = Frame()->GetFindService();
    struct Kind {
        const char* name;
        int key;
        int modifiers;
        std::function<wxDialog*()> dialog;
        wxPoint leftAt;
    };
    const std::vector<Kind> kinds = {
        {"FindDialog", 'F', wxMOD_CONTROL, [&] { return static_cast<wxDialog*>(service.GetFindDialog()); },
         wxPoint(310, 260)},
        {"ReplaceDialog", 'H', wxMOD_CONTROL, [&] { return static_cast<wxDialog*>(service.GetReplaceDialog()); },
         wxPoint(420, 150)},
        {"FindInFilesDialog", 'F', wxMOD_CONTROL | wxMOD_SHIFT,
         [&] { return static_cast<wxDialog*>(service.GetFindInFilesDialog()); }, wxPoint(240, 330)},
    };
    auto& store = platform::RegistryStore::Instance();
    for (const Kind& kind : kinds)
        store.DeleteKey(platform::Hive::CurrentUser, platform::AppRegistrySubKey(kind.name));

    // Where the manager's frame around the dialog is (far off while unframed).
    const auto frameOf = [&](wxDialog* dialog) {
        const auto placed = m_watch.Placement(*dialog);
        return placed ? placed->frame : wxPoint(-100000, -100000);
    };
    wxUIActionSimulator keys;
    const auto open = [&](const Kind& kind) -> wxDialog* {
        // The keys go to the window that has the focus: the document's text.
        doc->GetEditor()->SetFocus();
        if (!PumpUntil([&] { return Frame()->IsActive() && wxWindow::FindFocus() == doc->GetEditor(); }, 30000)) {
            ADD_FAILURE() << "the main window never got the focus back";
            return nullptr;
        }
        keys.Char(kind.key, kind.modifiers);
        wxDialog* dialog = nullptr;
        if (!PumpUntil([&] { return (dialog = kind.dialog()) && m_watch.Placement(*dialog).has_value(); }, 30000)) {
            ADD_FAILURE() << "the dialog was never framed by the window manager";
            return nullptr;
        }
        return dialog;
    };
    const auto close = [&](const Kind& kind, wxDialog* dialog) {
        if (!PumpUntil([&] { return dialog->IsActive(); }, 30000))
            return false;
        keys.Char(WXK_ESCAPE);
        const bool closed = PumpUntil([&] { return kind.dialog() == nullptr; }, 30000);
        PumpEvents(20);
        return closed;
    };

    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        wxDialog* dialog = open(kind);
        ASSERT_NE(dialog, nullptr);
        // Moved as the user drags it: the manager moves its frame.
        dialog->Move(kind.leftAt);
        ASSERT_TRUE(PumpUntil([&] { return frameOf(dialog) == kind.leftAt; }, 30000))
            << Where(frameOf(dialog));
        ASSERT_TRUE(PumpUntil([&] { return dialog->GetPosition() == kind.leftAt; }, 30000))
            << Where(dialog->GetPosition());
        ASSERT_TRUE(close(kind, dialog)) << "the dialog did not take the focus, or Escape did not close it";

        for (int opening = 1; opening <= 10; ++opening) {
            SCOPED_TRACE("opening " + std::to_string(opening));
            dialog = open(kind);
            ASSERT_NE(dialog, nullptr);
            const platform::testing::ManagedPlacement placed = *m_watch.Placement(*dialog);
            EXPECT_EQ(Where(placed.requested), Where(kind.leftAt)) << "the position the manager was given";
            EXPECT_TRUE(placed.positionHint) << "WM_NORMAL_HINTS did not say the position was chosen";
            EXPECT_TRUE(PumpUntil([&] { return frameOf(dialog) == kind.leftAt; }, 30000))
                << Where(frameOf(dialog));
            EXPECT_TRUE(PumpUntil([&] { return dialog->GetPosition() == kind.leftAt; }, 30000))
                << Where(dialog->GetPosition());
            ASSERT_TRUE(close(kind, dialog)) << "the dialog did not take the focus, or Escape did not close it";
        }
    }
}

// The replace dialog grew taller at every opening (152 pixels, then about
// 170, 190, 220), pushing Cancel and "Replace in" down. Four openings by
// Ctrl+H, each closed with Escape: the same size every time.
TEST_F(SearchDialogPlacementTest, TheReplaceDialogKeepsItsSizeFromOneOpeningToTheNext)
{
    auto* doc = dynamic_cast<editor::CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("r.txt", "alpha beta\n")));
    ASSERT_NE(doc, nullptr);
    app::CFindService& service = Frame()->GetFindService();
    platform::RegistryStore::Instance().DeleteKey(platform::Hive::CurrentUser,
                                                  platform::AppRegistrySubKey("ReplaceDialog"));
    wxUIActionSimulator keys;
    std::vector<wxSize> sizes;
    for (int opening = 1; opening <= 4; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        doc->GetEditor()->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return Frame()->IsActive() && wxWindow::FindFocus() == doc->GetEditor(); }, 30000));
        keys.Char('H', wxMOD_CONTROL);
        wxDialog* dialog = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (dialog = service.GetReplaceDialog()) && m_watch.Placement(*dialog).has_value() && dialog->IsActive(); }, 30000));
        PumpEvents(100);
        sizes.push_back(dialog->GetSize());
        EXPECT_EQ(sizes.back().y, sizes.front().y) << "grew from " << sizes.front().y;
        EXPECT_EQ(sizes.back().x, sizes.front().x);
        keys.Char(WXK_ESCAPE);
        ASSERT_TRUE(PumpUntil([&] { return service.GetReplaceDialog() == nullptr; }, 30000));
        PumpEvents(20);
    }
}

}  // namespace
