/// @file A fake text-view host and a fixture with a real document manager, text template and MDI parent under Xvfb.
#pragma once

#include "editor/language_config.h"
#include "editor/wispen_host.h"
#include "platform/testing/test_env.h"

#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/aui/tabmdi.h>
#include <wx/docview.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

/// A host around one MDI parent frame: the open request, settings and Save As
/// answer are whatever the test puts in.
class FakeWispenHost final : public editor::IWispenHost {
public:
    editor::OpenRequest request;
    app::ViewSettingsRec settings;
    editor::CLanguageConfigList languages;
    /// Save As is refused unless accepted; then the answer replaces the choice.
    editor::SaveAsChoice saveAsAnswer;
    bool saveAsAccepted = false;
    std::string lastProposedName;
    /// Off: every frame counts as registered. On: only those registered and
    /// not yet removed, kept in frames.
    bool trackFrames = false;
    std::vector<wxWindow*> frames;
    wxAuiMDIParentFrame* parent = nullptr;

    editor::OpenRequest GetOpenRequest() const override { return request; }
    app::ViewSettingsRec GetViewSettings() const override { return settings; }
    const editor::CLanguageConfigList* GetLanguageList() const override { return &languages; }
    bool GetResetUndoOnSave() const override { return true; }
    void SetProgress(bool, std::uint64_t, std::uint64_t) override {}
    void RefreshOpenFilesPane(wxWindow*) override {}
    void RegisterFrame(wxWindow* frame, bool add) override;
    bool IsFrameRegistered(wxWindow* frame) const override;
    void SetLastActiveFrame(wxWindow*) override {}
    void SetActiveView(wxView*) override {}
    void ViewDestroyed(wxView*) override {}
    bool RunSaveAsDialog(editor::SaveAsChoice& choice) override;
    void BroadcastViewUpdate(wxView*, int) override {}
    wxWindow* GetMainWindow() const override { return parent; }

    // Outside changes, compare and mail.
    /// On: every new document gets a real file watcher whose reports are
    /// recorded in watchReports and, with reactToReports, handed to the
    /// document as the main frame does.
    bool watchFiles = false;
    bool reactToReports = true;
    std::vector<std::string> watchReports;
    int fileModification = 2;
    bool canCompare = true;
    std::string fileToCompare;  ///< what the compare file dialog answers
    std::vector<std::pair<std::string, std::string>> comparisons;
    std::vector<std::vector<std::string>> programs;

    std::unique_ptr<editor::IDocumentFileHooks> CreateFileHooks(editor::CWispenDoc& doc) override;
    int GetFileModification() const override { return fileModification; }
    bool CanCompare() const override { return canCompare; }
    bool OpenComparison(const std::string& first, const std::string& second) override
    {
        comparisons.emplace_back(first, second);
        return true;
    }
    std::string ChooseFileToCompare() override { return fileToCompare; }
    bool RunProgram(const std::vector<std::string>& argv) override
    {
        programs.push_back(argv);
        return true;
    }
    bool RunProgramWatched(const std::vector<std::string>& argv, std::function<void(int)>) override
    {
        programs.push_back(argv);
        return true;
    }
    wxDocManager* manager = nullptr;
};

/// Installs the fake host, makes a document manager with the text template and
/// a shown MDI parent; closes and destroys everything afterwards. Suites put
/// their own services in through InstallServices/RemoveServices.
class RealViewFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Called after the host is installed, before the manager is made.
    virtual void InstallServices() {}
    /// Called after the manager is gone, before the previous host comes back.
    virtual void RemoveServices() {}

    platform::testing::TempDir m_dir;
    FakeWispenHost m_host;
    editor::IWispenHost* m_previousHost = nullptr;
    wxDocManager* m_manager = nullptr;
    wxDocTemplate* m_template = nullptr;
    wxAuiMDIParentFrame* m_parent = nullptr;
    platform::testing::ScriptedMessageBoxes m_boxes;
};
