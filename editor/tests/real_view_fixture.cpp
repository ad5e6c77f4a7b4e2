/// @file The fake text-view host and the real document manager fixture.
#include "real_view_fixture.h"

#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"

#include <algorithm>

using platform::testing::PumpEvents;

void FakeWispenHost::RegisterFrame(wxWindow* frame, bool add)
{
    if (!trackFrames)
        return;
    if (add)
        frames.push_back(frame);
    else
        frames.erase(std::remove(frames.begin(), frames.end(), frame), frames.end());
}

bool FakeWispenHost::IsFrameRegistered(wxWindow* frame) const
{
    if (!trackFrames)
        return true;
    return std::find(frames.begin(), frames.end(), frame) != frames.end();
}

bool FakeWispenHost::RunSaveAsDialog(editor::SaveAsChoice& choice)
{
    if (!saveAsAccepted)
        return false;
    const std::string proposed = choice.fileName;
    choice = saveAsAnswer;
    lastProposedName = proposed;
    return true;
}

void RealViewFixture::SetUp()
{
    m_previousHost = editor::SetWispenHost(&m_host);
    InstallServices();
    m_manager = new wxDocManager;
    m_template = new wxDocTemplate(m_manager, "Text", "*.*", "", "txt", "Text Document", "Text View",
                                   wxCLASSINFO(editor::CWispenDoc), wxCLASSINFO(editor::CWispenView));
    m_parent = new wxDocParentFrameAny<wxAuiMDIParentFrame>(m_manager, nullptr, wxID_ANY, "host", wxDefaultPosition,
                                                            wxSize(800, 600));
    m_host.parent = m_parent;
    m_parent->Show();
    PumpEvents(20);
}

void RealViewFixture::TearDown()
{
    m_manager->CloseDocuments(true);
    PumpEvents(20);
    m_parent->Destroy();
    PumpEvents(20);
    delete m_manager;
    RemoveServices();
    editor::SetWispenHost(m_previousHost);
}
