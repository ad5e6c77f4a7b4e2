/// @file The search object: header and summary, the folder walk, counting, stopping and the worker's lifetime.
#include "seekwell/find_in_files.h"

#include "ascii_set_finder.h"
#include "line_searcher.h"

#include "platform/testing/test_env.h"
#include "platform/text.h"

#include <gmock/gmock.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ::testing::ElementsAre;

struct Event {
    std::string kind;  // "text", "match", "finished"
    std::string text;  // the text, or the path of a match
    int line = 0;
    int column = 0;
    std::string lineText;
    int length = 0;  // the match's length in UTF-16 units
};

/// Records every callback (as UTF-8, a match's path as its bytes) and lets
/// the test wait for the end.
class RecordingCallback : public CCallBackClass {
public:
    // The pointer is converted to a std::string during the call, so no event depends on the
    // caller's buffer afterwards.
    void OnOutputText(const char16_t* text) override { Add({"text", platform::Utf16ToUtf8(text), 0, 0, {}}); }
    // The parameter named `reserved` is stored as the event's length: the tests expect 3 there for
    // a match of "foo".
    void OnMatch(const char16_t* path, int reserved, int line, int column, const char16_t* lineText) override
    {
        Add({"match", platform::PathFromUtf16(path), line, column, platform::Utf16ToUtf8(lineText), reserved});
    }
    void OnSearchFinished() override
    {
        // The hook runs before the event is added and without m_lock held. WaitFinished therefore
        // returns true only after the hook has returned, which lets a hook capture a test's locals
        // by reference.
        if (onFinished)
            onFinished();
        Add({"finished", {}, 0, 0, {}});
    }

    // Returns false when the time runs out. The predicate also covers a search that ended before
    // the wait began. m_finished is not reset, so a second search needs a new object: on a used
    // one the wait would return at once.
    bool WaitFinished(int seconds = 60)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(seconds), [&] { return m_finished > 0; });
    }
    // Hands out a copy made under the lock, because the worker may still be adding events while
    // the test looks at them.
    std::vector<Event> Events()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_events;
    }
    std::vector<std::string> Texts()
    {
        std::vector<std::string> out;
        // The loop runs over the temporary copy returned by Events(), which lives until the loop
        // ends, so the lock is not held while filtering.
        for (const Event& e : Events())
            if (e.kind == "text")
                out.push_back(e.text);
        return out;
    }
    std::vector<Event> Matches()
    {
        std::vector<Event> out;
        for (const Event& e : Events())
            if (e.kind == "match")
                out.push_back(e);
        return out;
    }
    // Takes the last text, or an empty string if there was none. When lines were cut short, the
    // last text is the note about them and not the totals, so such a test has to read Texts()
    // itself.
    std::string Summary()
    {
        const auto texts = Texts();
        return texts.empty() ? std::string() : texts.back();
    }

    // Runs on the thread that reports the end. Set it before calling Find, because
    // OnSearchFinished reads it without a lock.
    std::function<void()> onFinished;

private:
    void Add(Event e)
    {
        // Counter and event change under one lock, so whoever sees m_finished above 0 also finds
        // the "finished" event in the list.
        std::lock_guard<std::mutex> lock(m_lock);
        if (e.kind == "finished")
            ++m_finished;
        m_events.push_back(std::move(e));
        // Notified with the lock still held: a waiter can't get out of wait_for before this call
        // is done, and so can't destroy m_changed during it.
        m_changed.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Event> m_events;
    int m_finished = 0;
};

// Returns a temporary when used inline. In calls such as U16(x).c_str() the pointer is valid until
// the end of the full statement and no longer.
std::u16string U16(const std::string& s)
{
    return platform::Utf8ToUtf16(s);
}

// The switches in the order Find takes them, as 0 or 1. The defaults search sub-folders, ignore
// case and take the text literally.
struct Options {
    int subFolders = 1;
    int matchCase = 0;
    int wholeWords = 0;
    int regExp = 0;
    int largeFiles = 0;
};

// Runs one search to its end and returns what the callback saw.
void RunSearch(RecordingCallback& cb, const std::string& text, const std::string& masks, const std::string& folder,
               Options o = {})
{
    // The search object is local while the callback belongs to the caller, so the callback
    // outlives the search. A failed ASSERT leaves this helper only; the calling test goes on with
    // whatever events were recorded.
    CFindInFiles search;
    ASSERT_TRUE(search.Find(U16(text).c_str(), U16(masks).c_str(), U16(folder).c_str(), o.subFolders, o.matchCase,
                            o.wholeWords, o.regExp, o.largeFiles, &cb));
    ASSERT_TRUE(cb.WaitFinished());
}

// a.txt: 2 matches; b.txt: none; sub/c.txt: 1; d.log: not in the masks.
class SmallTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir.Write("a.txt", "foo and Foo\nbar\n");
        m_dir.Write("b.txt", "nothing here\n");
        std::filesystem::create_directory(m_dir.File("sub"));
        m_dir.Write("sub/c.txt", "x\nfoo\n");
        m_dir.Write("d.log", "foo\n");
    }
    platform::testing::TempDir m_dir;
};

TEST_F(SmallTree, ReportsHeaderMatchesAndSummary)
{
    RecordingCallback cb;
    Options o;
    // With case on, "Foo" in a.txt drops out: one match there and one in sub/c.txt make 2. b.txt
    // has no match but still counts as searched, hence 3 files.
    o.matchCase = 1;
    RunSearch(cb, "foo", "*.txt", m_dir.Path(), o);
    const auto texts = cb.Texts();
    ASSERT_EQ(texts.size(), 2u);
    // The two spaces before the masks belong to the exact text. They appear when whole words is
    // off; with it on there is one space.
    EXPECT_EQ(texts[0], "Find all \"foo\", Case sensitive Subfolders  \"*.txt\"");
    EXPECT_EQ(texts[1], "Total found: 2 Matching files: 2 Total Files searched: 3");
    const auto matches = cb.Matches();
    ASSERT_EQ(matches.size(), 2u);
    // The order is part of the expectation: the file in the start folder comes before the one in
    // the sub-folder.
    EXPECT_EQ(matches[0].text, m_dir.File("a.txt"));
    // Lines count from 1 and columns from 0, so a match at the very start of a file is 1, 0.
    EXPECT_EQ(matches[0].line, 1);
    EXPECT_EQ(matches[0].column, 0);
    // The reported line keeps its line end.
    EXPECT_EQ(matches[0].lineText, "foo and Foo\n");
    EXPECT_EQ(matches[0].length, 3);
    EXPECT_EQ(matches[1].text, m_dir.File("sub/c.txt"));
    EXPECT_EQ(matches[1].line, 2);
}

TEST_F(SmallTree, HeaderAndCountsFollowTheOptions)
{
    struct Case {
        const char* what;
        std::string masks;
        Options options;
        std::string header;
        std::string summary;
    };
    Options noSub;
    noSub.subFolders = 0;
    Options words;
    words.wholeWords = 1;
    Options regExp;
    regExp.regExp = 1;
    regExp.matchCase = 1;
    // With case ignored, a.txt has 2 matches, sub/c.txt 1 and d.log 1. The first row gives 2 + 1 =
    // 3 in three searched files: a.txt fits both "*.txt" and "a*" but counts once, and the empty
    // parts between semicolons add nothing. Without sub-folders only a.txt and b.txt remain. "*.*"
    // adds d.log: 4 matches, 3 matching files, 4 searched. The header repeats the mask text as
    // typed, stray semicolons included.
    const Case cases[] = {
        {"overlapping masks search each file once", "*.txt;a*;;*.txt;", {},
         "Find all \"foo\", Subfolders  \"*.txt;a*;;*.txt;\"", "Total found: 3 Matching files: 2 Total Files searched: 3"},
        {"no sub-folders", "*.txt", noSub, "Find all \"foo\",  \"*.txt\"",
         "Total found: 2 Matching files: 1 Total Files searched: 2"},
        {"whole words", "*.*", words, "Find all \"foo\", Subfolders Whole words \"*.*\"",
         "Total found: 4 Matching files: 3 Total Files searched: 4"},
        {"regular expression", "*.log", regExp,
         "Find all \"foo\", Case sensitive Subfolders Regular Expressions  \"*.log\"",
         "Total found: 1 Matching files: 1 Total Files searched: 1"},
        {"masks are case-sensitive", "*.TXT", {}, "Find all \"foo\", Subfolders  \"*.TXT\"",
         "Total found: 0 Matching files: 0 Total Files searched: 0"},
        {"empty masks search nothing", "", {}, "Find all \"foo\", Subfolders  \"\"",
         "Total found: 0 Matching files: 0 Total Files searched: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingCallback cb;
        RunSearch(cb, "foo", c.masks, m_dir.Path(), c.options);
        const auto texts = cb.Texts();
        // front() and back() on an empty vector are undefined, so the test has to stop here if no
        // text came.
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), c.header);
        EXPECT_EQ(texts.back(), c.summary);
    }
}

TEST_F(SmallTree, RegularExpressionMatchesComeAfterABanner)
{
    RecordingCallback cb;
    Options o;
    o.regExp = 1;
    RunSearch(cb, "fo+", "a.txt", m_dir.Path(), o);
    const std::string stars = "********************************************\r\n";
    // ElementsAre fixes both number and order: header, three banner texts for the one file, then
    // the totals. A literal search sends no banner, as the two texts in
    // ReportsHeaderMatchesAndSummary show.
    EXPECT_THAT(cb.Texts(), ElementsAre("Find all \"fo+\", Subfolders Regular Expressions  \"a.txt\"", stars,
                                        "Processing file:   " + m_dir.File("a.txt") + "               Encoding:   ANSI\r\n",
                                        stars, "Total found: 2 Matching files: 1 Total Files searched: 1"));
    const auto matches = cb.Matches();
    ASSERT_EQ(matches.size(), 2u);
    // "foo " and "and " take four units each, so "Foo" starts at column 8.
    EXPECT_EQ(matches[1].column, 8);  // case off: "Foo" matches too
}

TEST(CFindInFiles, LinesCutShortByTheStepBudgetAreCountedInTheSummary)
{
    platform::testing::TempDir dir;
    dir.Write("hard.txt", std::string(20000, 'a') + "cb\nab\n");
    dir.Write("easy.txt", "zzaab\n");
    RecordingCallback cb;
    Options o;
    o.regExp = 1;
    o.matchCase = 1;
    // The group takes one "a" and \1 asks for another directly before "b", so the shortest match
    // is "aab". In "zzaab" the seven stars all match nothing.
    RunSearch(cb, "\\(a\\)a*a*a*a*a*a*a*\\1b", "*.txt", dir.Path(), o);
    ASSERT_EQ(cb.Matches().size(), 1u);  // "aab" in easy.txt; hard.txt's line 2 has no repeated a
    EXPECT_EQ(cb.Matches()[0].line, 1);
    const auto texts = cb.Texts();
    ASSERT_GE(texts.size(), 2u);
    // The note about cut lines comes after the totals, so the totals are last but one. hard.txt
    // still counts as a searched file.
    EXPECT_EQ(texts[texts.size() - 2], "Total found: 1 Matching files: 1 Total Files searched: 2");
    EXPECT_EQ(texts.back(), "Lines cut short: 1 (too complex for the regular expression; counted as not matching)");
}

TEST_F(SmallTree, MatchesCarryTheirLengthInUtf16Units)
{
    m_dir.Write("e.txt", "x \xC3\xA9t\xC3\xA9\xC3\xA9\xC3\xA9 y\n");  // "x étééé y"
    struct Case {
        const char* text;
        int regExp;
        int column;
        // In UTF-16 the line runs x, space, é, t, so "t" is at column 3; counted in UTF-8 bytes it
        // would be 4. The literal covers "té", 2 units. In the expression the star repeats the
        // whole é, not its last byte, so it covers "t" and three é: 4 units, where bytes would
        // give 7.
        int length;
    } const cases[] = {
        {"t\xC3\xA9", 0, 3, 2},
        {"t\xC3\xA9*", 1, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingCallback cb;
        Options o;
        o.regExp = c.regExp;
        RunSearch(cb, c.text, "e.txt", m_dir.Path(), o);
        const auto matches = cb.Matches();
        ASSERT_EQ(matches.size(), 1u);
        EXPECT_EQ(matches[0].column, c.column);
        EXPECT_EQ(matches[0].length, c.length);
    }
}

TEST_F(SmallTree, BadPatternIsReportedOnceAndNothingIsSearched)
{
    RecordingCallback cb;
    Options o;
    o.regExp = 1;
    // The group is opened and not closed. Find still returns true, which RunSearch asserts; the
    // error arrives as a text between header and totals, and the finished call is made as usual.
    RunSearch(cb, "\\(foo", "*.*", m_dir.Path(), o);
    EXPECT_THAT(cb.Texts(), ElementsAre("Find all \"\\(foo\", Subfolders Regular Expressions  \"*.*\"", "Unmatched \\(\r\n",
                                        "Total found: 0 Matching files: 0 Total Files searched: 0"));
    EXPECT_TRUE(cb.Matches().empty());
}

TEST_F(SmallTree, RelativeFolderIsResolvedWhenTheSearchStarts)
{
    // The current directory belongs to the whole process, so it is saved here and put back before
    // anything can end the test.
    const std::string before = std::filesystem::current_path();
    std::filesystem::current_path(m_dir.Path());
    RecordingCallback cb;
    CFindInFiles search;
    // The result is kept and asserted only after the directory is restored. An ASSERT at this
    // point would return early and leave later tests running inside a deleted temporary folder.
    const bool started = search.Find(u"foo", u"*.txt", u"sub", 1, 0, 0, 0, 0, &cb);
    // The caller's directory changes at once; the running search must not care.
    std::filesystem::current_path(before);
    ASSERT_TRUE(started);
    ASSERT_TRUE(cb.WaitFinished());
    const auto matches = cb.Matches();
    ASSERT_EQ(matches.size(), 1u);
    // The match carries the full path, although the folder was given as plain "sub".
    EXPECT_EQ(matches[0].text, m_dir.File("sub/c.txt"));
}

TEST(CFindInFiles, SkipsFifosAndFolderLinks)
{
    platform::testing::TempDir dir;
    dir.Write("a.txt", "foo\n");
    // The name fits the mask on purpose. Opening a FIFO for reading blocks until someone opens it
    // for writing, so a search that tried would hang until WaitFinished gives up.
    ASSERT_EQ(mkfifo(dir.File("pipe.txt").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.File("sub"));
    dir.Write("sub/b.txt", "foo\n");
    std::filesystem::create_directory_symlink(dir.Path(), dir.File("sub/loop"));  // would walk for ever
    std::filesystem::create_symlink(dir.File("a.txt"), dir.File("link.txt"));      // a file link is searched
    RecordingCallback cb;
    RunSearch(cb, "foo", "*.txt", dir.Path());
    // The three files are a.txt, sub/b.txt and link.txt. The link counts as a file of its own
    // although it leads to a.txt.
    EXPECT_EQ(cb.Summary(), "Total found: 3 Matching files: 3 Total Files searched: 3");
}

// A name that is no UTF-8 came back with U+FFFD for its byte, naming no file.
TEST(CFindInFiles, AMatchsPathGivesBackTheBytesOfANameThatIsNotUtf8)
{
    platform::testing::TempDir dir;
    // 0xE9 starts a three-byte UTF-8 sequence, but "." follows, so the name is invalid UTF-8. The
    // same goes for 0xEF before "v" in the next name.
    const std::string latin = dir.Write("caf\xE9.txt", "foo\n");
    const std::string cut = dir.Write("na\xEFve.txt", "x foo\n");
    RecordingCallback cb;
    RunSearch(cb, "foo", "*.txt", dir.Path());
    std::vector<std::string> paths;
    for (const Event& match : cb.Matches())
        paths.push_back(match.text);
    // OnMatch turns the UTF-16 path back with PathFromUtf16, so equality here proves the round
    // trip byte for byte. The order is checked too: "caf" before "na".
    EXPECT_THAT(paths, ElementsAre(latin, cut));
}

TEST(CFindInFiles, LargeFileLimitIsInclusive)
{
    platform::testing::TempDir dir;
    std::string content = "foo\n";
    // Padding the text with "x" to exactly the limit adds no further "foo", so each file holds one
    // match. The second file is a single byte longer.
    content.resize(static_cast<std::size_t>(CFindInFiles::kLargeFileLimit), 'x');
    dir.Write("at_limit.txt", content);
    dir.Write("over_limit.txt", content + "x");
    for (int largeFiles : {0, 1}) {
        SCOPED_TRACE(largeFiles);
        RecordingCallback cb;
        Options o;
        o.largeFiles = largeFiles;
        RunSearch(cb, "foo", "*.txt", dir.Path(), o);
        const auto matches = cb.Matches();
        // Without largeFiles the file at the limit is searched and the one a byte above is not;
        // with it both are, in name order.
        ASSERT_EQ(matches.size(), largeFiles ? 2u : 1u);
        EXPECT_EQ(matches[0].text, dir.File("at_limit.txt"));
    }
}

TEST(CFindInFiles, RefusesTooLongTextsWithoutAnyCallback)
{
    platform::testing::TempDir dir;
    // The longest accepted text has kMaxTextLength - 1 units; one more is refused. The tests below
    // put the long string in each of the three parameters in turn.
    const std::u16string longest(CFindInFiles::kMaxTextLength - 1, u'x');
    const std::u16string tooLong(CFindInFiles::kMaxTextLength, u'x');
    RecordingCallback cb;
    CFindInFiles search;
    const std::u16string folder = U16(dir.Path());
    EXPECT_FALSE(search.Find(tooLong.c_str(), u"*", folder.c_str(), 1, 0, 0, 0, 0, &cb));
    EXPECT_FALSE(search.Find(u"x", tooLong.c_str(), folder.c_str(), 1, 0, 0, 0, 0, &cb));
    EXPECT_FALSE(search.Find(u"x", u"*", tooLong.c_str(), 1, 0, 0, 0, 0, &cb));
    // A refused Find makes no finished call either, so a caller must check the result before
    // waiting for one.
    EXPECT_TRUE(cb.Events().empty());
    // The same object accepts a valid search after three refusals: a refusal leaves nothing behind
    // that blocks the next start.
    ASSERT_TRUE(search.Find(longest.c_str(), u"*", folder.c_str(), 1, 0, 0, 0, 0, &cb));
    EXPECT_TRUE(cb.WaitFinished());
}

// Many files, so that a search is still running when the test acts.
class BigTree : public ::testing::Test {
protected:
    // Makes 20 folders with 20 files of 2000 lines each, one "foo" per line: 800000 matches in
    // all. A file has 2000 * 25 = 50000 bytes. The tree is built anew for each test of this
    // fixture.
    void SetUp() override
    {
        const std::string line = "some text with foo in it\n";
        std::string content;
        for (int i = 0; i < 2000; ++i)
            content += line;
        for (int d = 0; d < 20; ++d) {
            const std::string sub = "d" + std::to_string(d);
            std::filesystem::create_directory(m_dir.File(sub));
            for (int f = 0; f < 20; ++f)
                m_dir.Write(sub + "/f" + std::to_string(f) + ".txt", content);
        }
    }
    platform::testing::TempDir m_dir;
};

TEST_F(BigTree, StopEndsWithSummaryAndOneFinishedCallLast)
{
    RecordingCallback cb;
    CFindInFiles search;
    ASSERT_TRUE(search.Find(u"foo", u"*.txt", U16(m_dir.Path()).c_str(), 1, 0, 0, 0, 0, &cb));
    search.StopSearch();
    ASSERT_TRUE(cb.WaitFinished());
    // The events are read after Cleanup, so a second finished call made up to then would be in the
    // copy and fail the count below.
    search.Cleanup();
    const auto events = cb.Events();
    // Even a search stopped at once gives three events: header, totals and finished.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.back().kind, "finished");
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const Event& e) { return e.kind == "finished"; }), 1);
    EXPECT_THAT(events[events.size() - 2].text, ::testing::StartsWith("Total found: "));
    // A full run would report 400 files * 2000 lines. Fewer matches show that the stop cut the
    // search off instead of waiting for its end.
    EXPECT_LT(cb.Matches().size(), 400u * 2000u);
}

TEST_F(BigTree, CleanupInsideTheFinishedCallbackAndANewSearchAfterIt)
{
    CFindInFiles search;
    RecordingCallback first;
    // The hook refers to `search`, which is declared first and therefore destroyed after both
    // callbacks.
    first.onFinished = [&] { search.Cleanup(); };  // on the worker: must not join itself
    // The files are named f0.txt to f19.txt, so no file name fits "d1*", though folder names do.
    ASSERT_TRUE(search.Find(u"foo", u"d1*", U16(m_dir.Path()).c_str(), 1, 0, 0, 0, 0, &first));
    ASSERT_TRUE(first.WaitFinished());
    RecordingCallback second;
    // The same object starts again after its worker called Cleanup. "f1.txt" has no wildcard and
    // so fits one file in each folder, not f10.txt: 20 files * 2000 lines = 40000 matches.
    ASSERT_TRUE(search.Find(u"foo", u"f1.txt", U16(m_dir.Path()).c_str(), 1, 0, 0, 0, 0, &second));
    ASSERT_TRUE(second.WaitFinished());
    EXPECT_EQ(second.Summary(), "Total found: 40000 Matching files: 20 Total Files searched: 20");
}

TEST_F(BigTree, DestroyingARunningSearchStopsAndJoinsIt)
{
    RecordingCallback cb;
    {
        CFindInFiles search;
        // There is deliberately no WaitFinished after this: waiting would hide a destructor that
        // returns before the worker has ended.
        ASSERT_TRUE(search.Find(u"foo", u"*.txt", U16(m_dir.Path()).c_str(), 1, 0, 0, 0, 0, &cb));
    }
    // The destructor waited: the finished call has already been made.
    const auto events = cb.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, "finished");
}

TEST(CFindInFiles, CleanupOnTheWorkerRacesTheOwnersDestructorSafely)
{
    // The finished callback cleans up on the worker while the owner destroys
    // the search object at the same moment: one of them owns the join.
    platform::testing::TempDir dir;
    dir.Write("a.txt", "foo\n");
    // A worker that let itself go may still be leaving the callback: the
    // callbacks outlive the loop.
    std::vector<std::unique_ptr<RecordingCallback>> callbacks;
    // On Linux /proc/self/task has one entry per thread of the process, so the number of entries
    // is the number of threads.
    const auto threads = [] {
        const std::filesystem::directory_iterator tasks("/proc/self/task");
        return std::distance(begin(tasks), end(tasks));
    };
    // Taken before the first worker starts, as the level the process has to return to at the end.
    const auto threadsBefore = threads();
    for (int round = 0; round < 200; ++round) {
        auto search = std::make_unique<CFindInFiles>();
        // The hook needs its own pointer: search.reset() changes `search` on this thread while the
        // hook runs on the worker.
        CFindInFiles* raw = search.get();
        // Captured by reference although it lives for one round. That holds because WaitFinished
        // below returns true only after the hook has returned.
        std::atomic<bool> finishing{false};
        callbacks.push_back(std::make_unique<RecordingCallback>());
        // Refers to the object on the heap, so it stays valid when the vector grows.
        RecordingCallback& cb = *callbacks.back();
        cb.onFinished = [&] {
            // Set before Cleanup, so that the owner leaves its loop and calls reset() while
            // Cleanup is starting or running. Set afterwards, the two calls would hardly overlap.
            finishing.store(true);
            raw->Cleanup();
        };
        ASSERT_TRUE(search->Find(u"foo", u"*.txt", U16(dir.Path()).c_str(), 1, 0, 0, 0, 0, &cb));
        while (!finishing.load())
            std::this_thread::yield();
        search.reset();
        ASSERT_TRUE(cb.WaitFinished());
    }
    // Every worker has left its callback once the process is back to the
    // threads it had before.
    EXPECT_TRUE(platform::testing::PumpUntil([&] { return threads() <= threadsBefore; }, 30000));
}

TEST(CFileLineReader, ReportsAFileThatCannotBeOpenedInThreeTexts)
{
    platform::testing::TempDir dir;
    RecordingCallback cb;
    seekwell::CBoyerMooreMatcher matcher(true, false);
    matcher.Prepare(u"x", 1);
    seekwell::CPlainSearcher searcher(&cb, matcher);
    seekwell::CFileLineReader reader(&cb, nullptr);
    // The path is built but no file is written there, so opening it fails.
    const std::string path = dir.File("gone.txt");
    EXPECT_FALSE(reader.Search(path, U16(path), searcher));
    // The message comes as three separate texts, so a receiver has to join them itself to show one
    // line.
    EXPECT_THAT(cb.Texts(), ElementsAre("Error: Could not open file: ", path, "\r\n"));
}

TEST(CFileLineReader, PassingOverLinesByRawBytesGivesTheSameMatches)
{
    // Random files with every kind of line end, NULs, high bytes and lines
    // longer than a read; the needle in random cases. Searching with the byte
    // finder must report exactly what decoding every line reports.
    const std::string pieces[] = {"abc ", "\n", "\r\n", "\r", "needle", "NeEdLe", "need", "le", std::string("\0", 1),
                                  "\xE9", "\xC3\xA9", " x", ".", "needle\r"};
    // A fixed seed makes every run create the same files, so the round number in a failure is
    // enough to find the case again.
    std::mt19937 rng(7);
    platform::testing::TempDir dir;
    for (int round = 0; round < 60; ++round) {
        std::string content;
        const int count = static_cast<int>(rng() % 400);
        for (int i = 0; i < count; ++i) {
            const std::size_t k = rng() % (sizeof(pieces) / sizeof(pieces[0]));
            content += pieces[k];
        }
        // Every tenth round gets 70000 to 139999 "q" in the middle. The cut can fall inside a
        // piece, splitting a needle or a CRLF.
        if (round % 10 == 0)
            content.insert(content.size() / 2, std::string(70000 + rng() % 70000, 'q'));
        const std::string path = dir.Write("r" + std::to_string(round) + ".txt", content);
        for (bool matchCase : {true, false}) {
            SCOPED_TRACE("round " + std::to_string(round) + (matchCase ? " case" : " nocase"));
            const std::u16string needle = u"needle";
            seekwell::CBoyerMooreMatcher matcher(matchCase, false);
            matcher.Prepare(needle.data(), static_cast<int>(needle.size()));
            seekwell::CAsciiCandidateFinder finder(needle, matchCase);
            // One recorder for each way of searching, so the two lists can be compared afterwards.
            // The reader works on this thread, so there is nothing to wait for.
            RecordingCallback everyLine, skipping;
            seekwell::CPlainSearcher s1(&everyLine, matcher), s2(&skipping, matcher);
            seekwell::CFileLineReader(&everyLine, nullptr).Search(path, U16(path), s1);
            // Passing the finder is the one difference from the call above; file and matcher are
            // the same.
            seekwell::CFileLineReader(&skipping, nullptr).Search(path, U16(path), s2, &finder);
            // Compared as (line, column, text length) so that a failure stays readable.
            auto key = [](const std::vector<Event>& events) {
                std::vector<std::tuple<int, int, std::size_t>> out;
                for (const Event& e : events)
                    out.emplace_back(e.line, e.column, e.lineText.size());
                return out;
            };
            EXPECT_EQ(key(everyLine.Matches()), key(skipping.Matches()));

            // The same for a regular expression filtered by its required characters.
            // Not on the rounds with a line longer than a read: the backtracking
            // engine is quadratic on such a line, and the plain search above
            // already covers the finder across buffer refills.
            if (round % 10 == 0)
                continue;
            // "[a-z]*" may match nothing and so requires no text. What remains is "e", "dl" from
            // the group and "e", which join to the literal "edle" across the group's borders.
            // "needle" at a line's end matches after the star has given back letters.
            const std::u16string pattern = u"[a-z]*e\\(dl\\)e$";
            seekwell::CRegExpEngine engine;
            ASSERT_EQ(engine.Compile(pattern.data(), static_cast<int>(pattern.size()), matchCase), nullptr);
            bool exactCase = true;
            const std::u16string literal = engine.RequiredLiteral(exactCase);
            ASSERT_EQ(literal, u"edle");
            seekwell::CAsciiCandidateFinder regexFinder(literal, exactCase);
            RecordingCallback regexEveryLine, regexSkipping;
            seekwell::CRegExpSearcher r1(&regexEveryLine, engine), r2(&regexSkipping, engine);
            seekwell::CFileLineReader(&regexEveryLine, nullptr).Search(path, U16(path), r1);
            seekwell::CFileLineReader(&regexSkipping, nullptr).Search(path, U16(path), r2, &regexFinder);
            EXPECT_EQ(key(regexEveryLine.Matches()), key(regexSkipping.Matches()));
        }
    }
}

// Where the fast paths (the raw-byte scan, line ends counted without
// decoding, reads that fill a large buffer) could change a result: each row a
// file, a search and the hits (line, column) it must give, searched the way
// the dialog does.
TEST(CFindInFiles, FastPathsGiveTheExpectedHits)
{
    // `content` is a std::string so that it can hold NULs; `text` is UTF-8 and goes through
    // RunSearch like typed input. A hit is a line from 1 and a column from 0.
    struct Row {
        const char* name;
        std::string content;
        const char* text;
        Options options;
        std::vector<std::pair<int, int>> hits;
    };
    Options exact;
    exact.matchCase = 1;
    Options blind;
    Options words;
    words.matchCase = 1;
    words.wholeWords = 1;
    Options regex;
    regex.matchCase = 1;
    regex.regExp = 1;
    Options regexBlind;
    regexBlind.regExp = 1;

    // Lines of 100 bytes up to just before a read boundary, then a line whose
    // "needle" straddles it; a last hit far behind, so that the lines passed
    // over in the blocks between are counted too.
    auto straddling = [](std::size_t boundary) {
        std::string content;
        const std::string filler = std::string(99, 'y') + "\n";
        while (content.size() + 100 < boundary - 3)
            content += filler;
        const int line = static_cast<int>(content.size() / 100) + 1;
        const std::size_t column = boundary - 3 - content.size();
        content += std::string(column, 'z') + "needle\n";
        // 3000 more lines follow, then the last needle without a line end. It is 3001 lines after
        // the first one, so any miscounted line in between shows up in its number.
        for (int i = 0; i < 3000; ++i)
            content += filler;
        content += "needle";
        return std::make_pair(content, std::vector<std::pair<int, int>>{{line, static_cast<int>(column)},
                                                                        {line + 3001, 0}});
    };
    const auto at64k = straddling(64 * 1024);
    const auto at256k = straddling(256 * 1024);
    // 262138 fillers and the 6 letters of the needle make 262144 bytes, so the hit ends on the
    // last byte and its column is 262138.
    std::string exactBlock(256 * 1024 - 6, 'w');
    exactBlock += "needle";  // a file of exactly 256 KiB that ends in the hit

    auto utf16 = [](const std::u16string& text, bool bigEndian, bool mark) {
        std::string out;
        // The byte order mark is U+FEFF written in the file's own order: FE FF for big-endian, FF
        // FE for little-endian.
        if (mark)
            out += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t c : text) {
            const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
            out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
        return out;
    };

    const std::vector<Row> rows = {
        {"line starts and ends", "needle at start\nin the middle needle\nneedle\nno\n", "needle", exact,
         {{1, 0}, {2, 14}, {3, 0}}},
        {"CRLF", "a needle\r\nneedle b\r\n\r\nneedle", "needle", exact, {{1, 2}, {2, 0}, {4, 0}}},
        {"CR only", "a\rneedle\rb needle", "needle", exact, {{2, 0}, {3, 2}}},
        {"NUL before", std::string("a\0needle\n", 9), "needle", exact, {{1, 2}}},
        {"across 64 KiB", at64k.first, "needle", exact, at64k.second},
        {"across 256 KiB", at256k.first, "needle", exact, at256k.second},
        {"exactly 256 KiB", exactBlock, "needle", exact, {{1, 256 * 1024 - 6}}},
        {"case-blind", "NEEDLE x Needle\nneedle\nneeDLe\n", "nEEdle", blind, {{1, 0}, {1, 9}, {2, 0}, {3, 0}}},
        {"case kept", "NEEDLE x Needle\nneedle\n", "needle", exact, {{2, 0}}},
        {"one letter", "abcabc\nxyz\nA\n", "a", blind, {{1, 0}, {1, 3}, {3, 0}}},
        {"whole words", "needles needle_x (needle) needle.\nneedle\n", "needle", words, {{1, 18}, {1, 26}, {2, 0}}},
        {"regex with a literal", "x alpha12_beta alpha_beta\nalphax_beta\n", "alpha[0-9]*_beta", regex,
         {{1, 2}, {1, 15}}},
        {"regex case-blind", "x alpha12_beta\nALPHA7_Beta\n", "ALPHA[0-9]*_BETA", regexBlind, {{1, 2}, {2, 0}}},
        {"regex without a literal", "a1_b 22_c\n_x 3_\n", "[0-9][0-9]*_[a-z]", regex, {{1, 1}, {1, 5}}},
        {"regex without a literal, case-blind", "A1_B x\n1_\xE2\x84\xAA 2_\xC5\xBF 3_k 4_K\n",
         "[0-9][0-9]*[_][a-z]", regexBlind, {{1, 1}, {2, 8}, {2, 12}}},  // no Kelvin sign, no long s
        {"regex without a literal, Ansi", "\xB2_a \xE9" "1_b 1\xE9_c\n", "[0-9]+_[a-z]", regex, {{1, 5}}},
        {"regex without a literal, UTF-16", utf16(u"\u00e9 12_b\r\nx_y\r\n", false, true), "[0-9]+_[a-z]", regex,
         {{1, 2}}},
        {"regex set run with a line break", "a1\r\nb1\rc1\n2\n", "[0-9][\r]", regex, {{1, 1}, {2, 1}}},
        {"regex anchors", "needle a needle\n needle\n", "^needle", regex, {{1, 0}}},
        {"regex end, CRLF", "a needle\r\nneedle b\r\nc needle", "needle$", regex, {{1, 2}, {3, 2}}},
        {"UTF-16LE with mark", utf16(u"needle \u00e9\r\nx NEEDLE\r\n", false, true), "needle", blind, {{1, 0}, {2, 2}}},
        {"UTF-16BE without mark", utf16(u"ab needle\nneedle\n", true, false), "needle", exact, {{1, 3}, {2, 0}}},
        {"Ansi high bytes", "caf\xE9 needle\n\xE9needle\n", "needle", exact, {{1, 5}, {2, 1}}},
        {"Ansi pattern", "caf\xE9 needle\n\xE9needle\n", "\xC3\xA9needle", exact, {{2, 0}}},
        {"UTF-8 columns in UTF-16 units", "\xEF\xBB\xBF\xC3\xA9 needle\n\xF0\x9F\x98\x80 needle\n", "needle", exact,
         {{1, 2}, {2, 3}}},
        {"empty", "", "needle", exact, {}},
    };
    platform::testing::TempDir dir;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        // The file name doubles as the mask. A mask has to fit the whole name, so "row1.txt" does
        // not pick up "row11.txt".
        const std::string name = "row" + std::to_string(i) + ".txt";
        dir.Write(name, row.content);
        Options o = row.options;
        o.subFolders = 0;
        // Keeps the size limit out of the picture for the rows with big contents.
        o.largeFiles = 1;
        RecordingCallback cb;
        RunSearch(cb, row.text, name, dir.Path(), o);
        std::vector<std::pair<int, int>> hits;
        for (const Event& e : cb.Matches())
            hits.emplace_back(e.line, e.column);
        // An EXPECT, so that a wrong row is reported and the remaining rows still run.
        EXPECT_EQ(hits, row.hits);
    }
}

TEST(CFileLineReader, PassingOverLinesByRunsOfSetsGivesTheSameMatches)
{
    // Random expressions and random files with non-ASCII letters (the Kelvin
    // sign and the long s among them, which fold to ASCII letters in some
    // engines but not in this one), invalid UTF-8, NULs and every kind of
    // line end. For every run an expression names, searching with a finder
    // for it must report exactly what decoding every line reports.
    const std::string linePieces[] = {"a", "K", "k", "s", "S", "1", "22", "_", " ", "x_9", "\xE2\x84\xAA",
                                      "\xC5\xBF", "\xC3\xA9", "\xC3\x89", "\xE9", std::string("\0", 1), "\n",
                                      "\r\n", "\r", "."};
    const std::string patternPieces[] = {"[0-9]", "[a-z]", "[A-Z]", "[_]", "_", "k", "K", "s", "1", ".", "[^a]",
                                         "*", "+", "\xC3\xA9", "[\xC3\xA9-\xC3\xBF]", "\\<", "\\>", "[\\r]",
                                         "[0-9a-z_]"};
    std::mt19937 rng(11);
    platform::testing::TempDir dir;
    auto key = [](const std::vector<Event>& events) {
        // Compares the match length as well, since expressions with "*" and "+" can agree on the
        // start and differ in the end.
        std::vector<std::tuple<int, int, int>> out;
        for (const Event& e : events)
            out.emplace_back(e.line, e.column, e.length);
        return out;
    };
    int runsTried = 0;
    for (int round = 0; round < 300; ++round) {
        std::string content;
        const int count = static_cast<int>(rng() % 300);
        for (int i = 0; i < count; ++i)
            content += linePieces[rng() % (sizeof(linePieces) / sizeof(linePieces[0]))];
        const std::string path = dir.Write("r" + std::to_string(round) + ".txt", content);
        // About a quarter of the expressions are anchored to the line start.
        std::string pattern = rng() % 4 == 0 ? "^" : "";
        const int items = 1 + static_cast<int>(rng() % 6);
        for (int i = 0; i < items; ++i)
            pattern += patternPieces[rng() % (sizeof(patternPieces) / sizeof(patternPieces[0]))];
        const std::u16string pattern16 = U16(pattern);
        for (bool matchCase : {true, false}) {
            SCOPED_TRACE("round " + std::to_string(round) + " " + pattern + (matchCase ? " case" : " blind"));
            seekwell::CRegExpEngine engine;
            // Compile returns null on success and something else for a bad expression, so random
            // nonsense is skipped here.
            if (engine.Compile(pattern16.data(), static_cast<int>(pattern16.size()), matchCase))
                continue;  // "*" first, "**": not an expression
            RecordingCallback everyLine;
            seekwell::CRegExpSearcher all(&everyLine, engine);
            seekwell::CFileLineReader(&everyLine, nullptr).Search(path, U16(path), all);
            // Each run is tried alone, because each must by itself be necessary for a match. If a
            // matching line lacked one of them, the finder would pass over that line and the lists
            // would differ.
            for (const seekwell::AsciiSetRun& run : engine.RequiredAsciiRuns()) {
                seekwell::CAsciiSetRunFinder finder(run);
                RecordingCallback skipping;
                seekwell::CRegExpSearcher some(&skipping, engine);
                seekwell::CFileLineReader(&skipping, nullptr).Search(path, U16(path), some, &finder);
                EXPECT_EQ(key(everyLine.Matches()), key(skipping.Matches()));
                ++runsTried;
            }
        }
    }
    // Guards against an empty success: if the expressions named few or no runs, the loop above
    // would compare next to nothing and still pass.
    EXPECT_GT(runsTried, 300);
}

TEST(CAsciiSetRunFinder, FindsWhatANaiveScanFinds)
{
    // Runs of up to 8 random sets (up to 6 ranges each, so that some places
    // are only checked one at a time) at every place of short texts with
    // high bytes, so that the wide compare and the tail are both exercised.
    std::mt19937 rng(5);
    for (int round = 0; round < 3000; ++round) {
        seekwell::AsciiSetRun run(1 + rng() % 8);
        for (seekwell::AsciiSet& set : run) {
            // May be 0. Such a set takes no byte, so a run that contains it is found nowhere.
            const int ranges = static_cast<int>(rng() % 7);
            for (int r = 0; r < ranges; ++r) {
                const unsigned first = rng() % 128;
                // Cut at 127 to stay within ASCII; a range covers one to four characters.
                const unsigned last = std::min(127u, first + static_cast<unsigned>(rng() % 4));
                for (unsigned c = first; c <= last; ++c)
                    set.set(c);
            }
        }
        std::string text(rng() % 80, ' ');
        // About a third of the bytes are 0x80 or higher, which no set may accept.
        for (char& c : text)
            c = static_cast<char>(rng() % 3 == 0 ? 0x80 + rng() % 128 : rng() % 128);
        if (!text.empty() && rng() % 2) {  // plant a run
            // The place may be so near the end that the run is cut off. That leaves a beginning
            // without its rest, which a finder must not report.
            const std::size_t at = rng() % text.size();
            for (std::size_t k = 0; k < run.size() && at + k < text.size(); ++k) {
                // Starts at a random character and goes round all 128 once, so any member of the
                // set can be chosen. For an empty set the loop runs out and the byte stays as it
                // was.
                for (unsigned c = rng() % 128, tries = 0; tries < 128; c = (c + 1) % 128, ++tries) {
                    if (run[k].test(c)) {
                        text[at + k] = static_cast<char>(c);
                        break;
                    }
                }
            }
        }
        const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
        const unsigned char* end = begin + text.size();
        const unsigned char* expected = end;
        // `expected` still being `end` means nothing was found yet, so the loop stops at the first
        // hit, and `end` remains the answer if there is none.
        for (const unsigned char* p = begin; p + run.size() <= end && expected == end; ++p) {
            std::size_t k = 0;
            // The order of the tests matters: first the index, then the check for ASCII, because a
            // byte of 128 or more has no place in the set to look up.
            while (k < run.size() && p[k] < 128 && run[k].test(p[k]))
                ++k;
            if (k == run.size())
                expected = p;
        }
        seekwell::CAsciiSetRunFinder finder(run);
        ASSERT_EQ(finder.Find(begin, end) - begin, expected - begin) << "round " << round;
    }
}

TEST(CAsciiCandidateFinder, FindsWhatANaiveScanFinds)
{
    // Every pattern length up to 20 at every place of short ranges, so that
    // the wide compare and the byte-by-byte tail are both exercised, with
    // letters of either case and look-alikes (0x20 apart) around.
    const char alphabet[] = "abAB[{@` _\x7f\xc1\xe1";
    std::mt19937 rng(3);
    auto fold = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; };
    for (int round = 0; round < 3000; ++round) {
        std::string text(rng() % 80, ' ');
        // The - 1 leaves out the terminating NUL of the array.
        for (char& c : text)
            c = alphabet[rng() % (sizeof(alphabet) - 1)];
        const std::size_t n = 1 + rng() % 20;
        std::u16string pattern;
        // The first 10 characters of the alphabet stop before 0x7F and the two high bytes, so the
        // pattern is plain ASCII while the text is not.
        for (std::size_t k = 0; k < n; ++k)
            pattern += static_cast<char16_t>(alphabet[rng() % 10]);  // ASCII only
        if (!text.empty() && rng() % 2) {  // plant it, sometimes in another case
            const std::size_t at = rng() % text.size();
            // Each character's case is chosen separately, so a planted copy often fits without
            // regard to case but not exactly. Characters other than letters are left as they are
            // by toupper.
            for (std::size_t k = 0; k < n && at + k < text.size(); ++k)
                text[at + k] = rng() % 2 ? static_cast<char>(std::toupper(pattern[k])) : static_cast<char>(pattern[k]);
        }
        const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
        const unsigned char* end = begin + text.size();
        for (bool matchCase : {true, false}) {
            const unsigned char* expected = end;
            for (const unsigned char* p = begin; p + n <= end && expected == end; ++p) {
                std::size_t k = 0;
                // Both sides are unsigned, so a high byte in the text can't turn negative and
                // equal something by accident. Only A to Z are folded.
                while (k < n && (matchCase ? p[k] == pattern[k] : fold(p[k]) == fold(static_cast<unsigned char>(pattern[k]))))
                    ++k;
                if (k == n)
                    expected = p;
            }
            seekwell::CAsciiCandidateFinder finder(pattern, matchCase);
            // Compared as offsets, so a failure shows two positions. "Not found" is the length of
            // the text on both sides.
            ASSERT_EQ(finder.Find(begin, end) - begin, expected - begin) << "round " << round << " case " << matchCase;
        }
    }
}

}  // namespace
