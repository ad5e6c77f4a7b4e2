/// @file Backups: binding, copies, version limits, modes, deleting everything, the history dialog.
#include "app/backup/backup_history_dlg.h"
#include "app/backup/document_file_hooks.h"
#include "app/backup/file_backup.h"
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
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class BackupTest : public ::testing::Test {
protected:
    BackupTest() : m_registry(m_dir.File("registry"))
    {
        m_settings.BackupFolder = m_dir.File("Backup");
        m_settings.Versions = 5;
    }
    std::unique_ptr<CFileBackup> Make()
    {
        return std::make_unique<CFileBackup>([this] { return m_settings; }, &m_registry);
    }
    std::optional<std::uint32_t> Folders(const std::string& name)
    {
        return m_registry.GetInt(Hive::CurrentUser, CFileBackup::FoldersKey(), name);
    }
    /// Saves as the document does: a copy of the old file, then the new content.
    void Save(CFileBackup& backup, const std::string& path, const std::string& content)
    {
        ASSERT_TRUE(backup.BackupBeforeSave(path));
        WriteAll(path, content);
    }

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

// Issue 40: a file renamed in the project pane keeps its numbered versions,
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
    EXPECT_EQ(Folders(file), std::nullopt);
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
    for (int i = 1; i <= 3; ++i)
        Save(*backup, file, "v" + std::to_string(i));
    EXPECT_THAT(Names(m_settings.BackupFolder + "/0"), ::testing::ElementsAre("2"));
    EXPECT_EQ(backup->GetVersionCount(), 1);
    EXPECT_EQ(ReadAll(m_settings.BackupFolder + "/0/2"), "v2");

    // Five versions, then a limit of 2: the three oldest go.
    m_settings.Versions = 5;
    for (int i = 4; i <= 7; ++i)
        Save(*backup, file, "v" + std::to_string(i));
    EXPECT_THAT(Names(m_settings.BackupFolder + "/0"), ::testing::ElementsAre("2", "3", "4", "5", "6"));
    m_settings.Versions = 2;
    backup->ApplyVersionLimit();
    EXPECT_THAT(Names(m_settings.BackupFolder + "/0"), ::testing::ElementsAre("5", "6"));
    EXPECT_EQ(backup->GetVersionCount(), 2);

    // Reopening finds the same folder and its versions, oldest first.
    m_settings.Versions = 5;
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
    WriteAll(m_settings.BackupFolder, "a file where the backup root should be");
    const std::string file = m_dir.Write("a.txt", "v0");
    auto backup = Make();
    backup->Attach(file);
    EXPECT_FALSE(backup->BackupBeforeSave(file));
    EXPECT_THAT(m_boxes.ShownIds(), ::testing::ElementsAre(6318));
    EXPECT_EQ(backup->GetVersionCount(), 0);

    // Mode 1 reports it too, and what stood at the copy's name stays.
    m_settings.Setting = 1;
    fs::create_directories(file + ".bak/kept");
    m_boxes.Clear();
    EXPECT_FALSE(backup->BackupBeforeSave(file));
    EXPECT_THAT(m_boxes.ShownIds(), ::testing::ElementsAre(6318));
    EXPECT_TRUE(fs::is_directory(file + ".bak/kept"));
    EXPECT_THAT(Names(m_dir.Path()), ::testing::ElementsAre("Backup", "a.txt", "a.txt.bak", "registry"));
}

TEST_F(BackupTest, FolderIdsAndVersionNumbersNeverReuseFiles)
{
    // A folder left with files by a failed delete is not handed out again,
    // and a bound folder's next version lies above its highest file.
    m_settings.Setting = 2;
    const std::string root = m_settings.BackupFolder;
    fs::create_directories(root + "/0");
    WriteAll(root + "/0/0", "someone else's history");
    EXPECT_EQ(CFileBackup::AllocateFolderId(root, &m_registry), 1);

    fs::create_directories(root + "/3");
    WriteAll(root + "/3/7", "older version");
    const std::string file = m_dir.Write("a.txt", "v0");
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
    const std::string root = m_dir.File("Backup");
    const std::string outside = m_dir.File("outside");
    fs::create_directories(root + "/0");
    fs::create_directories(root + "/1");
    fs::create_directories(root + "/7");
    fs::create_directories(outside);
    WriteAll(root + "/0/0", "a");
    WriteAll(root + "/0/1", "b");
    WriteAll(root + "/1/0", "c");
    WriteAll(root + "/7/0", "d");
    WriteAll(root + "/7/notes.txt", "foreign file in a version folder");
    WriteAll(root + "/notes.txt", "foreign file");
    WriteAll(outside + "/0", "outside version-like file");
    fs::create_directory_symlink(outside, root + "/9");
    fs::create_directory_symlink(outside, root + "/link");
    m_registry.SetInt(Hive::CurrentUser, CFileBackup::FoldersKey(), "/x/a.txt", 0);

    CFileBackup::DeleteAllBackups(root, &m_registry);
    EXPECT_THAT(Names(root), ::testing::ElementsAre("7", "9", "link", "notes.txt"));
    EXPECT_THAT(Names(root + "/7"), ::testing::ElementsAre("notes.txt"));
    EXPECT_EQ(ReadAll(outside + "/0"), "outside version-like file");
    EXPECT_FALSE(m_registry.KeyExists(Hive::CurrentUser, CFileBackup::FoldersKey()));
    EXPECT_EQ(m_registry.GetInt(Hive::CurrentUser, CFileBackup::SettingsKey(), "NextFolderId"), 0u);
}

TEST(BackupTimeTest, FormatsLocalTime)
{
    const char* previous = std::getenv("TZ");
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
    EXPECT_EQ(list->GetString(1).utf8_string(), app::FormatBackupTime(reopened->GetVersion(4).time));
    EXPECT_TRUE(list->IsSelected(0));

    struct Row {
        std::vector<int> lines;
        bool accepted;
    };
    for (const Row& row : {Row{{1}, false}, Row{{0, 1, 2}, false}, Row{{0, 3}, true}}) {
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
    const auto paths = app::BackupComparePaths(*reopened, dialog.GetFirst(), dialog.GetSecond());
    EXPECT_EQ(paths.first, file);
    EXPECT_EQ(paths.second, m_settings.BackupFolder + "/0/2");
    EXPECT_EQ(app::BackupComparePaths(*reopened, 1, 1).first, "");
}

}  // namespace
