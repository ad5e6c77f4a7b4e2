/// @file The running program for a suite of main-window tests: started once,
/// its documents closed before each test, ended after the suite.
#pragma once

#include "app/frame/main_frame.h"
#include "app/application/wispen_app.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "platform/id_table.h"
#include "platform/testing/test_env.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <wx/debug.h>
#include <wx/docview.h>

namespace app_testing {

/// Whole contents of a file ("" when it cannot be read).
inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Runs the program's start-up (OnInit) and puts the tests' assertion
/// handler back over the one start-up installs: a wx assertion still fails
/// the running test. The program's own handler goes to programHandler.
inline bool StartTheProgram(wxAssertHandler_t* programHandler = nullptr)
{
    const wxAssertHandler_t tests = wxTheAssertHandler;
    const bool started = wxGetApp().OnInit();
    const wxAssertHandler_t program = wxSetAssertHandler(tests);
    if (programHandler)
        *programHandler = program;
    return started;
}

/// Sends a menu command to a window as its menu or key would.
inline void SendCommand(wxWindow* window, int id)
{
    wxCommandEvent event(wxEVT_MENU, platform::ToWxId(id));
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
}

class RunningAppTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        wxGetApp().SetExitOnFrameDelete(false);
        // Every suite of a program starts the application and ends it.
        ASSERT_TRUE(StartTheProgram());
    }
    static void TearDownTestSuite()
    {
        if (CMainFrame* frame = wxGetApp().GetMainFrame()) {
            CloseAllDocuments();
            delete frame;
        }
        wxGetApp().OnExit();
    }
    void SetUp() override
    {
        ASSERT_NE(Frame(), nullptr);
        CloseAllDocuments();
    }

    static CMainFrame* Frame() { return wxGetApp().GetMainFrame(); }
    /// Closes every document without asking (the tests' typing is not kept).
    static void CloseAllDocuments()
    {
        for (wxDocument* doc : wxGetApp().GetDocManager()->GetDocumentsVector())
            doc->Modify(false);
        wxGetApp().GetDocManager()->CloseDocuments(true);
        platform::testing::PumpEvents(20);
    }
    /// Opens a file in the main window as the active document; null when
    /// it did not open as a text document.
    static editor::CWispenDoc* OpenActive(const std::string& path)
    {
        auto* doc = dynamic_cast<editor::CWispenDoc*>(wxGetApp().OpenDocumentFile(path));
        if (doc) {
            wxGetApp().SetActiveView(doc->GetFirstTextView());
            platform::testing::PumpEvents(10);
        }
        return doc;
    }
    /// Sends a menu command to a window (the main window by default).
    static void Command(int id, wxWindow* target = nullptr) { SendCommand(target ? target : Frame(), id); }
    /// Whether a command's update handler leaves it enabled.
    static bool CommandEnabled(int id, wxWindow* target = nullptr)
    {
        wxWindow* window = target ? target : Frame();
        wxUpdateUIEvent event(platform::ToWxId(id));
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
        return !event.GetSetEnabled() || event.GetEnabled();
    }
};

} // namespace app_testing
