/// @file CMainFrame: the function-list pane's services (lookup, caret sync, refresh on painting, completion names).
#include "app/frame/main_frame.h"

#include "app/application/wispen_app.h"
#include "editor/function_list.h"
#include "editor/scintilla_helpers.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"


editor::CFunctionList* CMainFrame::GetFunctionList() const
{
    if (!IsPaneShown(kPaneFunctionList))
        return nullptr;
    return dynamic_cast<editor::CFunctionList*>(GetPaneWindow(kPaneFunctionList));
}

void CMainFrame::SyncFunctionList()
{
    editor::CFunctionList* list = GetFunctionList();
    if (!list)
        return;
    auto* view = dynamic_cast<editor::CWispenView*>(wxGetApp().GetActiveView());
    if (!view)
        return;
    auto* doc = dynamic_cast<editor::CWispenDoc*>(view->GetDocument());
    if (doc && !doc->GetPath().empty())
        list->SelectFunctionAtCaret(view->GetScintilla());
}

void CMainFrame::RefreshFunctionList(editor::CWispenView* view)
{
    // Only the active document's view: a background view that paints (one
    // being hidden, a split of another file) must not take the list over.
    wxView* active = wxGetApp().GetActiveView();
    if (!view || (active && active != view && active->GetDocument() != view->GetDocument()))
        return;
    if (auto* doc = dynamic_cast<editor::CWispenDoc*>(view->GetDocument()))
        doc->RefreshFunctionList(false, 500, view->GetScintilla());
}

void CMainFrame::InstallFunctionNamesSource()
{
    editor::CScintillaHelpers::SetFunctionNamesSource([this](std::vector<std::string>& names) {
        editor::CFunctionList* list = GetFunctionList();
        if (!list)
            return false;
        list->GetFunctionNames(names);
        return true;
    });
}
