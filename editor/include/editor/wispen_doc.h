/// @file CWispenDoc: the text document, its file's encoding, line ending and language around the editor's text.
#pragma once

#include "editor/file_watcher.h"
#include "editor/text/encoding.h"
#include "editor/text/text_file.h"
#include "editor/wispen_host.h"

#include <cstdint>
#include <memory>
#include <string>
#include <wx/docview.h>

namespace editor {

class CLanguageConfigList;
class CMFCScintilla;
class CWispenView;

/// File > Send found no mail program to hand the document to.
constexpr int kMsgNoMailProgram = 6440;

/// The document of the text template. It owns no text: the text lives in the
/// Scintilla document that every view of it shares. It keeps what the file
/// needs around the text (encoding, byte-order mark, line ending, language,
/// read-only and large-file state) and reads and writes the file through the
/// text pipeline. Main thread only.
class CWispenDoc : public wxDocument {
public:
    CWispenDoc();
    ~CWispenDoc() override;

    bool OnNewDocument() override;
    bool OnOpenDocument(const wxString& path) override;
    bool OnSaveDocument(const wxString& path) override;
    bool SaveAs() override;
    bool OnCloseDocument() override;
    /// Asks whether to save a modified document (message 6390): Yes saves,
    /// No drops the changes, Cancel keeps the document open.
    bool OnSaveModified() override;
    bool IsModified() const override { return wxDocument::IsModified(); }
    /// The modified flag; the title follows it (the view's save-point
    /// handlers call it).
    void Modify(bool modified) override;
    void SetModifiedFlag(bool modified) { Modify(modified); }
    /// The title from the file name: " [Read Only]" while read-only, else
    /// "*" while modified; the frames' captions follow.
    void UpdateTitle();
    /// The name without the marks (for questions and the save dialog).
    wxString GetUserReadableName() const override;
    void OnChangeFilename(bool notifyViews) override;

    /// Another program changed the file (changed 0: nothing); reacts as the
    /// FileModification setting says.
    void OnFileChangedOutside(int changed);
    /// Reads the file again (asks 6321 first while modified); the caret stays.
    /// A failed read leaves the text, its undo and the modified flag alone.
    void OnFileReload();
    /// Re-reads the file into the editor; false (nothing touched) when it
    /// cannot be read.
    bool ReloadFile();
    /// The caret's line, for the list of open files saved at exit.
    int GetCursorLine() const { return GetCaretLine(); }
    /// Shows a restored line with some context below it: scrolls to
    /// line + 25, then puts the caret at the start of line.
    void RestoreCursorLine(int line);
    wxView* GetFirstView() const { return wxDocument::GetFirstView(); }

    /// Switches the encoding (6211..6214). A UTF-8 text going to Ansi, or an
    /// Ansi text going to UTF-8, is decoded again from its bytes in the old
    /// encoding (one undo step), so that a save writes those bytes unchanged;
    /// every other switch keeps the characters. Marks the document modified.
    void SwitchEncoding(TextEncoding encoding);
    /// Sets the line ending (6245..6247); convert also changes every line
    /// end of the text. Marks the document modified.
    void SwitchLineEnding(LineEnding ending, bool convert);
    /// Writes the editor's text to a new private file (0600, in the
    /// program's 0700 temporary folder) named after the title; "" on failure.
    std::string MakePrivateCopy();

    /// Save (path given) or Save As (path empty). False when cancelled or failed.
    bool DoSave(const std::string& path);
    /// Fill the editor from the file with the document's encoding and mode.
    bool LoadFile(const std::string& path);
    /// Write the text to another file without changing the document.
    bool SaveCopyTo(const std::string& path);

    /// Choose the language for a file extension ("" for a new document) and
    /// apply it to the first view.
    void SetLanguageByExtension(const std::string& extension);
    /// Choose the language for a file: one that names the file itself (as
    /// Makefile), else one listing its extension; apply it to the first view.
    void SetLanguageForPath(const std::string& path);
    /// The first view records its editor's document; later views are switched
    /// to it. True when the editor was switched.
    bool ShareEditorDocument(CMFCScintilla& editor);

    EncodingInfo GetEncodingInfo() const { return {m_encoding, m_bomLength, m_hasBom}; }
    TextEncoding GetEncoding() const { return m_encoding; }
    void SetEncoding(TextEncoding encoding) { m_encoding = encoding; }
    LineEnding GetLineEnding() const { return m_lineEnding; }
    void SetLineEnding(LineEnding ending) { m_lineEnding = ending; }
    bool GetWriteBom() const { return m_writeBom; }
    /// The odd last byte of a UTF-16 file kept aside at load, -1 when none.
    int GetTrailingByte() const { return m_trailingByte; }
    void SetWriteBom(bool on) { m_writeBom = on; }
    int GetLexerId() const { return m_lexerId; }
    void SetLexerId(int id) { m_lexerId = id; }
    int GetLanguageIndex() const { return m_languageIndex; }
    void SetLanguageIndex(int index) { m_languageIndex = index; }
    bool IsReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);
    bool IsPartlyLoaded() const { return m_largeFileMode != LargeFileMode::Whole; }
    LargeFileMode GetLargeFileMode() const { return m_largeFileMode; }
    /// The caret's line in the first view (0 without a view).
    int GetCaretLine() const;
    /// The document's path ("" for a new document).
    std::string GetPath() const;
    /// The file was renamed or moved outside a save (the project pane): the
    /// document, its title, language, file watch and backups follow it to
    /// `path`; the text and its modified state stay as they are.
    void FollowMovedFile(const std::string& path);

    /// For the find-results lists: focuses the first view's editor, puts the
    /// line (1-based) about half a screen below the top and selects length
    /// bytes from the column (a byte offset within the line). Nothing without
    /// a text view; positions past the line's end are held to it.
    void GoToLineColumn(int line, int column, int length);
    /// Lists every match of the text into the find-results window with the
    /// first view's search options; the number of matches.
    int FindInDocument(const std::string& text, bool matchCase, bool wholeWord, bool regExp);

    CWispenView* GetFirstTextView() const;
    CMFCScintilla* GetEditor() const;

    /// Hands the document to the function list while its pane is shown: a
    /// language of at least 1 and a text below 524,288 bytes go to the list,
    /// which parses `delayMs` after accepting (forced, another document or
    /// language, or a newer change count); else the list only learns the path
    /// and language. `editor` is the view that asks (null: the first view).
    void RefreshFunctionList(bool force, int delayMs, CMFCScintilla* editor = nullptr);
    /// Raised by every change of the text (and once per bulk edit).
    uint64_t GetChangeCount() const { return *m_changeCount; }
    void RaiseChangeCount() { ++*m_changeCount; }

    /// The file watcher and backups (no-ops until the program plugs them in).
    void SetFileHooks(std::unique_ptr<IDocumentFileHooks> hooks);
    IDocumentFileHooks& GetFileHooks() const { return *m_hooks; }
    /// For the backup options: trim the versions, or forget the binding.
    void ApplyBackupSettings() { m_hooks->BackupApplyVersionLimit(); }
    void ResetBackupHistory() { m_hooks->BackupReset(); }

    /// The name a Save As writes: the typed name, with the chosen file type's
    /// extension appended ("%s.%s") unless it is "*" or the name already ends
    /// in it (compared without regard to case).
    static std::string ApplyFilterExtension(const std::string& typed, const std::string& filterExtension);

protected:
    wxCommandProcessor* OnCreateCommandProcessor() override;

    // Document commands (wispen_doc_commands.cpp).
    void OnEncoding(wxCommandEvent& event);
    void OnUpdateEncoding(wxUpdateUIEvent& event);
    void OnWriteBom(wxCommandEvent& event);
    void OnUpdateWriteBom(wxUpdateUIEvent& event);
    void OnLineEnding(wxCommandEvent& event);
    void OnUpdateLineEnding(wxUpdateUIEvent& event);
    void OnCompareCommand(wxCommandEvent& event);
    void OnUpdateCompareCommand(wxUpdateUIEvent& event);
    void OnReloadCommand(wxCommandEvent& event);
    void OnUpdateNeedsPath(wxUpdateUIEvent& event);
    void OnRefreshFunctionList(wxCommandEvent& event);
    void OnUpdateRefreshFunctionList(wxUpdateUIEvent& event);
    void OnSendMail(wxCommandEvent& event);
    void OnUpdateSendMail(wxUpdateUIEvent& event);

private:
    /// LoadFile that reads the whole file before the editor's text is
    /// touched: a failed read leaves text, undo and modified flag as they were.
    bool LoadFileKeepingText(const std::string& path) { return LoadInto(path, true); }
    bool LoadInto(const std::string& path, bool keepUntilRead);
    /// Before a save over the document's own file: when another program
    /// changed the file since the last load or save, asks whether to
    /// overwrite it. False: leave the file alone.
    bool ConfirmOverwriteOfOutsideChange(const std::string& path);
    static int FindLanguageFor(const CLanguageConfigList& list, const std::string& extension,
                               const std::string& fileName);
    void ApplyLanguageFor(const std::string& extension, const std::string& fileName);

    LineEnding m_lineEnding = LineEnding::Lf;  ///< as for new text, also for a file without a line end
    TextEncoding m_encoding = TextEncoding::Auto;
    int m_bomLength = 0;
    bool m_hasBom = false;
    void* m_editorDocument = nullptr;
    int m_lexerId = 0;
    int m_languageIndex = 0;
    bool m_readOnly = false;
    bool m_writeBom = true;
    LargeFileMode m_largeFileMode = LargeFileMode::Whole;
    std::string m_loadedFrom;  ///< the file a partly loaded text came from
    /// The file as the last load or save left it (not set for a new text).
    FileStamp m_diskStamp;
    /// A UTF-16 file's odd last byte (-1: none), written back after the text.
    int m_trailingByte = -1;
    bool m_trailingByteAsked = false;
    std::unique_ptr<IDocumentFileHooks> m_hooks;
    /// Shared with the editors' change handlers, which may outlive the document.
    std::shared_ptr<uint64_t> m_changeCount = std::make_shared<uint64_t>(0);

    wxDECLARE_DYNAMIC_CLASS(CWispenDoc);
    wxDECLARE_EVENT_TABLE();
};

}  // namespace editor
