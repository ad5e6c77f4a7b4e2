/// @file The editor control: creation, the direct call, the message family and the context menu.
#include "editor/mfc_scintilla.h"

#include "editor/marker_undo.h"
#include "editor/regex/document_regex.h"
#include "editor/scintilla_tool_channel.h"

#include "editor/scintilla_messages.h"
#include "platform/scroll_bars.h"
#include "platform/wx_resources.h"

#include <algorithm>
#include <cstring>
#include <wx/menu.h>

namespace editor {

using namespace sci;

namespace {

/// Scintilla's TextRange record (positions are long in this Scintilla).
struct TextRange {
    long cpMin;
    long cpMax;
    char* text;
};

/// The Shift+key selection commands, stream and rectangular forms.
struct SelectionKey {
    int key;
    int stream;
    int rectangle;
};
constexpr SelectionKey kSelectionKeys[] = {
    {SCK_DOWN, SCI_LINEDOWNEXTEND, SCI_LINEDOWNRECTEXTEND},
    {SCK_UP, SCI_LINEUPEXTEND, SCI_LINEUPRECTEXTEND},
    {SCK_LEFT, SCI_CHARLEFTEXTEND, SCI_CHARLEFTRECTEXTEND},
    {SCK_RIGHT, SCI_CHARRIGHTEXTEND, SCI_CHARRIGHTRECTEXTEND},
    {SCK_HOME, SCI_VCHOMEEXTEND, SCI_VCHOMERECTEXTEND},
    {SCK_END, SCI_LINEENDEXTEND, SCI_LINEENDRECTEXTEND},
    {SCK_PRIOR, SCI_PAGEUPEXTEND, SCI_PAGEUPRECTEXTEND},
    {SCK_NEXT, SCI_PAGEDOWNEXTEND, SCI_PAGEDOWNRECTEXTEND},
};

}  // namespace

namespace {
std::vector<CMFCScintilla*>& LiveEditorList()
{
    static std::vector<CMFCScintilla*> editors;
    return editors;
}

/// Forgets a document's noted marker edits when no live editor shows it.
void ForgetUnlessShown(const void* document)
{
    for (const CMFCScintilla* each : LiveEditorList())
        if (each->GetDocPointer() == document)
            return;
    CMarkerUndo::Forget(document);
}

/// wxEVT_STC_SAVEPOINTLEFT to every editor of the document, as the control
/// sends its own notification.
void NotifySavePointLeft(const void* document)
{
    std::vector<CMFCScintilla*> editors;
    for (CMFCScintilla* each : LiveEditorList())
        if (each->GetDocPointer() == document)
            editors.push_back(each);
    for (CMFCScintilla* each : editors) {
        wxStyledTextEvent event(wxEVT_STC_SAVEPOINTLEFT, each->GetId());
        event.SetEventObject(each);
        each->GetEventHandler()->ProcessEvent(event);
    }
}
}  // namespace

CMFCScintilla::CMFCScintilla() = default;

CMFCScintilla::CMFCScintilla(wxWindow* parent, wxWindowID id)
{
    Create(parent, id);
}

CMFCScintilla::~CMFCScintilla()
{
    auto& editors = LiveEditorList();
    const auto live = std::find(editors.begin(), editors.end(), this);
    if (live == editors.end())
        return;  // never created
    editors.erase(live);
    // The control releases its document after this: its last editor takes
    // the document's noted edits with it.
    ForgetUnlessShown(GetDocPointer());
}

const std::vector<CMFCScintilla*>& CMFCScintilla::LiveEditors()
{
    return LiveEditorList();
}

CMFCScintilla::CRepaintBatch::CRepaintBatch(CMFCScintilla& editor) : m_editor(editor)
{
    if (m_editor.m_repaintBatches == 0) {
        m_editor.m_batchClientSize = m_editor.GetClientSize();  // the toolkit's answer, before the batch starts
        m_editor.m_batchDirty = wxRect();
        m_editor.m_batchRefresh = m_editor.m_batchErase = false;
    }
    ++m_editor.m_repaintBatches;
}

CMFCScintilla::CRepaintBatch::~CRepaintBatch()
{
    if (--m_editor.m_repaintBatches > 0 || !m_editor.m_batchRefresh)
        return;
    const wxRect dirty = m_editor.m_batchDirty.Intersect(wxRect(m_editor.m_batchClientSize));
    if (!dirty.IsEmpty())
        m_editor.Refresh(m_editor.m_batchErase, &dirty);
}

void CMFCScintilla::Refresh(bool eraseBackground, const wxRect* rect)
{
    if (m_repaintBatches == 0) {
        wxStyledTextCtrl::Refresh(eraseBackground, rect);
        return;
    }
    m_batchDirty = !rect ? wxRect(m_batchClientSize) : m_batchRefresh ? m_batchDirty.Union(*rect) : *rect;
    m_batchRefresh = true;
    m_batchErase = m_batchErase || eraseBackground;
}

wxVisualAttributes CMFCScintilla::GetDefaultAttributes() const
{
    if (!m_themeLook)
        m_themeLook = wxStyledTextCtrl::GetDefaultAttributes();
    return *m_themeLook;
}

void CMFCScintilla::DoGetClientSize(int* width, int* height) const
{
    if (m_repaintBatches == 0) {
        wxStyledTextCtrl::DoGetClientSize(width, height);
        return;
    }
    if (width)
        *width = m_batchClientSize.x;
    if (height)
        *height = m_batchClientSize.y;
}

bool CMFCScintilla::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                           const wxString& name)
{
    if (!wxStyledTextCtrl::Create(parent, id, pos, size, style, name))
        return false;
    LiveEditorList().push_back(this);
    OnCreated();
    return true;
}

void CMFCScintilla::OnCreated()
{
    SendDirect(SCI_SETINDICATORCURRENT, m_extension ? 1 : 0, 0);
    SendDirect(SCI_SETSCROLLWIDTHTRACKING, 1, 0);
    // The program's own context menu replaces Scintilla's.
    UsePopUp(wxSTC_POPUP_NEVER);
    // Overlay scroll bars would repaint the whole text at every frame of their fading.
    platform::UseClassicScrollBars(this);
    // A splitter never makes the text smaller than its scroll bars need.
    SetMinSize(platform::ScrollBarsMinimumSize(*this));
    Bind(wxEVT_RIGHT_UP, &CMFCScintilla::OnRightUp, this);
    Bind(wxEVT_LEFT_DOWN, &CMFCScintilla::OnLeftDown, this);
    // Scintilla's own keys for the case commands (Ctrl+U, Ctrl+Shift+U) would
    // map ASCII letters only: they run the program's mapping instead.
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        const int modifiers = event.GetModifiers();
        if (event.GetKeyCode() == 'U' &&
            (modifiers == wxMOD_CONTROL || modifiers == (wxMOD_CONTROL | wxMOD_SHIFT))) {
            ChangeSelectionCase((modifiers & wxMOD_SHIFT) != 0);
            return;
        }
        event.Skip();
    });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        event.Skip();
        m_themeLook.reset();
    });
    // Edits that keep their lines' markers across undo and redo leave
    // container actions in the undo history.
    Bind(wxEVT_STC_MODIFIED, [this](wxStyledTextEvent& event) {
        event.Skip();
        CMarkerUndo::OnModified(*this, event.GetToken(), event.GetModificationType());
    });
    UpdateRulerMetrics();
    FollowDesktopCaretBlink();
}

namespace {
/// Sets the call in progress for one SendDirect and puts the outer one back.
class CallScope {
public:
    CallScope(DirectCall& slot, DirectCall call) : m_slot(slot), m_outer(slot) { m_slot = call; }
    ~CallScope() { m_slot = m_outer; }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    DirectCall& m_slot;
    DirectCall m_outer;
};
}  // namespace

intptr_t CMFCScintilla::SendDirect(int message, uintptr_t wParam, intptr_t lParam)
{
    const CallScope scope(m_callInProgress, DirectCall{message, wParam, lParam});
    switch (message) {
    case SCI_SETCODEPAGE:
        // The control keeps its text in UTF-8; code page 0 would draw it as bytes.
        if (wParam == 0)
            return 0;
        break;
    case SCI_STYLESETCHARACTERSET:
        // Character sets mean nothing to UTF-8 text; Ansi files are converted at load and save.
        return 0;
    case SCI_SETBLOCKSELECTION:
        ApplyBlockSelection(wParam != 0);
        return 0;
    case SCI_UPPERCASE:
    case SCI_LOWERCASE:
        // The control's own mapping comes from wx's platform layer, which
        // knows ASCII letters only.
        ChangeSelectionCase(message == SCI_UPPERCASE);
        return 0;
    case SCI_STARTRECORD:
    case SCI_STOPRECORD:
        m_recordingMacro = message == SCI_STARTRECORD;
        break;
    case SCI_SETINDEXEDCOLOUR:
        SetIndexedColour(int(wParam), ColourRef(lParam));
        return 0;
    case SCI_SETPROPERTY:
        if (wParam && lParam)
            m_properties[reinterpret_cast<const char*>(wParam)] = reinterpret_cast<const char*>(lParam);
        break;
    case SCI_ADDUNDOACTION: {
        // A container action moves the document off its save point without
        // the save-point-left notification, which the control sends only
        // from an insertion or deletion that starts at the save point: the
        // text changes after it would never tell the document it changed.
        const bool atSavePoint = !GetModify();
        const intptr_t result = SendMsg(message, wParam, lParam);
        if (atSavePoint && GetModify())
            NotifySavePointLeft(GetDocPointer());
        return result;
    }
    case SCI_EMPTYUNDOBUFFER: {
        const intptr_t result = SendMsg(message, wParam, lParam);
        CMarkerUndo::Forget(GetDocPointer());
        return result;
    }
    case SCI_SETDOCPOINTER: {
        const void* old = GetDocPointer();
        const intptr_t result = SendMsg(message, wParam, lParam);
        if (old != GetDocPointer())
            ForgetUnlessShown(old);
        return result;
    }
    case SCI_SETLEXER:
    case SCI_SETLEXERLANGUAGE: {
        // This Scintilla gives a new lexer object none of the properties set
        // before it was made (folding would stop after every language change),
        // so they are set again.
        const intptr_t result = SendMsg(message, wParam, lParam);
        for (const auto& [key, value] : m_properties)
            SendMsg(SCI_SETPROPERTY, uintptr_t(key.c_str()), intptr_t(value.c_str()));
        return result;
    }
    default:
        break;
    }
    return SendMsg(message, wParam, lParam);
}

// --- Document and undo

intptr_t CMFCScintilla::GetText(intptr_t length, char* buffer)
{
    return SendDirect(SCI_GETTEXT, uintptr_t(length), intptr_t(buffer));
}
intptr_t CMFCScintilla::GetTextLength() const { return Query(SCI_GETTEXTLENGTH); }
intptr_t CMFCScintilla::GetLength() const { return Query(SCI_GETLENGTH); }

intptr_t CMFCScintilla::GetTextRange(intptr_t start, intptr_t end, char* buffer)
{
    TextRange range{long(start), long(end), buffer};
    return SendDirect(SCI_GETTEXTRANGE, 0, intptr_t(&range));
}

intptr_t CMFCScintilla::AddText(const char* text, intptr_t length)
{
    if (length == 0)
        length = intptr_t(std::strlen(text));
    return SendDirect(SCI_ADDTEXT, uintptr_t(length), intptr_t(text));
}

intptr_t CMFCScintilla::ClearAll() { return SendDirect(SCI_CLEARALL); }
intptr_t CMFCScintilla::Allocate(intptr_t bytes) { return SendDirect(SCI_ALLOCATE, uintptr_t(bytes)); }
intptr_t CMFCScintilla::SetCodePage(int codePage) { return SendDirect(SCI_SETCODEPAGE, uintptr_t(codePage)); }
bool CMFCScintilla::GetReadOnly() const { return Query(SCI_GETREADONLY) != 0; }
intptr_t CMFCScintilla::SetReadOnly(bool readOnly) { return SendDirect(SCI_SETREADONLY, readOnly); }
void* CMFCScintilla::GetDocPointer() const { return reinterpret_cast<void*>(Query(SCI_GETDOCPOINTER)); }
intptr_t CMFCScintilla::SetDocPointer(void* document)
{
    const intptr_t result = SendDirect(SCI_SETDOCPOINTER, 0, intptr_t(document));
    if (m_watchLineLengths)
        CheckAllLineLengths();
    return result;
}
intptr_t CMFCScintilla::SetSavePoint() { return SendDirect(SCI_SETSAVEPOINT); }
int CMFCScintilla::GetEOLMode() const { return int(Query(SCI_GETEOLMODE)); }
intptr_t CMFCScintilla::BeginUndoAction() { return SendDirect(SCI_BEGINUNDOACTION); }
intptr_t CMFCScintilla::EndUndoAction() { return SendDirect(SCI_ENDUNDOACTION); }
bool CMFCScintilla::GetUndoCollection() const { return Query(SCI_GETUNDOCOLLECTION) != 0; }
intptr_t CMFCScintilla::SetUndoCollection(bool collect) { return SendDirect(SCI_SETUNDOCOLLECTION, collect); }
void CMFCScintilla::EmptyUndoBuffer() { SendDirect(SCI_EMPTYUNDOBUFFER); }
bool CMFCScintilla::CanUndo() const { return Query(SCI_CANUNDO) == 1; }
bool CMFCScintilla::CanRedo() const { return Query(SCI_CANREDO) == 1; }

// --- Editing commands

void CMFCScintilla::Undo() { SendDirect(SCI_UNDO); }
void CMFCScintilla::Redo() { SendDirect(SCI_REDO); }
void CMFCScintilla::Cut() { SendDirect(SCI_CUT); }
void CMFCScintilla::Copy() { SendDirect(SCI_COPY); }
void CMFCScintilla::Paste() { SendDirect(SCI_PASTE); }
bool CMFCScintilla::CanPaste() const { return Query(SCI_CANPASTE) != 0; }
void CMFCScintilla::SelectAll() { SendDirect(SCI_SELECTALL); }
intptr_t CMFCScintilla::ReplaceSel(const char* text) { return SendDirect(SCI_REPLACESEL, 0, intptr_t(text)); }
intptr_t CMFCScintilla::LineCut() { return SendDirect(SCI_LINECUT); }
intptr_t CMFCScintilla::LineCopy() { return SendDirect(SCI_LINECOPY); }
intptr_t CMFCScintilla::LineDelete() { return SendDirect(SCI_LINEDELETE); }
intptr_t CMFCScintilla::LineTranspose() { return SendDirect(SCI_LINETRANSPOSE); }
intptr_t CMFCScintilla::DelLineRight() { return SendDirect(SCI_DELLINERIGHT); }
intptr_t CMFCScintilla::UpperCase() { return SendDirect(SCI_UPPERCASE); }
intptr_t CMFCScintilla::LowerCase() { return SendDirect(SCI_LOWERCASE); }
intptr_t CMFCScintilla::BackTab() { return SendDirect(SCI_BACKTAB); }
intptr_t CMFCScintilla::ZoomIn() { return SendDirect(SCI_ZOOMIN); }
intptr_t CMFCScintilla::ZoomOut() { return SendDirect(SCI_ZOOMOUT); }
intptr_t CMFCScintilla::ResetZoom() { return SendDirect(SCI_SETZOOM, 0); }

// --- Positions, lines and selection

intptr_t CMFCScintilla::GetCurrentPos() const { return Query(SCI_GETCURRENTPOS); }
intptr_t CMFCScintilla::SetCurrentPos(intptr_t pos) { return SendDirect(SCI_SETCURRENTPOS, uintptr_t(pos)); }
intptr_t CMFCScintilla::GotoPos(intptr_t pos) { return SendDirect(SCI_GOTOPOS, uintptr_t(pos)); }
intptr_t CMFCScintilla::GetSelectionStart() const { return Query(SCI_GETSELECTIONSTART); }
intptr_t CMFCScintilla::GetSelectionEnd() const { return Query(SCI_GETSELECTIONEND); }
intptr_t CMFCScintilla::SetSel(intptr_t start, intptr_t end) { return SendDirect(SCI_SETSEL, uintptr_t(start), end); }
bool CMFCScintilla::SelectionIsRectangle() const { return Query(SCI_SELECTIONISRECTANGLE) != 0; }
intptr_t CMFCScintilla::LineFromPosition(intptr_t pos) const { return Query(SCI_LINEFROMPOSITION, uintptr_t(pos)); }
intptr_t CMFCScintilla::PositionFromLine(intptr_t line) const { return Query(SCI_POSITIONFROMLINE, uintptr_t(line)); }
intptr_t CMFCScintilla::GetLineEndPosition(intptr_t line) const
{
    return Query(SCI_GETLINEENDPOSITION, uintptr_t(line));
}
intptr_t CMFCScintilla::PositionBefore(intptr_t pos) const { return Query(SCI_POSITIONBEFORE, uintptr_t(pos)); }
intptr_t CMFCScintilla::PositionAfter(intptr_t pos) const { return Query(SCI_POSITIONAFTER, uintptr_t(pos)); }
intptr_t CMFCScintilla::GetLineCount() const { return Query(SCI_GETLINECOUNT); }
intptr_t CMFCScintilla::GetStyleAt(intptr_t pos) const { return Query(SCI_GETSTYLEAT, uintptr_t(pos)); }
intptr_t CMFCScintilla::ScrollCaret() { return SendDirect(SCI_SCROLLCARET); }
intptr_t CMFCScintilla::LinesOnScreen() const { return Query(SCI_LINESONSCREEN); }
intptr_t CMFCScintilla::GetFirstVisibleLine() const { return Query(SCI_GETFIRSTVISIBLELINE); }
intptr_t CMFCScintilla::VisibleFromDocLine(intptr_t line) const
{
    return Query(SCI_VISIBLEFROMDOCLINE, uintptr_t(line));
}

// --- Indentation

intptr_t CMFCScintilla::GetLineIndentation(intptr_t line) const
{
    return Query(SCI_GETLINEINDENTATION, uintptr_t(line));
}
intptr_t CMFCScintilla::SetLineIndentation(intptr_t line, intptr_t indentation)
{
    return SendDirect(SCI_SETLINEINDENTATION, uintptr_t(line), indentation);
}
intptr_t CMFCScintilla::SetUseTabs(bool useTabs) { return SendDirect(SCI_SETUSETABS, useTabs || m_languageNeedsTabs); }
intptr_t CMFCScintilla::SetIndentationGuides(int mode) { return SendDirect(SCI_SETINDENTATIONGUIDES, uintptr_t(mode)); }

// --- Search target

intptr_t CMFCScintilla::SetTargetStart(intptr_t pos) { return SendDirect(SCI_SETTARGETSTART, uintptr_t(pos)); }
intptr_t CMFCScintilla::SetTargetEnd(intptr_t pos) { return SendDirect(SCI_SETTARGETEND, uintptr_t(pos)); }
intptr_t CMFCScintilla::GetTargetStart() const { return Query(SCI_GETTARGETSTART); }
intptr_t CMFCScintilla::GetTargetEnd() const { return Query(SCI_GETTARGETEND); }
intptr_t CMFCScintilla::SetSearchFlags(int flags) { return SendDirect(SCI_SETSEARCHFLAGS, uintptr_t(flags)); }
intptr_t CMFCScintilla::SearchInTarget(const char* text, intptr_t length)
{
    return SendDirect(SCI_SEARCHINTARGET, uintptr_t(length), intptr_t(text));
}
intptr_t CMFCScintilla::BraceMatch(intptr_t pos) { return SendDirect(SCI_BRACEMATCH, uintptr_t(pos), 0); }

// --- Folding

int CMFCScintilla::GetFoldLevel(intptr_t line) const { return int(Query(SCI_GETFOLDLEVEL, uintptr_t(line))); }
intptr_t CMFCScintilla::GetFoldParent(intptr_t line) const { return Query(SCI_GETFOLDPARENT, uintptr_t(line)); }
intptr_t CMFCScintilla::GetLastChild(intptr_t line, int level) const
{
    return Query(SCI_GETLASTCHILD, uintptr_t(line), level);
}
intptr_t CMFCScintilla::SetFoldExpanded(intptr_t line, bool expanded)
{
    return SendDirect(SCI_SETFOLDEXPANDED, uintptr_t(line), expanded);
}
bool CMFCScintilla::GetFoldExpanded(intptr_t line) const { return Query(SCI_GETFOLDEXPANDED, uintptr_t(line)) != 0; }
intptr_t CMFCScintilla::ShowLines(intptr_t start, intptr_t end) { return SendDirect(SCI_SHOWLINES, uintptr_t(start), end); }
intptr_t CMFCScintilla::HideLines(intptr_t start, intptr_t end) { return SendDirect(SCI_HIDELINES, uintptr_t(start), end); }
bool CMFCScintilla::GetLineVisible(intptr_t line) const { return Query(SCI_GETLINEVISIBLE, uintptr_t(line)) != 0; }

// --- View, printing, recording, lexer, completion, bookmarks

intptr_t CMFCScintilla::SetWrapMode(int mode) { return SendDirect(SCI_SETWRAPMODE, uintptr_t(mode)); }
intptr_t CMFCScintilla::SetWrapVisualFlags(int flags) { return SendDirect(SCI_SETWRAPVISUALFLAGS, uintptr_t(flags)); }
intptr_t CMFCScintilla::SetWrapVisualFlagsLocation(int location)
{
    return SendDirect(SCI_SETWRAPVISUALFLAGSLOCATION, uintptr_t(location));
}
intptr_t CMFCScintilla::SetViewWS(int mode) { return SendDirect(SCI_SETVIEWWS, uintptr_t(mode)); }
intptr_t CMFCScintilla::SetViewEOL(bool visible) { return SendDirect(SCI_SETVIEWEOL, visible); }
intptr_t CMFCScintilla::SetPrintColourMode(int mode) { return SendDirect(SCI_SETPRINTCOLOURMODE, uintptr_t(mode), mode); }
intptr_t CMFCScintilla::FormatRange(bool draw, void* range) { return SendDirect(SCI_FORMATRANGE, draw, intptr_t(range)); }
intptr_t CMFCScintilla::StartRecord() { return SendDirect(SCI_STARTRECORD); }
intptr_t CMFCScintilla::StopRecord() { return SendDirect(SCI_STOPRECORD); }
intptr_t CMFCScintilla::GetLexer() const { return Query(SCI_GETLEXER); }
intptr_t CMFCScintilla::AutoCSetFillUps(const char* characters)
{
    return SendDirect(SCI_AUTOCSETFILLUPS, 0, intptr_t(characters));
}
intptr_t CMFCScintilla::AutoCCancel()
{
    m_fillUpsFlag = 0;
    return SendDirect(SCI_AUTOCCANCEL);
}
intptr_t CMFCScintilla::AutoCSelect(const char* text) { return SendDirect(SCI_AUTOCSELECT, 0, intptr_t(text)); }
intptr_t CMFCScintilla::DeleteAllBookmarks() { return SendDirect(SCI_MARKERDELETEALL, 1); }

// --- Combined members

void CMFCScintilla::SetBlockSelection(bool on)
{
    SendDirect(SCI_SETBLOCKSELECTION, on ? 1 : 0, 0);
}

void CMFCScintilla::ApplyBlockSelection(bool on)
{
    // Stock Scintilla makes a rectangle only while Alt is held (mouse) or with
    // Alt+Shift (keys). Block mode gives Shift+keys the rectangular commands and
    // marks every left click as an Alt click (OnLeftDown), so that a selection
    // made either way stays rectangular until the mode is switched off.
    m_blockSelection = on;
    for (const SelectionKey& key : kSelectionKeys)
        SendMsg(SCI_ASSIGNCMDKEY, uintptr_t(key.key + (SCMOD_SHIFT << 16)), on ? key.rectangle : key.stream);
}

void CMFCScintilla::OnLeftDown(wxMouseEvent& event)
{
    if (m_blockSelection)
        event.SetAltDown(true);
    event.Skip();
}

void CMFCScintilla::SetFoldUnderline(bool on) { SendDirect(SCI_SETFOLDFLAGS, on ? 16 : 0); }
intptr_t CMFCScintilla::GetSelectionLength() const { return GetSelectionEnd() - GetSelectionStart(); }
bool CMFCScintilla::HasSelection() const { return GetSelectionEnd() != GetSelectionStart(); }

void CMFCScintilla::GotoLine(intptr_t line, bool ensureVisible)
{
    if (ensureVisible)
        SendDirect(SCI_ENSUREVISIBLEENFORCEPOLICY, uintptr_t(line));
    SendDirect(SCI_GOTOLINE, uintptr_t(line));
    // Up and Down from here keep the new caret's column, not the one the
    // caret had before the jump (which Scintilla's go-to leaves in place).
    SendDirect(SCI_CHOOSECARETX);
}

intptr_t CMFCScintilla::GetCaretLine() const { return LineFromPosition(GetCurrentPos()); }

int CMFCScintilla::GetCharAt(intptr_t pos) const
{
    if (pos == -1)
        pos = GetTargetEnd();
    return int(Query(SCI_GETCHARAT, uintptr_t(pos)));
}

intptr_t CMFCScintilla::GetColumn(intptr_t pos) const
{
    if (pos == -1)
        pos = GetCurrentPos();
    const intptr_t lineStart = PositionFromLine(LineFromPosition(pos));
    if (pos - lineStart > kLongLineBytes)
        return CountColumns(lineStart, pos);
    return Query(SCI_GETCOLUMN, uintptr_t(pos));
}

void CMFCScintilla::EnsureRangeVisible(intptr_t a, intptr_t b)
{
    const intptr_t first = LineFromPosition(std::min(a, b));
    const intptr_t last = LineFromPosition(std::max(a, b));
    for (intptr_t line = first; line <= last; ++line)
        SendDirect(SCI_ENSUREVISIBLEENFORCEPOLICY, uintptr_t(line));
}

void CMFCScintilla::ReplaceAllText(const char* text)
{
    BeginUndoAction();
    SendDirect(SCI_SELECTALL);
    SendDirect(SCI_TARGETFROMSELECTION);
    SendDirect(SCI_REPLACETARGET, std::strlen(text), intptr_t(text));
    EndUndoAction();
}

void CMFCScintilla::SetEOLMode(int mode, bool convert)
{
    SendDirect(SCI_SETEOLMODE, uintptr_t(mode));
    if (convert)
        SendDirect(SCI_CONVERTEOLS, uintptr_t(mode));
}

void CMFCScintilla::SetTabWidth(int width)
{
    SendDirect(SCI_SETTABWIDTH, uintptr_t(width));
    SendDirect(SCI_SETINDENT, uintptr_t(width));
}

bool CMFCScintilla::ToggleFold(intptr_t line)
{
    SendDirect(SCI_TOGGLEFOLD, uintptr_t(line));
    return GetFoldExpanded(line);
}

void CMFCScintilla::SetCaretLine(bool on, ColourRef colour, int alpha, bool useAlpha)
{
    SendDirect(SCI_SETCARETLINEVISIBLE, on);
    SendDirect(SCI_SETCARETLINEBACK, colour);
    SendDirect(SCI_SETCARETLINEBACKALPHA, useAlpha ? uintptr_t(alpha) : 256);
}

void CMFCScintilla::SetLongLineMarker(int column, bool on)
{
    SendDirect(SCI_SETEDGECOLUMN, uintptr_t(column));
    SendDirect(SCI_SETEDGEMODE, on ? 1 : 0);
}

void CMFCScintilla::SetCaret(int style, int width)
{
    SendDirect(SCI_SETCARETSTYLE, uintptr_t(style + 1));
    SendDirect(SCI_SETCARETWIDTH, uintptr_t(width));
    UpdateRulerMetrics();
}

int CMFCScintilla::GetTotalMarginWidth() const
{
    int total = 0;
    for (int margin = 0; margin <= 4; ++margin)
        total += int(Query(SCI_GETMARGINWIDTHN, uintptr_t(margin)));
    return total;
}

bool CMFCScintilla::IsBraceChar(int ch)
{
    return ch == '[' || ch == ']' || ch == '(' || ch == ')' || ch == '{' || ch == '}';
}

// --- Rulers

void CMFCScintilla::ShowRulers(bool on)
{
    m_ruler.shown = on;
    if (on)
        UpdateRulerMetrics();
    else
        NotifyRuler();
}

void CMFCScintilla::UpdateRulerMetrics()
{
    // Measuring text costs a drawing surface: done only while the rulers
    // show (switching them on measures again). A ruler without a width
    // draws nothing.
    m_ruler.charWidth = m_ruler.shown ? int(Query(SCI_TEXTWIDTH, STYLE_DEFAULT, intptr_t("9"))) : 0;
    m_ruler.blockCaret = Query(SCI_GETCARETSTYLE) == 2;
    m_ruler.marginsWidth = GetTotalMarginWidth();
    NotifyRuler();
}

void CMFCScintilla::SetRulerCaret(int x)
{
    if (m_ruler.caretColumn == x)
        return;
    m_ruler.caretColumn = x;
    NotifyRuler();
}

void CMFCScintilla::NotifyRuler()
{
    if (m_rulerListener)
        m_rulerListener(m_ruler);
}

// --- Tool output

void CMFCScintilla::WriteStdOut(const std::string& text)
{
    // Added in pieces of 64 KB cut at character starts: the control's change
    // notifications copy each piece, and small pieces stay in the cache.
    constexpr std::size_t kPiece = 64 * 1024;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t length = std::min(kPiece, text.size() - pos);
        while (length > 1 && pos + length < text.size() && (static_cast<unsigned char>(text[pos + length]) & 0xC0) == 0x80)
            --length;
        AddText(text.data() + pos, intptr_t(length));
        pos += length;
    }
}

void CMFCScintilla::WriteStdError(const std::string& text)
{
    WriteStdOut("\r\nError message: ");
    WriteStdOut(text);
}

// --- Context menu

std::unique_ptr<wxMenu> CMFCScintilla::MakeContextMenu()
{
    return std::unique_ptr<wxMenu>(platform::MakePopupMenu(kContextMenuId));
}

void CMFCScintilla::OnRightUp(wxMouseEvent& event)
{
    // Not passed on to Scintilla. The chosen command travels up from the editor
    // to its frame, which hands it to the view.
    if (std::unique_ptr<wxMenu> menu = MakeContextMenu())
        PopupMenu(menu.get(), event.GetPosition());
}

}  // namespace editor
