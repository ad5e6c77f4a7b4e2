/// @file The fake text-view host and the real document manager fixture.
#include "real_view_fixture.h"

#include "editor/file_watcher.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"

#include <algorithm>
#include <wx/app.h>

using platform::testing::PumpEvents;

// Removing a frame erases each occurrence of it, and an unknown frame changes nothing.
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
    // The proposed name is copied first because the prepared answer overwrites the whole choice. A
    // refused dialog leaves lastProposedName as it was.
    const std::string proposed = choice.fileName;
    choice = saveAsAnswer;
    lastProposedName = proposed;
    return true;
}

std::unique_ptr<editor::IDocumentFileHooks> FakeWispenHost::CreateFileHooks(editor::CWispenDoc&)
{
    if (!watchFiles)
        return nullptr;
    // The callback holds a pointer to this host, so the host must outlive the hooks. Reports are
    // recorded even when the reaction is switched off.
    return std::make_unique<editor::CFileWatchHooks>([this](const std::string& path) {
        watchReports.push_back(path);
        if (!reactToReports)
            return;
        // As the main frame does with message 2024: after the current event,
        // the first text document with exactly this path reacts.
        wxTheApp->CallAfter([this, path] {
            // TearDown clears the manager, so a call still queued by then finds null and does
            // nothing.
            if (!manager)
                return;
            for (wxDocument* doc : manager->GetDocumentsVector())
                if (auto* text = dynamic_cast<editor::CWispenDoc*>(doc); text && text->GetPath() == path) {
                    text->OnFileChangedOutside(1);
                    return;
                }
        });
    });
}

void RealViewFixture::SetUp()
{
    // The previous host is kept so that TearDown can put it back.
    m_previousHost = editor::SetWispenHost(&m_host);
    InstallServices();
    m_manager = new wxDocManager;
    m_host.manager = m_manager;
    // The template registers itself with the manager, which deletes it, so TearDown does not.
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
    // Documents close while their frame, manager and host still exist.
    m_manager->CloseDocuments(true);
    PumpEvents(20);
    // Destroy only schedules the deletion of a top-level window. The pumping after it carries that
    // out before the manager, which the frame refers to, is deleted.
    m_parent->Destroy();
    PumpEvents(20);
    delete m_manager;
    m_host.manager = nullptr;
    RemoveServices();
    editor::SetWispenHost(m_previousHost);
}
