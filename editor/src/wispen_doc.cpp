/// @file CWispenDoc: opening, loading, saving and closing a text document.
#include "editor/wispen_doc.h"

#include "editor/function_list.h"
#include "editor/bulk_edit.h"
#include "editor/language_config.h"
#include "editor/mfc_scintilla.h"
#include "editor/wispen_view.h"
#include "editor/wispen_view_notify.h"
#include "platform/message_box.h"
#include "platform/native_path.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <sys/stat.h>
#include <wx/cmdproc.h>
#include <wx/filename.h>

namespace editor {

wxIMPLEMENT_DYNAMIC_CLASS(CWispenDoc, wxDocument);

namespace {

constexpr int kCopyFailedMessageId = 6323;
constexpr int kOddTrailingByteMessageId = 6391;
constexpr int kChangedOutsideSaveMessageId = 6392;
constexpr int kSaveDamagedMessageId = 6395;

std::string ToLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

/// The extension of a path without its dot ("" when the name has none).
std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::uint64_t FileSizeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && st.st_size > 0 ? std::uint64_t(st.st_size) : 0;
}

std::string ExtensionOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot + 1);
}

/// Loads into the editor: undo off, the old text cleared, room allocated once.
class EditorSink final : public TextSink {
public:
    explicit EditorSink(CMFCScintilla& editor) : m_editor(editor) {}
    void Begin(std::uint64_t sizeHint) override
    {
        // Clearing a reloaded text would report every deleted byte too.
        if (!m_bulk)
            m_bulk.emplace(m_editor, false);
        if (m_editor.GetUndoCollection())
            m_editor.SetUndoCollection(false);
        // A load that starts over (the text was not UTF-8 after all) opens
        // no second undo action: the document closes one.
        if (!m_begun)
            m_editor.BeginUndoAction();
        m_begun = true;
        m_editor.ClearAll();
        m_editor.Allocate(LoadCapacity(sizeHint));
        GetWispenHost().SetProgress(true, sizeHint, 0);
    }
    /// The text goes to Scintilla as bytes (SendMsg, no wide string), with
    /// change notifications narrowed until End: otherwise wx converts every
    /// block once more for its change event.
    void Append(const char* utf8, std::size_t length) override
    {
        if (!m_bulk)
            m_bulk.emplace(m_editor, false);
        m_editor.AddText(utf8, intptr_t(length));
    }
    void End() { m_bulk.reset(); }
    void Progress(std::uint64_t bytesRead, std::uint64_t total) override
    {
        GetWispenHost().SetProgress(true, total, bytesRead);
    }

private:
    CMFCScintilla& m_editor;
    std::optional<CBulkEdit> m_bulk;
    bool m_begun = false;
};

/// The editor's text by range for a save.
class EditorSource final : public TextSource {
public:
    explicit EditorSource(CMFCScintilla& editor) : m_editor(editor) {}
    std::uint64_t Length() override { return std::uint64_t(m_editor.GetLength()); }
    void GetRange(std::uint64_t start, std::uint64_t end, std::string& out) override
    {
        out.assign(std::size_t(end - start) + 1, '\0');
        m_editor.GetTextRange(intptr_t(start), intptr_t(end), out.data());
        out.resize(std::size_t(end - start));
    }

private:
    CMFCScintilla& m_editor;
};

/// Undo and redo of a text document are the editor's own: the document
/// manager sends wxID_UNDO and wxID_REDO to the document's processor.
class EditorCommandProcessor final : public wxCommandProcessor {
public:
    explicit EditorCommandProcessor(CWispenDoc& doc) : m_doc(doc) {}
    bool Undo() override
    {
        if (CMFCScintilla* editor = m_doc.GetEditor(); editor && editor->CanUndo()) {
            editor->Undo();
            return true;
        }
        return false;
    }
    bool Redo() override
    {
        if (CMFCScintilla* editor = m_doc.GetEditor(); editor && editor->CanRedo()) {
            editor->Redo();
            return true;
        }
        return false;
    }
    bool CanUndo() const override
    {
        CMFCScintilla* editor = m_doc.GetEditor();
        return editor && editor->CanUndo();
    }
    bool CanRedo() const override
    {
        CMFCScintilla* editor = m_doc.GetEditor();
        return editor && editor->CanRedo();
    }

private:
    CWispenDoc& m_doc;
};

}  // namespace

CWispenDoc::CWispenDoc()
{
    SetFileHooks(GetWispenHost().CreateFileHooks(*this));
}

CWispenDoc::~CWispenDoc() = default;

wxCommandProcessor* CWispenDoc::OnCreateCommandProcessor()
{
    return new EditorCommandProcessor(*this);
}

void CWispenDoc::SetFileHooks(std::unique_ptr<IDocumentFileHooks> hooks)
{
    m_hooks = hooks ? std::move(hooks) : std::make_unique<IDocumentFileHooks>();
}

CWispenView* CWispenDoc::GetFirstTextView() const
{
    for (wxView* view : GetViewsVector())
        if (auto* text = dynamic_cast<CWispenView*>(view))
            return text;
    return nullptr;
}

CMFCScintilla* CWispenDoc::GetEditor() const
{
    CWispenView* view = GetFirstTextView();
    return view ? view->GetScintilla() : nullptr;
}

std::string CWispenDoc::GetPath() const
{
    return GetDocumentSaved() ? platform::PathFromWx(GetFilename()) : std::string();
}

int CWispenDoc::GetCaretLine() const
{
    CMFCScintilla* editor = GetEditor();
    return editor ? int(editor->GetCaretLine()) : 0;
}

void CWispenDoc::SetReadOnly(bool on)
{
    m_readOnly = on;
    if (CMFCScintilla* editor = GetEditor())
        editor->SetReadOnly(on);
    UpdateTitle();
}

bool CWispenDoc::ShareEditorDocument(CMFCScintilla& editor)
{
    // Every change of the text raises the change count (the function list
    // re-parses a newer text).
    editor.Bind(wxEVT_STC_MODIFIED, [count = m_changeCount](wxStyledTextEvent& e) {
        e.Skip();
        if (e.GetModificationType() & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT))
            ++*count;
    });
    if (m_editorDocument) {
        editor.SetDocPointer(m_editorDocument);
        return true;
    }
    m_editorDocument = editor.GetDocPointer();
    return false;
}

bool CWispenDoc::OnNewDocument()
{
    // New text on Linux: LF line ends and UTF-8 without a byte-order mark.
    m_lineEnding = LineEnding::Lf;
    m_encoding = TextEncoding::Utf8;
    m_bomLength = 0;
    m_hasBom = false;
    m_writeBom = false;
    if (CMFCScintilla* editor = GetEditor()) {
        editor->SetEOLMode(int(m_lineEnding), false);
        editor->SetCodePage(65001);
        editor->SetSavePoint();
        editor->EmptyUndoBuffer();
    }
    SetLanguageByExtension("");
    return wxDocument::OnNewDocument();
}

bool CWispenDoc::OnOpenDocument(const wxString& wxPath)
{
    const std::string path = platform::PathFromWx(wxPath);
    const OpenRequest request = GetWispenHost().GetOpenRequest();
    m_encoding = request.encoding.encoding;
    m_bomLength = request.encoding.bomLength;
    m_hasBom = request.encoding.hasBom;
    m_writeBom = m_hasBom || m_encoding == TextEncoding::Ansi;
    m_largeFileMode = request.largeFileMode;
    SetLanguageForPath(path);
    m_readOnly = request.readOnly;

    if (!LoadFile(path))
        return false;
    // An Auto request learns the mark only while loading.
    m_writeBom = m_hasBom || m_encoding == TextEncoding::Ansi;

    CMFCScintilla* editor = GetEditor();
    if (editor) {
        m_lineEnding = LineEnding(editor->GetEOLMode());
        editor->SetCodePage(m_encoding == TextEncoding::Ansi ? 0 : 65001);
        editor->SetReadOnly(m_readOnly);
    }
    m_hooks->BackupAttach(path);
    m_hooks->WatchStart(path);

    SetFilename(wxPath, true);
    SetDocumentSaved(true);
    Modify(false);
    UpdateAllViews();
    RefreshFunctionList(false, 10);
    return true;
}

bool CWispenDoc::LoadFile(const std::string& path)
{
    return LoadInto(path, false);
}

bool CWispenDoc::LoadInto(const std::string& path, bool keepUntilRead)
{
    CMFCScintilla* editor = GetEditor();
    if (!editor)
        return false;

    LoadRequest request;
    request.path = path;
    request.encoding = {m_encoding, m_bomLength, m_hasBom};
    request.largeFileMode = m_largeFileMode;

    // Taken before the read: a change made while the file is read shows as
    // a change at the next save.
    const FileStamp stamp = CFileWatcher::GetFileStamp(path);
    const bool wasReadOnly = editor->GetReadOnly();
    if (wasReadOnly)
        editor->SetReadOnly(false);
    EditorSink sink(*editor);
    LoadResult result;
    try {
        if (keepUntilRead) {
            // The whole file is read first; the editor changes only once it has.
            StringTextSink buffer;
            result = LoadTextFile(request, buffer);
            if (result.ok) {
                sink.Begin(buffer.Text().size());
                sink.Append(buffer.Text().data(), buffer.Text().size());
            }
        } else {
            result = LoadTextFile(request, sink);
        }
    } catch (const std::exception& error) {
        // The control (or memory) gave out: the load fails like any other,
        // and the program and its other documents go on.
        std::fprintf(stderr, "Loading %s failed: %s\n", path.c_str(), error.what());
        result = LoadResult();
        result.tooLarge = true;
        result.fileSize = FileSizeOf(path);
    }
    if ((result.tooLarge || result.lineTooLong) && !keepUntilRead)
        editor->ClearAll();  // no part of a file that could not be loaded stays
    sink.End();
    if (result.ok) {
        editor->EndUndoAction();
        m_diskStamp = stamp;
        m_encoding = result.encoding.encoding;
        m_bomLength = result.encoding.bomLength;
        m_hasBom = result.encoding.hasBom;
        if (!m_readOnly)
            m_readOnly = result.readOnly;
        if (result.lineEnding)
            m_lineEnding = *result.lineEnding;
        m_loadedFrom = result.partlyLoaded ? path : std::string();
        m_trailingByte = result.trailingByteValue;
        m_trailingByteAsked = false;
        if (m_trailingByte >= 0)
            GetTypingServices().SetStatusPaneText(
                0, "The last byte of the file is not a whole character; it is kept aside and saved back.");
        editor->SetEOLMode(int(m_lineEnding), false);
        if (!editor->GetUndoCollection())
            editor->SetUndoCollection(true);
        editor->SetSavePoint();
        editor->EmptyUndoBuffer();
        editor->EnsureVisibleEnforcePolicy(0);
        editor->GotoLine(0);
    } else if (!editor->GetUndoCollection()) {
        editor->EndUndoAction();
        editor->SetUndoCollection(true);
    }
    if (wasReadOnly)
        editor->SetReadOnly(true);
    GetWispenHost().SetProgress(false, 0, 0);

    if (!result.ok) {
        if (result.tooLarge)
            platform::ShowMessageBox(kTooLargeMessageId, wxOK | wxICON_EXCLAMATION,
                                     {path, FormatFileSize(result.fileSize)}, GetWispenHost().GetMainWindow());
        else if (result.lineTooLong)
            platform::ShowMessageBox(kLineTooLongMessageId, wxOK | wxICON_EXCLAMATION,
                                     {std::to_string(result.longLine), path, FormatFileSize(kMaxLineBytes)},
                                     GetWispenHost().GetMainWindow());
        else if (!result.errorText.empty())
            platform::ShowMessageText(result.errorText, wxOK | wxICON_INFORMATION, GetWispenHost().GetMainWindow());
        return false;
    }
    if (GetWispenHost().GetViewSettings().LineNumbers)
        editor->SetLineNumberMargin(true);
    UpdateTitle();
    return true;
}

std::string CWispenDoc::ApplyFilterExtension(const std::string& typed, const std::string& filterExtension)
{
    if (filterExtension == "*" || filterExtension.empty())
        return typed;
    const std::size_t slash = typed.find_last_of('/');
    const std::string name = slash == std::string::npos ? typed : typed.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && ToLower(name.substr(dot + 1)) == ToLower(filterExtension))
        return typed;
    return typed + "." + filterExtension;
}

bool CWispenDoc::SaveAs()
{
    return DoSave("");
}

bool CWispenDoc::OnSaveDocument(const wxString& path)
{
    return DoSave(platform::PathFromWx(path));
}

bool CWispenDoc::DoSave(const std::string& requested)
{
    CMFCScintilla* editor = GetEditor();
    if (!editor)
        return false;
    IWispenHost& host = GetWispenHost();
    std::string path = requested;
    const std::string oldPath = GetPath();
    const bool saveAs = path.empty();
    if (saveAs) {
        SaveAsChoice choice;
        if (!oldPath.empty()) {
            const wxFileName name(platform::PathToWx(oldPath));
            choice.fileName = platform::PathFromWx(name.GetFullName());
            choice.folder = platform::PathFromWx(name.GetPath());
        } else {
            choice.fileName = GetUserReadableName().utf8_string();
        }
        choice.encoding = m_encoding == TextEncoding::Auto ? TextEncoding::Ansi : m_encoding;
        choice.lineEnding = m_lineEnding;
        if (!host.RunSaveAsDialog(choice))
            return false;
        path = ApplyFilterExtension(choice.fileName, choice.filterExtension);
        m_encoding = choice.encoding;
        m_lineEnding = choice.lineEnding;
    }
    if (m_encoding == TextEncoding::Auto)
        m_encoding = TextEncoding::Ansi;
    // Whatever FileModification says, another program's change to the file
    // is not overwritten without the user's word.
    if (path == oldPath && !ConfirmOverwriteOfOutsideChange(path))
        return false;

    m_hooks->WatchStop();
    // A plain save keeps a copy of the old file while backups are active;
    // Save As, or inactive backups, bind them to the path instead.
    if (saveAs || !m_hooks->BackupIsActive())
        m_hooks->BackupAttach(path);
    else
        m_hooks->BackupBeforeSave(path);

    editor->SetEOLMode(int(m_lineEnding), false);
    SaveRequest request;
    request.path = path;
    request.encoding = m_encoding;
    request.writeBom = m_writeBom;
    request.partlyLoadedFrom = m_loadedFrom;
    const bool utf16 = m_encoding == TextEncoding::Utf16Le || m_encoding == TextEncoding::Utf16Be;
    bool dropTrailingByte = false;
    if (m_trailingByte >= 0 && utf16) {
        // The odd byte goes back after the text unless the user drops it
        // (asked once per document; the safe answer keeps it).
        if (!m_trailingByteAsked) {
            m_trailingByteAsked = true;
            dropTrailingByte = platform::ShowMessageBox(kOddTrailingByteMessageId, wxYES_NO | wxICON_QUESTION,
                                                        {platform::PathFromWx(GetUserReadableName())},
                                                        host.GetMainWindow()) == wxYES;
        }
        if (!dropTrailingByte)
            request.trailingBytes.assign(1, char(m_trailingByte));
    }
    EditorSource source(*editor);
    const SaveResult result = SaveTextFile(request, source);
    if (result.ok && (dropTrailingByte || !utf16))
        m_trailingByte = -1;  // another encoding has no half character to keep
    if (!result.ok) {
        if (result.damaged)
            platform::ShowMessageBox(kSaveDamagedMessageId, wxOK | wxICON_ERROR,
                                     {result.writtenPath.empty() ? path : result.writtenPath, result.reason,
                                      result.recoveryCopy},
                                     host.GetMainWindow());
        else
            platform::ShowMessageText(FormatSaveFailure(path, result.reason), wxOK | wxICON_EXCLAMATION,
                                      host.GetMainWindow());
        // A failed write in place may have touched the file: that was this
        // document's doing, not another program's.
        if (path == oldPath && m_diskStamp.exists)
            m_diskStamp = CFileWatcher::GetFileStamp(path);
        if (!oldPath.empty())
            m_hooks->WatchStart(oldPath);
        return false;
    }

    if (saveAs) {
        SetFilename(platform::PathToWx(path), true);
        SetTitle(wxFileName(platform::PathToWx(path)).GetFullName());
        if (wxDocManager* manager = GetDocumentManager())
            manager->AddFileToHistory(platform::PathToWx(path));
        const CLanguageConfigList* list = GetWispenHost().GetLanguageList();
        if (ToLower(ExtensionOf(path)) != ToLower(ExtensionOf(oldPath)) ||
            (list && FindLanguageFor(*list, ExtensionOf(path), NameOf(path)) !=
                         FindLanguageFor(*list, ExtensionOf(oldPath), NameOf(oldPath))))
            SetLanguageForPath(path);
        // The new file holds the whole text and is writable: the document's
        // read-only state goes with the editor's.
        SetReadOnly(false);
        m_hasBom = m_writeBom && GetBomLength(m_encoding) > 0;
        m_bomLength = m_hasBom ? GetBomLength(m_encoding) : 0;
    }
    editor->SetSavePoint();
    if (host.GetResetUndoOnSave())
        editor->EmptyUndoBuffer();
    SetDocumentSaved(true);
    Modify(false);
    m_diskStamp = CFileWatcher::GetFileStamp(path);
    host.RefreshOpenFilesPane(nullptr);
    m_hooks->WatchStart(path);
    return true;
}

void CWispenDoc::FollowMovedFile(const std::string& path)
{
    const std::string oldPath = platform::PathFromWx(GetFilename());
    if (path.empty() || path == oldPath)
        return;
    const bool saved = GetDocumentSaved();
    m_hooks->WatchStop();
    // A partly loaded text is saved into the rest of its file, which moved too.
    if (!m_loadedFrom.empty() && m_loadedFrom == oldPath)
        m_loadedFrom = path;
    if (saved)
        m_hooks->BackupMoved(path);
    SetFilename(platform::PathToWx(path), true);
    // The program moved the file itself: what stands there now is ours.
    if (m_diskStamp.exists)
        m_diskStamp = CFileWatcher::GetFileStamp(path);
    // A new extension, or a name without one (Makefile), may name another language.
    if (ToLower(ExtensionOf(path)) != ToLower(ExtensionOf(oldPath)) || ExtensionOf(path).empty())
        SetLanguageForPath(path);
    GetWispenHost().RefreshOpenFilesPane(nullptr);
    if (saved)
        m_hooks->WatchStart(path);
}

bool CWispenDoc::ConfirmOverwriteOfOutsideChange(const std::string& path)
{
    if (!m_diskStamp.exists)
        return true;
    // A file that is gone holds nothing to lose: the save writes it anew.
    const FileStamp now = CFileWatcher::GetFileStamp(path);
    if (!now.exists || now == m_diskStamp)
        return true;
    return platform::ShowMessageBox(kChangedOutsideSaveMessageId, wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION,
                                    {path}, GetWispenHost().GetMainWindow()) == wxYES;
}

bool CWispenDoc::SaveCopyTo(const std::string& path)
{
    CMFCScintilla* editor = GetEditor();
    if (!editor)
        return false;
    editor->SetEOLMode(int(m_lineEnding), false);
    SaveRequest request;
    request.path = path;
    request.encoding = m_encoding == TextEncoding::Auto ? TextEncoding::Ansi : m_encoding;
    request.writeBom = m_writeBom;
    EditorSource source(*editor);
    if (!SaveTextFile(request, source).ok) {
        platform::ShowMessageBox(kCopyFailedMessageId, wxOK | wxICON_EXCLAMATION, {path},
                                 GetWispenHost().GetMainWindow());
        return false;
    }
    return true;
}

bool CWispenDoc::OnSaveModified()
{
    // wx asks through its own message box; the program asks through the one
    // seam that every message box goes through.
    return AskToSaveModified(*this);
}

bool CWispenDoc::OnCloseDocument()
{
    m_hooks->WatchStop();
    m_hooks->DeleteHistoryOnClose();
    return wxDocument::OnCloseDocument();
}

void CWispenDoc::SetLanguageByExtension(const std::string& extension) { ApplyLanguageFor(extension, {}); }

void CWispenDoc::SetLanguageForPath(const std::string& path) { ApplyLanguageFor(ExtensionOf(path), NameOf(path)); }

int CWispenDoc::FindLanguageFor(const CLanguageConfigList& list, const std::string& extension,
                                const std::string& fileName)
{
    int colourDoc = 0;
    const int def = list.FindDefaultLanguage(colourDoc);
    if (colourDoc == 2)
        return def;
    for (int i = 0; i < list.GetCount() && !fileName.empty(); ++i)
        if (list.GetLanguage(i).MatchesFileName(fileName))
            return i;
    const std::string dotted = "." + extension;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetLanguage(i).MatchesExtension(dotted))
            return i;
    return def;
}

void CWispenDoc::ApplyLanguageFor(const std::string& extension, const std::string& fileName)
{
    const CLanguageConfigList* list = GetWispenHost().GetLanguageList();
    if (!list || list->GetCount() == 0)
        return;
    const int chosen = FindLanguageFor(*list, extension, fileName);
    const CLanguageConfig record = list->GetLanguage(chosen);
    m_languageIndex = chosen;
    // The fallback record brings its own lexer number too, so the function
    // list never works with the previous language's number.
    m_lexerId = record.GetLexerId();
    if (CWispenView* view = GetFirstTextView())
        view->ApplyLanguageRecord(chosen, record);
}

void CWispenDoc::RefreshFunctionList(bool force, int delayMs, CMFCScintilla* editor)
{
    CFunctionList* list = GetTypingServices().GetFunctionList();
    if (!list)
        return;  // the pane is not shown
    if (!editor)
        editor = GetEditor();
    if (editor && m_lexerId >= 1 && editor->GetTextLength() < CFunctionList::kMaxTextLength) {
        if (list->AttachEditor(editor, GetPath(), force, m_lexerId, GetChangeCount()))
            list->RestartTimer(delayMs);
    } else {
        list->SetDocumentPath(GetPath(), m_lexerId);
    }
}

}  // namespace editor
