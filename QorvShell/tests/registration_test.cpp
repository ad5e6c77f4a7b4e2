// Registration per user: class keys, approval value and the file managers' actions.
#include "shell_test_support.h"

#include <gmock/gmock.h>
#include <optional>
#include <sys/stat.h>

using namespace qorvshell_test;
using platform::Hive;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// One key lists the approved extensions, with one value per extension whose name is the class id;
// other servers' values share it, so only our value may go.
constexpr const char* kApproved = "Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
// Must stay above kClassKey: strings in one source file are initialised in the order of their
// definitions, and kClassKey is built from this one.
const std::string kClsid = "{36958855-0593-4D73-91C7-992672861C1F}";
const std::string kClassKey = "Software\\Classes\\CLSID\\" + kClsid;

// The read's result is dropped, so a missing file looks like an empty one. Tests that need the
// difference ask Exists as well.
std::string ReadFile(const std::string& path)
{
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

// Gives false on an error too, such as a file standing where a parent folder should be, instead of
// throwing.
bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

/// A private home for the desktop files, and the store's hives as they were.
class RegistrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Register is a callable that may be empty. A fatal failure here skips the test's body, so
        // no test calls it unset.
        ASSERT_TRUE(TheServer().Register);
        // The values are copied into strings before the setenv calls below, which may make the
        // pointers from getenv invalid. An unset variable is saved as empty text.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            saved.emplace_back(name, std::getenv(name) ? std::getenv(name) : "");
        // Registration runs in this process and so sees these values. The two XDG folders are set
        // as well as HOME, because inherited ones could lead it to the real user's files.
        setenv("HOME", home.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", (home.Path() + "/.local/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home.Path() + "/.config").c_str(), 1);
        // Another server's keys beside ours: they must survive us.
        store.SetString(Hive::LocalMachine, "Software\\Classes\\CLSID\\{00000000-1111-2222-3333-444444444444}", "",
                        "Other Class");
        store.SetString(Hive::LocalMachine, "Software\\Classes\\AppID\\Other.DLL", "AppID", "{other}");
        store.SetString(Hive::LocalMachine, kApproved, "{other}", "Other Extension");
        // Taken after the foreign keys are in, so that comparing the hive with it later proves
        // both that ours are gone and that theirs are intact.
        before = ReadFile(store.HiveFile(Hive::LocalMachine));
    }
    void TearDown() override
    {
        // Must run before the environment is put back, or it would look in the real home. The
        // result is not checked: many tests have already unregistered, and a second time is
        // allowed.
        TheServer().Unregister();
        for (const auto& [name, value] : saved)
            setenv(name.c_str(), value.c_str(), 1);
    }
    std::string Data(const std::string& rel) const { return home.Path() + "/.local/share/" + rel; }
    std::string Uca() const { return home.Path() + "/.config/Thunar/uca.xml"; }
    // The order matters to callers: entry 0 is the Dolphin service menu, whose execute bit is
    // tested and which stands for the whole registration in the configuration program's test.
    std::vector<std::string> ActionFiles() const
    {
        return {Data("kio/servicemenus/plumora-pro.desktop"), Data("nemo/actions/plumora-pro.nemo_action"),
                Data("file-manager/actions/plumora-pro.desktop")};
    }

    platform::RegistryStore& store = platform::RegistryStore::Instance();
    // Each test gets a new fixture object, and so an empty home; the folder lives until after
    // TearDown, which still needs it.
    platform::testing::TempDir home;
    std::vector<std::pair<std::string, std::string>> saved;
    std::string before;
};

TEST_F(RegistrationTest, RegisterWritesEveryKeyAndFileAndUnregisterRemovesExactlyThem)
{
    ASSERT_EQ(TheServer().Register(), S_OK);

    // Here the class id is the name of the value and the description is its data.
    EXPECT_EQ(store.GetString(Hive::LocalMachine, kApproved, kClsid), "Plumora Shell Extension");
    struct Expected {
        std::string key, name, value;
    };
    const std::string libDir = PLUMORA_BIN_DIR;
    // An empty name asks for the key's default value. GetString gives nothing for a missing value,
    // which differs from every text expected here, so an absent key fails as well.
    for (const Expected& e : std::vector<Expected>{
             {"Software\\Classes\\QorvShell.ExplorerMenu.1", "", "ExplorerMenu Class"},
             {"Software\\Classes\\QorvShell.ExplorerMenu.1\\CLSID", "", kClsid},
             {"Software\\Classes\\QorvShell.ExplorerMenu\\CLSID", "", kClsid},
             {"Software\\Classes\\QorvShell.ExplorerMenu\\CurVer", "", "QorvShell.ExplorerMenu.1"},
             {kClassKey, "", "ExplorerMenu Class"},
             {kClassKey + "\\ProgID", "", "QorvShell.ExplorerMenu.1"},
             {kClassKey + "\\VersionIndependentProgID", "", "QorvShell.ExplorerMenu"},
             {kClassKey + "\\InprocServer32", "", libDir + "/libqorvshell.so"},
             {kClassKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
             {kClassKey, "AppID", "{D0E94CC0-9441-4128-A813-F9EA463044CE}"},
             {kClassKey + "\\TypeLib", "", "{B7860CFB-6E22-4B33-BB50-AABA0CB1293E}"},
             {"Software\\Classes\\AppID\\{D0E94CC0-9441-4128-A813-F9EA463044CE}", "", "QorvShell"},
             {"Software\\Classes\\AppID\\QorvShell.DLL", "AppID", "{D0E94CC0-9441-4128-A813-F9EA463044CE}"},
             {"Software\\Classes\\TypeLib\\{B7860CFB-6E22-4B33-BB50-AABA0CB1293E}\\1.0", "Name", "QorvShellLib"},
         })
        EXPECT_EQ(store.GetString(Hive::LocalMachine, e.key, e.name), e.value) << e.key << " " << e.name;
    // This key is tested for its presence only; no value is expected in it.
    EXPECT_TRUE(store.KeyExists(Hive::LocalMachine, kClassKey + "\\Programmable"));

    // The actions call the launch helper with the selected files as argv.
    const std::string helper = libDir + "/qorvshell-launch";
    for (const std::string& file : ActionFiles()) {
        EXPECT_THAT(ReadFile(file), HasSubstr("Exec=\"" + helper + "\" %F\n")) << file;
        EXPECT_THAT(ReadFile(file), HasSubstr("plumora-pro")) << file;
    }
    struct stat st {};
    ASSERT_EQ(stat(ActionFiles()[0].c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);  // Dolphin runs only executable service menus
    // Thunar's command has the helper in single quotes, while the Exec lines above use double
    // quotes.
    EXPECT_THAT(ReadFile(Uca()), HasSubstr("<command>'" + helper + "' %F</command>"));

    // Registering twice leaves one action in uca.xml.
    ASSERT_EQ(TheServer().Register(), S_OK);
    const std::string uca = ReadFile(Uca());
    // The first and the last place of the id are the same only when it does not occur twice.
    EXPECT_EQ(uca.find("plumora-pro-qorvshell"), uca.rfind("plumora-pro-qorvshell"));

    ASSERT_EQ(TheServer().Unregister(), S_OK);
    // A comparison of the whole hive file also notices an emptied parent key left behind, which
    // looking up single values would miss.
    EXPECT_EQ(ReadFile(store.HiveFile(Hive::LocalMachine)), before);
    for (const std::string& file : ActionFiles())
        EXPECT_FALSE(Exists(file)) << file;
    EXPECT_THAT(ReadFile(Uca()), Not(HasSubstr("plumora")));
    // Unregistering again is harmless.
    EXPECT_EQ(TheServer().Unregister(), S_OK);
}

TEST_F(RegistrationTest, ThunarKeepsTheUsersOwnActions)
{
    // A typical entry of the user's, with tabs, an empty element and its own unique id, so that
    // any reformatting on the way through shows up in the final comparison.
    const std::string own =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n\t<icon>utilities-terminal</icon>\n"
        "\t<name>Open Terminal Here</name>\n\t<unique-id>1600000000000000-1</unique-id>\n"
        "\t<command>exo-open --working-directory %f --launch TerminalEmulator</command>\n"
        "\t<directories/>\n</action>\n</actions>\n";
    // Nothing has registered yet in this home, so the folder for the file has to be made first.
    std::filesystem::create_directories(home.Path() + "/.config/Thunar");
    platform::WriteFileAtomically(Uca(), own);

    ASSERT_EQ(TheServer().Register(), S_OK);
    const std::string merged = ReadFile(Uca());
    EXPECT_THAT(merged, HasSubstr("<name>Open Terminal Here</name>"));
    EXPECT_THAT(merged, HasSubstr("<name>Plumora Pro</name>"));
    // Our action goes after the user's, so the order of their menu entries does not change.
    EXPECT_LT(merged.find("Open Terminal Here"), merged.find("Plumora Pro"));
    EXPECT_THAT(merged, HasSubstr("</action>\n</actions>\n"));

    ASSERT_EQ(TheServer().Unregister(), S_OK);
    EXPECT_EQ(ReadFile(Uca()), own);
}

TEST_F(RegistrationTest, ACommentNamingOurIdKeepsTheUsersActions)
{
    // Unregistering once cut from the first "<action>" before the id in the
    // comment to the next "</action>": the user's own action went with it.
    const std::string own =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n\t<name>Mine</name>\n"
        "\t<unique-id>1-1</unique-id>\n\t<command>mine %f</command>\n</action>\n"
        "<!-- was: <unique-id>plumora-pro-qorvshell</unique-id> -->\n</actions>\n";
    std::filesystem::create_directories(home.Path() + "/.config/Thunar");
    platform::WriteFileAtomically(Uca(), own);
    // The file now holds our id twice, once in the comment and once in the real element.
    // Unregistering has to pick the element and leave the comment.
    ASSERT_EQ(TheServer().Register(), S_OK);
    EXPECT_THAT(ReadFile(Uca()), HasSubstr("<command>mine %f</command>"));
    ASSERT_EQ(TheServer().Unregister(), S_OK);
    EXPECT_EQ(ReadFile(Uca()), own);
}

// Replacing a file by renaming a new one over it needs no write permission on the old one, but
// loses its mode and turns a link into a plain file unless both are looked after. The two cases
// hold registration and unregistration to that.
TEST_F(RegistrationTest, AReadOnlyOrLinkedThunarFileKeepsItsModeAndLink)
{
    const std::string own = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n</actions>\n";
    struct Case {
        const char* name;
        bool link;
        unsigned mode;
    };
    for (const Case& c : {Case{"read-only file", false, 0444}, Case{"link into a dotfiles folder", true, 0600}}) {
        SCOPED_TRACE(c.name);
        // Clears the first case's file, since a link cannot be created where a file already
        // stands. The dotfiles folder may exist already; create_directories accepts that.
        std::filesystem::remove_all(home.Path() + "/.config");
        std::filesystem::create_directories(home.Path() + "/.config/Thunar");
        std::filesystem::create_directories(home.Path() + "/dotfiles");
        // The file that really holds the bytes. In the link case Uca() only points to it, so
        // content and mode are checked here and the link itself at Uca().
        const std::string file = c.link ? home.Path() + "/dotfiles/uca.xml" : Uca();
        platform::WriteFileAtomically(file, own);
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        // A relative target is resolved from the link's own folder: two levels up from
        // .config/Thunar is the home, and from there it goes to dotfiles/uca.xml.
        if (c.link)
            std::filesystem::create_symlink("../../dotfiles/uca.xml", Uca());

        ASSERT_EQ(TheServer().Register(), S_OK);
        EXPECT_EQ(std::filesystem::is_symlink(Uca()), c.link);
        EXPECT_THAT(ReadFile(file), HasSubstr("<unique-id>plumora-pro-qorvshell</unique-id>"));
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        // The mask drops the file type bits, so a regular file's 0100444 compares as 0444. stat
        // follows links, so this is the target's mode and not the link's.
        EXPECT_EQ(st.st_mode & 07777, c.mode);

        ASSERT_EQ(TheServer().Unregister(), S_OK);
        EXPECT_EQ(std::filesystem::is_symlink(Uca()), c.link);
        EXPECT_EQ(ReadFile(file), own);
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
    }
}

TEST_F(RegistrationTest, ATruncatedThunarFileIsLeftAloneAndNamed)
{
    // Registering: the command fails, names the file and leaves it (and
    // everything else) as it was.
    const std::string broken = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n\t<name>half written";
    std::filesystem::create_directories(home.Path() + "/.config/Thunar");
    platform::WriteFileAtomically(Uca(), broken);
    // The same three folders as in SetUp, handed to the child process explicitly.
    const std::map<std::string, std::string> env = {{"HOME", home.Path()},
                                                    {"XDG_DATA_HOME", home.Path() + "/.local/share"},
                                                    {"XDG_CONFIG_HOME", home.Path() + "/.config"}};
    const std::string program = std::string(PLUMORA_BIN_DIR) + "/plumora-config-utilities";
    auto result = platform::testing::RunProcess({program, "true"}, env);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_THAT(result.output, HasSubstr(Uca()));
    EXPECT_EQ(ReadFile(Uca()), broken);
    // The unreadable Thunar file must stop the whole registration: neither registry keys nor
    // action files may remain.
    EXPECT_EQ(ReadFile(store.HiveFile(Hive::LocalMachine)), before);
    for (const std::string& file : ActionFiles())
        EXPECT_FALSE(Exists(file)) << file;

    // Unregistering from a file that broke after registration: the rest goes,
    // the file stays, and a later unregistration takes our action once the
    // file is mended.
    std::filesystem::remove(Uca());
    ASSERT_EQ(TheServer().Register(), S_OK);
    const std::string registered = ReadFile(Uca());
    // The closing tag of the root is ten bytes long, so dropping the last twelve leaves the root
    // open and the text is no longer a readable list.
    const std::string cut = registered.substr(0, registered.size() - 12);
    platform::WriteFileAtomically(Uca(), cut);
    {
        // The block limits the capture to this one call; the later unregistration runs outside it.
        MessageCapture capture;
        EXPECT_NE(TheServer().Unregister(), S_OK);
        ASSERT_EQ(capture.messages.size(), 1u);
        EXPECT_THAT(capture.messages[0].text, HasSubstr(Uca()));
    }
    // Failure here is partial by design: the file we cannot read is untouched, while the action
    // files and the approval value are removed all the same.
    EXPECT_EQ(ReadFile(Uca()), cut);
    for (const std::string& file : ActionFiles())
        EXPECT_FALSE(Exists(file)) << file;
    EXPECT_FALSE(store.GetString(Hive::LocalMachine, kApproved, kClsid));
    platform::WriteFileAtomically(Uca(), registered);
    // Works although the registry entries went in the earlier call: our action is found by its id
    // in the file itself.
    EXPECT_EQ(TheServer().Unregister(), S_OK);
    EXPECT_THAT(ReadFile(Uca()), Not(HasSubstr("plumora")));
}

TEST_F(RegistrationTest, RegisterThenUnregisterGivesTheThunarFileBackByteForByte)
{
    struct Case {
        const char* name;
        // Kept apart from empty text, because a file that did not exist must be gone again
        // afterwards, while an empty one must still be there.
        std::optional<std::string> before;  // nothing: no file
    };
    // The rows differ in how the root is written and whether a line end follows. Adding an action
    // has to open a root such as the self-closing one, so taking the action out again is not
    // enough to get the first bytes back.
    const Case cases[] = {
        {"no file", std::nullopt},
        {"empty file", ""},
        {"empty root", "<actions/>"},
        {"empty root and a line end", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions/>\n"},
        {"Thunar's empty list", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n</actions>\n"},
        {"root on one line", "<actions></actions>"},
        {"the user's action", "<actions>\n  <action><unique-id>1-1</unique-id><name>caf\xC3\xA9</name></action>\n</actions>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(home.Path() + "/.config");
        std::filesystem::create_directories(home.Path() + "/.config/Thunar");
        // Without a text only the folder exists, and registration has to make the file.
        if (c.before)
            platform::WriteFileAtomically(Uca(), *c.before);
        ASSERT_EQ(TheServer().Register(), S_OK);
        ASSERT_THAT(ReadFile(Uca()), HasSubstr("plumora-pro-qorvshell"));
        ASSERT_EQ(TheServer().Register(), S_OK);  // again: the file before the first time counts
        ASSERT_EQ(TheServer().Unregister(), S_OK);
        // ReadFile alone could not tell the first two rows apart, hence the separate test for
        // existence.
        EXPECT_EQ(Exists(Uca()), c.before.has_value());
        EXPECT_EQ(ReadFile(Uca()), c.before.value_or(""));
    }
    // Edited by the user meanwhile: only our action goes.
    platform::WriteFileAtomically(Uca(), "<actions/>");
    ASSERT_EQ(TheServer().Register(), S_OK);
    const std::string registered = ReadFile(Uca());
    // The last closing tag belongs to the root, so the user's new action lands inside the list,
    // after ours.
    const std::size_t close = registered.rfind("</actions>");
    platform::WriteFileAtomically(Uca(), registered.substr(0, close) + "<action><unique-id>2-2</unique-id></action>\n" +
                                             registered.substr(close));
    ASSERT_EQ(TheServer().Unregister(), S_OK);
    // The old self-closing root cannot come back, as it would drop the user's new action. Only our
    // element and its line end go, and the root stays open. The text ends without a line end, just
    // as the file did at first.
    EXPECT_EQ(ReadFile(Uca()), "<actions>\n<action><unique-id>2-2</unique-id></action>\n</actions>");
}

TEST_F(RegistrationTest, AThunarFileThatIsNotWellFormedIsNeverWritten)
{
    // Each one TinyXML reads, a strict XML reader (Thunar's among them) does not.
    const std::string files[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone?>\n<actions/>\n",
        "<?xml version=\"1.0\" foo\"bar\"?>\n<actions>\n</actions>\n",
        "<?xml encoding=\"UTF-8\"?><actions/>",
        "<actions>\n<action x=1><unique-id>1-1</unique-id></action>\n</actions>\n",
        "<actions>\n<action x=\"1\"y=\"2\"><unique-id>1-1</unique-id></action>\n</actions>\n",
        "<actions>\n<action><name>a &nbsp; b</name></action>\n</actions>\n",
        "<actions>\n<action><name>a &; &#; &#x; b</name></action>\n</actions>\n",
        "<actions>\n<action><name x=\"<\">a</name></action>\n</actions>\n",
        "<actions>\n<action><name>a</name></action>\n</actions>\xE1",
    };
    std::filesystem::create_directories(home.Path() + "/.config/Thunar");
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        platform::WriteFileAtomically(Uca(), file);
        // Made anew in each round, so the count of one below means one message for this file.
        MessageCapture capture;
        // A file that cannot be understood gives E_FAIL; the blocked folder and the unreadable
        // hive in the next test give E_ACCESSDENIED.
        EXPECT_EQ(TheServer().Register(), E_FAIL);
        ASSERT_EQ(capture.messages.size(), 1u);
        EXPECT_THAT(capture.messages[0].text, HasSubstr(Uca()));
        EXPECT_EQ(ReadFile(Uca()), file);
        for (const std::string& action : ActionFiles())
            EXPECT_FALSE(Exists(action)) << action;
    }
}

TEST_F(RegistrationTest, AFailingStepLeavesNothingBehind)
{
    // A desktop folder that cannot be made (a file stands in its way): the
    // registry keys and the approval value written before it go again.
    std::filesystem::create_directories(home.Path() + "/.local/share");
    // With a plain file called "nemo", the folder nemo/actions cannot be created. The failure
    // comes midway through the work, so there is something to roll back.
    platform::WriteFileAtomically(Data("nemo"), "in the way");
    EXPECT_EQ(TheServer().Register(), E_ACCESSDENIED);
    EXPECT_EQ(ReadFile(store.HiveFile(Hive::LocalMachine)), before);
    for (const std::string& file : ActionFiles())
        EXPECT_FALSE(Exists(file)) << file;
    EXPECT_FALSE(Exists(Uca()));
    // The obstacle goes away so that the second half can fail only because of the hive.
    std::filesystem::remove(Data("nemo"));

    // A hive that cannot be read is never written: registration is refused
    // before anything else is made.
    const std::string hive = store.HiveFile(Hive::LocalMachine);
    std::filesystem::rename(hive, hive + ".saved");
    // A folder in the hive's place cannot be read as a file, whoever runs the test; taking away
    // read permission would not stop root.
    std::filesystem::create_directories(hive);
    EXPECT_EQ(TheServer().Register(), E_ACCESSDENIED);
    // The folder has to go before the rename, since a file cannot be renamed over a folder. The
    // hive must be back before TearDown unregisters.
    std::filesystem::remove_all(hive);
    std::filesystem::rename(hive + ".saved", hive);
    EXPECT_EQ(ReadFile(hive), before);
    for (const std::string& file : ActionFiles())
        EXPECT_FALSE(Exists(file)) << file;
}

TEST_F(RegistrationTest, ConfigurationProgramRegistersThroughTheExports)
{
    const std::map<std::string, std::string> env = {{"HOME", home.Path()},
                                                    {"XDG_DATA_HOME", home.Path() + "/.local/share"},
                                                    {"XDG_CONFIG_HOME", home.Path() + "/.config"}};
    const std::string program = std::string(PLUMORA_BIN_DIR) + "/plumora-config-utilities";
    // The program runs as a process of its own, so the store here must see what another process
    // wrote to the hive.
    auto result = platform::testing::RunProcess({program, "true"}, env);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(store.GetString(Hive::LocalMachine, kApproved, kClsid), "Plumora Shell Extension");
    EXPECT_TRUE(Exists(ActionFiles()[0]));
    result = platform::testing::RunProcess({program, "false"}, env);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_FALSE(store.GetString(Hive::LocalMachine, kApproved, kClsid));
    EXPECT_FALSE(Exists(ActionFiles()[0]));
    // An argument other than the two words is answered with its own exit code, 2.
    EXPECT_EQ(platform::testing::RunProcess({program, "maybe"}, env).exitCode, 2);
}

TEST_F(RegistrationTest, LaunchHelperOpensItsArgumentsAndShowsTheServersMessages)
{
    platform::testing::TempDir starts;
    const std::string helper = std::string(PLUMORA_BIN_DIR) + "/qorvshell-launch";
    const std::string log = starts.File("messages.log");
    // The fake editor records its starts in this folder, and the messages go to a log file where
    // the test can read them.
    std::map<std::string, std::string> env = {{"QORVSHELL_FAKE_EDITOR_DIR", starts.Path()},
                                              {"PLUMORA_MESSAGE_LOG", log}};
    SetEditorPath(kFakeEditor);
    auto result = platform::testing::RunProcess({helper, "/tmp/one two.txt", "/tmp/three"}, env);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // One start per argument, with the blank in the first name kept. The starts are waited for
    // because the editors may record themselves after the helper has ended.
    EXPECT_EQ(WaitForStarts(starts.Path(), 2),
              (std::vector<std::vector<std::string>>{{kFakeEditor, "/tmp/one two.txt"}, {kFakeEditor, "/tmp/three"}}));

    // With no editor path the helper can start nothing: it reports the message and ends with 1.
    SetEditorPath("");
    result = platform::testing::RunProcess({helper, "/tmp/four"}, env);
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_THAT(ReadFile(log), HasSubstr("Sorry, but I do not know where Plumora Pro is."));
    // Still the two starts from before, so nothing was started for the last file.
    EXPECT_EQ(ReadStarts(starts.Path()).size(), 2u);
}

}  // namespace

#ifdef PLUMORA_HAVE_NAUTILUS_MODULE
namespace {

TEST_F(RegistrationTest, NautilusModuleOffersTheCommandOnlyWhileRegistered)
{
    platform::testing::TempDir starts;
    const std::string host = std::string(PLUMORA_BIN_DIR) + "/qorvshell_nautilus_host";
    const std::string module = std::string(PLUMORA_BIN_DIR) + "/libqorvshell-nautilus.so";
    const std::map<std::string, std::string> env = {{"QORVSHELL_FAKE_EDITOR_DIR", starts.Path()},
                                                    {"PLUMORA_MESSAGE_LOG", starts.File("messages.log")}};
    SetEditorPath(kFakeEditor);

    // Run before registering, to show that the module asks for the registration itself and that
    // its mere presence offers nothing.
    auto result = platform::testing::RunProcess({host, module, "/tmp/a b.txt"}, env);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "items 0\n");  // not registered: no item

    ASSERT_EQ(TheServer().Register(), S_OK);
    // Two local files with a remote address between them: the refused one must not keep the file
    // after it from opening.
    result = platform::testing::RunProcess(
        {host, module, "--activate", "/tmp/a b.txt", "sftp://host/remote.txt", "/tmp/c?.txt"}, env);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output,
              "items 1\nlabel Plumora Pro\ntip Open the selected files in Plumora Pro\nicon plumora-pro\nactivated\n");
    // The question mark in the last name is taken literally, so that file opens like any other.
    EXPECT_EQ(WaitForStarts(starts.Path(), 2),
              (std::vector<std::vector<std::string>>{{kFakeEditor, "/tmp/a b.txt"}, {kFakeEditor, "/tmp/c?.txt"}}));
    // The message left the file manager's process: the helper logged it.
    for (int waited = 0; waited < 30000 && ReadFile(starts.File("messages.log")).empty(); waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The whole log is compared, so a second message, for instance about one of the local files,
    // would fail the test too.
    EXPECT_EQ(ReadFile(starts.File("messages.log")),
              "0\tThe file 'sftp://host/remote.txt' has an unknown character in its name, and will not be opened.\n");
    // The path is kept outside this fixture, so it is cleared here for the tests that follow.
    SetEditorPath("");
}

}  // namespace
#endif
