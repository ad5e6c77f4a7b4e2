/// @file The find-in-files library's interface: the search object and the callback class.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

/// A line too long to be handed over whole (see CFindInFiles::SetLongLinePieceBytes),
/// reported once with its matches. Texts are valid only during the call.
struct LongLineMatch {
    const char16_t* path = nullptr;
    int line = 0;                      ///< 1-based
    long long column = 0;              ///< of the line's first match, 0-based, UTF-16 units
    int matchLength = 0;               ///< of the first match, UTF-16 units
    long long hits = 0;                ///< matches in the whole line
    long long lineLength = 0;          ///< UTF-16 units of the line, its line break included
    const char16_t* excerpt = nullptr; ///< the line around its first match, without line break
    long long excerptColumn = 0;       ///< column of the excerpt's first unit
    long long excerptUtf8Offset = 0;   ///< the same, in bytes of the line as UTF-8
};

/// What a search reports. Every call arrives on the search's worker thread;
/// texts are zero-terminated UTF-16 and valid only during the call.
class CCallBackClass {
public:
    CCallBackClass() = default;
    CCallBackClass(const CCallBackClass&) = default;
    CCallBackClass& operator=(const CCallBackClass&) = default;
    virtual ~CCallBackClass() = default;

    /// A whole line or a piece of one: header, banner, error text, summary.
    virtual void OnOutputText(const char16_t* text) = 0;
    /// One match: path, the match's length in UTF-16 units (0 when unknown;
    /// the parameter once reserved), line (1-based), column (0-based, UTF-16
    /// units) and the whole line with its line break. Paths (here and in
    /// LongLineMatch) come as platform::PathToUtf16 gives them, so that
    /// platform::PathFromUtf16 returns their bytes, UTF-8 or not.
    virtual void OnMatch(const char16_t* path, int reserved, int line, int column, const char16_t* lineText) = 0;
    /// The last call of every search, also after a stop or an error.
    virtual void OnSearchFinished() = 0;
    /// A line too long to be handed over whole, once, after its end was read.
    /// The default reports its first match through OnMatch with the excerpt
    /// as the line's text.
    virtual void OnLongLineMatch(const LongLineMatch& match);
};

/// Searches the files of a folder tree for a text on a worker thread of its
/// own (one per search) and reports to a CCallBackClass. The caller owns the
/// object (typically as a member of its dialog) and drives it from one thread;
/// StopSearch may be called from any thread. Cleanup and the destructor wait
/// for the worker, so a callback must never wait for the thread that calls
/// them (post to it instead). The worker only reads the
/// options and texts that Find copied, works on absolute paths and never
/// changes the process's current directory.
class CFindInFiles {
public:
    /// Texts of this many characters or more are refused by Find.
    static constexpr int kMaxTextLength = 4096;

    explicit CFindInFiles(void* owner = nullptr);
    /// Stops a running search and waits for its thread.
    ~CFindInFiles();
    CFindInFiles(const CFindInFiles&) = delete;  // owns a thread
    CFindInFiles& operator=(const CFindInFiles&) = delete;

    /// Starts a search and returns true; returns false, with no thread and no
    /// callback, when a text has 4,096 characters or more or the callback is
    /// null. A search still running is stopped and joined first.
    /// `masks` is a ";"-separated list of wildcard masks ("*" and "?",
    /// case-sensitive) tested against file names. `folder` comes as
    /// platform::PathToUtf16 gives a path (plain UTF-16 for a UTF-8 name).
    bool Find(const char16_t* text, const char16_t* masks, const char16_t* folder, int subFolders, int matchCase,
              int wholeWords, int regExp, int largeFiles, CCallBackClass* callback);
    /// Asks the worker to stop; it finishes the current line, then reports the
    /// summary and OnSearchFinished.
    void StopSearch();
    /// Ends the last search's thread: from another thread it stops and joins
    /// it; from inside a callback (the worker itself) it only lets it go.
    /// Then frees the copied texts.
    void Cleanup();
    /// Clears the stop flag and the counters, then Cleanup.
    void Initialise();

    /// Files larger than this are skipped unless large files are included.
    static constexpr long long kLargeFileLimit = 5024000;

    /// A line longer than this many bytes is read and searched in pieces of
    /// this size, so that memory stays bounded however long the line, and is
    /// reported once (OnLongLineMatch). Shorter lines go to OnMatch whole.
    static constexpr std::size_t kLongLinePieceBytes = std::size_t(4) << 20;
    /// For the next Find: another piece size (at least 16 bytes).
    void SetLongLinePieceBytes(std::size_t bytes) { m_pieceBytes = bytes; }

private:
    void Run();
    void FreeTexts();
    void IterateFileExtensions();
    void IterateFiles(const std::string& folder);
    void ProcessFile(const std::string& path, int folderFd, const char* name);
    bool MatchesAnyMask(const std::u16string& name) const;

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_threadLock;  // the thread handle and the texts between owner and worker
    void* m_owner;
    // Options and texts of the current search; written by Find before the
    // worker starts and only read by the worker after that.
    int m_subFolders = 0;
    int m_matchCase = 0;
    int m_wholeWords = 0;
    int m_regExp = 0;
    int m_largeFiles = 0;
    std::size_t m_pieceBytes = kLongLinePieceBytes;
    std::u16string m_text;
    std::u16string m_masks;
    std::u16string m_folder;
    std::string m_folderPath;  // absolute, as bytes for the file system
    // Counters, written by the worker only.
    int m_filesSearched = 0;
    int m_matchingFiles = 0;
    int m_matches = 0;
    CCallBackClass* m_callback = nullptr;
    struct SearchState;
    SearchState* m_state = nullptr;  // the worker's matchers; lives during Run
};
