/// @file Backups: binding, copies, version limits, modes, deleting everything, the history dialog.
#include "app/backup/backup_history_dlg.h"
#include "app/backup/document_file_hooks.h"
#include "app/backup/file_backup.h"
#include "platform/file_replace.h"
#include "platform/registry_store.h"
#include "platform/testing/test_env.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <wx/listbox.h>

namespace {

namespace fs = std::filesystem;
using app::BackupSettingsRec;
using app::CFileBackup;
using platform::Hive;
using platform::testing::TempDir;

// A file that cannot be opened reads as an empty string, so a comparison with non-empty text also
// proves that the file is there.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overloads end the walk instead of throwing, so a missing folder gives an
    // empty list. The sort follows because directory_iterator promises no order.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool NothingLeftOf(const std::string& path)
{
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // something left.
    return !fs::exists(fs::symlink_status(path, ec));
}

// Gives each test a temporary folder and a registry store in a file there, apart from the
// process-wide one. Tests steer the backups by changing m_settings, even after a CFileBackup was
// made, and then check the files, registry entries and message box ids left behind.
class BackupTest : public ::testing::Test {
protected:
    BackupTest() : m_registry(m_dir.File("registry"))
    {
        m_settings.BackupFolder = m_dir.File("Backup");
        m_settings.Versions = 5;
    }
    std::unique_ptr<CFileBackup> Make()
    {
        // The callback reads m_settings each time it is called, so a changed mode or limit reaches
        // objects made earlier. It holds this, so the result must not outlive the fixture.
        return std::make_unique<CFileBackup>([this] { return m_settings; }, &m_registry);
    }
    // One key holds two kinds of entry: a document's path gives its folder number, and a folder
    // number as text gives that folder's next version number. After the first save of a.txt its
    // path gives 0 and "0" gives 1. A missing name gives nullopt, which is not the same as folder
    // 0.
    std::optional<std::uint32_t> Folders(const std::string& name)
    {
        return m_registry.GetInt(Hive::CurrentUser, CFileBackup::FoldersKey(), name);
    }
    /// Saves as the document does: a copy of the old file, then the new content.
    void Save(CFileBackup& backup, const std::string& path, const std::string& content)
    {
        // The copy is taken from what stands on the disk, so it must come before the write: saving
        // "v1" over "v0" leaves a copy with "v0". A failed ASSERT here leaves only this helper,
        // and the calling test goes on.
        ASSERT_TRUE(backup.BackupBeforeSave(path));
        WriteAll(path, content);
    }

    // Must stay declared before m_registry, whose constructor takes a path inside this folder;
    // members are built in the order of declaration.
    TempDir m_dir;
    platform::RegistryStore m_registry;
    BackupSettingsRec m_settings;
    platform::testing::ScriptedMessageBoxes m_boxes;
};

TEST_F(BackupTest, NumberedVersionsFromAnEmptyRegistry)
{
    m_settings.Setting = 2;
    const std::string file = m_dir.Write("a.txt", "v0");
    auto backup = Make();
    backup->Attach(file);
    EXPECT_TRUE(backup->IsActive());
    EXPECT_EQ(backup->GetFolderId(), 0);
    EXPECT_EQ(backup->GetVersionCount(), 0);

    Save(*backup, file, "v1");
    const std::string root = m_settings.BackupFolder;
    EXPECT_EQ(ReadAll(root + "/0/0"), "v0");
    EXPECT_EQ(Folders(file), 0u);
    EXPECT_EQ(Folders("0"), 1u);
    EXPECT_EQ(m_registry.GetInt(Hive::CurrentUser, CFileBackup::SettingsKey(), "NextFolderId"), 1u);
    ASSERT_EQ(backup->GetVersionCount(), 1);
    EXPECT_EQ(backup->GetVersion(0).path, root + "/0/0");

    // A second file gets the next folder.
    const std::string other = m_dir.Write("b.txt", "b");
    auto second = Make();
    second->Attach(other);
    EXPECT_EQ(second->GetFolderId(), 1);
}

// A file renamed in the project pane keeps its numbered versions,
// and a later open of the new name finds them.
TEST_F(BackupTest, AMovedFileKeepsItsVersionsUnderItsNewPath)
{
    m_settings.Setting = 2;
    const std::string file = m_dir.Write("a.txt", "v0");
    auto backup = Make();
    backup->Attach(file);
    Save(*backup, file, "v1");
    const std::string moved = m_dir.File("b.txt");
    fs::rename(file, moved);
    backup->Move(moved);
    EXPECT_EQ(backup->GetFilePath(), moved);
    EXPECT_EQ(backup->GetVersionCount(), 1);
    EXPECT_EQ(Folders(moved), 0u);
    // The old path's entry must go, or a new a.txt made later would claim folder 0 along with
    // b.txt.
    EXPECT_EQ(Folders(file), std::nullopt);
    // This copy gets number 1 and holds "v1", the content on the disk before "v2" is written: the
    // numbering goes on across the rename.
    Save(*backup, moved, "v2");
    auto reopened = Make();
    reopened->Attach(moved);
    EXPECT_EQ(reopened->GetFolderId(), 0);
    ASSERT_EQ(reopened->GetVersionCount(), 2);
    EXPECT_EQ(ReadAll(reopened->GetVersion(1).path), "v1");

    // One copy beside the file: the new name's copy is used from now on.
    m_settings.Setting = 1;
    backup->Attach(moved);
    backup->Move(m_dir.File("c.txt"));
    EXPECT_EQ(backup->GetBackupPath(), m_dir.File("c.txt") + ".bak");
}

TEST_F(BackupTest, VersionLimitKeepsTheNewest)
{
    m_settings.Setting = 2;
    m_settings.Versions = 1;
    const std::string file = m_dir.Write("a.txt", "v0");
    auto backup = Make();
    backup->Attach(file);
    // The saves copy v0, v1 and v2 to the files 0, 1 and 2, and the limit of 1 leaves just the
    // last. Files are not renumbered when older ones go, so the survivor is still called 2.
    for (int i = 1; i <= 3; ++i)
        Save(*backup, file, "v" + std::to_string(i));
    const char* const marker = app::backup_files::kFolderMarker;
    EXPECT_THAT(Names(m_settings.BackupFolder + "/0"), ::testing::ElementsAre(marker, "2"));
    EXPECT_EQ(backup->GetVersionCount(), 1);
    EXPECT_EQ(ReadAll(m_settings.BackupFolder + "/0/2"), "v2");

    // Five versions, then a limit of 2: the three oldest go.
    m_settings.Versions = 5;
    for (int i = 4; i <= 7; ++i)
        Save(*backup, file, "v" + std::to_string(i));
    EXPECT_THAT(Names(m_settings.BackupFolder + "/0"), ::testing::ElementsAre(marker, "2", "3", "4", "5", "6"));
    m_settings.Versions = 2;
    backup->ApplyVersionLimit();
    EXPECT_THAT(Names(m_settings.BackupFolder + "/0"), ::testing::ElementsAre(marker, "5", "6"));
    EXPECT_EQ(backup->GetVersionCount(), 2);

    // Reopening finds the same folder and its versions, oldest first.
    m_settings.Versions = 5;
    // The limit went up again before this, so the two versions found now are what the folder
    // really holds and not the effect of a limit of 2.
    auto reopened = Make();
    reopened->Attach(file);
    ASSERT_EQ(reopened->GetVersionCount(), 2);
    EXPECT_EQ(reopened->GetVersion(0).path, m_settings.BackupFolder + "/0/5");
    EXPECT_EQ(reopened->GetVersion(1).path, m_settings.BackupFolder + "/0/6");
    EXPECT_GT(reopened->GetVersion(1).time, 0);
}

TEST_F(BackupTest, OneCopyBesideTheFileKeepsModeBitsAndGoesOnClose)
{
    m_settings.Setting = 1;
    m_settings.DeleteOnExit = true;
    const std::string file = m_dir.Write("a.sh", "old");
    ::chmod(file.c_str(), 0750);
    auto backup = Make();
    backup->Attach(file);
    Save(*backup, file, "new");
    EXPECT_EQ(ReadAll(file + ".bak"), "old");
    struct stat st {};
    ASSERT_EQ(::stat((file + ".bak").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    // The second save puts "new" over the first copy, since this mode keeps a single file. The
    // listing of the folder also shows that no temporary, backup folder or registry file was
    // written.
    Save(*backup, file, "newer");
    EXPECT_EQ(ReadAll(file + ".bak"), "new");
    EXPECT_THAT(Names(m_dir.Path()), ::testing::ElementsAre("a.sh", "a.sh.bak"));

    backup->DeleteHistoryOnClose();
    EXPECT_FALSE(fs::exists(file + ".bak"));
    EXPECT_EQ(ReadAll(file), "newer");
}

TEST_F(BackupTest, ASaveUnderAnotherModeBindsAgainBeforeItCopies)
{
    const std::string file = m_dir.Write("a.txt", "v0");
    auto backup = Make();
    backup->Attach(file);  // mode 0
    EXPECT_FALSE(backup->IsActive());

    m_settings.Setting = 1;
    // No Attach follows the change of mode. IsActive and the next save pick up the new setting on
    // their own, so .bak gets "v0" here, and after the switch to mode 2 the file 0/0 gets "v1".
    ASSERT_TRUE(backup->IsActive());
    Save(*backup, file, "v1");
    EXPECT_EQ(ReadAll(file + ".bak"), "v0");

    m_settings.Setting = 2;
    ASSERT_TRUE(backup->IsActive());
    Save(*backup, file, "v2");
    EXPECT_TRUE(fs::is_regular_file(file + ".bak"));  // no folder beside the user's file
    EXPECT_EQ(ReadAll(m_settings.BackupFolder + "/0/0"), "v1");

    // Mode 2 to 0: the binding is dropped.
    m_settings.Setting = 0;
    backup->ApplyVersionLimit();
    EXPECT_FALSE(backup->IsActive());
    EXPECT_EQ(backup->GetVersionCount(), 0);
}

TEST_F(BackupTest, AFailedCopyIsReportedAndAddsNothing)
{
    m_settings.Setting = 2;
    // With a plain file at the root's path no folder can be made below it, which makes the copy
    // fail.
    WriteAll(m_settings.BackupFolder, "a file where the backup root should be");
    const std::string file = m_dir.Write("a.txt", "v0");
    auto backup = Make();
    backup->Attach(file);
    // Called directly, since Save asserts success. Box 6318 tells the user, and a failed copy must
    // not count as a version.
    EXPECT_FALSE(backup->BackupBeforeSave(file));
    EXPECT_THAT(m_boxes.ShownIds(), ::testing::ElementsAre(6318));
    EXPECT_EQ(backup->GetVersionCount(), 0);

    // Mode 1 reports it too, and what stood at the copy's name stays.
    m_settings.Setting = 1;
    // A folder with something in it can be neither replaced by a file nor removed by a plain
    // rmdir, so the copy has no way to its name.
    fs::create_directories(file + ".bak/kept");
    m_boxes.Clear();
    EXPECT_FALSE(backup->BackupBeforeSave(file));
    EXPECT_THAT(m_boxes.ShownIds(), ::testing::ElementsAre(6318));
    EXPECT_TRUE(fs::is_directory(file + ".bak/kept"));
    EXPECT_THAT(Names(m_dir.Path()), ::testing::ElementsAre("Backup", "a.txt", "a.txt.bak", "registry"));
}

// For write(2) a 0 is neither progress nor an error, so a loop that just retries until the bytes
// are gone would not end.
ssize_t WriteNothing(int, const void*, std::size_t) { return 0; }
int SyncFails(int) { errno = EIO; return -1; }

TEST_F(BackupTest, CopyFaultsKeepTheOldCopyAndLeaveNoTemporary)
{
    // A device that keeps answering 0 to write(2) must end the copy
    // with an error, and a copy the disk never flushed must not replace the
    // previous one.
    struct Case {
        const char* name;
        // A null function means the real system call, so each row of the table brings in one
        // fault.
        platform::WriteFunction write;
        platform::SyncFunction sync;
    };
    for (const Case& c : {Case{"zero-length writes", WriteNothing, nullptr}, Case{"failed fsync", nullptr, SyncFails}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.Write("a.sh", "new contents");
        ::chmod(file.c_str(), 0750);
        const std::string copy = dir.Write("a.sh.bak", "previous copy");
        platform::SetWriteFunctionForTesting(c.write);
        platform::SetSyncFunctionForTesting(c.sync);
        std::string error;
        const bool copied = app::backup_files::CopyFileKeepingMode(file, copy, &error);
        // The hooks are set outside the test object and would reach later copies, so they go back
        // before the checks and before the next case.
        platform::SetWriteFunctionForTesting(nullptr);
        platform::SetSyncFunctionForTesting(nullptr);
        EXPECT_FALSE(copied);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ReadAll(copy), "previous copy");
        EXPECT_THAT(Names(dir.Path()), ::testing::ElementsAre("a.sh", "a.sh.bak"));
    }
    // Without faults the bytes go through the same writer, mode bits and all.
    TempDir dir;
    const std::string file = dir.Write("a.sh", std::string(3 << 20, 'x') + "end");
    ::chmod(file.c_str(), 0750);
    platform::SetWriteFunctionForTesting([](int fd, const void* p, std::size_t n) { return ::write(fd, p, n); });
    const bool copied = app::backup_files::CopyFileKeepingMode(file, dir.File("copy"));
    platform::SetWriteFunctionForTesting(nullptr);
    ASSERT_TRUE(copied);
    EXPECT_EQ(ReadAll(dir.File("copy")), ReadAll(file));
    struct stat st {};
    ASSERT_EQ(::stat(dir.File("copy").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
}

ssize_t CopyNothing(int, off_t*, int, off_t*, std::size_t, unsigned) { return 0; }
// For read(2) a 0 means the end of the file, so a copier that simply believed it would take the
// 900003 bytes written below for an empty file.
ssize_t ReadNothing(int, void*, std::size_t) { return 0; }

TEST_F(BackupTest, AFileSystemWhoseKernelCopyAnswersNothingStillGetsTheWholeCopy)
{
    // FUSE, network and special files may answer copy_file_range with 0 at
    // once: that is no end of the file, the bytes are read and written. Where
    // the reads end at once too, the copy fails as any failed copy does.
    struct Hooks {
        ~Hooks()
        {
            platform::SetCopyRangeFunctionForTesting(nullptr);
            platform::SetReadFunctionForTesting(nullptr);
        }
    } hooks;
    m_settings.Setting = 1;
    const std::string content = std::string(900000, 'x') + "end";
    const std::string file = m_dir.Write("a.txt", content);
    auto backup = Make();
    backup->Attach(file);
    // Old content at the copy's name makes both outcomes visible: success must replace it and
    // failure must leave it.
    WriteAll(file + ".bak", "previous copy");
    platform::SetCopyRangeFunctionForTesting(CopyNothing);
    EXPECT_TRUE(backup->BackupBeforeSave(file));
    EXPECT_EQ(ReadAll(file + ".bak"), content);
    EXPECT_TRUE(m_boxes.ShownIds().empty());

    WriteAll(file + ".bak", "previous copy");
    // CopyNothing is still set, so now neither way yields bytes. The copy must fail with box 6318
    // instead of replacing .bak with an empty file.
    platform::SetReadFunctionForTesting(ReadNothing);
    EXPECT_FALSE(backup->BackupBeforeSave(file));
    platform::SetReadFunctionForTesting(nullptr);
    EXPECT_THAT(m_boxes.ShownIds(), ::testing::ElementsAre(6318));
    EXPECT_EQ(ReadAll(file + ".bak"), "previous copy");
    EXPECT_THAT(Names(m_dir.Path()), ::testing::ElementsAre("a.txt", "a.txt.bak"));  // no temporary left
}

TEST_F(BackupTest, FolderIdsAndVersionNumbersNeverReuseFiles)
{
    // A folder left with files by a failed delete is not handed out again,
    // and a bound folder's next version lies above its highest file.
    m_settings.Setting = 2;
    const std::string root = m_settings.BackupFolder;
    fs::create_directories(root + "/0");
    WriteAll(root + "/0/0", "someone else's history");
    // The registry has no entries yet, which would mean number 0, but folder 0 holds a file, so
    // the first free number is 1.
    EXPECT_EQ(CFileBackup::AllocateFolderId(root, &m_registry), 1);

    fs::create_directories(root + "/3");
    WriteAll(root + "/3/7", "older version");
    const std::string file = m_dir.Write("a.txt", "v0");
    // Folder 3 already has a file in it, so it is used only if its marker names this document;
    // without the marker the document would get another number.
    ASSERT_TRUE(app::backup_files::WriteFolderMarker(root + "/3", file));
    // No next version is recorded for folder 3, so the number comes from its files: the highest is
    // 7, and the next save writes 8. The marker does not count as a version.
    m_registry.SetInt(Hive::CurrentUser, CFileBackup::FoldersKey(), file, 3);
    auto backup = Make();
    backup->Attach(file);
    EXPECT_EQ(backup->GetVersionCount(), 1);
    Save(*backup, file, "v1");
    EXPECT_EQ(ReadAll(root + "/3/7"), "older version");
    EXPECT_EQ(ReadAll(root + "/3/8"), "v0");
}

TEST_F(BackupTest, DeleteAllRemovesOnlyWhatBackupsMade)
{
    m_settings.Setting = 2;
    const std::string root = m_settings.BackupFolder;
    const std::string outside = m_dir.File("outside");
    // Two documents with versions made here (folders 0 and 1).
    for (const char* name : {"a.txt", "b.txt"}) {
        const std::string file = m_dir.Write(name, "v0");
        auto backup = Make();
        backup->Attach(file);
        Save(*backup, file, "v1");
        Save(*backup, file, "v2");
    }
    // Folder 0 loses its versions and its marker but must stay for the sake of this file, while
    // folder 1 is emptied and goes.
    WriteAll(root + "/0/notes.txt", "the user's file in a version folder");
    // Folders backups did not make: a user's folder of numbered files, one
    // recorded only by an entry from before roots were recorded, a link.
    fs::create_directories(root + "/7");
    WriteAll(root + "/7/0", "d");
    fs::create_directories(root + "/5");
    WriteAll(root + "/5/0", "e");
    m_registry.SetInt(Hive::CurrentUser, CFileBackup::FoldersKey(), "/x/legacy.txt", 5);
    WriteAll(root + "/notes.txt", "foreign file");
    fs::create_directories(outside);
    WriteAll(outside + "/0", "outside version-like file");
    // A delete that followed the link would reach outside/0, which is read back below.
    fs::create_directory_symlink(outside, root + "/9");

    // The root is given with a slash at its end, though the settings have none; its folders must
    // be recognised all the same.
    EXPECT_EQ(CFileBackup::DeleteAllBackups(root + "/", &m_registry), 0);
    EXPECT_THAT(Names(root), ::testing::ElementsAre("0", "5", "7", "9", "notes.txt"));
    EXPECT_THAT(Names(root + "/0"), ::testing::ElementsAre("notes.txt"));
    EXPECT_THAT(Names(root + "/5"), ::testing::ElementsAre("0"));
    EXPECT_THAT(Names(root + "/7"), ::testing::ElementsAre("0"));
    EXPECT_EQ(ReadAll(outside + "/0"), "outside version-like file");
    EXPECT_FALSE(m_registry.KeyExists(Hive::CurrentUser, CFileBackup::FoldersKey()));
    EXPECT_EQ(m_registry.GetInt(Hive::CurrentUser, CFileBackup::SettingsKey(), "NextFolderId"), 0u);
}

TEST_F(BackupTest, AForeignFolderUnderANewRootIsNeverTouched)
{
    // The document's versions live in folder 0 of the first root; the user
    // then points the backups at a folder that holds a folder 0 of their own.
    m_settings.Setting = 2;
    m_settings.Versions = 2;
    const std::string first = m_settings.BackupFolder;
    const std::string file = m_dir.Write("a.txt", "v0");
    auto backup = Make();
    backup->Attach(file);
    Save(*backup, file, "v1");
    Save(*backup, file, "v2");
    ASSERT_THAT(Names(first + "/0"), ::testing::ElementsAre(app::backup_files::kFolderMarker, "0", "1"));

    const std::string second = m_dir.File("Documents");
    fs::create_directories(second + "/0");
    // The user's files have names that look like version numbers, and with the limit of 2 a trim
    // in this folder would delete some of them.
    for (const char* name : {"1", "2", "3"})
        WriteAll(second + "/0/" + name, std::string("the user's ") + name);
    m_settings.BackupFolder = second;
    for (int i = 3; i <= 5; ++i)
        Save(*backup, file, "v" + std::to_string(i));

    EXPECT_THAT(Names(second + "/0"), ::testing::ElementsAre("1", "2", "3"));
    EXPECT_EQ(ReadAll(second + "/0/1"), "the user's 1");
    EXPECT_NE(backup->GetFolderId(), 0);
    const std::string mine = second + "/" + std::to_string(backup->GetFolderId());
    EXPECT_EQ(app::backup_files::FolderMarkerDocument(mine), file);
    // The three saves under the new root copied v2, v3 and v4, and the limit of 2 keeps the last
    // two.
    EXPECT_EQ(backup->GetVersionCount(), 2);
    // The old versions stay where they were made.
    EXPECT_THAT(Names(first + "/0"), ::testing::ElementsAre(app::backup_files::kFolderMarker, "0", "1"));

    // Delete All under the new root takes only what backups made there.
    backup->Reset();
    CFileBackup::DeleteAllBackups(second, &m_registry);
    EXPECT_THAT(Names(second), ::testing::ElementsAre("0"));
    EXPECT_THAT(Names(second + "/0"), ::testing::ElementsAre("1", "2", "3"));
}

TEST_F(BackupTest, AnEntryFromBeforeRootsWereRecorded)
{
    // An entry that records no root is used where its folder under the
    // current root is missing, empty or marked as the document's; otherwise
    // the document gets a new number and the folder is never touched again.
    struct Case {
        const char* name;
        std::vector<std::string> contents;  ///< files in folder 3 before
        bool folder;                        ///< folder 3 exists
        const char* markerOf;               ///< null: no marker; "": this document's
        bool keepsNumber;
    };
    const Case cases[] = {
        {"missing folder", {}, false, nullptr, true},
        {"empty folder", {}, true, nullptr, true},
        {"marked folder", {"4"}, true, "", true},
        {"the user's files", {"1", "2", "3"}, true, nullptr, false},
        {"another document's marker", {"1"}, true, "/elsewhere/b.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        platform::RegistryStore registry(dir.File("registry"));
        BackupSettingsRec settings;
        settings.Setting = 2;
        // With a limit of 1, a folder taken over wrongly would lose the user's files when the
        // versions are trimmed, so the mistake would show.
        settings.Versions = 1;
        settings.BackupFolder = dir.File("Backup");
        const std::string folder = settings.BackupFolder + "/3";
        const std::string file = dir.Write("a.txt", "v0");
        if (c.folder)
            fs::create_directories(folder);
        for (const std::string& name : c.contents)
            WriteAll(folder + "/" + name, "old " + name);
        if (c.markerOf) {
            // The document's path is known only here, inside the case's own temporary folder, so
            // the table writes "" for it.
            ASSERT_TRUE(app::backup_files::WriteFolderMarker(folder, *c.markerOf ? c.markerOf : file));
        }
        registry.SetInt(Hive::CurrentUser, CFileBackup::FoldersKey(), file, 3);
        // Folder 3's next version is to be 5, and new folders start at 4, so a document that gives
        // up number 3 does not get it back from the counter.
        registry.SetInt(Hive::CurrentUser, CFileBackup::FoldersKey(), "3", 5);
        registry.SetInt(Hive::CurrentUser, CFileBackup::SettingsKey(), "NextFolderId", 4);

        CFileBackup backup([&settings] { return settings; }, &registry);
        backup.Attach(file);
        ASSERT_TRUE(backup.BackupBeforeSave(file));
        WriteAll(file, "v1");
        ASSERT_TRUE(backup.BackupBeforeSave(file));
        EXPECT_EQ(backup.GetFolderId() == 3, c.keepsNumber);
        EXPECT_EQ(backup.GetVersionCount(), 1);
        if (c.keepsNumber) {
            EXPECT_EQ(app::backup_files::FolderMarkerDocument(folder), file);
            EXPECT_EQ(ReadAll(backup.GetVersion(0).path), "v1");  // the older ones trimmed
        } else {
            for (const std::string& name : c.contents)
                EXPECT_EQ(ReadAll(folder + "/" + name), "old " + name);
            // The folder may hold only what it had before, plus the other document's marker where
            // the case wrote one: 3 names for the user's files, 1 + 1 for the marked folder.
            EXPECT_EQ(Names(folder).size(), c.contents.size() + (c.markerOf ? 1 : 0));
            CFileBackup::DeleteAllBackups(settings.BackupFolder, &registry);
            for (const std::string& name : c.contents)
                EXPECT_EQ(ReadAll(folder + "/" + name), "old " + name);
            // The document's new folder goes completely, marker included, while the files in
            // folder 3 stay.
            EXPECT_TRUE(NothingLeftOf(settings.BackupFolder + "/" + std::to_string(backup.GetFolderId())));
        }
    }
}

TEST(BackupTimeTest, FormatsLocalTime)
{
    const char* previous = std::getenv("TZ");
    // Copied, because setenv may invalidate the pointer that getenv returned. The pointer is later
    // tested only for null, which keeps an unset TZ apart from an empty one.
    const std::string saved = previous ? previous : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    EXPECT_EQ(app::FormatBackupTime(0), "01 January 1970  00:00");
    EXPECT_EQ(app::FormatBackupTime(1700000000), "14 November 2023  22:13");
    if (previous)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST_F(BackupTest, HistoryDialogListsNewestFirstAndWantsTwoLines)
{
    m_settings.Setting = 2;
    const std::string file = m_dir.Write("a.txt", "v0");
    auto backup = Make();
    backup->Attach(file);
    for (int i = 1; i <= 5; ++i)
        Save(*backup, file, "v" + std::to_string(i));
    auto reopened = Make();
    reopened->Attach(file);
    ASSERT_EQ(reopened->GetVersionCount(), 5);

    app::CBackupHistoryDlg dialog(*reopened, nullptr);
    wxListBox* list = dialog.GetList();
    ASSERT_EQ(list->GetCount(), 6u);
    EXPECT_EQ(list->GetString(0), "Current");
    // Row 0 is the current file, so with 5 versions row r shows version 5 - r: row 1 is version 4,
    // the newest.
    EXPECT_EQ(list->GetString(1).utf8_string(), app::FormatBackupTime(reopened->GetVersion(4).time));
    EXPECT_TRUE(list->IsSelected(0));

    struct Row {
        std::vector<int> lines;
        bool accepted;
    };
    for (const Row& row : {Row{{1}, false}, Row{{0, 1, 2}, false}, Row{{0, 3}, true}}) {
        // Selections add up in this list, and row 0 is selected from the start, so the list is
        // cleared before the lines of each case are set.
        list->DeselectAll();
        for (int line : row.lines)
            list->SetSelection(line);
        m_boxes.Clear();
        EXPECT_EQ(dialog.TryAccept(), row.accepted);
        EXPECT_EQ(m_boxes.ShownIds(), row.accepted ? std::vector<int>{} : std::vector<int>{6319});
    }
    // Lines 0 and 3: the current file and version 2 (newest first: 4, 3, 2).
    EXPECT_EQ(dialog.GetFirst(), -1);
    EXPECT_EQ(dialog.GetSecond(), 2);
    // -1 stands for the document itself and turns into its path; 2 turns into the file of that
    // version.
    const auto paths = app::BackupComparePaths(*reopened, dialog.GetFirst(), dialog.GetSecond());
    EXPECT_EQ(paths.first, file);
    EXPECT_EQ(paths.second, m_settings.BackupFolder + "/0/2");
    EXPECT_EQ(app::BackupComparePaths(*reopened, 1, 1).first, "");
}

}  // namespace
