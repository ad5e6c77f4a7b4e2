/// @file What text documents, frames and views ask of the program that hosts them.
#pragma once

#include "settings/print_settings_rec.h"
#include "settings/view_settings_rec.h"
#include "editor/text/encoding.h"
#include "editor/text/text_file.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxPrintData;
class wxView;
class wxWindow;

class wxDocument;

namespace editor {

class CLanguageConfigList;
class CWispenDoc;
class IDocumentFileHooks;

/// The reading instructions the opening route leaves for the document
/// being opened. Every open fills all of them.
struct OpenRequest {
    EncodingInfo encoding{TextEncoding::Auto, 0, false};
    bool readOnly = false;
    LargeFileMode largeFileMode = LargeFileMode::Whole;
};

/// What Save As asks the user and gets back.
struct SaveAsChoice {
    std::string fileName;       ///< in: proposed name; out: the chosen path as typed
    std::string folder;         ///< in: initial folder ("" for none)
    TextEncoding encoding = TextEncoding::Utf8;
    LineEnding lineEnding = LineEnding::CrLf;
    std::string filterExtension;  ///< out: the chosen file type's extension ("*" for all files)
};

/// The program side of the text editor: the application and its main frame
/// implement it; tests put a small fake in its place. Main thread only.
class IWispenHost {
public:
    virtual ~IWispenHost() = default;

    virtual OpenRequest GetOpenRequest() const = 0;
    /// A copy of the main frame's view settings.
    virtual app::ViewSettingsRec GetViewSettings() const = 0;
    /// The main frame's language list (null before the frame exists).
    virtual const CLanguageConfigList* GetLanguageList() const = 0;
    /// EditSettings\ResetUndoOnSave.
    virtual bool GetResetUndoOnSave() const = 0;
    virtual void SetProgress(bool show, std::uint64_t range, std::uint64_t position) = 0;
    virtual void RefreshOpenFilesPane(wxWindow* leaveOut) = 0;
    virtual void RegisterFrame(wxWindow* frame, bool add) = 0;
    virtual bool IsFrameRegistered(wxWindow* frame) const = 0;
    virtual void SetLastActiveFrame(wxWindow* frame) = 0;
    virtual void SetActiveView(wxView* view) = 0;
    virtual void ViewDestroyed(wxView* view) = 0;
    /// Runs the save dialog; false when the user cancels.
    virtual bool RunSaveAsDialog(SaveAsChoice& choice) = 0;
    /// Sends the hint to every other text view (and the ones the hint names).
    virtual void BroadcastViewUpdate(wxView* sender, int hint) = 0;
    /// The window message boxes and dialogs are owned by.
    virtual wxWindow* GetMainWindow() const = 0;
    /// The file watcher and backups of a new text document (null: none).
    virtual std::unique_ptr<IDocumentFileHooks> CreateFileHooks(CWispenDoc& doc)
    {
        (void)doc;
        return nullptr;
    }
    /// A copy of the main frame's print settings, with this run's margins.
    virtual app::PrintSettingsRec GetPrintSettings() const { return {}; }
    /// The run's printer and paper, which Page Setup changes and every print
    /// and preview uses (null: the view keeps one of its own).
    virtual wxPrintData* GetPrintData() { return nullptr; }
    /// General setting FileModification: 0 ignore outside changes, 1 reload,
    /// 2 ask.
    virtual int GetFileModification() const { return 2; }
    /// The compare window can be opened (its template exists).
    virtual bool CanCompare() const { return false; }
    /// Opens the comparison of two files, the first on the left.
    virtual bool OpenComparison(const std::string& first, const std::string& second)
    {
        (void)first, (void)second;
        return false;
    }
    /// The file to compare with: an open dialog for an existing file ("" when
    /// cancelled).
    virtual std::string ChooseFileToCompare();
    /// Starts a program (argv, no shell); false when it could not start.
    virtual bool RunProgram(const std::vector<std::string>& argv);
    /// Starts a program as RunProgram does; onEnd hears its exit code on
    /// the main thread when it has ended.
    virtual bool RunProgramWatched(const std::vector<std::string>& argv, std::function<void(int exitCode)> onEnd);
};

/// A host with no program around it: default settings, no frame list, no
/// dialogs; enough for a document to load and save. The built-in host is
/// one; benchmarks fill in the open request, languages and main window.
class CStandaloneHost : public IWispenHost {
public:
    OpenRequest request;
    const CLanguageConfigList* languages = nullptr;
    wxWindow* mainWindow = nullptr;  ///< null: the application's top window

    OpenRequest GetOpenRequest() const override { return request; }
    app::ViewSettingsRec GetViewSettings() const override { return {}; }
    const CLanguageConfigList* GetLanguageList() const override { return languages; }
    bool GetResetUndoOnSave() const override { return true; }
    void SetProgress(bool, std::uint64_t, std::uint64_t) override {}
    void RefreshOpenFilesPane(wxWindow*) override {}
    void RegisterFrame(wxWindow*, bool) override {}
    bool IsFrameRegistered(wxWindow*) const override { return false; }
    void SetLastActiveFrame(wxWindow*) override {}
    void SetActiveView(wxView*) override {}
    void ViewDestroyed(wxView*) override {}
    bool RunSaveAsDialog(SaveAsChoice&) override { return false; }
    void BroadcastViewUpdate(wxView*, int) override {}
    wxWindow* GetMainWindow() const override;
};

/// The host in use; a built-in one with default settings until one is set.
IWispenHost& GetWispenHost();
/// Install a host (null restores the built-in one); returns the previous one.
IWispenHost* SetWispenHost(IWispenHost* host);

/// A document about to close with changes asks through the program's message
/// boxes (6390, over the main window) instead of wx's own: Yes saves, No lets
/// it close unsaved. False when cancelled or the save failed. A No leaves the
/// document marked modified: the close that follows clears the mark, and when
/// another document holds that close back (the exit's round of questions),
/// the document stays open with its changes still to be saved.
bool AskToSaveModified(wxDocument& doc);

/// The seams of the file watcher and the backups, which come with their own
/// modules: a document calls them around its opens and saves.
class IDocumentFileHooks {
public:
    virtual ~IDocumentFileHooks() = default;
    virtual void WatchStart(const std::string& path) { (void)path; }
    virtual void WatchStop() {}
    /// After the document reacted to a reported change: report the next one
    /// again; reloaded: the file was read anew, take its stamp again.
    virtual void WatchRearm(bool reloaded) { (void)reloaded; }
    virtual void BackupAttach(const std::string& path) { (void)path; }
    /// The file now lives at `path`: its backups go with it.
    virtual void BackupMoved(const std::string& path) { BackupAttach(path); }
    virtual void BackupBeforeSave(const std::string& path) { (void)path; }
    virtual void DeleteHistoryOnClose() {}
    /// A plain save copies the old file first while this holds; else it binds.
    virtual bool BackupIsActive() const { return false; }
    /// The options changed: trim the versions to the new limit.
    virtual void BackupApplyVersionLimit() {}
    /// Forget the binding (before every backup is deleted).
    virtual void BackupReset() {}
};

}  // namespace editor
