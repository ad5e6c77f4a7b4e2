/// @file CFindService: the main frame's find and replace services and its find dialogs.
#pragma once

#include "editor/find_services.h"

#include <functional>
#include <string>
#include <vector>

class wxView;

namespace editor {
class CFindDialog;
class CFindInFilesDlg;
class CMFCScintilla;
class CReplaceDialog;
class CToolbarFindComboBox;
}  // namespace editor

namespace app {

class CSettingsStore;

/// What the active view is, as the service needs it.
struct FindTarget {
    editor::ActiveViewKind kind = editor::ActiveViewKind::None;
    wxView* view = nullptr;
    editor::CMFCScintilla* editor = nullptr;  ///< the text view's editor (text and SQL views)
};

/// The frame-level find and replace that the find box and the dialogs use.
/// The main frame owns it, installs it as the editor's find services, and
/// hands it the toolbar's find box and its own keys. It owns the pointers
/// to the modeless find and replace dialogs (one each; they delete
/// themselves). Main thread only.
class CFindService : public editor::IFindServices {
public:
    using StoreSource = std::function<CSettingsStore&()>;
    using TargetSource = std::function<FindTarget()>;
    /// Searches the hex view: true when found.
    using HexSearch = std::function<bool(wxView* view, const std::string& text, bool backward, bool wrap,
                                         bool textIsAscii)>;

    CFindService(StoreSource store, TargetSource target);
    ~CFindService() override;

    void SetFindBox(editor::CToolbarFindComboBox* box) { m_findBox = box; }
    editor::CToolbarFindComboBox* GetFindBox() const { return m_findBox; }
    void SetAccelerators(std::vector<wxAcceleratorEntry> keys) { m_accelerators = std::move(keys); }
    void SetHexSearch(HexSearch search) { m_hexSearch = std::move(search); }

    // editor::IFindServices
    CSettingsStore& GetSettingsStore() override { return m_store(); }
    void FindNext(const std::string& text, bool matchCase, bool wholeWord, bool regExp, bool backward,
                  bool wrap) override;
    void MarkAll(const std::string& text, bool matchCase, bool wholeWord, bool regExp) override;
    int Replace(const std::string& find, const std::string& replace, bool matchCase, bool wholeWord, bool regExp,
                bool inSelection, bool all, int startPos) override;
    void FindInHexView(const std::string& text, bool backward, bool wrap, bool textIsAscii) override;
    void ShowFindDialog(wxWindow* parent, const std::string& text) override;
    void ShowReplaceDialog(wxWindow* parent, const std::string& text, bool inSelection) override;
    void ClearFindDialog(wxWindow* dialog) override;
    void ClearReplaceDialog(wxWindow* dialog) override;
    editor::ActiveViewKind GetActiveViewKind() const override { return m_target().kind; }
    /// False while the active text view's document is read-only.
    bool CanReplace() const override;
    std::vector<wxAcceleratorEntry> GetAccelerators() const override { return m_accelerators; }

    /// A non-empty text goes into the find box's history ("SearchHistory").
    void AddToFindHistory(const std::string& text) override;
    std::string GetFindBoxText() const override;
    /// Update handler of the find box (5000): enabled only for a text or SQL window.
    bool IsFindBoxEnabled() const { return m_target().editor != nullptr; }
    /// Closes both dialogs (the frame closing).
    void DestroyDialogs();

    /// Find in files (8602): destroys the find and replace dialogs, then
    /// focuses the open find-in-files dialog or makes one; either way it
    /// takes the text.
    void ShowFindInFilesDialog(wxWindow* parent, const std::string& text);
    void ClearFindInFilesDialog(wxWindow* dialog);
    editor::CFindInFilesDlg* GetFindInFilesDialog() const { return m_findInFilesDialog; }

    editor::CFindDialog* GetFindDialog() const { return m_findDialog; }
    editor::CReplaceDialog* GetReplaceDialog() const { return m_replaceDialog; }
    const std::string& GetLastFindText() const { return m_lastFindText; }

private:
    void ReloadFindBoxHistory();
    /// A searching find-in-files dialog stays and nothing else opens (false);
    /// an idle one is closed (true).
    bool KeepOrCloseFindInFilesDialog();

    StoreSource m_store;
    TargetSource m_target;
    HexSearch m_hexSearch;
    editor::CToolbarFindComboBox* m_findBox = nullptr;
    std::vector<wxAcceleratorEntry> m_accelerators;
    editor::CFindDialog* m_findDialog = nullptr;
    editor::CReplaceDialog* m_replaceDialog = nullptr;
    editor::CFindInFilesDlg* m_findInFilesDialog = nullptr;
    std::string m_lastFindText;
    wxView* m_replaceView = nullptr;  ///< the view of the previous Replace
};

}  // namespace app
