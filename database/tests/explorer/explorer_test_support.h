/// @file Explorer test helpers: a pane in a frame, expansion waits, children by label.
#pragma once

#include "database_explorer/db_explorer_container.h"

#include "platform/testing/test_env.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <string>
#include <vector>

namespace explorer_testing {

using database_explorer::CSolutionBarDatabase;

/// The explorer pane in a shown frame.
struct ExplorerWindow {
    ExplorerWindow()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "explorer", wxDefaultPosition, wxSize(500, 700));
        pane = new database_explorer::CDBExplorerContainer(frame, wxID_ANY);
        frame->Show();
        platform::testing::PumpEvents(30);
    }
    ~ExplorerWindow()
    {
        frame->Destroy();
        platform::testing::PumpEvents(20);
    }
    CSolutionBarDatabase& Tree() const { return *pane->GetTree(); }
    wxFrame* frame;
    database_explorer::CDBExplorerContainer* pane;
};

inline std::vector<std::string> ChildLabels(const CSolutionBarDatabase& tree, const wxTreeItemId& item)
{
    std::vector<std::string> labels;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree.GetFirstChild(item, cookie); c.IsOk(); c = tree.GetNextChild(item, cookie))
        labels.push_back(tree.GetItemText(c).ToStdString(wxConvUTF8));
    return labels;
}

inline wxTreeItemId Child(const CSolutionBarDatabase& tree, const wxTreeItemId& item, const std::string& label)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree.GetFirstChild(item, cookie); c.IsOk(); c = tree.GetNextChild(item, cookie))
        if (tree.GetItemText(c).ToStdString(wxConvUTF8) == label)
            return c;
    ADD_FAILURE() << "no child \"" << label << "\"";
    return {};
}

/// Waits for the running expansion; true when it ended.
inline bool WaitIdle(const CSolutionBarDatabase& tree)
{
    return platform::testing::PumpUntil([&] { return !tree.IsBusy(); }, 30000);
}

/// Fills a node and returns its children's labels.
inline std::vector<std::string> Expand(CSolutionBarDatabase& tree, const wxTreeItemId& item)
{
    if (!item.IsOk())
        return {};
    tree.StartExpand(item);
    EXPECT_TRUE(WaitIdle(tree));
    return ChildLabels(tree, item);
}

/// Follows a path of labels from the connection roots, filling each node.
inline wxTreeItemId Walk(CSolutionBarDatabase& tree, const std::vector<std::string>& path)
{
    wxTreeItemId item = tree.GetRootItem();
    for (const auto& label : path) {
        if (item != tree.GetRootItem())
            Expand(tree, item);
        item = Child(tree, item, label);
        if (!item.IsOk())
            return {};
    }
    return item;
}

inline wxTreeItemId FirstRoot(const CSolutionBarDatabase& tree)
{
    wxTreeItemIdValue cookie;
    return tree.GetFirstChild(tree.GetRootItem(), cookie);
}

}  // namespace explorer_testing
