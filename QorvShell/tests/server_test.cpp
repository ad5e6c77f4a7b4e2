// The context-menu object, driven through the exports of the loaded library.
#include "shell_test_support.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <gmock/gmock.h>

using namespace qorvshell_test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Stands in for the host's menu: it keeps each inserted item so a test can compare position, id,
// text and icon after QueryContextMenu returns.
struct RecordingMenu : qorvshell::IMenuSink {
    struct Item {
        std::uint32_t position;
        std::uint32_t id;
        std::string text;
        std::string icon;
    };
    std::vector<Item> items;
    bool InsertItem(std::uint32_t position, std::uint32_t id, const char* text) override
    {
        // The text is copied into the record, so it outlives the caller's buffer. The icon stays
        // empty until SetItemIcon names this position.
        items.push_back({position, id, text, ""});
        return true;
    }
    void SetItemIcon(std::uint32_t position, const char* icon) override
    {
        // Items are matched by position, not by id. An icon for a position not yet inserted is
        // dropped, so the server has to insert first.
        for (Item& item : items)
            if (item.position == position)
                item.icon = icon;
    }
};

// Asks for a command string in a buffer prefilled with 'x', so a call that writes nothing is told
// apart from one that writes an empty text.
std::string Narrow(qorvshell::IContextMenu* menu, std::uintptr_t command, std::uint32_t flags, HRESULT* hr)
{
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    // Ends the filler, so building the returned string stops inside the buffer even when the call
    // wrote nothing.
    buffer[sizeof buffer - 1] = '\0';
    *hr = menu->GetCommandString(command, flags, nullptr, buffer, sizeof buffer);
    return buffer;
}

// The UTF-16 twin of Narrow. The length counts characters, not bytes, and must not exceed the 64
// allocated; a smaller one tests truncation.
std::u16string Wide(qorvshell::IContextMenu* menu, std::uintptr_t command, std::uint32_t flags, HRESULT* hr,
                    std::uint32_t length = 64)
{
    std::vector<char16_t> buffer(64, u'x');
    buffer.back() = u'\0';
    *hr = menu->GetCommandString(command, flags, nullptr, buffer.data(), length);
    return buffer.data();
}

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TheServer().GetClassObject) << TheServer().library.Error();
        // One result covers the whole chain of factory, instance and context-menu interface, so a
        // success here means both pointers of the object are set.
        ASSERT_TRUE(Succeeded(object.created));
        starts = std::make_unique<platform::testing::TempDir>();
        // The last argument overwrites the folder left by an earlier test, so starts are counted
        // per test.
        setenv("QORVSHELL_FAKE_EDITOR_DIR", starts->Path().c_str(), 1);
        SetEditorPath(kFakeEditor);
    }
    // An empty path deletes the stored value, so the next test does not inherit this editor.
    void TearDown() override { SetEditorPath(""); }

    MenuObject object;
    MessageCapture capture;
    std::unique_ptr<platform::testing::TempDir> starts;
};

TEST_F(ServerTest, SelectionMenuAndCommandStrings)
{
    // No usable item: nothing to offer.
    EXPECT_EQ(object.init->Initialize(nullptr, nullptr, nullptr), E_INVALIDARG);
    // An item with a display name but no local path does not count as usable. It is accepted only
    // beside one that has a path.
    EXPECT_EQ(object.Initialize({{"", "sftp://host/a.txt"}}), E_INVALIDARG);
    ASSERT_EQ(object.Initialize({{"/tmp/a.txt", "a.txt"}}), S_OK);

    RecordingMenu menu;
    EXPECT_EQ(object.menu->QueryContextMenu(&menu, 3, 100, 200, qorvshell::CMF_DEFAULTONLY), MakeSuccessCount(0));
    EXPECT_TRUE(menu.items.empty());
    // The host offers ids 100 to 200 at position 3. The single item takes id 100, which makes it
    // command offset 0 in the calls below.
    EXPECT_EQ(object.menu->QueryContextMenu(&menu, 3, 100, 200, qorvshell::CMF_NORMAL), MakeSuccessCount(1));
    ASSERT_EQ(menu.items.size(), 1u);
    EXPECT_EQ(menu.items[0].position, 3u);
    EXPECT_EQ(menu.items[0].id, 100u);
    EXPECT_EQ(menu.items[0].text, "Plumora Pro");
    EXPECT_EQ(menu.items[0].icon, "plumora-pro");

    HRESULT hr;
    EXPECT_EQ(Narrow(object.menu.Get(), 0, qorvshell::GCS_HELPTEXTA, &hr), "Open the selected files in Plumora Pro");
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(Wide(object.menu.Get(), 0, qorvshell::GCS_HELPTEXTW, &hr), u"Open the selected files in Plumora Pro");
    EXPECT_EQ(hr, S_OK);
    // The buffer's length holds the terminator.
    EXPECT_EQ(Wide(object.menu.Get(), 0, qorvshell::GCS_HELPTEXTW, &hr, 5), u"Open");
    Wide(object.menu.Get(), 1, qorvshell::GCS_HELPTEXTW, &hr);
    EXPECT_EQ(hr, E_INVALIDARG);
    Narrow(object.menu.Get(), 1, qorvshell::GCS_HELPTEXTA, &hr);
    EXPECT_EQ(hr, E_INVALIDARG);
    EXPECT_EQ(Wide(object.menu.Get(), 0, qorvshell::GCS_VERBW, &hr), u"Plumora Pro");
    Wide(object.menu.Get(), 1, qorvshell::GCS_VERBW, &hr);
    EXPECT_EQ(hr, E_INVALIDARG);
    // A narrow verb and a validation succeed and write nothing.
    const std::string untouched(63, 'x');
    // 63 is the 64-byte buffer less its terminator, so equality means that not one filler
    // character was overwritten.
    EXPECT_EQ(Narrow(object.menu.Get(), 0, qorvshell::GCS_VERBA, &hr), untouched);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(Narrow(object.menu.Get(), 0, qorvshell::GCS_VALIDATEA, &hr), untouched);
    EXPECT_EQ(hr, S_OK);

    // Only offset 0 is a command; a verb string is refused.
    qorvshell::InvokeCommandInfo info;
    // A real string pointer, where MenuObject::Invoke passes a small number made by MakeIntVerb.
    info.verb = "open";
    EXPECT_EQ(object.menu->InvokeCommand(&info), E_INVALIDARG);
    EXPECT_EQ(object.Invoke(1), E_INVALIDARG);
    EXPECT_TRUE(ReadStarts(starts->Path()).empty());
}

TEST_F(ServerTest, WithoutTheEditorsPathNothingStarts)
{
    SetEditorPath("");
    ASSERT_EQ(object.Initialize({{"/tmp/a.txt", "a.txt"}}), S_OK);
    EXPECT_TRUE(Failed(object.Invoke()));
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0].caption, "Plumora Pro");
    EXPECT_EQ(capture.messages[0].text,
              "Sorry, but I do not know where Plumora Pro is.  You can fix this problem by launching Plumora Pro.");
    // A start with the path set again shows the program got past the first
    // invoke: only that one is there.
    SetEditorPath(kFakeEditor);
    // Initializing again replaces the selection: the result below holds b.txt alone, without the
    // a.txt of the failed invoke.
    ASSERT_EQ(object.Initialize({{"/tmp/b.txt", "b.txt"}}), S_OK);
    EXPECT_EQ(object.Invoke(), S_OK);
    EXPECT_EQ(WaitForStarts(starts->Path(), 1), (std::vector<std::vector<std::string>>{{kFakeEditor, "/tmp/b.txt"}}));
}

TEST_F(ServerTest, EachFileStartsTheEditorWithItsPathUnchanged)
{
    // Names a shell or a quoting rule would mangle, and "?", legal on Linux.
    const std::vector<std::string> paths = {"/tmp/with blank.txt", "/tmp/quote\"$(x).txt", "/tmp/line\nbreak?.txt"};
    ASSERT_EQ(object.Initialize({{paths[0], paths[0]}, {paths[1], paths[1]}, {paths[2], paths[2]}}), S_OK);
    EXPECT_EQ(object.Invoke(), S_OK);
    const auto seen = WaitForStarts(starts->Path(), 3);
    std::vector<std::vector<std::string>> expected;
    for (const std::string& p : paths)
        expected.push_back({kFakeEditor, p});
    // The editors run detached and may record in any order. ReadStarts sorts its result, so the
    // expected list needs the same order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(capture.messages.empty());
}

TEST_F(ServerTest, TheEditorGetsNoneOfTheHostsDescriptors)
{
    const int leaked = open("/dev/null", O_RDONLY);  // a host's descriptor without close-on-exec
    // Rules out a failed open (-1) and the standard streams 0 to 2, which would not show whether
    // an extra descriptor is passed on.
    ASSERT_GE(leaked, 3);
    ASSERT_EQ(object.Initialize({{"/tmp/a.txt", "a"}}), S_OK);
    EXPECT_EQ(object.Invoke(), S_OK);
    ASSERT_EQ(WaitForStarts(starts->Path(), 1).size(), 1u);
    // Closed only after the start was recorded, so the descriptor is open in this process for the
    // whole launch.
    close(leaked);
    // A marker that differs from the expected empty text: if no "fds-" record is found, the check
    // fails instead of passing by default.
    std::string fds = "unread";
    for (const auto& entry : std::filesystem::directory_iterator(starts->Path()))
        if (entry.path().filename().string().starts_with("fds-"))
            platform::ReadWholeFile(entry.path().string(), fds);
    EXPECT_EQ(fds, "");
}

TEST_F(ServerTest, ItemsWithoutALocalPathAreNamedAndTheRestOpen)
{
    ASSERT_EQ(object.Initialize({{"", "sftp://host/remote.txt"}, {"/tmp/local.txt", "local.txt"}}), S_OK);
    EXPECT_TRUE(Succeeded(object.Invoke()));
    EXPECT_EQ(WaitForStarts(starts->Path(), 1),
              (std::vector<std::vector<std::string>>{{kFakeEditor, "/tmp/local.txt"}}));
    // The skipped item is named by its display name, as it has no path, and the invoke still
    // counts as a success.
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0].text,
              "The file 'sftp://host/remote.txt' has an unknown character in its name, and will not be opened.");
}

TEST_F(ServerTest, AFailedStartIsReportedWithTheFilesThatDidNotOpen)
{
    platform::testing::TempDir dir;
    // Two ways to fail: a path where no file exists, and a file that exists but is no program.
    for (const std::string& editor : {dir.File("no-such-editor"), dir.Write("not-executable", "data")}) {
        SCOPED_TRACE(editor);
        SetEditorPath(editor);
        // The capture lives for the whole test, so without clearing, the second round would count
        // the first round's message too.
        capture.messages.clear();
        ASSERT_EQ(object.Initialize({{"/tmp/a.txt", "a"}, {"/tmp/b.txt", "b"}}), S_OK);
        EXPECT_TRUE(Failed(object.Invoke()));
        ASSERT_EQ(capture.messages.size(), 1u);
        EXPECT_THAT(capture.messages[0].text, HasSubstr(editor));
        // Both files fail but share one message, listed in selection order with a line break
        // between them.
        EXPECT_THAT(capture.messages[0].text, HasSubstr("/tmp/a.txt\n/tmp/b.txt"));
    }
}

// Uses no fixture, because ServerTest's own menu object would keep the library in use. The first
// check also relies on earlier tests in this process having released everything.
TEST(ServerModule, CanUnloadOnlyWhenNoObjectLivesAndNoLockIsHeld)
{
    Server& server = TheServer();
    ASSERT_TRUE(server.CanUnloadNow);
    EXPECT_EQ(server.CanUnloadNow(), S_OK);
    {
        MenuObject object;
        ASSERT_TRUE(Succeeded(object.created));
        EXPECT_EQ(server.CanUnloadNow(), S_FALSE);
    }
    EXPECT_EQ(server.CanUnloadNow(), S_OK);

    ComPtr<IClassFactory> factory;
    ASSERT_EQ(server.GetClassObject(&qorvshell::CLSID_ExplorerMenu, &IID_IClassFactory, factory.Out()), S_OK);
    EXPECT_EQ(server.CanUnloadNow(), S_FALSE);  // a held factory keeps the library
    // The lock counts apart from the factory's reference: after the Reset below it alone keeps the
    // library loaded.
    factory->LockServer(true);
    factory.Reset();
    EXPECT_EQ(server.CanUnloadNow(), S_FALSE);
    // A second factory can undo the lock taken through the first, so the count belongs to the
    // library. Left unbalanced, it would block unloading for the rest of the process.
    ASSERT_EQ(server.GetClassObject(&qorvshell::CLSID_ExplorerMenu, &IID_IClassFactory, factory.Out()), S_OK);
    factory->LockServer(false);
    factory.Reset();
    EXPECT_EQ(server.CanUnloadNow(), S_OK);

    // Starts as non-null, so the null check below proves that the failing call cleared the pointer
    // itself.
    void* out = reinterpret_cast<void*>(1);
    // An interface id passed as the class id, which the server does not know as a class.
    EXPECT_EQ(server.GetClassObject(&qorvshell::IID_IExplorerMenu, &IID_IClassFactory, &out),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
}

TEST(ServerModule, ObjectAnswersItsInterfacesOnly)
{
    MenuObject object;
    ASSERT_TRUE(Succeeded(object.created));
    for (const IID& iid : {IID_IUnknown, qorvshell::IID_IExplorerMenu, qorvshell::IID_IShellExtInit,
                           qorvshell::IID_IContextMenu}) {
        // A fresh pointer for each round, so the reference gained by one query is released before
        // the next.
        ComPtr<IUnknown> other;
        EXPECT_EQ(object.init->QueryInterface(iid, other.Out()), S_OK);
    }
    ComPtr<IUnknown> other;
    // The factory is a separate object, so the menu must not answer for its interface.
    EXPECT_EQ(object.init->QueryInterface(IID_IClassFactory, other.Out()), E_NOINTERFACE);
}

}  // namespace
