/// @file CPageGeneralMore: icon size, theme, three editing switches and the
/// file-manager extension (dialog 3040, tab 5 of the options sheet).
#pragma once

#include "app/options/options_page.h"
#include "settings/view_settings_rec.h"

#include <functional>
#include <memory>
#include <string>

class wxCheckBox;
class wxComboBox;
class wxRadioButton;

namespace app {

/// What the page asks of the system, replaceable by tests.
struct GeneralMoreSeams {
    /// The system's version check; the page asks it with 5. Answers true
    /// here: the program registers through the extension's exports itself.
    std::function<bool(int major)> isWindowsMajorAtMost;
    /// The extension library, by file name in the library folders or by path.
    std::string serverLibrary;
    /// The configuration program of the other road; "" = beside the program.
    std::string configProgram;
};
/// Replaces the seams (an empty member keeps its default).
void SetGeneralMoreSeams(GeneralMoreSeams seams);

class CPageGeneralMore : public COptionsPage {
public:
    enum {
        kDialogId = 3040,
        kRegistered = 1008,
        kResetUndoOnSave = 1034,
        kLargeIcons = 1900,
        kSmallIcons = 1901,
        kTheme = 1903,
        kAutoFinishHtml = 6073,
        kAutoComplete = 6076,
        kFirstTheme = 720,
        kThemeCount = 5,
    };

    CPageGeneralMore(wxWindow* parent, CMainFrame& frame);
    ~CPageGeneralMore() override;
    wxString GetCaption() const override { return "Appearance"; }
    bool OnApply() override;

    static bool IsWindowsMajorAtMost(int major);
    /// The approval value read as the page reads it: a non-empty string that
    /// fits 100 bytes with its terminator.
    static bool ReadRegisteredState();

    wxCheckBox* GetRegisteredCheck() const { return m_registeredCheck; }
    wxComboBox* GetThemeCombo() const { return m_theme; }
    wxRadioButton* GetLargeIconsRadio() const { return m_large; }
    wxRadioButton* GetSmallIconsRadio() const { return m_small; }
    /// True while a start of the configuration program has not ended.
    bool IsProgramRunning() const { return m_programRunning; }

private:
    void ApplyRegistration();
    void ApplyThroughExports();
    void ApplyThroughProgram();
    /// After a registration attempt: the check box shows what is so, and a
    /// failure is said.
    void FinishRegistration(bool wanted, bool succeeded, const std::string& detail);
    void ProgramEnded(bool wanted, int exitCode);

    ViewSettingsRec m_view;
    bool m_resetUndoOnSave;
    bool m_autoFinishHtml;
    bool m_autoComplete;
    bool m_registered;
    bool m_rememberedRegistered;  ///< as read when the page was built (or last started program)
    bool m_programRunning = false;
    std::shared_ptr<bool> m_alive;  ///< cleared when the page dies; a running program's end checks it

    wxCheckBox* m_registeredCheck;
    wxCheckBox* m_resetUndo;
    wxRadioButton* m_large;
    wxRadioButton* m_small;
    wxComboBox* m_theme;
    wxCheckBox* m_finishHtml;
    wxCheckBox* m_complete;

    friend class CPageGeneralMoreProcess;
};

}  // namespace app
