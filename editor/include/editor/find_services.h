/// @file What the find, replace and go-to tools ask of the main frame.
#pragma once

#include <string>
#include <vector>
#include <wx/accel.h>

class wxWindow;

namespace app {
class CSettingsStore;
}

namespace editor {

/// A search stopped: the expression is too complex for the text at a line (takes the line).
constexpr int kMsgSearchTooComplex = 6430;
/// A search stopped: the expression is not valid (takes the reason).
constexpr int kMsgSearchInvalid = 6431;

/// The kind of the view the application recorded as active.
enum class ActiveViewKind { None, Text, Hex, Other };

/// The main frame's search services. The find and replace dialogs and the
/// find boxes only collect text and options and call these; the frame runs
/// the search in the active view. Main thread only.
class IFindServices {
public:
    virtual ~IFindServices() = default;

    virtual app::CSettingsStore& GetSettingsStore() = 0;
    virtual void FindNext(const std::string& text, bool matchCase, bool wholeWord, bool regExp, bool backward,
                          bool wrap) = 0;
    virtual void MarkAll(const std::string& text, bool matchCase, bool wholeWord, bool regExp) = 0;
    /// The new match position, -1 when none.
    virtual int Replace(const std::string& find, const std::string& replace, bool matchCase, bool wholeWord,
                        bool regExp, bool inSelection, bool all, int startPos) = 0;
    virtual void FindInHexView(const std::string& text, bool backward, bool wrap, bool textIsAscii) = 0;
    virtual void ShowFindDialog(wxWindow* parent, const std::string& text) = 0;
    virtual void ShowReplaceDialog(wxWindow* parent, const std::string& text, bool inSelection) = 0;
    /// The dialogs call these while they are destroyed (the frame forgets
    /// its pointer only when it is still that dialog).
    virtual void ClearFindDialog(wxWindow* dialog) = 0;
    virtual void ClearReplaceDialog(wxWindow* dialog) = 0;
    virtual ActiveViewKind GetActiveViewKind() const = 0;
    /// Whether Replace may change the active view's text: false while its
    /// document is read-only (finding goes on).
    virtual bool CanReplace() const { return true; }
    /// A non-empty text goes into the toolbar find box's history.
    virtual void AddToFindHistory(const std::string& text) = 0;
    virtual std::string GetFindBoxText() const = 0;
    /// The main frame's keys (commands as wx ids, platform::ToWxId).
    virtual std::vector<wxAcceleratorEntry> GetAccelerators() const = 0;

    /// The hex find dialog, at most one; it clears itself while it goes.
    virtual wxWindow* GetHexFindDialog() const { return m_hexFindDialog; }
    virtual void SetHexFindDialog(wxWindow* dialog) { m_hexFindDialog = dialog; }
    virtual void ClearHexFindDialog(wxWindow* dialog)
    {
        if (m_hexFindDialog == dialog)
            m_hexFindDialog = nullptr;
    }

protected:
    wxWindow* m_hexFindDialog = nullptr;
};

/// The services in use (null until the main frame installs them).
IFindServices* GetFindServices();
/// Install services (null removes them); returns the previous ones.
IFindServices* SetFindServices(IFindServices* services);

/// Appends to `table` the first entry of `source` whose command is the
/// program's command id; nothing when the source has none.
void AddAcceleratorFor(std::vector<wxAcceleratorEntry>& table, const std::vector<wxAcceleratorEntry>& source,
                       int commandId);

}  // namespace editor
