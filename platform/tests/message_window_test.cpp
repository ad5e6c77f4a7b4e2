/// @file A window class registered by a library loaded by name answers the program.
#include "platform/dynamic_library.h"
#include "platform/message_window.h"

#include <gmock/gmock.h>
#include <wx/frame.h>

namespace {

TEST(MessageWindow, ClassFromALibraryLoadedByNameAnswersMessagesAndNotifies)
{
    platform::DynamicLibrary lib;
    ASSERT_TRUE(lib.Load("libplumora_echowin.so")) << lib.Error();
    ASSERT_TRUE(platform::IsWindowClassRegistered("EchoWin"));

    auto* frame = new wxFrame(nullptr, wxID_ANY, "host");
    wxWindow* win = platform::CreateNamedWindow("EchoWin", frame, 5005);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->GetId(), 5005);
    EXPECT_EQ(platform::SendMessage(win, 1000, 40, 2), 42);

    int seenCode = 0;
    frame->Bind(platform::EVT_PLATFORM_NOTIFY, [&](platform::NotifyEvent& e) {
        seenCode = e.GetCode();
        e.SetResult(e.GetData() * 2);
    });
    EXPECT_EQ(platform::SendMessage(win, 1001, 0, 21), 42);
    EXPECT_EQ(seenCode, -1024);

    EXPECT_EQ(platform::CreateNamedWindow("NoSuchWin", frame, 1), nullptr);
    EXPECT_EQ(platform::SendMessage(frame, 1000, 1, 1), 0);  // not a message window
    delete frame;  // before the library (and the window's code) goes away
}

}  // namespace
