/// @file CBaseTreeCtrl: a tree that moves items by drag and drop and edits labels in place.
#pragma once

#include "app/panes/tree_edit_ctrl.h"

#include <memory>
#include <wx/dragimag.h>
#include <wx/imaglist.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

namespace app {

/// The part of an item's record the tree base reads: whether it is a folder.
/// The subclass derives its own records from it; the tree owns them.
class CTreeItemRecord : public wxTreeItemData {
public:
    explicit CTreeItemRecord(bool isFolder) : m_isFolder(isFolder) {}
    bool IsFolder() const { return m_isFolder; }

protected:
    bool m_isFolder;
};

/// The expander buttons of the workspace trees, drawn here in `colour`:
/// the theme's own are drawn from an SVG icon, whose loader (librsvg) would
/// add some 7 MB to the program at its first paint of a tree.
wxImageList* MakeExpanderImages(const wxColour& colour);

/// A tree control (wx's generic tree) that adds moving items by drag and
/// drop, expanding the item the mouse rests on during a drag, and label
/// editing that changes a label only through SetItemLabel. It knows nothing
/// of files: the subclass acts in OnItemDropped, OnItemCopied and
/// SetItemLabel. Main thread only.
///
/// The drag runs as three steps (BeginItemDrag, DragOverItem, ReleaseDrag)
/// that the mouse handlers call with the item under the pointer; tests call
/// them directly, without a pointer grab.
class CBaseTreeCtrl : public wxTreeCtrl {
public:
    /// Where CopyBranch puts the copy among the new parent's children.
    struct InsertPos {
        enum Kind { First, Last, After } kind = Last;
        wxTreeItemId after;  ///< for After: the sibling the copy follows
        static InsertPos AtFirst() { return {First, {}}; }
        static InsertPos AtLast() { return {Last, {}}; }
        static InsertPos Following(const wxTreeItemId& item) { return {After, item}; }
    };

    /// The hover timer's id and delay.
    static constexpr int kHoverTimerId = 1;
    static constexpr int kHoverDelayMs = 800;
    /// Where the drag image's hot spot lies.
    static constexpr int kDragHotSpotX = 20;
    static constexpr int kDragHotSpotY = 10;
    /// The base's own styles: buttons and lines (wx's tree always shows its
    /// selection).
    static constexpr long kBaseStyle = wxTR_HAS_BUTTONS | wxTR_SINGLE;

    CBaseTreeCtrl(wxWindow* parent, wxWindowID id, long style);
    ~CBaseTreeCtrl() override;

    /// Makes the tree's image list from a bitmap strip of 16 x 16 images
    /// (mask colour RGB(192, 192, 192)); false when there is no such bitmap.
    bool LoadImageList(int bitmapId);

    /// The is-folder flag of the item's record; false without a record.
    bool IsFolderItem(const wxTreeItemId& item) const;
    /// Copies an item with its whole branch under a new parent (when that is
    /// a folder, else under the item's own parent); OnItemCopied is called per
    /// copied item. Returns the copy (invalid when it could not be made).
    wxTreeItemId CopyBranch(const wxTreeItemId& item, const wxTreeItemId& newParent, InsertPos insertAfter);
    /// Deletes all descendants of an item, and the item when asked.
    void DeleteBranch(const wxTreeItemId& item, bool deleteItem);
    /// Whether dragging `dragged` onto `target` may drop there.
    bool IsDropTargetValid(const wxTreeItemId& dragged, const wxTreeItemId& target) const;
    /// True when `candidate` lies anywhere below `item`.
    bool IsDescendant(const wxTreeItemId& item, const wxTreeItemId& candidate) const;

    void DeleteItem(const wxTreeItemId& item) { Delete(item); }
    using wxTreeCtrl::Expand;
    enum ExpandCode { kExpandItem, kCollapseItem, kToggleItem };
    /// Expands, collapses or toggles an item.
    void Expand(const wxTreeItemId& item, ExpandCode code);
    wxTreeItemId GetParentItem(const wxTreeItemId& item) const { return GetItemParent(item); }
    /// The previous sibling, or "first" when there is none.
    InsertPos GetPrevSiblingOrFirst(const wxTreeItemId& item) const;

    // --- The drag gesture, step by step.
    /// Starts dragging an item; the root (an item without a parent) refuses.
    bool BeginItemDrag(const wxTreeItemId& item);
    /// The mouse is over `hit` (invalid: over no item).
    void DragOverItem(const wxTreeItemId& hit);
    /// The button is released over `hit`; true when the item was moved.
    bool ReleaseDrag(const wxTreeItemId& hit);
    /// Ends a drag without dropping.
    void CancelDrag();
    bool IsDragging() const { return m_dragging; }
    bool IsDropAllowed() const { return m_dropAllowed; }
    wxTreeItemId GetDraggedItem() const { return m_dragged; }
    wxTreeItemId GetItemUnderMouse() const { return m_hoverItem; }
    bool IsHoverTimerRunning() const { return m_hoverTimer.IsRunning(); }

    /// Opens the label edit (the root refuses); the edit's text is followed.
    wxTextCtrl* EditLabel(const wxTreeItemId& item, wxClassInfo* textCtrlClass = wxCLASSINFO(wxTextCtrl)) override;
    const CTreeEditCtrl& GetLabelEdit() const { return m_labelEdit; }

    bool IsModified() const { return m_modified; }

protected:
    /// After CopyBranch inserted `newItem` under `parent` as a copy of the
    /// item whose record is `source`: the subclass gives it its record.
    virtual void OnItemCopied(const wxTreeItemId& parent, const wxTreeItemId& newItem, const wxTreeItemData* source) = 0;
    /// A drop was accepted; the tree changes only when this answers true.
    virtual bool OnItemDropped(const wxTreeItemId& dragged, const wxTreeItemId& target) = 0;
    virtual void SetModified(bool modified) { m_modified = modified; }
    /// Applies an edited label; the base sets the item's text.
    virtual void SetItemLabel(const wxTreeItemId& item, const wxString& text) { SetItemText(item, text); }

private:
    void OnBeginDrag(wxTreeEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnHoverTimer(wxTimerEvent& event);
    void OnBeginLabelEdit(wxTreeEvent& event);
    void OnEndLabelEdit(wxTreeEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    wxTreeItemId HitItem(const wxPoint& point);
    void EndDragImage();
    void ClearDragState();

    std::unique_ptr<wxImageList> m_imageList;
    std::unique_ptr<wxDragImage> m_dragImage;
    CTreeEditCtrl m_labelEdit;
    bool m_dragging = false;
    bool m_dropAllowed = false;
    wxTreeItemId m_dragged;
    wxTreeItemId m_hoverItem;
    wxTreeItemId m_dropTarget;
    wxTimer m_hoverTimer;
    bool m_modified = false;
};

/// The bitmap strips the trees use, drawn from the desktop's art (16 x 16
/// images on the mask colour RGB(192, 192, 192)); an invalid bitmap for an
/// unknown id.
wxBitmap MakeTreeBitmap(int bitmapId);

}  // namespace app
