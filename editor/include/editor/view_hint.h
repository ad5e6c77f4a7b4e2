/// @file View-update hints 90..102: which view setting every text view applies again.
#pragma once

#include <wx/object.h>

namespace editor {

/// The hint numbers carried through wxDocument::UpdateAllViews.
enum ViewUpdateHint : int {
    kHintGeneral = 90,
    kHintWordWrap = 91,
    kHintWhitespace = 92,
    kHintLineEndings = 93,
    kHintCaretLine = 94,
    kHintLineNumbers = 95,
    kHintCodeFolding = 96,
    kHintFont = 97,
    kHintRulers = 98,
    kHintBlockSelect = 99,
    kHintLongLine = 100,
    kHintLanguage = 101,
    kHintFoldUnderline = 102,
    kHintPreviewRefresh = 522,
};

/// The small object that carries a hint number to OnUpdate.
class CViewHint : public wxObject {
public:
    explicit CViewHint(int hint) : m_hint(hint) {}
    int GetHint() const { return m_hint; }
    static bool IsViewSettingHint(int hint) { return hint >= kHintGeneral && hint <= kHintFoldUnderline; }

private:
    int m_hint;
};

}  // namespace editor
