/// @file CWispenDoc's side of the find-results lists: going to a hit and listing the matches of the document.
#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"

#include <algorithm>

namespace editor {

namespace {
constexpr int kMsgSetFirstVisibleLine = 2613;  // SCI_SETFIRSTVISIBLELINE
}

void CWispenDoc::GoToLineColumn(int line, int column, int length)
{
    CWispenView* view = GetFirstTextView();
    CMFCScintilla* editor = view ? view->GetScintilla() : nullptr;
    if (!editor || line < 1)
        return;
    editor->SetFocus();
    const intptr_t lineIndex = std::min<intptr_t>(line - 1, std::max<intptr_t>(editor->GetLineCount() - 1, 0));
    const intptr_t lineStart = editor->PositionFromLine(lineIndex);
    const intptr_t lineEnd = editor->GetLineEndPosition(lineIndex);
    // A file changed since the search may have a shorter line: stay inside it.
    const intptr_t start = std::clamp<intptr_t>(lineStart + std::max(column, 0), lineStart, lineEnd);
    const intptr_t end = std::clamp<intptr_t>(start + std::max(length, 0), start, lineEnd);
    // The match selected (unfolded when folded away), its line about half a
    // screen below the top.
    editor->EnsureRangeVisible(start, end);
    editor->SetSel(start, end);
    const intptr_t visible = editor->VisibleFromDocLine(lineIndex);
    editor->SendMsg(kMsgSetFirstVisibleLine, std::max<intptr_t>(visible - editor->LinesOnScreen() / 2, 0), 0);
}

int CWispenDoc::FindInDocument(const std::string& text, bool matchCase, bool wholeWord, bool regExp)
{
    CWispenView* view = GetFirstTextView();
    if (!view)
        return 0;
    view->SetSearchFlags(matchCase, wholeWord, regExp);
    return view->FindAll(text, false);
}

}  // namespace editor
