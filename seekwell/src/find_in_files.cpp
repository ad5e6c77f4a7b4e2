/// @file The search object and its worker thread: folder walk, masks, counting and reports.
#include "seekwell/find_in_files.h"

#include "ascii_set_finder.h"
#include "line_searcher.h"
#include "wild_cmp.h"

#include "platform/text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

std::size_t Length(const char16_t* s)
{
    return std::char_traits<char16_t>::length(s);
}

std::u16string Ascii16(const char* s)
{
    return std::u16string(s, s + std::strlen(s));
}

std::string CurrentFolder()
{
    std::vector<char> buffer(4096);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size()))
            return buffer.data();
        if (errno != ERANGE)
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

/// What the worker needs, copied when it starts so that Cleanup from inside
/// a callback cannot pull the texts from under it.
struct CFindInFiles::SearchState {
    std::u16string text;
    std::u16string masksText;
    std::vector<std::u16string> masks;
    std::string folder;
    bool subFolders = false;
    bool matchCase = false;
    bool wholeWords = false;
    bool regExp = false;
    bool largeFiles = false;
    std::optional<seekwell::CBoyerMooreMatcher> plain;
    std::unique_ptr<seekwell::CByteCandidateFinder> finder;
    seekwell::CRegExpEngine engine;
    seekwell::CTextFileReader reader;  // its buffers serve every file
    int openFolders = 0;                // folders of the walk kept open for opening their files
};

void CCallBackClass::OnLongLineMatch(const LongLineMatch& match)
{
    const long long column = std::min<long long>(match.column, INT_MAX);
    OnMatch(match.path, match.matchLength, match.line, static_cast<int>(column), match.excerpt);
}

CFindInFiles::CFindInFiles(void* owner) : m_owner(owner) {}

CFindInFiles::~CFindInFiles()
{
    Cleanup();
}

bool CFindInFiles::Find(const char16_t* text, const char16_t* masks, const char16_t* folder, int subFolders,
                        int matchCase, int wholeWords, int regExp, int largeFiles, CCallBackClass* callback)
{
    if (!text || !masks || !folder || !callback)
        return false;
    const std::size_t limit = kMaxTextLength;
    if (Length(text) >= limit || Length(masks) >= limit || Length(folder) >= limit)
        return false;

    Initialise();  // also ends a search that is still running
    std::lock_guard<std::mutex> lock(m_threadLock);
    m_text = text;
    m_masks = masks;
    m_folder = folder;
    // Relative folders are resolved now, on the caller's thread: the worker
    // never depends on the process's current directory.
    m_folderPath = platform::PathFromUtf16(m_folder);
    if (!m_folderPath.empty() && m_folderPath.front() != '/') {
        const std::string cwd = CurrentFolder();
        m_folderPath = cwd.empty() ? std::string() : cwd + "/" + m_folderPath;
    }
    m_subFolders = subFolders ? 1 : 0;
    m_matchCase = matchCase ? 1 : 0;
    m_wholeWords = wholeWords ? 1 : 0;
    m_regExp = regExp ? 1 : 0;
    m_largeFiles = largeFiles ? 1 : 0;
    m_callback = callback;
    try {
        m_thread = std::thread(&CFindInFiles::Run, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CFindInFiles::StopSearch()
{
    m_stop.store(true);
}

void CFindInFiles::Cleanup()
{
    // The worker may call this from its finished callback while the owner's
    // thread runs it too (its destructor, a new Find): one of them takes the
    // thread under the lock, and only the owner's side waits for it, outside
    // the lock, so that the worker can still take the lock meanwhile.
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(m_threadLock);
        if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id()) {
            // Called from a callback: the worker is on its way out. Nothing
            // of the object is touched after the lock is let go, since the
            // owner may destroy it at once.
            m_thread.detach();
            FreeTexts();
            return;
        }
        if (m_thread.joinable()) {
            m_stop.store(true);
            worker = std::move(m_thread);
        }
    }
    if (worker.joinable())
        worker.join();
    std::lock_guard<std::mutex> lock(m_threadLock);
    FreeTexts();
}

void CFindInFiles::FreeTexts()
{
    m_text.clear();
    m_text.shrink_to_fit();
    m_masks.clear();
    m_masks.shrink_to_fit();
    m_folder.clear();
    m_folder.shrink_to_fit();
}

void CFindInFiles::Initialise()
{
    Cleanup();
    m_stop.store(false);
    m_filesSearched = 0;
    m_matchingFiles = 0;
    m_matches = 0;
}

void CFindInFiles::Run()
{
    CCallBackClass* const callback = m_callback;
    auto state = std::make_unique<SearchState>();
    std::unique_lock<std::mutex> lock(m_threadLock);  // Find lets go once the thread is kept
    state->text = m_text;
    state->masksText = m_masks;
    state->folder = m_folderPath;
    state->subFolders = m_subFolders != 0;
    state->matchCase = m_matchCase != 0;
    state->wholeWords = m_wholeWords != 0;
    state->regExp = m_regExp != 0;
    state->largeFiles = m_largeFiles != 0;
    state->reader.SetPieceBytes(m_pieceBytes);
    lock.unlock();
    // Empty pieces (";;", a leading or trailing ";") are skipped; blanks are kept.
    std::size_t from = 0;
    while (from <= state->masksText.size()) {
        std::size_t to = state->masksText.find(u';', from);
        if (to == std::u16string::npos)
            to = state->masksText.size();
        if (to > from)
            state->masks.push_back(state->masksText.substr(from, to - from));
        from = to + 1;
    }
    m_state = state.get();

    try {
        std::u16string header = u"Find all \"" + state->text + u"\", ";
        if (state->matchCase)
            header += u"Case sensitive ";
        if (state->subFolders)
            header += u"Subfolders ";
        if (state->regExp)
            header += u"Regular Expressions ";
        if (state->wholeWords)
            header += u"Whole words";
        header += u" \"" + state->masksText + u"\"";
        callback->OnOutputText(header.c_str());

        bool ready = true;
        if (state->regExp) {
            // Compiled once for the whole search; a bad pattern is reported once.
            state->engine.SetStopFlag(&m_stop);
            if (const char* error = state->engine.Compile(state->text.data(), static_cast<int>(state->text.size()),
                                                          state->matchCase)) {
                // Its own line: the summary that follows starts on the next.
                callback->OnOutputText((Ascii16(error) + u"\r\n").c_str());
                ready = false;
            } else {
                // Lines without the characters every match holds cannot match:
                // a literal of two or more, else the rarest run of ASCII sets.
                bool exactCase = true;
                const std::u16string literal = state->engine.RequiredLiteral(exactCase);
                if (literal.size() >= 2 && seekwell::CAsciiCandidateFinder::Suits(literal)) {
                    state->finder = std::make_unique<seekwell::CAsciiCandidateFinder>(literal, exactCase);
                } else if (const auto run =
                               seekwell::CAsciiSetRunFinder::BestRun(state->engine.RequiredAsciiRuns())) {
                    state->finder = std::make_unique<seekwell::CAsciiSetRunFinder>(*run);
                }
            }
        } else {
            state->plain.emplace(state->matchCase, state->wholeWords);
            state->plain->Prepare(state->text.data(), static_cast<int>(state->text.size()));
            if (seekwell::CAsciiCandidateFinder::Suits(state->text))
                state->finder = std::make_unique<seekwell::CAsciiCandidateFinder>(state->text, state->matchCase != 0);
        }
        if (ready)
            IterateFileExtensions();
    } catch (...) {
        try {
            callback->OnOutputText(u"An error was encountered and the search has been stopped");
        } catch (...) {
        }
    }
    m_state = nullptr;
    const int cutShort = state->regExp ? state->engine.CutShortCount() : 0;
    state.reset();

    try {
        const std::string summary = "Total found: " + std::to_string(m_matches) +
                                    " Matching files: " + std::to_string(m_matchingFiles) +
                                    " Total Files searched: " + std::to_string(m_filesSearched);
        callback->OnOutputText(Ascii16(summary.c_str()).c_str());
        if (cutShort > 0) {
            const std::string note = "Lines cut short: " + std::to_string(cutShort) +
                                     " (too complex for the regular expression; counted as not matching)";
            callback->OnOutputText(Ascii16(note.c_str()).c_str());
        }
    } catch (...) {
    }
    // The last call: after it the object may be cleaned up or gone, so
    // nothing of `this` is touched again.
    try {
        callback->OnSearchFinished();
    } catch (...) {
    }
}

void CFindInFiles::IterateFileExtensions()
{
    // One walk tests every mask, so a file that several masks match is
    // searched and counted once.
    if (m_state->masks.empty() || m_state->folder.empty())
        return;
    IterateFiles(m_state->folder);
}

bool CFindInFiles::MatchesAnyMask(const std::u16string& name) const
{
    for (const std::u16string& mask : m_state->masks) {
        if (seekwell::WildCmp(mask.c_str(), name.c_str()))
            return true;
    }
    return false;
}

void CFindInFiles::IterateFiles(const std::string& folder)
{
    if (m_stop.load())
        return;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;  // a folder that cannot be read is skipped
    struct Entry {
        std::string name;
        bool isFolder;
    };
    std::vector<Entry> entries;
    const int dirFd = dirfd(dir);
    while (const dirent* ent = readdir(dir)) {
        if (std::strcmp(ent->d_name, ".") == 0 || std::strcmp(ent->d_name, "..") == 0)
            continue;
        unsigned char type = ent->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st {};
            if (fstatat(dirFd, ent->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : S_ISLNK(st.st_mode) ? DT_LNK : DT_UNKNOWN;
        }
        if (type == DT_LNK) {
            // A link to a file is searched; a link to a folder is not followed,
            // so the walk cannot loop.
            struct stat st {};
            if (fstatat(dirFd, ent->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
                continue;
            type = DT_REG;
        }
        if (type == DT_DIR || type == DT_REG)
            entries.push_back({ent->d_name, type == DT_DIR});
    }
    // The folder stays open while its files are searched, so that they are
    // opened relative to it; past a depth that could use up the process's
    // descriptors the files are opened by their whole paths instead.
    constexpr int kMaxOpenFolders = 64;
    int folderFd = -1;
    if (m_state->openFolders < kMaxOpenFolders) {
        folderFd = dirFd;
        ++m_state->openFolders;
    } else {
        closedir(dir);
        dir = nullptr;
    }
    struct FolderCloser {
        DIR* dir;
        int& openFolders;
        ~FolderCloser()
        {
            if (dir) {
                closedir(dir);
                --openFolders;
            }
        }
    } closer{dir, m_state->openFolders};
    // A stable order, whatever the file system's.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });

    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    for (const Entry& entry : entries) {
        if (m_stop.load())
            return;
        const std::string path = prefix + entry.name;
        if (entry.isFolder) {
            if (m_state->subFolders)
                IterateFiles(path);
            continue;
        }
        if (!MatchesAnyMask(platform::Utf8ToUtf16(entry.name)))
            continue;
        if (!m_state->largeFiles) {
            struct stat st {};
            const int statResult =
                folderFd >= 0 ? fstatat(folderFd, entry.name.c_str(), &st, 0) : stat(path.c_str(), &st);
            if (statResult != 0 || st.st_size > kLargeFileLimit)
                continue;
        }
        ProcessFile(path, folderFd, entry.name.c_str());
    }
}

void CFindInFiles::ProcessFile(const std::string& path, int folderFd, const char* name)
{
    if (m_stop.load())
        return;
    std::unique_ptr<seekwell::CLineSearcher> searcher;
    if (m_state->regExp)
        searcher = std::make_unique<seekwell::CRegExpSearcher>(m_callback, m_state->engine);
    else
        searcher = std::make_unique<seekwell::CPlainSearcher>(m_callback, *m_state->plain);
    seekwell::CFileLineReader reader(m_callback, &m_stop, &m_state->reader);
    reader.Search(path, platform::PathToUtf16(path), *searcher, m_state->finder.get(), folderFd, name);
    ++m_filesSearched;
    m_matches += searcher->Matches();
    if (searcher->Matches() > 0)
        ++m_matchingFiles;
}
