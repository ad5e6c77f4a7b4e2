/// @file Loading libduopane.so by file name registers the window class "CompareWin".
#include "platform/dynamic_library.h"
#include "platform/message_window.h"

#include <gmock/gmock.h>
#include <wx/frame.h>

namespace {

TEST(DuopaneLibrary, LoadingByFileNameRegistersCompareWin)
{
    ASSERT_FALSE(platform::IsWindowClassRegistered("CompareWin"));
    platform::DynamicLibrary lib;
    ASSERT_TRUE(lib.Load("libduopane.so")) << lib.Error();
    ASSERT_TRUE(platform::IsWindowClassRegistered("CompareWin"));

    auto* frame = new wxFrame(nullptr, wxID_ANY, "host");
    wxWindow* win = platform::CreateNamedWindow("CompareWin", frame, 5005, "CompareWin");
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->GetId(), 5005);
    // A null request and an empty window answer 0.
    EXPECT_EQ(platform::SendMessage(win, 3000, 0), 0);
    EXPECT_EQ(platform::SendMessage(win, 56001), 0);
    delete frame;  // before the library's code goes away
}

}  // namespace
