/// @file The appearance page in the real options sheet: records, theme, and the
/// file-manager extension registered through its exports or the configuration program.
#include "../support/running_app_test.h"
#include "app/frame/main_frame.h"
#include "app/options/page_general_more.h"
#include "app/options/properties_sheet.h"
#include "app/application/wispen_app.h"
#include "platform/dynamic_library.h"
#include "platform/folders.h"
#include "platform/id_table.h"
#include "platform/registry_store.h"
#include "platform/shell_extension.h"
#include "platform/testing/test_env.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>

namespace {

using platform::Hive;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::TempDir;
using ::testing::ElementsAre;

// The tests append a slash and a file name to this folder to reach the fake server library, the
// fake editor and the configuration program.
const std::string kBin = PLUMORA_BIN_DIR;

// A file that does not exist reads as no lines, since the stream fails to open and the first
// getline returns false. A check for an empty log therefore also holds when the log was not
// created.
std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Counts the entries directly inside the folder whose names begin with "start-". With the error
// code passed in, a folder that cannot be opened gives 0 instead of an exception, and the bool
// from starts_with adds 1 or 0.
std::size_t CountStarts(const std::string& folder)
{
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        n += entry.path().filename().string().starts_with("start-");
    return n;
}

// Runs the page against the live main frame, so a test changes state that outlives it: the frame's
// records and theme, the approval value in the registry store, environment variables and the
// page's seams. SetUp saves the records and clears the approval value and the failure flag, and
// TearDown undoes registration and restores the records and theme. Seams and the approval value
// must be set before a Sheet is built, because the page reads its registered state at that moment.
class GeneralMorePageTest : public app_testing::RunningAppTest {
protected:
    void SetUp() override
    {
        ASSERT_NE(Frame(), nullptr);
        m_savedRecords = Frame()->GetRecords();
        SetApproval(std::nullopt);
        // The final 1 makes setenv replace a value left by an earlier test, whose temporary folder
        // was a different one.
        setenv("QORVSHELL_FAKE_SERVER_LOG", m_dir.File("server.log").c_str(), 1);
        setenv("QORVSHELL_FAKE_EDITOR_DIR", m_dir.Path().c_str(), 1);
        // The failed registration test sets this flag and TearDown leaves it alone, so it is
        // cleared here before the next test can inherit it.
        unsetenv("QORVSHELL_FAKE_SERVER_FAIL");
    }
    void TearDown() override
    {
        app::SetGeneralMoreSeams({});
        platform::DynamicLibrary server;
        // Unregistering through the real library also removes what a real registration created
        // besides the approval value, such as the service menu file. SetApproval afterwards covers
        // values a test wrote directly.
        if (server.Load(platform::kShellExtensionLibrary))
            reinterpret_cast<long (*)()>(server.Symbol("DllUnregisterServer"))();
        SetApproval(std::nullopt);
        Frame()->GetRecords() = m_savedRecords;
        // A test may have switched the frame's theme for real, so the restored record is applied
        // as well as assigned.
        Frame()->ApplyTheme(m_savedRecords.View.Theme);
    }
    // No value deletes the entry, while an empty string is written as an entry. The table of rows
    // below relies on telling these two apart.
    static void SetApproval(std::optional<std::string> value)
    {
        auto& store = platform::RegistryStore::Instance();
        if (value)
            store.SetString(Hive::LocalMachine, platform::kShellExtensionsApprovedKey, platform::kExplorerMenuClsidText,
                            *value);
        else
            store.DeleteValue(Hive::LocalMachine, platform::kShellExtensionsApprovedKey,
                              platform::kExplorerMenuClsidText);
    }
    static bool Approved() { return app::CPageGeneralMore::ReadRegisteredState(); }
    /// A sheet with the page shown, as choosing tab 5 does.
    struct Sheet {
        app::CPropertiesSheet sheet{*Frame()};
        app::CPageGeneralMore* page = nullptr;
        Sheet()
        {
            // The result is null when the sheet has no such page or the page has another type; in
            // that case nothing is selected, and Tick must not be called.
            page = dynamic_cast<app::CPageGeneralMore*>(sheet.FindPage(app::CPageGeneralMore::kDialogId));
            if (page)
                sheet.SelectPage(page);
        }
        void Tick(bool on)
        {
            wxCheckBox* box = page->GetRegisteredCheck();
            // In wxWidgets SetValue changes the box without sending an event, so the click is
            // imitated by a hand-made one. ProcessEvent runs the handlers before it returns, so an
            // apply can follow directly.
            box->SetValue(on);
            wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
            event.SetEventObject(box);
            event.SetInt(on);
            box->GetEventHandler()->ProcessEvent(event);
        }
    };

    TempDir m_dir;
    platform::testing::ScriptedMessageBoxes m_boxes;
    app::SettingsRecords m_savedRecords;
};

TEST_F(GeneralMorePageTest, PageShowsTheRecordsAndTheApprovalValue)
{
    Frame()->GetRecords().View.LargeTBIcons = true;
    Frame()->GetRecords().View.Theme = 724;
    {
        // The inner scope destroys this sheet before the record changes, and the next block builds
        // a new one to show the new value.
        Sheet s;
        ASSERT_NE(s.page, nullptr);
        EXPECT_TRUE(s.page->GetLargeIconsRadio()->GetValue());
        EXPECT_FALSE(s.page->GetSmallIconsRadio()->GetValue());
        EXPECT_EQ(s.page->GetThemeCombo()->GetSelection(), 4);
        EXPECT_EQ(s.page->GetThemeCombo()->GetCount(), 5u);
        EXPECT_EQ(s.page->GetThemeCombo()->GetString(0), "Windows 2000");
        EXPECT_EQ(s.page->GetRegisteredCheck()->GetLabel(),
                  "Show \"Plumora Pro\" in the file manager's context menu");
        EXPECT_TRUE(s.page->GetRegisteredCheck()->IsEnabled());  // the server loads from the program's folder
    }
    Frame()->GetRecords().View.LargeTBIcons = false;
    {
        Sheet s;
        EXPECT_TRUE(s.page->GetSmallIconsRadio()->GetValue());
    }

    // With number set, an integer is stored under the approval name in place of text, to show that
    // an entry of the wrong type does not count as registered.
    struct Row {
        std::optional<std::string> value;
        bool number;
        bool registered;
    };
    // The limit lies between the first rows: 99 characters plus a terminator make 100 and count as
    // registered, while 100 characters would need 101 and do not.
    const Row rows[] = {
        {"Plumora Shell Extension", false, true}, {std::string(99, 'x'), false, true},
        {std::string(100, 'x'), false, false},  // no room left for the terminator
        {std::string(150, 'x'), false, false},   {"", false, false},
        {std::nullopt, true, false},             {std::nullopt, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value ? row.value->size() : row.number ? -1 : -2);
        SetApproval(row.value);
        // Such a row has no text, so SetApproval has just deleted the entry and the integer is
        // then the sole value there.
        if (row.number)
            platform::RegistryStore::Instance().SetInt(Hive::LocalMachine, platform::kShellExtensionsApprovedKey,
                                                       platform::kExplorerMenuClsidText, 1);
        Sheet s;
        EXPECT_EQ(s.page->GetRegisteredCheck()->GetValue(), row.registered);
    }

    // Without a server that loads, there is nothing to tick.
    app::SetGeneralMoreSeams({nullptr, kBin + "/no-such-library.so", ""});
    Sheet s;
    EXPECT_FALSE(s.page->GetRegisteredCheck()->IsEnabled());
}

TEST_F(GeneralMorePageTest, ApplyWritesTheStoreAndSwitchesTheTheme)
{
    // These starting values differ from what is chosen below, so the checks after OK prove a
    // change: 720 becomes 724, and both flags go from true to false.
    Frame()->GetRecords().View.Theme = 720;
    Frame()->GetRecords().View.LargeTBIcons = true;
    Frame()->GetRecords().Edit.ResetUndoOnSave = true;
    Sheet s;
    wxComboBox* combo = s.page->GetThemeCombo();
    combo->SetSelection(combo->FindString("Office 2003"));
    wxCommandEvent chosen(wxEVT_COMBOBOX, combo->GetId());
    chosen.SetEventObject(combo);
    combo->GetEventHandler()->ProcessEvent(chosen);
    wxRadioButton* small = s.page->GetSmallIconsRadio();
    small->SetValue(true);
    wxCommandEvent radio(wxEVT_RADIOBUTTON, small->GetId());
    radio.SetEventObject(small);
    small->GetEventHandler()->ProcessEvent(radio);
    // The starting state of these two is not fixed by the test, so it is remembered here and the
    // result is compared with its opposite.
    const bool finishHtml = Frame()->GetRecords().General.AutoFinishHtml;
    const bool complete = Frame()->GetRecords().General.AutoComplete;
    for (int id : {app::CPageGeneralMore::kResetUndoOnSave, app::CPageGeneralMore::kAutoFinishHtml,
                   app::CPageGeneralMore::kAutoComplete}) {
        auto* box = wxDynamicCast(s.page->FindWindow(platform::ToWxId(id)), wxCheckBox);
        ASSERT_NE(box, nullptr) << id;
        box->SetValue(!box->GetValue());
        wxCommandEvent check(wxEVT_CHECKBOX, box->GetId());
        check.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(check);
    }
    EXPECT_TRUE(s.page->IsModified());

    s.sheet.PressOk();
    app::CSettingsStore& store = Frame()->GetSettingsStore();
    // The fallback passed to GetInt differs from the expected number, so a key that was not
    // written fails the check: a missing Theme would read 0, not 724.
    EXPECT_EQ(store.GetInt("ViewSettings", "Theme", 0), 724);
    EXPECT_EQ(store.GetInt("ViewSettings", "LargeTBIcons", 1), 0);
    EXPECT_EQ(store.GetInt("EditSettings", "ResetUndoOnSave", 1), 0);
    EXPECT_EQ(Frame()->GetRecords().View.Theme, 724);
    EXPECT_EQ(Frame()->GetAppliedArtScheme(), 4);  // switched at once
    EXPECT_FALSE(Frame()->GetRecords().View.LargeTBIcons);
    EXPECT_FALSE(Frame()->GetRecords().Edit.ResetUndoOnSave);
    EXPECT_EQ(Frame()->GetRecords().General.AutoFinishHtml, !finishHtml);
    EXPECT_EQ(Frame()->GetRecords().General.AutoComplete, !complete);
}

TEST_F(GeneralMorePageTest, ExportsRoadRegistersForRealAndUnregistersOncePerApply)
{
    {
        // The real server: ticking registers, and the page reads it back.
        Sheet s;
        // No seams are set at this point, so the apply goes to the real server library.
        s.Tick(true);
        ASSERT_TRUE(s.sheet.ApplyPages());
        EXPECT_TRUE(Approved());
        EXPECT_TRUE(s.page->GetRegisteredCheck()->GetValue());
        EXPECT_TRUE(std::filesystem::exists(platform::GetXdgDataHome() + "/kio/servicemenus/plumora-pro.desktop"));
        EXPECT_TRUE(m_boxes.Shown().empty());
        s.Tick(false);
        ASSERT_TRUE(s.sheet.ApplyPages());
        EXPECT_FALSE(Approved());
        EXPECT_FALSE(std::filesystem::exists(platform::GetXdgDataHome() + "/kio/servicemenus/plumora-pro.desktop"));
    }

    // Counting calls: the remembered state is the one read when the page was
    // built, so every apply of a cleared box calls the export again.
    app::SetGeneralMoreSeams({nullptr, kBin + "/libqorvshell_fake_server.so", ""});
    // Written before the sheet is built, so the page starts out registered and clearing the box is
    // a change.
    SetApproval("Plumora Shell Extension");
    Sheet s;
    ASSERT_TRUE(s.page->GetRegisteredCheck()->GetValue());
    s.sheet.ApplyPages();
    EXPECT_TRUE(Lines(m_dir.File("server.log")).empty());  // unchanged: no call
    s.Tick(false);
    // The first apply compares the cleared box with the remembered registered state and calls the
    // export. The second makes the same comparison again, which gives the two log lines expected
    // below.
    s.sheet.ApplyPages();
    s.sheet.ApplyPages();
    EXPECT_THAT(Lines(m_dir.File("server.log")), ElementsAre("DllUnregisterServer", "DllUnregisterServer"));
    EXPECT_FALSE(s.page->GetRegisteredCheck()->GetValue());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(GeneralMorePageTest, AFailedRegistrationIsSaidAndTheBoxShowsWhatIsSo)
{
    app::SetGeneralMoreSeams({nullptr, kBin + "/libqorvshell_fake_server.so", ""});
    setenv("QORVSHELL_FAKE_SERVER_FAIL", "1", 1);
    Sheet s;
    // The register export is called and logged but reports failure, so message 8720 appears and
    // the tick is taken back to match the absent approval value.
    s.Tick(true);
    s.sheet.ApplyPages();
    EXPECT_THAT(Lines(m_dir.File("server.log")), ElementsAre("DllRegisterServer"));
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(8720));
    EXPECT_FALSE(s.page->GetRegisteredCheck()->GetValue());
    EXPECT_FALSE(Approved());
}

TEST_F(GeneralMorePageTest, ProgramRoadStartsTheProgramOncePerChangeAndChecksItsResult)
{
    // A stand-in program that registers nothing: started once for two
    // applies, and since the approval value did not appear, a failure is said.
    app::SetGeneralMoreSeams({[](int) { return false; }, "", kBin + "/qorvshell_fake_editor"});
    {
        Sheet s;
        EXPECT_EQ(s.page->GetRegisteredCheck()->GetLabel(),
                  "Show \"Plumora Pro\" in the file manager's context menu (through the configuration program)");
        s.Tick(true);
        s.sheet.ApplyPages();
        // The program runs alongside the sheet, so events are pumped until the page sees it end;
        // before that, its result and the message are not yet settled.
        ASSERT_TRUE(PumpUntil([&] { return !s.page->IsProgramRunning(); }));
        s.sheet.ApplyPages();
        // Gives a wrongly started second program time to leave its mark before the count.
        PumpEvents(100);
        EXPECT_EQ(CountStarts(m_dir.Path()), 1u);
        EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(8720));
        EXPECT_FALSE(s.page->GetRegisteredCheck()->GetValue());
    }
    // Without this, message 8720 from the first half would fail the final check that no box was
    // shown.
    m_boxes.Clear();

    // The real configuration program registers through the exports.
    app::SetGeneralMoreSeams({[](int) { return false; }, "", kBin + "/plumora-config-utilities"});
    Sheet s;
    s.Tick(true);
    s.sheet.ApplyPages();
    ASSERT_TRUE(PumpUntil([&] { return !s.page->IsProgramRunning(); }, 30000));
    EXPECT_TRUE(Approved());
    EXPECT_TRUE(s.page->GetRegisteredCheck()->GetValue());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

}  // namespace
