/// @file The find-results list: lines and hits, opening a hit, the comma-separated list, export and copy.
#include "editor/find_in_files_results.h"

#include "editor/find_in_files_host.h"
#include "editor/wispen_doc.h"
#include "platform/atomic_file.h"
#include "platform/id_table.h"
#include "platform/message_box.h"
#include "platform/file_chooser_name.h"
#include "platform/native_path.h"
#include "platform/text.h"
#include "platform/wx_resources.h"

#include <algorithm>
#include <filesystem>
#include <wx/aui/tabmdi.h>
#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/settings.h>

namespace editor {

namespace {

// Keeps the find results as a growing list of lines, each either plain text or text with a hit
// behind it, and draws them through a virtual list control that asks for row text on demand. New
// lines only change the stored list and start a short timer; Sync then brings the control's row
// count and scroll position up to date. Activating a row or stepping to the next result ends in
// OpenResult, which finds or opens the document and moves to the match. Export and copy both use
// the same comma-separated text, built from the hits alone.
constexpr int kMsgFileGone = 10530;

FindInFilesHooks& Hooks()
{
    // Built on first use, so hooks can be set even while other static objects are still being
    // constructed.
    static FindInFilesHooks hooks;
    return hooks;
}

/// The text without CR, LF and (for hits) TAB characters.
std::string WithoutBreaks(const std::string& text, bool tabsToo)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n' && !(tabsToo && c == '\t'))
            out += c;
    return out;
}

}  // namespace

const FindInFilesHooks& GetFindInFilesHooks() { return Hooks(); }

// Hands back the hooks that were in force, so a caller can put them back later.
FindInFilesHooks SetFindInFilesHooks(FindInFilesHooks hooks)
{
    FindInFilesHooks previous = std::move(Hooks());
    Hooks() = std::move(hooks);
    return previous;
}

CFindInFilesResults::CFindInFilesResults(wxWindow* parent, int id)
    : wxListCtrl(parent, platform::ToWxId(id), wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxBORDER_NONE)
{
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    AppendColumn(wxEmptyString);
    FitColumn();
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &CFindInFilesResults::OnActivated, this);
    Bind(wxEVT_CONTEXT_MENU, &CFindInFilesResults::OnContextMenu, this);
    Bind(wxEVT_MENU, &CFindInFilesResults::OnExport, this, platform::ToWxId(kCmdExport));
    Bind(wxEVT_MENU, &CFindInFilesResults::OnCopy, this, platform::ToWxId(kCmdCopy));
    Bind(wxEVT_SIZE, &CFindInFilesResults::OnSize, this);
    // SetOwner gives the timer its id, so it has to come before the Bind that filters on GetId.
    m_syncTimer.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Sync(); }, m_syncTimer.GetId());
}

CFindInFilesResults::~CFindInFilesResults() = default;

// The pending timer is stopped and the scroll target dropped along with the lines, so nothing left
// from the old contents acts on the new ones.
void CFindInFilesResults::Clear()
{
    m_lines.clear();
    m_scrollTo = -1;
    m_syncTimer.Stop();
    SetItemCount(0);
    Refresh();
}

// A null view is allowed: the hit then has no window or document and is opened by its path.
void CFindInFilesResults::AddResult(wxView* view, const std::string& path, const std::string& lineText, int line,
                                    int column, int matchOffset, int matchLength)
{
    AddHit(view ? view->GetFrame() : nullptr, view ? view->GetDocument() : nullptr, path, lineText, line, column,
           matchOffset, matchLength);
}

void CFindInFilesResults::Show()
{
    if (const auto& show = GetFindInFilesHooks().showResultsPane)
        show();
}

void CFindInFilesResults::AddTextLine(const std::string& text)
{
    // The null item is what marks a line as plain text; GetItem, GoToNextResult and BuildCsv all
    // rely on it. Tabs are kept here, while hits lose theirs.
    Append({WithoutBreaks(text, false), nullptr}, true);
}

void CFindInFilesResults::AddHit(wxWindow* frame, wxDocument* document, const std::string& path,
                                 const std::string& lineText, int line, int column, int matchStart,
                                 int matchLength)
{
    std::string shown = WithoutBreaks(lineText, true);
    constexpr size_t kShownBytes = 4096;
    if (shown.size() > kShownBytes) {
        // A very long line is shown by the part around its match.
        size_t from = size_t(std::clamp(matchStart - 256, 0, int(shown.size())));
        while (from < shown.size() && (static_cast<unsigned char>(shown[from]) & 0xC0) == 0x80)
            ++from;
        // Both ends are moved off UTF-8 continuation bytes, the start forwards and the end
        // backwards, so no character is cut in half. In a 20000-byte ASCII line with the match at
        // 10000, bytes 9744 up to 13840 are shown, with dots on both sides. With 5000 bytes and
        // the match at 4990, the part runs from 4734 to the end and has dots only in front.
        size_t end = std::min(shown.size(), from + kShownBytes);
        while (end < shown.size() && end > from && (static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80)
            --end;
        shown = (from > 0 ? "..." : "") + shown.substr(from, end - from) + (end < shown.size() ? "..." : "");
    }
    std::string text = path + " (" + std::to_string(line);
    // A negative column means there is none to show: "a.txt (12): text" instead of "a.txt (12,3):
    // text".
    if (column >= 0)
        text += "," + std::to_string(column);
    text += "): " + shown;
    auto item = std::make_unique<FindResultItem>();
    item->path = path;
    item->line = line;
    item->column = column;
    item->matchStart = matchStart;
    item->matchLength = matchLength;
    item->frame = frame;
    item->document = document;
    Append({std::move(text), std::move(item)}, false);
}

void CFindInFilesResults::Append(Line line, bool textLine)
{
    m_lines.push_back(std::move(line));
    // Each new line replaces the previous scroll target, so after a burst the list scrolls once,
    // to the last line added.
    m_scrollTo = int(m_lines.size()) - 1;
    m_scrollToTop = textLine;
    if (m_batch == 0)
        ScheduleSync();
}

void CFindInFilesResults::EndBatch()
{
    // Batches nest: only the call that brings the count back to zero schedules the update, and a
    // surplus call does nothing.
    if (m_batch > 0 && --m_batch == 0)
        ScheduleSync();
}

void CFindInFilesResults::ScheduleSync()
{
    // A running timer is left alone. Restarting it on every line would put the update off for as
    // long as lines keep arriving quickly.
    if (!m_syncTimer.IsRunning())
        m_syncTimer.StartOnce(30);
}

void CFindInFilesResults::Sync()
{
    m_syncTimer.Stop();
    if (GetItemCount() != long(m_lines.size()))
        SetItemCount(long(m_lines.size()));
    if (m_scrollTo >= 0 && m_scrollTo < int(m_lines.size())) {
        // A text line goes to the top as far as the list allows; a hit just
        // into view.
        if (m_scrollToTop)
            EnsureVisible(std::min<long>(m_scrollTo + std::max(GetCountPerPage(), 1) - 1, long(m_lines.size()) - 1));
        EnsureVisible(m_scrollTo);
    }
    // The target is used once; otherwise a later Sync, such as the one in SelectLine, would scroll
    // the list back to it.
    m_scrollTo = -1;
    Refresh();
}

// Returns null both for an index out of range and for a text line. The item is held by pointer, so
// it stays put when lines are added, but Clear destroys it.
const FindResultItem* CFindInFilesResults::GetItem(int index) const
{
    if (index < 0 || index >= int(m_lines.size()))
        return nullptr;
    return m_lines[size_t(index)].item.get();
}

wxString CFindInFilesResults::OnGetItemText(long item, long) const
{
    // The control's row count and m_lines can differ until the next Sync, so a row without a line
    // gives empty text.
    if (item < 0 || item >= long(m_lines.size()))
        return wxString();
    // A hit's line starts with its path's bytes, which need not be UTF-8:
    // shown as titles show the name (the rest reads as UTF-8 does).
    return platform::PathToWx(m_lines[size_t(item)].text);
}

// Tries three ways in order: the window and document remembered with the hit if both still exist,
// then a document already open under the path, then opening the file. If none gives a CWispenDoc,
// the caret is not moved.
void CFindInFilesResults::OpenResult(int index)
{
    const FindResultItem* item = GetItem(index);
    if (!item)
        return;
    const FindInFilesHooks& hooks = GetFindInFilesHooks();
    wxDocument* document = nullptr;
    if (wxWindow* frame = item->frame.get(); frame && item->document.get()) {
        // A hit of an open document: its own window, whatever its path.
        if (auto* child = dynamic_cast<wxAuiMDIChildFrame*>(frame))
            child->Activate();
        document = item->document.get();
        if (wxView* view = document->GetFirstView())
            view->Activate(true);
    } else if (item->path.empty()) {
        return;  // an untitled document that was closed
    } else if (hooks.activateDocument && hooks.activateDocument(item->path, &document)) {
        // already open
    } else {
        std::error_code ec;
        // The error code overload does not throw, so a path that cannot be examined is reported
        // just like a missing file.
        if (!std::filesystem::is_regular_file(item->path, ec)) {
            platform::ShowMessageBox(kMsgFileGone, wxOK | wxICON_EXCLAMATION, {item->path}, this);
            return;
        }
        document = hooks.openFile ? hooks.openFile(item->path) : nullptr;
    }
    // The window may have been refilled meanwhile: the item is read again.
    item = GetItem(index);
    if (auto* text = dynamic_cast<CWispenDoc*>(document); text && item)
        text->GoToLineColumn(item->line, item->matchStart, item->matchLength);
}

void CFindInFilesResults::SelectLine(int index)
{
    // Lines may still be waiting for the timer; the control must know the row before it can be
    // selected.
    Sync();
    const long selected = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (selected >= 0 && selected != index)
        SetItemState(selected, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    EnsureVisible(index);
}

void CFindInFilesResults::GoToNextResult()
{
    const int count = int(m_lines.size());
    if (count == 0)
        return;
    const long selected = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // The next hit after the selected line, wrapping round to the first;
    // text lines are passed over.
    int index = selected < 0 ? 0 : int(selected + 1) % count;
    for (int tried = 0; tried < count && !m_lines[size_t(index)].item; ++tried)
        index = (index + 1) % count;
    if (!m_lines[size_t(index)].item)
        return;
    SelectLine(index);
    OpenResult(index);
}

std::string CFindInFilesResults::CsvField(const std::string& field)
{
    // Only a field with a comma, quote or line break is quoted, and inner quotes are doubled: a"b
    // becomes "a""b".
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        return field;
    std::string out = "\"";
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

std::string CFindInFilesResults::BuildCsv() const
{
    // No lines at all gives an empty string, which CopyToClipboard takes as nothing to copy. A
    // list with only text lines still gives the heading row.
    if (m_lines.empty())
        return {};
    std::string csv = "FileName,Line,Column\r\n";
    for (const Line& line : m_lines)
        if (line.item)
            csv += CsvField(line.item->path) + "," + std::to_string(line.item->line) + "," +
                   std::to_string(line.item->column) + "\r\n";
    return csv;
}

bool CFindInFilesResults::ExportTo(const std::string& path) const
{
    const std::string csv = BuildCsv();
    std::string bytes;
    if (!platform::Utf8ToAnsi(csv, bytes))
        bytes = "\xEF\xBB\xBF" + csv;  // what Ansi cannot hold is kept as UTF-8
    return platform::WriteFileAtomically(path, bytes);
}

void CFindInFilesResults::Export()
{
    wxFileDialog dialog(this, "Export", wxEmptyString, wxEmptyString, "Text Files (*.txt)|*.txt|All Files (*)|*",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    std::string path;
    if (!platform::RunSaveChooser(dialog, path, this))
        return;
    if (dialog.GetFilterIndex() == 0 && std::filesystem::path(path).extension().empty())
        path += ".txt";
    if (!ExportTo(path))
        platform::ShowMessageBox(6323, wxOK | wxICON_EXCLAMATION, {path}, this);
}

bool CFindInFilesResults::CopyToClipboard() const
{
    const std::string csv = BuildCsv();
    if (csv.empty() || !wxTheClipboard->Open())
        return false;
    // The clipboard takes ownership of the data object, so it is not deleted here.
    const bool done = wxTheClipboard->SetData(new wxTextDataObject(platform::PathToWx(csv)));
    wxTheClipboard->Close();
    return done;
}

void CFindInFilesResults::FitColumn()
{
    // One column as wide as the window: no horizontal scroll bar.
    const int width = std::max(GetClientSize().x, 50);
    // The width is set only when it differs, which spares needless layout work during resizing.
    if (GetColumnCount() > 0 && GetColumnWidth(0) != width)
        SetColumnWidth(0, width);
}

void CFindInFilesResults::OnSize(wxSizeEvent& event)
{
    // Skip lets the list control's own size handling run as well.
    event.Skip();
    FitColumn();
}

void CFindInFilesResults::OnActivated(wxListEvent& event)
{
    OpenResult(int(event.GetIndex()));
}

void CFindInFilesResults::OnContextMenu(wxContextMenuEvent& event)
{
    std::unique_ptr<wxMenu> menu(platform::MakePopupMenu(kContextMenu));
    if (!menu)
        return;
    // A menu opened from the keyboard carries the default position. It is passed on unconverted,
    // since ScreenToClient would turn that marker into an ordinary point.
    const wxPoint at = event.GetPosition() == wxDefaultPosition ? wxDefaultPosition : ScreenToClient(event.GetPosition());
    PopupMenu(menu.get(), at);
}

void CFindInFilesResults::OnExport(wxCommandEvent&)
{
    Export();
}

void CFindInFilesResults::OnCopy(wxCommandEvent&)
{
    CopyToClipboard();
}

}  // namespace editor
