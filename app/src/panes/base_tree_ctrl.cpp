/// @file CBaseTreeCtrl: drag and drop of items, drag-hover expansion, label editing.
#include "app/panes/base_tree_ctrl.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/dragimag.h>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

namespace app {

namespace {
// MakeTreeBitmap paints this colour as the ground of its strip and LoadImageList masks it out, so
// both must use the same value. An icon pixel of exactly this colour turns clear as well.
const wxColour kMaskColour(192, 192, 192);

/// A 16-pixel triangle in `colour` on a clear ground: pointing right, or down.
wxBitmap ExpanderTriangle(const wxColour& colour, bool down)
{
    constexpr int kSize = 16;
    wxImage image(kSize, kSize);
    image.InitAlpha();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The colour goes into each pixel and the shape lies in the alpha channel alone, which
            // is why InitAlpha has to come before SetAlpha.
            image.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
            // Rows 4..11 of a right-pointing triangle 4 pixels deep (x 6..9).
            const int across = down ? x : y;
            const int along = down ? y : x;
            // At along 6, half is 4 and the span across is 4..11; at along 9, half is 1 and the
            // span is 7..8. Swapping x and y turns the same shape downwards.
            const int half = 4 - (along - 6);  // 4 at the base, 1 at the tip
            const bool inside = along >= 6 && along <= 9 && across >= 8 - half && across < 8 + half;
            image.SetAlpha(x, y, inside ? 255 : 0);
        }
    return wxBitmap(image);
}
}  // namespace

// The caller owns the returned list; the trees pass it to AssignButtonsImageList, which takes it
// over. Selected and unselected states share one picture.
wxImageList* MakeExpanderImages(const wxColour& colour)
{
    // The generic tree's order: closed, closed selected, open, open selected.
    auto* images = new wxImageList(16, 16, false, 4);
    for (const bool open : {false, false, true, true})
        images->Add(ExpanderTriangle(colour, open));
    return images;
}

CBaseTreeCtrl::CBaseTreeCtrl(wxWindow* parent, wxWindowID id, long style)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize, style | kBaseStyle), m_hoverTimer(this, kHoverTimerId)
{
    AssignButtonsImageList(MakeExpanderImages(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)));
    Bind(wxEVT_TREE_BEGIN_DRAG, &CBaseTreeCtrl::OnBeginDrag, this, GetId());
    Bind(wxEVT_LEFT_UP, &CBaseTreeCtrl::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CBaseTreeCtrl::OnMouseMove, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CBaseTreeCtrl::OnCaptureLost, this);
    Bind(wxEVT_TIMER, &CBaseTreeCtrl::OnHoverTimer, this, kHoverTimerId);
    Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &CBaseTreeCtrl::OnBeginLabelEdit, this, GetId());
    Bind(wxEVT_TREE_END_LABEL_EDIT, &CBaseTreeCtrl::OnEndLabelEdit, this, GetId());
    Bind(wxEVT_KEY_UP, &CBaseTreeCtrl::OnKeyUp, this);
}

// A window must not go away while it holds the mouse capture, so a drag still running is ended
// here, after the timer and the label edit are let go.
CBaseTreeCtrl::~CBaseTreeCtrl()
{
    m_hoverTimer.Stop();
    m_labelEdit.Detach();
    EndDragImage();
}

// Returns false and leaves the present icons in place when there is no strip for the id.
bool CBaseTreeCtrl::LoadImageList(int bitmapId)
{
    const wxBitmap strip = MakeTreeBitmap(bitmapId);
    if (!strip.IsOk())
        return false;
    auto images = std::make_unique<wxImageList>(16, 16, true, 8);
    images->Add(strip, kMaskColour);
    // SetImageList does not take ownership, so m_imageList keeps the list alive. The new list is
    // set before the old one is released, so the tree does not point at a freed list in between.
    SetImageList(images.get());
    m_imageList = std::move(images);
    return true;
}

bool CBaseTreeCtrl::IsFolderItem(const wxTreeItemId& item) const
{
    if (!item.IsOk())
        return false;
    const auto* record = dynamic_cast<const CTreeItemRecord*>(GetItemData(item));
    return record && record->IsFolder();
}

// Copies the item and then, by recursion, its children, and returns the new item, or an invalid id
// when nothing could be inserted. A newParent that is not a folder is replaced by the item's
// present parent, which makes the copy a sibling.
wxTreeItemId CBaseTreeCtrl::CopyBranch(const wxTreeItemId& item, const wxTreeItemId& newParent, InsertPos insertAfter)
{
    if (!item.IsOk())
        return {};
    const wxString text = GetItemText(item);
    const int image = GetItemImage(item, wxTreeItemIcon_Normal);
    const int selectedImage = GetItemImage(item, wxTreeItemIcon_Selected);
    const bool bold = IsBold(item);
    const wxTreeItemId parent = IsFolderItem(newParent) ? newParent : GetItemParent(item);
    if (!parent.IsOk())
        return {};
    // The copy gets no record of its own here: records are owned by their
    // item, so the subclass makes a new one in OnItemCopied.
    wxTreeItemId copy;
    // A sibling to insert after counts only if it is a child of the chosen parent; otherwise the
    // copy goes to the end.
    if (insertAfter.kind == InsertPos::First)
        copy = InsertItem(parent, 0, text, image, selectedImage);
    else if (insertAfter.kind == InsertPos::After && insertAfter.after.IsOk() &&
             GetItemParent(insertAfter.after) == parent)
        copy = InsertItem(parent, insertAfter.after, text, image, selectedImage);
    else
        copy = AppendItem(parent, text, image, selectedImage);
    if (!copy.IsOk())
        return {};
    SetItemBold(copy, bold);
    SetItemHasChildren(copy, ItemHasChildren(item));
    // This must give a folder's copy its folder record before the children are copied. The
    // recursion tests the copy with IsFolderItem, and without that record the children would be
    // added beside their originals.
    OnItemCopied(parent, copy, GetItemData(item));
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie))
        CopyBranch(child, copy, InsertPos::AtLast());
    // Nested calls select their own copies first, so the top of the copied branch is the one left
    // selected.
    SelectItem(copy);
    Expand(copy);
    SetModified(true);
    return copy;
}

void CBaseTreeCtrl::DeleteBranch(const wxTreeItemId& item, bool deleteItem)
{
    if (!item.IsOk())
        return;
    DeleteChildren(item);
    if (deleteItem)
        Delete(item);
}

// Refuses drops that would change nothing or cannot work. For file a in folder F, a drop on F or
// on its sibling file b is refused, while one on sibling folder G or on a file inside G is
// accepted.
bool CBaseTreeCtrl::IsDropTargetValid(const wxTreeItemId& dragged, const wxTreeItemId& target) const
{
    if (!dragged.IsOk() || !target.IsOk())
        return false;
    // A copy placed inside the dragged branch would be deleted with it when ReleaseDrag removes
    // the original.
    if (target == dragged || target == GetItemParent(dragged) || IsDescendant(dragged, target))
        return false;
    if (GetItemParent(target) == GetItemParent(dragged))
        return IsFolderItem(target);
    return true;
}

// An item is not its own descendant. The walk ends at the root, whose parent is invalid, so the
// cost is the depth of the candidate and not the size of the branch.
bool CBaseTreeCtrl::IsDescendant(const wxTreeItemId& item, const wxTreeItemId& candidate) const
{
    if (!item.IsOk() || !candidate.IsOk())
        return false;
    // Walking up from the candidate visits each ancestor once.
    for (wxTreeItemId up = GetItemParent(candidate); up.IsOk(); up = GetItemParent(up))
        if (up == item)
            return true;
    return false;
}

void CBaseTreeCtrl::Expand(const wxTreeItemId& item, ExpandCode code)
{
    switch (code) {
    case kCollapseItem: Collapse(item); break;
    case kToggleItem: Toggle(item); break;
    case kExpandItem: Expand(item); break;
    }
}

// Gives the position that puts a new item directly before this one. Among a, b, c it answers
// "after b" for c and "first" for a; an invalid item also gives "first".
CBaseTreeCtrl::InsertPos CBaseTreeCtrl::GetPrevSiblingOrFirst(const wxTreeItemId& item) const
{
    const wxTreeItemId previous = item.IsOk() ? GetPrevSibling(item) : wxTreeItemId();
    return previous.IsOk() ? InsertPos::Following(previous) : InsertPos::AtFirst();
}

// --- Drag and drop --------------------------------------------------------

bool CBaseTreeCtrl::BeginItemDrag(const wxTreeItemId& item)
{
    // The root has no parent and so cannot be dragged, and a second drag cannot start while one is
    // running.
    if (m_dragging || !item.IsOk() || !GetItemParent(item).IsOk())
        return false;
    m_dragged = item;
    m_dragging = true;
    m_dropAllowed = false;
    m_dropTarget = wxTreeItemId();
    return true;
}

// Called for each mouse move of a drag with the item under the pointer, or an invalid id over
// empty ground. m_hoverItem is the item highlighted now, m_dropTarget the last one accepted; they
// differ over a refused item.
void CBaseTreeCtrl::DragOverItem(const wxTreeItemId& hit)
{
    if (!m_dragging)
        return;
    if (hit != m_hoverItem) {
        m_hoverTimer.Stop();
        if (m_hoverItem.IsOk())
            SetItemDropHighlight(m_hoverItem, false);
        m_hoverItem = wxTreeItemId();
    }
    // Over empty ground the last accepted target stays stored, so ReleaseDrag has to test its own
    // hit too.
    if (!hit.IsOk())
        return;
    if (IsDropTargetValid(m_dragged, hit)) {
        SetCursor(wxCursor(wxCURSOR_ARROW));
        m_dropAllowed = true;
        m_dropTarget = hit;
    } else {
        SetCursor(wxCursor(wxCURSOR_NO_ENTRY));
        m_dropAllowed = false;
    }
    SetItemDropHighlight(hit, true);
    m_hoverItem = hit;
    // Each move over an item restarts the timer, so the item opens only after the pointer has
    // rested on it. Refused items are timed too, since their children may be valid targets.
    m_hoverTimer.Start(kHoverDelayMs, wxTIMER_ONE_SHOT);
}

// Ends the drag and moves the item if the last target was accepted. Returns true only when the
// move was made.
bool CBaseTreeCtrl::ReleaseDrag(const wxTreeItemId& hit)
{
    m_hoverTimer.Stop();
    const bool wanted = m_dragging && m_dropAllowed && hit.IsOk() && m_dropTarget.IsOk() && m_dragged != m_dropTarget;
    // ClearDragState resets these members, so the move works from copies.
    const wxTreeItemId dragged = m_dragged;
    const wxTreeItemId target = m_dropTarget;
    ClearDragState();
    if (!wanted)
        return false;
    // A file dropped on a file lands in that file's folder, before it.
    const bool onFolder = IsFolderItem(target);
    const wxTreeItemId folder = onFolder ? target : GetItemParent(target);
    // The folder shows its own children before the move, so that the copy
    // joins them rather than being replaced when the folder first opens.
    if (folder.IsOk() && !IsExpanded(folder))
        Expand(folder);
    // The disk first: the tree follows only a move that happened.
    if (!OnItemDropped(dragged, target))
        return false;
    // A folder, or anything dropped on a folder, goes last. File x dropped on c among a, b, c is
    // inserted after b, giving a, b, x, c.
    const InsertPos where = IsFolderItem(dragged) || onFolder ? InsertPos::AtLast() : GetPrevSiblingOrFirst(target);
    CopyBranch(dragged, folder, where);
    // The original goes last, because CopyBranch reads its text, record and children.
    Delete(dragged);
    return true;
}

void CBaseTreeCtrl::CancelDrag()
{
    m_hoverTimer.Stop();
    EndDragImage();
    ClearDragState();
}

void CBaseTreeCtrl::ClearDragState()
{
    // The highlight is removed while m_hoverItem still names the item; the resets below would lose
    // it.
    if (m_hoverItem.IsOk())
        SetItemDropHighlight(m_hoverItem, false);
    if (m_dragging)
        SetCursor(wxNullCursor);
    m_dragging = false;
    m_dropAllowed = false;
    m_dragged = wxTreeItemId();
    m_hoverItem = wxTreeItemId();
    m_dropTarget = wxTreeItemId();
}

void CBaseTreeCtrl::EndDragImage()
{
    if (m_dragImage) {
        m_dragImage->Hide();
        m_dragImage->EndDrag();
        m_dragImage.reset();
    }
    // OnBeginDrag captures the mouse even when no drag image could be made, so the release does
    // not depend on m_dragImage.
    if (HasCapture())
        ReleaseMouse();
}

// Only the icon and the label count as a hit; the expander button, the indent and the space beside
// the label give an invalid id.
wxTreeItemId CBaseTreeCtrl::HitItem(const wxPoint& point)
{
    int flags = 0;
    const wxTreeItemId item = HitTest(point, flags);
    return (flags & wxTREE_HITTEST_ONITEM) ? item : wxTreeItemId();
}

void CBaseTreeCtrl::OnBeginDrag(wxTreeEvent& event)
{
    // The event is not allowed: the generic tree's own drag stays off, this
    // tree runs its own.
    if (!BeginItemDrag(event.GetItem()))
        return;
    wxTreeItemId item = event.GetItem();
    m_dragImage = std::make_unique<wxDragImage>(*this, item);
    const wxPoint at = ScreenToClient(wxGetMousePosition());
    if (m_dragImage->BeginDrag(wxPoint(kDragHotSpotX, kDragHotSpotY), this)) {
        m_dragImage->Show();
        m_dragImage->Move(at);
    } else {
        // Without an image the drag still goes on, shown by cursor and highlight alone.
        m_dragImage.reset();
    }
    // The capture brings moves and the button release here even outside the window. It is taken
    // only if beginning the image has not already done so.
    if (!HasCapture())
        CaptureMouse();
}

void CBaseTreeCtrl::OnMouseMove(wxMouseEvent& event)
{
    if (!m_dragging) {
        event.Skip();
        return;
    }
    if (m_dragImage) {
        m_dragImage->Move(event.GetPosition());
        // The image is hidden while DragOverItem redraws highlights, so that it does not leave
        // stale pixels behind.
        m_dragImage->Hide();
    }
    DragOverItem(HitItem(event.GetPosition()));
    if (m_dragImage)
        m_dragImage->Show();
}

void CBaseTreeCtrl::OnLeftUp(wxMouseEvent& event)
{
    if (!m_dragging) {
        event.Skip();
        return;
    }
    const wxTreeItemId hit = HitItem(event.GetPosition());
    m_hoverTimer.Stop();
    // The image and the capture are gone before ReleaseDrag changes the tree and calls the
    // subclass.
    EndDragImage();
    ReleaseDrag(hit);
}

void CBaseTreeCtrl::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // Another window took the mouse: the drag ends without a drop.
    m_dragImage.reset();
    m_hoverTimer.Stop();
    ClearDragState();
}

void CBaseTreeCtrl::OnHoverTimer(wxTimerEvent&)
{
    if (m_dragging && m_hoverItem.IsOk()) {
        if (m_dragImage)
            m_dragImage->Hide();
        // Opening the item makes its children reachable as targets in the same drag.
        Expand(m_hoverItem);
        if (m_dragImage)
            m_dragImage->Show();
    }
}

// --- Label editing ----------------------------------------------------------

wxTextCtrl* CBaseTreeCtrl::EditLabel(const wxTreeItemId& item, wxClassInfo* textCtrlClass)
{
    wxTextCtrl* edit = wxTreeCtrl::EditLabel(item, textCtrlClass);
    // There is no control when the edit was refused, as OnBeginLabelEdit does for the root.
    if (edit)
        m_labelEdit.Attach(edit, GetItemText(item));
    return edit;
}

void CBaseTreeCtrl::OnBeginLabelEdit(wxTreeEvent& event)
{
    if (event.GetItem() == GetRootItem())
        event.Veto();
}

void CBaseTreeCtrl::OnEndLabelEdit(wxTreeEvent& event)
{
    // The tree never takes the text itself: only SetItemLabel changes a label.
    event.Veto();
    const wxString text = m_labelEdit.GetEdit() ? m_labelEdit.GetKeptText() : event.GetLabel();
    // The text has been taken by now, so the tie to the control can end before SetItemLabel runs.
    m_labelEdit.Detach();
    // Escape (or leaving the text as it was) ends the edit without a rename.
    if (event.IsEditCancelled() || text.empty())
        return;
    SetItemLabel(event.GetItem(), text);
}

void CBaseTreeCtrl::OnKeyUp(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_F2) {
        const wxTreeItemId selected = GetSelection();
        if (selected.IsOk())
            EditLabel(selected);
        return;
    }
    event.Skip();
}

// --- Bitmaps ----------------------------------------------------------------

wxBitmap MakeTreeBitmap(int bitmapId)
{
    // Strip 6231 of the project tree: 0 closed folder, 1 open folder, 2 (a
    // spare folder image), 3 file.
    if (bitmapId != 6231)
        return wxNullBitmap;
    // The position in this array is the image index that tree items use, so the order must stay.
    // Four images make a strip 64 pixels wide.
    const wxArtID art[] = {wxART_FOLDER, wxART_FOLDER_OPEN, wxART_FOLDER, wxART_NORMAL_FILE};
    const int count = int(sizeof(art) / sizeof(art[0]));
    wxBitmap strip(16 * count, 16, 24);
    wxMemoryDC dc(strip);
    dc.SetBackground(wxBrush(kMaskColour));
    dc.Clear();
    for (int i = 0; i < count; ++i) {
        const wxBitmap image = wxArtProvider::GetBitmap(art[i], wxART_OTHER, wxSize(16, 16));
        // A missing icon leaves its cell in the mask colour, thus clear, and the later images keep
        // their indexes.
        if (image.IsOk())
            dc.DrawBitmap(image, 16 * i, 0, true);
    }
    // The bitmap must be out of the device context before anyone else uses it.
    dc.SelectObject(wxNullBitmap);
    return strip;
}

}  // namespace app
