/// @file The folder watch service and the documents' file watchers over real inotify, with bounded waits.
#include "real_view_fixture.h"

#include "editor/file_watcher.h"
#include "editor/folder_watch_service.h"
#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "platform/native_path.h"
#include "platform/testing/test_env.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <utime.h>
#include <wx/evtloop.h>
#include <wx/log.h>

using namespace editor;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;

namespace {

/// Writes a new file into `folder` and pumps until the service reports it.
/// inotify keeps a folder's events in order, so whatever happened there
/// before has been delivered by then: a test that something was not
/// reported looks only after this.
bool Settled(const std::string& folder, CFolderWatchService& service = CFolderWatchService::Get())
{
    // Counts across all tests in the process, so a marker name is not used twice and creating it
    // is a new event each time.
    static int count = 0;
    const std::string marker = folder + "/settled-" + std::to_string(++count);
    bool seen = false;
    // The order of events holds within one inotify queue, so pass the service whose subscriptions
    // are being tested. Other subscribers to the folder see the marker too and must expect it.
    const auto id = service.Watch(folder, [&](const FolderChange& c) { seen = seen || c.path == marker; });
    { std::ofstream(marker) << "x"; }
    const bool ok = PumpUntil([&] { return seen; }, 30000);
    // The callback refers to locals of this function, so the subscription has to end before the
    // return, also after a timeout.
    service.Unwatch(id);
    return ok;
}

// Moves the modification time by whole seconds and keeps the access time, the nanoseconds and the
// content, so the time stamp alone differs. A failed ASSERT leaves just this helper; the calling
// test goes on.
void Touch(const std::string& path, long long secondsLater)
{
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    const struct timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec + secondsLater, st.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(CFolderWatchService, SharesOneWatchPerFolderAndGathersABurst)
{
    platform::testing::TempDir dir;
    CFolderWatchService service;
    std::vector<FolderChange> first, second;
    const auto a = service.Watch(dir.Path(), [&](const FolderChange& c) { first.push_back(c); });
    // The trailing slash must not make this a second folder: both spellings share one watch, hence
    // the count of 1.
    const auto b = service.Watch(dir.Path() + "/", [&](const FolderChange& c) { second.push_back(c); });
    EXPECT_EQ(service.GetFolderCount(), 1u);
    EXPECT_TRUE(service.IsWatching(dir.Path()));

    // Several writes read in one pass are one change per kind and path.
    const std::string file = dir.File("f.txt");
    {
        std::ofstream out(file);
        out << "1";
        // Without the flush the stream would buffer both characters and hand them to the kernel as
        // a single write.
        out.flush();
        out << "2";
    }
    ASSERT_TRUE(PumpUntil([&] { return !first.empty(); }, 30000));
    ASSERT_TRUE(Settled(dir.Path(), service));
    // Both lists also hold the changes caused by the marker. They are compared whole, so each
    // subscriber must get the same changes in the same order.
    EXPECT_EQ(first, second);
    const auto modified = std::count_if(first.begin(), first.end(), [&](const FolderChange& c) {
        return c.kind == FolderChange::Modified && c.path == file;
    });
    EXPECT_LE(modified, 2);  // at most one per pass of the loop
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [&](const FolderChange& c) { return c.path == file; }));

    // One subscriber leaving keeps the folder watched for the other.
    service.Unwatch(a);
    first.clear();
    second.clear();
    std::filesystem::remove(file);
    ASSERT_TRUE(PumpUntil([&] { return !second.empty(); }, 30000));
    // The second subscriber has its deletion by now, which is what gives the empty first list a
    // meaning.
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second.front().kind, FolderChange::Deleted);
    service.Unwatch(b);
    // The folder is dropped with its last subscription, not with the first one that leaves.
    EXPECT_EQ(service.GetFolderCount(), 0u);
    EXPECT_FALSE(service.IsWatching(dir.Path()));
}

TEST(CFolderWatchService, FoldersAskedForBeforeTheLoopRunsAreWatchedWhenItStarts)
{
    platform::testing::TempDir dir;
    CFolderWatchService service;
    std::vector<FolderChange> seen;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    // With no active loop, Watch can only note the folder down. The loop must be put back before
    // anything is pumped, so no ASSERT may return from the test in between.
    wxEventLoopBase::SetActive(nullptr);  // as during start-up
    service.Watch(dir.Path(), [&](const FolderChange& c) { seen.push_back(c); });
    const auto missing = service.Watch(dir.File("none"), [](const FolderChange&) {});
    EXPECT_FALSE(service.IsWatching(dir.Path()));
    wxEventLoopBase::SetActive(loop);
    // Called by hand, because the test's loop is already running and will not be entered again.
    // The folders noted so far get their watches here.
    service.OnEventLoopEnter();
    EXPECT_TRUE(service.IsWatching(dir.Path()));
    EXPECT_FALSE(service.IsWatching(dir.File("none")));  // a missing folder counts but reports nothing
    service.Unwatch(missing);
    // Written after the watch has started, since inotify does not report what happened earlier.
    dir.Write("later.txt", "x");
    EXPECT_TRUE(PumpUntil([&] { return !seen.empty(); }, 30000));
}

TEST(CFolderWatchService, ACallbackMayEndItsOwnAndOtherSubscriptions)
{
    platform::testing::TempDir dir;
    CFolderWatchService service;
    int calls = 0;
    CFolderWatchService::SubscriptionId other = 0;
    CFolderWatchService::SubscriptionId self = 0;
    // The callback captures the ids by reference and runs from the event loop, not from inside
    // Watch, so both are assigned by the time it uses them.
    self = service.Watch(dir.Path(), [&](const FolderChange&) {
        ++calls;
        service.Unwatch(self);
        // Removes a subscription that is still due for the same change. The service has to cope
        // with its list shrinking during delivery and must not call the removed one.
        service.Unwatch(other);
    });
    other = service.Watch(dir.Path(), [&](const FolderChange&) { ++calls; });
    dir.Write("x.txt", "x");
    dir.Write("y.txt", "y");
    ASSERT_TRUE(PumpUntil([&] { return calls > 0; }, 30000));
    EXPECT_EQ(service.GetFolderCount(), 0u);
    ASSERT_TRUE(Settled(dir.Path(), service));
    // The first callback runs once and ends both subscriptions, so neither the second subscriber
    // nor the event for y.txt may add to the count. This relies on subscribers being called in the
    // order they joined.
    EXPECT_EQ(calls, 1);
}

TEST(CFolderWatchService, AWatchedFolderThatGoesAwayIsReportedAndCanBeUnwatched)
{
    platform::testing::TempDir dir;
    const std::string folder = dir.File("sub");
    std::filesystem::create_directory(folder);
    const std::string file = folder + "/f.txt";
    { std::ofstream(file) << "x"; }
    CFolderWatchService service;
    std::vector<std::string> reports;
    // Declared after the service and the list, and so destroyed before them; it uses both.
    CFileWatcher watcher([&](const std::string& p) { reports.push_back(p); }, &service);
    ASSERT_TRUE(watcher.Start(file));
    ASSERT_TRUE(service.IsWatching(folder));
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(PumpUntil([&] { return !reports.empty(); }, 30000));
    // Removing the tree deletes the file and then its folder, yet this may give one report only.
    EXPECT_THAT(reports, testing::ElementsAre(file));
    // Gives the loss of the folder itself time to arrive, so that Stop meets a watch the kernel
    // has already dropped.
    PumpEvents(100);
    watcher.Stop();
    EXPECT_EQ(service.GetFolderCount(), 0u);
    // The same folder made again is watched afresh.
    std::filesystem::create_directory(folder);
    { std::ofstream(file) << "y"; }
    // The deletion used up the one report; without re-arming, the append below would stay silent.
    watcher.SetReported(false);
    ASSERT_TRUE(watcher.Start(file));
    EXPECT_TRUE(service.IsWatching(folder));
    { std::ofstream(file, std::ios::app) << "z"; }
    EXPECT_TRUE(PumpUntil([&] { return reports.size() == 2; }, 30000));
}

TEST(CFileWatcher, ReportsOnceUntilRearmedAndJudgesByTheStamp)
{
    platform::testing::TempDir dir;
    const std::string path = dir.Write("w.txt", "one");
    std::vector<std::string> reports;
    CFileWatcher watcher([&](const std::string& p) { reports.push_back(p); });
    ASSERT_TRUE(watcher.Start(path));
    EXPECT_EQ(watcher.GetFolder(), dir.Path());

    // The field reportsAfter is the running total since the start of the test, not the number of
    // reports the step adds.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::size_t reportsAfter;
    };
    // The steps build on each other and cannot be reordered. The third expects 1 again because the
    // second has used up the report, and the sixth is a change only because the fifth removed the
    // file.
    const Step steps[] = {
        {"a sibling changes", [&] { dir.Write("other.txt", "x"); }, 0},
        {"write", [&] { dir.Write("w.txt", "two!"); }, 1},
        {"second write before re-arming", [&] { dir.Write("w.txt", "three"); }, 1},
        {"re-armed, touched by exactly 120 s", [&] { watcher.SetReported(false); Touch(path, 120); }, 2},
        {"re-armed, deleted", [&] { watcher.SetReported(false); std::filesystem::remove(path); }, 3},
        {"re-armed, created again", [&] { watcher.SetReported(false); dir.Write("w.txt", "back"); }, 4},
        {"re-armed, replaced by a rename", [&] {
             watcher.SetReported(false);
             // Writing the temporary file is a sibling's change and must not count. The rename
             // then puts another file under the watched name without ever writing to the old one.
             const std::string temp = dir.Write("w.txt.new", "renamed");
             std::filesystem::rename(temp, path);
         }, 5},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::size_t before = reports.size();
        step.act();
        // Waits only where a new report is due. For the others, such as the first step with 0
        // before and 0 after, the marker below bounds the wait. A timeout here shows up in the
        // count.
        if (step.reportsAfter > before)
            PumpUntil([&] { return reports.size() >= step.reportsAfter; }, 30000);
        ASSERT_TRUE(Settled(dir.Path()));
        EXPECT_EQ(reports.size(), step.reportsAfter);
    }
    EXPECT_THAT(reports, testing::Each(path));

    watcher.Stop();
    // Re-armed on purpose after the stop: otherwise the silence could come from the report already
    // given instead of from Stop.
    watcher.SetReported(false);
    dir.Write("w.txt", "stopped");
    ASSERT_TRUE(Settled(dir.Path()));
    EXPECT_EQ(reports.size(), 5u);
}

class WatchedDocumentTest : public RealViewFixture {
protected:
    void SetUp() override
    {
        // Has to be set before the base fixture starts, so that the host has file watching on from
        // the beginning.
        m_host.watchFiles = true;
        RealViewFixture::SetUp();
    }
    CWispenDoc* Open(const std::string& path)
    {
        // The host is shared by all the documents a test opens, so what an earlier opening left in
        // the request is cleared first.
        m_host.request = {};
        auto* doc = dynamic_cast<CWispenDoc*>(m_manager->CreateDocument(platform::PathToWx(path), wxDOC_SILENT));
        PumpEvents(20);
        return doc;
    }
    static std::string Text(CWispenDoc& doc)
    {
        CMFCScintilla& editor = *doc.GetEditor();
        // One byte more than the text, for the terminating zero that GetText writes; the resize
        // below cuts it off again. A document of 2 bytes thus uses a buffer of 3.
        std::string buffer(size_t(editor.GetLength() + 1), '\0');
        editor.GetText(intptr_t(buffer.size()), buffer.data());
        buffer.resize(size_t(editor.GetLength()));
        return buffer;
    }
    // True when exactly this many reports have come since the list was last cleared. The first
    // wait ends at the count, and settling then lets any surplus report arrive before the
    // comparison. A timeout fails the comparison too.
    bool WaitForReports(std::size_t count)
    {
        PumpUntil([&] { return m_host.watchReports.size() >= count; }, 30000);
        return Settled(m_dir.Path()) && m_host.watchReports.size() == count;
    }
};

TEST_F(WatchedDocumentTest, OwnSavesAreSilentAndOnlyTheChangedDocumentIsReported)
{
    // The reports are collected without a reaction, so no reload or question disturbs the
    // counting.
    m_host.reactToReports = false;
    const std::string a = m_dir.Write("a.txt", "a\n");
    const std::string b = m_dir.Write("b.txt", "b\n");
    CWispenDoc* docA = Open(a);
    CWispenDoc* docB = Open(b);
    ASSERT_TRUE(docA && docB);
    docA->GetEditor()->AddText("saved ", 6);
    ASSERT_TRUE(docA->DoSave(a));
    // The events of the save must have passed through before an empty list proves anything.
    ASSERT_TRUE(Settled(m_dir.Path()));
    EXPECT_TRUE(m_host.watchReports.empty());

    m_dir.Write("b.txt", "changed by another program\n");
    EXPECT_TRUE(WaitForReports(1));
    EXPECT_THAT(m_host.watchReports, testing::ElementsAre(b));
    // Closing one document leaves the other's watch running.
    docB->Modify(false);
    // The last view takes the document with it, so docB must not be used afterwards. Its modified
    // mark was cleared first, as closing would otherwise ask about saving.
    docB->DeleteAllViews();
    PumpEvents(20);
    m_dir.Write("a.txt", "outside\n");
    // The total is 2: the report for b from before and the new one for a, whose own save did not
    // use up its report.
    EXPECT_TRUE(WaitForReports(2));
    EXPECT_EQ(m_host.watchReports.back(), a);
}

TEST_F(WatchedDocumentTest, FileModificationAndTheAnswerDecideTheReaction)
{
    struct Case {
        int setting;
        bool modified;
        int answer;          ///< 0: no question expected
        bool reloaded;
        bool reportsAgain;   ///< a further outside write is reported
    };
    // Setting 0 does nothing and leaves the watcher unarmed, so a further write is not reported.
    // Setting 1 reloads without a question unless there are edits. Setting 2 asks in both states.
    // After either answer the watcher is armed again.
    const Case cases[] = {
        {0, false, 0, false, false},
        {1, false, 0, true, true},
        {1, true, wxNO, false, true},   // unsaved edits are asked about, not thrown away
        {1, true, wxYES, true, true},
        {2, false, wxNO, false, true},
        {2, true, wxYES, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("FileModification " + std::to_string(c.setting) + (c.modified ? " modified" : "") +
                     " answer " + std::to_string(c.answer));
        m_host.fileModification = c.setting;
        m_host.watchReports.clear();
        m_boxes.Clear();
        // All cases use the same path. The document of the previous case is closed by now, so
        // restoring the text is not taken for an outside change.
        const std::string path = m_dir.Write("fm.txt", "original\n");
        CWispenDoc* doc = Open(path);
        ASSERT_NE(doc, nullptr);
        if (c.modified)
            doc->GetEditor()->AddText("edit ", 5);
        // Taken after the edit, so a refused reload must keep the unsaved text as well.
        const std::string before = Text(*doc);
        // The answer has to be queued before the outside write, because the question can come up
        // as soon as events are pumped.
        if (c.answer)
            m_boxes.Answer(c.answer);
        m_dir.Write("fm.txt", "outside\n");
        ASSERT_TRUE(WaitForReports(1));
        // The report is recorded before the reaction to it is necessarily over; this lets the
        // question and the reload finish.
        PumpEvents(50);
        EXPECT_EQ(m_boxes.ShownIds(), c.answer ? std::vector<int>{6324} : std::vector<int>{});
        EXPECT_EQ(Text(*doc), c.reloaded ? "outside\n" : before);
        // A reload leaves the document unmodified. Only the case of setting 1 with edits and the
        // answer No stays modified.
        EXPECT_EQ(doc->IsModified(), !c.reloaded && c.modified);

        // For setting 1 a second question comes only if the edits survived the first. With the
        // answer Yes the document was reloaded and is unmodified, so the next write reloads it
        // without asking.
        const bool asksAgain = c.setting == 2 || (c.setting == 1 && c.modified && !c.reloaded);
        if (asksAgain)
            m_boxes.Answer(wxNO);
        m_dir.Write("fm.txt", "outside again\n");
        if (c.reportsAgain)
            EXPECT_TRUE(WaitForReports(2));
        else {
            // No report is expected, so there is no count to wait for; the marker shows that the
            // write has been seen.
            ASSERT_TRUE(Settled(m_dir.Path()));
            EXPECT_EQ(m_host.watchReports.size(), 1u);
        }
        // Ends the case without a save question and removes the document, so its watcher cannot
        // add reports to the next case.
        doc->Modify(false);
        doc->DeleteAllViews();
        PumpEvents(20);
    }
}

}  // namespace

namespace {

/// Counts what wx logs while it lives (wx shows such messages in a box).
class LogCounter : public wxLog {
public:
    // SetActiveTarget returns the target used until now without deleting it. It must be put back
    // before this object goes, or wx would log through a dangling pointer.
    LogCounter() : m_old(wxLog::SetActiveTarget(this)) {}
    ~LogCounter() override { wxLog::SetActiveTarget(m_old); }
    int count = 0;

protected:
    // Counts each record and passes none on, so nothing is displayed while this target is active.
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override { ++count; }

private:
    wxLog* m_old;
};

}  // namespace

TEST(CFolderWatchService, FolderNamesThatLookLikeVariablesAreNeverExpandedNorLogged)
{
    // wx expands $NAME and $(...) in the paths it watches: such a folder would
    // be watched under another name, or a warning box would pop up.
    platform::testing::TempDir dir;
    for (const char* name : {"q \"x\" $(touch pwned)", "$HOME", "a${USER}b"}) {
        SCOPED_TRACE(name);
        const std::string folder = dir.File(name);
        std::filesystem::create_directory(folder);
        // Created before the service and so destroyed after it, which lets it count messages from
        // the service's own clean-up too.
        LogCounter log;
        CFolderWatchService service;
        const auto id = service.Watch(folder, [](const FolderChange&) {});
        // The folder exists, but a name of this kind is refused rather than watched. The
        // subscription still gets an id and can be ended like any other.
        EXPECT_FALSE(service.IsWatching(folder));
        service.Unwatch(id);
        // Messages logged later from the event loop have to be counted as well.
        PumpEvents(20);
        EXPECT_EQ(log.count, 0);
    }
}
