/// @file The options sheet with the real main window: pages, applying, backups of open documents, syntax colours.
#include "../support/running_app_test.h"
#include "app/backup/backup_history_dlg.h"
#include "app/backup/document_file_hooks.h"
#include "app/frame/main_frame.h"
#include "app/options/dictionary_list.h"
#include "app/options/folder_browse_edit.h"
#include "app/options/option_pages.h"
#include "app/options/page_syntax_colour.h"
#include "app/options/properties_sheet.h"
#include "app/options/style_list_box.h"
#include "app/application/wispen_app.h"
#include "app/application/settings_folder.h"
#include "editor/hosts/compare_document.h"
#include "editor/mfc_scintilla.h"
#include "editor/spell_check.h"
#include "editor/tidy_sheet.h"
#include "editor/wispen_doc.h"
#include "platform/id_table.h"
#include "platform/registry_store.h"
#include "platform/testing/test_env.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

// Defined outside the unnamed namespace so that other object files can link to it. The object it
// makes is the one the tests reach through wxGetApp().
wxApp* PlumoraCreateTestApp()
{
    return new CWispenApp;
}

namespace {

namespace fs = std::filesystem;
using platform::testing::PumpEvents;
using platform::testing::TempDir;
using ::testing::ElementsAre;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string and no failure, so a comparison with
    // non-empty text also checks that the file exists.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// Clicks a check box or toggle button as the user does.
template <class Control>
void Click(Control* control, wxEventType type)
{
    // SetValue sends no event in wxWidgets, so the value is changed first and the event the
    // handlers wait for is sent by hand, with the new state in its int value as for a real click.
    control->SetValue(!control->GetValue());
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(control->GetValue());
    control->GetEventHandler()->ProcessEvent(event);
}

// Runs each test against the real main frame, with its records saved and put back, and collects in
// m_hints the hints sent when options are applied, in their order. The syntax colour tests build
// on it with a folder of language files.
class OptionsTest : public app_testing::RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it is checked here
        // before the frame is used.
        if (HasFatalFailure())
            return;
        m_savedRecords = Frame()->GetRecords();
        app::SetOptionsHintObserver([this](int hint) { m_hints.push_back(hint); });
    }
    void TearDown() override
    {
        // The observer holds this and must go before the fixture does. The documents close next,
        // while the test's own records still apply, and the pumped events let the closed windows
        // finish before the old records return.
        app::SetOptionsHintObserver(nullptr);
        wxGetApp().GetDocManager()->CloseDocuments(true);
        PumpEvents(20);
        Frame()->GetRecords() = m_savedRecords;
    }

    editor::CWispenDoc* Open(const std::string& path)
    {
        // Null when the file did not open or opened as another kind of document, so callers check
        // the result first.
        return dynamic_cast<editor::CWispenDoc*>(wxGetApp().OpenDocumentFile(path));
    }
    /// A plain save of new text, as Ctrl+S does it.
    static void SaveText(editor::CWispenDoc& doc, const std::string& text)
    {
        // Goes through the document's own save, so the backup of the old file is made on the way.
        // A failed ASSERT ends only this helper.
        doc.GetEditor()->SetText(wxString::FromUTF8(text));
        ASSERT_TRUE(doc.OnSaveDocument(wxString::FromUTF8(doc.GetPath())));
    }

    TempDir m_dir;
    platform::testing::ScriptedMessageBoxes m_boxes;
    app::SettingsRecords m_savedRecords;
    std::vector<int> m_hints;
};

TEST(SpinEditRuleTest, BelowOneReadsAsOneAndTooManyDigitsKeepTheLastValue)
{
    struct Row {
        const char* text;
        int limit;
        int last;
        int value;
        const char* shown;  ///< "" when the text stays
    };
    // A text is taken only if it has fewer characters than the limit: "999" passes with limit 4,
    // "1234" does not and falls back to the last value 123, and "100" with limit 3 falls back to
    // 42. An empty text, "0" and "-5" read as 1.
    const Row rows[] = {
        {"0", 4, 8, 1, "1"},     {"", 4, 8, 1, "1"},     {"12", 4, 8, 12, ""},   {"999", 4, 8, 999, ""},
        {"1234", 4, 123, 123, "123"}, {"100", 3, 42, 42, "42"}, {"99", 3, 42, 99, ""}, {"-5", 4, 7, 1, "1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const app::SpinEditResult result = app::ApplySpinEditRule(row.text, row.limit, row.last);
        EXPECT_EQ(result.value, row.value);
        EXPECT_EQ(result.replaceText, *row.shown != '\0');
        if (result.replaceText) {
            EXPECT_EQ(result.text, row.shown);
        }
    }
}

TEST_F(OptionsTest, SheetHasItsPagesInOrderAndCommandOpensIt)
{
    app::CPropertiesSheet sheet(*Frame());
    std::vector<int> ids;
    for (app::COptionsPage* page : sheet.GetPages())
        ids.push_back(page->GetId());
    // The position in this list is the number the sheet's constructor takes as its start page: 7
    // is 6219, the view page, and 3 is 3001, the backup page. A page put in earlier shifts these
    // numbers.
    EXPECT_THAT(ids, ElementsAre(3003, 3000, 3002, 3001, 3040, 3042, 6204, 6219, 6045));
    EXPECT_EQ(sheet.GetTitle(), "Editor Properties");
    EXPECT_TRUE(sheet.GetPages()[0]->WasShown());
    EXPECT_FALSE(sheet.GetPages()[1]->WasShown());
    EXPECT_NE(Frame()->GetMenuBar()->FindItem(platform::ToWxId(38806)), nullptr);
}

TEST_F(OptionsTest, Command38806RunsTheSheetThenRedrawsTheBars)
{
    std::vector<bool> redraws;
    app::SetToolbarIconsHandler([&redraws](bool large) { redraws.push_back(large); });
    bool sawSheet = false;
    // Queued before the command because ProcessEvent returns only after the modal sheet has
    // closed. The queued call runs in the sheet's own event loop, finds it among the top-level
    // windows and cancels it; without it the test would hang.
    wxGetApp().CallAfter([&sawSheet] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* sheet = dynamic_cast<app::CPropertiesSheet*>(window); sheet && sheet->IsModal()) {
                sawSheet = true;
                sheet->EndModal(wxID_CANCEL);
            }
    });
    wxCommandEvent command(wxEVT_MENU, platform::ToWxId(38806));
    Frame()->GetEventHandler()->ProcessEvent(command);
    // The handler holds a reference to the local vector, so it is taken away before the test ends.
    app::SetToolbarIconsHandler(nullptr);
    EXPECT_TRUE(sawSheet);
    EXPECT_THAT(redraws, ElementsAre(Frame()->GetRecords().View.LargeTBIcons));
    EXPECT_TRUE(m_hints.empty());  // cancelled: nothing applied
}

TEST_F(OptionsTest, GeneralPageWritesItsKeysThenHints90And94)
{
    app::CPropertiesSheet sheet(*Frame());
    auto* page = static_cast<app::CPageGeneral*>(sheet.FindPage(3003));
    ASSERT_NE(page, nullptr);
    wxTextCtrl* width = page->GetTabWidth().GetEdit();
    // SetValue sends a text event, so the digit rule runs at once: "0" becomes "1", "12" is taken
    // and reaches the spin button, and "1234" goes back to "12".
    width->SetValue("0");
    EXPECT_EQ(width->GetValue(), "1");
    width->SetValue("12");
    EXPECT_EQ(page->GetTabWidth().GetSpin()->GetValue(), 12);
    width->SetValue("1234");
    EXPECT_EQ(width->GetValue(), "12");

    EXPECT_EQ(page->GetTransparencySlider()->IsEnabled(), Frame()->GetRecords().View.UseCaretLineTransparency);
    const bool wasTransparent = Frame()->GetRecords().View.UseCaretLineTransparency;
    Click(page->GetTransparencyButton(), wxEVT_TOGGLEBUTTON);
    EXPECT_EQ(page->GetTransparencySlider()->IsEnabled(), !wasTransparent);
    EXPECT_TRUE(page->IsModified());

    sheet.PressOk();
    app::CSettingsStore& store = Frame()->GetSettingsStore();
    EXPECT_EQ(Frame()->GetRecords().View.TabWidth, 12);
    EXPECT_EQ(store.GetInt("ViewSettings", "TabWidth", 0), 12);
    EXPECT_EQ(store.GetInt("ViewSettings", "UseCaretLineTransparency", -1), wasTransparent ? 0 : 1);
    // OK covers the page's other keys as well as the changed ones, so the caret settings this test
    // did not touch must be in the store too.
    for (const char* key : {"CaretLineColour", "CaretLineTransparency", "CaretSize", "CaretStyle"})
        EXPECT_NE(store.GetStringRaw("ViewSettings", key), "") << key;
    EXPECT_NE(store.GetStringRaw("GenSettings", "RememberOpenFiles"), "");
    EXPECT_THAT(m_hints, ElementsAre(90, 94));
}

TEST_F(OptionsTest, OnlyShownPagesApply)
{
    const bool header = Frame()->GetRecords().Print.PrintHeader;
    const int fileModification = Frame()->GetRecords().General.FileModification;
    app::CPropertiesSheet sheet(*Frame());
    auto* print = sheet.FindPage(6204);
    auto* check = dynamic_cast<wxCheckBox*>(print->FindWindow(platform::ToWxId(3027)));
    ASSERT_NE(check, nullptr);
    Click(check, wxEVT_CHECKBOX);
    static_cast<app::CPageFileModification*>(sheet.FindPage(6045))->SetChoice(2);
    // ApplyPages succeeds but passes over pages that were not shown, so the changed controls have
    // no effect yet.
    ASSERT_TRUE(sheet.ApplyPages());
    EXPECT_EQ(Frame()->GetRecords().Print.PrintHeader, header);
    EXPECT_EQ(Frame()->GetRecords().General.FileModification, fileModification);

    sheet.SelectPage(print);
    // Selecting a page marks it as shown, and the values set earlier are still in its controls, so
    // the same call now applies both.
    sheet.SelectPage(sheet.FindPage(6045));
    ASSERT_TRUE(sheet.ApplyPages());
    EXPECT_EQ(Frame()->GetRecords().Print.PrintHeader, !header);
    EXPECT_EQ(Frame()->GetSettingsStore().GetInt("PrintSettings", "PrintHeader", -1), header ? 0 : 1);
    EXPECT_EQ(Frame()->GetRecords().General.FileModification, 2);
}

TEST_F(OptionsTest, ViewPageAppliesToOpenViewsWithHint90)
{
    editor::CWispenDoc* doc = Open(m_dir.Write("a.txt", "text\n"));
    ASSERT_NE(doc, nullptr);
    app::CPropertiesSheet sheet(*Frame(), 7);  // opens on the view page
    auto* page = static_cast<app::CPageView*>(sheet.FindPage(6219));
    ASSERT_TRUE(page->WasShown());
    const bool longLine = Frame()->GetRecords().View.LongLine;
    Click(page->GetLongLineButton(), wxEVT_TOGGLEBUTTON);
    page->GetLongLinePos().GetEdit()->SetValue("120");
    sheet.PressOk();
    EXPECT_EQ(Frame()->GetRecords().View.LongLine, !longLine);
    EXPECT_EQ(Frame()->GetSettingsStore().GetInt("ViewSettings", "LongLinePos", 0), 120);
    EXPECT_THAT(m_hints, ElementsAre(90));
    EXPECT_EQ(doc->GetEditor()->GetEdgeColumn(), 120);
    // The open editor took the new settings without being opened again. Edge mode 0 means that no
    // line is drawn, so a mode other than 0 must match the button.
    EXPECT_EQ(doc->GetEditor()->GetEdgeMode() != 0, !longLine);
}

TEST_F(OptionsTest, FileTypesAreAddedAndDeletedInTheStoreAtOnce)
{
    app::CSettingsStore& store = Frame()->GetSettingsStore();
    store.ClearSection("FileFilter");
    // Starting with entry_4 shows how the next name is found: it is entry_5, one above the number
    // in use, and not the count of entries.
    store.WriteFileType("FileFilter", "entry_4", "*.c", "C");
    app::CPropertiesSheet sheet(*Frame());
    auto* page = static_cast<app::CPageFileFilter*>(sheet.FindPage(3000));
    ASSERT_EQ(page->GetList()->GetItemCount(), 1);

    page->GetLabelEdit()->ChangeValue("Logs");
    EXPECT_FALSE(page->AddFileType());  // no extension: nothing happens
    EXPECT_TRUE(m_boxes.ShownIds().empty());
    page->GetExtensionEdit()->ChangeValue("*.log");
    ASSERT_TRUE(page->AddFileType());
    std::string extension, label;
    // Read straight from the store although OK was not pressed: this page does not wait for it.
    ASSERT_TRUE(store.ReadFileType("FileFilter", "entry_5", extension, label));
    EXPECT_EQ(label, "Logs");
    EXPECT_EQ(page->GetList()->GetItemText(0), "Logs");
    EXPECT_EQ(page->GetLabelEdit()->GetValue(), "");

    page->GetLabelEdit()->ChangeValue("Bad|Label");
    page->GetExtensionEdit()->ChangeValue("*.x");
    // A bar in the label is refused with box 10503 and nothing is stored, so entry_6 must not
    // exist.
    EXPECT_FALSE(page->AddFileType());
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(10503));
    EXPECT_FALSE(store.ReadFileType("FileFilter", "entry_6", extension, label));

    m_boxes.Clear();
    // With nothing selected the result is 0 and box 10504 appears. Row 0 is the new "Logs" entry,
    // so selecting and deleting it removes entry_5 and leaves one row.
    EXPECT_EQ(page->DeleteSelected(), 0);
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(10504));
    page->GetList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_EQ(page->DeleteSelected(), 1);
    EXPECT_FALSE(store.ReadFileType("FileFilter", "entry_5", extension, label));
    EXPECT_EQ(page->GetList()->GetItemCount(), 1);
}

TEST_F(OptionsTest, DictionaryComboListsInstalledDictionaries)
{
    // Debian's own dictionary folder holds aspell-en.
    std::vector<std::string> names = app::ListDictionaries("/usr/lib/aspell");
    EXPECT_THAT(names, ::testing::Contains("en_US"));
    EXPECT_TRUE(app::SpellerStarts("/usr/lib/aspell", "en_US"));
    EXPECT_TRUE(app::ListDictionaries(m_dir.Path()).empty());

    Frame()->GetRecords().General.DictionaryPath = "/usr/lib/aspell";
    Frame()->GetRecords().General.Dictionary = "en_GB";
    app::CPropertiesSheet sheet(*Frame());
    auto* page = static_cast<app::CPageDictionary*>(sheet.FindPage(3042));
    EXPECT_TRUE(page->GetCombo()->IsEnabled());
    EXPECT_EQ(page->GetCombo()->GetValue(), "en_GB");

    page->GetFolderEdit()->SetFolder(m_dir.Path());  // an empty folder
    EXPECT_FALSE(page->GetCombo()->IsEnabled());
    EXPECT_EQ(page->GetCombo()->GetCount(), 0u);
    // A page applies only after it was shown, so it is selected first. A folder without
    // dictionaries is saved all the same.
    sheet.SelectPage(page);
    sheet.ApplyPages();
    EXPECT_EQ(Frame()->GetSettingsStore().GetString("GenSettings", "DictionaryPath"), m_dir.Path());
}

TEST_F(OptionsTest, NumberedBackupsOfAnOpenDocumentFollowTheVersionPage)
{
    const std::string root = m_dir.File("Backup");
    app::BackupSettingsRec& backup = Frame()->GetRecords().Backup;
    backup.Setting = 2;
    backup.Versions = 5;
    backup.BackupFolder = root;
    // The open documents use the process-wide registry store, so folder numbers from earlier tests
    // are cleared first; the paths below count on folder 0.
    app::CFileBackup::ResetFolderRegistry();
    const std::string path = m_dir.Write("a.txt", "v0\n");
    editor::CWispenDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    // Saving v1 to v5 copies v0 to v4 into the files 0 to 4, exactly the limit of 5.
    for (int i = 1; i <= 5; ++i)
        SaveText(*doc, "v" + std::to_string(i) + "\n");
    const char* const marker = app::backup_files::kFolderMarker;  // names the document
    ASSERT_THAT(Names(root + "/0"), ElementsAre(marker, "0", "1", "2", "3", "4"));
    EXPECT_EQ(ReadAll(root + "/0/0"), "v0\n");
    app::CFileBackup* store = app::CDocumentFileHooks::BackupOf(*doc);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetVersionCount(), 5);

    // Versions 5 -> 2: applying trims the open document's versions.
    {
        app::CPropertiesSheet sheet(*Frame());
        auto* page = static_cast<app::CPageVersion*>(sheet.FindPage(3001));
        sheet.SelectPage(page);
        EXPECT_TRUE(page->GetVersions().GetEdit()->IsEnabled());
        page->GetVersions().GetEdit()->SetValue("2");
        sheet.PressOk();
    }
    // The sheet's OK reaches the document's own backups: of the files 0 to 4 the two newest, 3 and
    // 4, remain.
    EXPECT_THAT(Names(root + "/0"), ElementsAre(marker, "3", "4"));
    EXPECT_EQ(Frame()->GetSettingsStore().GetInt("BackupSettings", "Versions", 0), 2);

    // Mode 2 -> 0: the question, and on Yes every backup goes.
    {
        app::CPropertiesSheet sheet(*Frame());
        auto* page = static_cast<app::CPageVersion*>(sheet.FindPage(3001));
        sheet.SelectPage(page);
        page->SetMode(0);
        EXPECT_FALSE(page->GetVersions().GetEdit()->IsEnabled());
        // The answer is given before OK, since the question comes up inside PressOk.
        m_boxes.Answer(wxYES);
        sheet.PressOk();
    }
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(6340));
    // The root itself stays and only its contents go. It is checked separately because Names gives
    // an empty list for a missing folder too.
    EXPECT_TRUE(fs::is_directory(root));
    EXPECT_TRUE(Names(root).empty());
    EXPECT_FALSE(store->IsActive());
    EXPECT_EQ(platform::RegistryStore::Instance().GetInt(platform::Hive::CurrentUser, app::CFileBackup::SettingsKey(),
                                                         "NextFolderId"),
              0u);
}

TEST_F(OptionsTest, SwitchingBackupsOffKeepsThemWhenTheUserSaysNo)
{
    const std::string root = m_dir.File("Backup");
    fs::create_directories(root + "/0");
    std::ofstream(root + "/0/0") << "kept";
    app::BackupSettingsRec& backup = Frame()->GetRecords().Backup;
    backup.Setting = 2;
    backup.BackupFolder = root;
    // Starting from mode 2 must ask and starting from mode 0 must not; in both runs the file stays
    // and the stored setting ends as 0.
    for (int startMode : {2, 0}) {
        SCOPED_TRACE(startMode);
        backup.Setting = startMode;
        m_boxes.Clear();
        app::CPropertiesSheet sheet(*Frame(), 3);  // the backup page
        auto* page = static_cast<app::CPageVersion*>(sheet.FindPage(3001));
        page->SetMode(0);
        m_boxes.Answer(wxNO);
        sheet.PressOk();
        // Asked only when backups were on before.
        EXPECT_EQ(m_boxes.ShownIds(), startMode ? std::vector<int>{6340} : std::vector<int>{});
        EXPECT_EQ(ReadAll(root + "/0/0"), "kept");
        EXPECT_EQ(Frame()->GetSettingsStore().GetInt("BackupSettings", "Setting", -1), 0);
    }
}

TEST_F(OptionsTest, OneCopyModeThroughTheDocumentAndDeleteOnClose)
{
    app::BackupSettingsRec& backup = Frame()->GetRecords().Backup;
    backup.Setting = 0;
    const std::string path = m_dir.Write("b.txt", "first\n");
    editor::CWispenDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    SaveText(*doc, "second\n");
    EXPECT_FALSE(fs::exists(path + ".bak"));

    // Switched on while the document is open: the next save keeps a copy.
    backup.Setting = 1;
    backup.DeleteOnExit = true;
    // The copy holds the text on the disk before this save, "second", so the new mode works
    // without opening the document again.
    SaveText(*doc, "third\n");
    EXPECT_EQ(ReadAll(path + ".bak"), "second\n");
    doc->GetDocumentManager()->CloseDocument(doc, true);
    PumpEvents(20);
    EXPECT_FALSE(fs::exists(path + ".bak"));
    EXPECT_EQ(ReadAll(path), "third\n");
}

TEST_F(OptionsTest, CompareWithBackupOpensTheCompareWindowOnceAVersionExists)
{
    app::BackupSettingsRec& backup = Frame()->GetRecords().Backup;
    backup.Setting = 2;
    backup.BackupFolder = m_dir.File("Backup");
    editor::CWispenDoc* doc = Open(m_dir.Write("c.txt", "one\n"));
    ASSERT_NE(doc, nullptr);
    PumpEvents(20);
    EXPECT_FALSE(CommandEnabled(7500));  // no version yet
    SaveText(*doc, "two\n");
    PumpEvents(5);
    ASSERT_TRUE(CommandEnabled(7500));

    // The history dialog: "Current" and the one version chosen, then OK.
    struct PickBoth : wxModalDialogHook {
        // Called by wxWidgets before a modal dialog starts its loop. wxID_NONE lets the dialog run
        // as usual, and the choice queued with CallAfter is made once the loop is running.
        int Enter(wxDialog* dialog) override
        {
            if (auto* history = dynamic_cast<app::CBackupHistoryDlg*>(dialog))
                history->CallAfter([history] {
                    history->GetList()->SetSelection(0);
                    history->GetList()->SetSelection(1);
                    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                    ok.SetEventObject(history);
                    history->ProcessWindowEvent(ok);
                });
            return wxID_NONE;
        }
        void Exit(wxDialog*) override {}
    } pick;
    pick.Register();
    // Counted before the command, because the text document is open already; exactly one more may
    // appear, the compare document at the end of the list.
    const size_t before = wxGetApp().GetDocManager()->GetDocumentsVector().size();
    Command(7500);
    PumpEvents(20);
    pick.Unregister();
    const wxDocVector docs = wxGetApp().GetDocManager()->GetDocumentsVector();
    ASSERT_EQ(docs.size(), before + 1);
    EXPECT_NE(dynamic_cast<editor::CCompareDocument*>(docs.back()), nullptr);
}

// --- syntax colours --------------------------------------------------------------

class SyntaxColourTest : public OptionsTest {
protected:
    void SetUp() override
    {
        // The base class comes first, since it takes care of the frame and the records. The
        // language files are copied from the editor's own folder, so a page that rewrites them
        // touches only the copies.
        OptionsTest::SetUp();
        fs::create_directories(m_config);
        for (const char* name : {"01-text.config", "02-c.config", "12-python.config"})
            fs::copy_file(std::string(PLUMORA_EDITOR_CONFIG_DIR) + "/" + name, m_config + "/" + name);
        m_parent = new wxDialog(Frame(), wxID_ANY, "page");
    }
    void TearDown() override
    {
        // The pages are made with new and have this dialog as their parent, so they go with it and
        // need no delete. It goes before the base class closes the documents.
        m_parent->Destroy();
        OptionsTest::TearDown();
    }
    std::string File(const char* name) const { return m_config + "/" + name; }
    /// Chooses a language by its menu name.
    void ChooseLanguage(app::CPageSyntaxColour& page, const char* menu)
    {
        wxChoice* combo = page.GetLanguageCombo();
        const int entry = combo->FindString(menu);
        ASSERT_NE(entry, wxNOT_FOUND);
        // SetSelection sends no event, so the page is told by the direct call of ShowLanguage.
        combo->SetSelection(entry);
        page.ShowLanguage();
    }

    std::string m_config = m_dir.File("Config");
    wxDialog* m_parent = nullptr;
};

TEST_F(SyntaxColourTest, ShowsTheActiveDocumentsLanguage)
{
    editor::CLanguageConfigList languages;
    languages.LoadLanguages(m_config);
    ASSERT_EQ(languages.GetCount(), 3);  // text, C, Python
    editor::CWispenDoc* doc = Open(m_dir.Write("a.py", "pass\n"));
    ASSERT_NE(doc, nullptr);
    // Languages count in the order of their files: 01-text is 0, 02-c is 1 and 12-python is 2.
    doc->SetLanguageIndex(2);
    wxGetApp().SetActiveView(doc->GetFirstView());
    auto* page = new app::CPageSyntaxColour(m_parent, *Frame(), m_config);
    EXPECT_EQ(page->GetLanguageCombo()->GetStringSelection(), "Python");
    EXPECT_EQ(page->GetCurrentLanguage(), 2);
    EXPECT_EQ(page->GetLanguageCombo()->GetCount(), 3u);

    // Without an active text document the first language shows.
    wxGetApp().GetDocManager()->CloseDocuments(true);
    PumpEvents(20);
    // A page chooses its first language when it is made, so a new one is needed now that no
    // document is open.
    auto* other = new app::CPageSyntaxColour(m_parent, *Frame(), m_config);
    EXPECT_EQ(other->GetLanguageCombo()->GetSelection(), 0);
    EXPECT_EQ(other->GetCurrentLanguage(), 0);
}

TEST_F(SyntaxColourTest, BoldOnOneStyleRewritesOnlyThatFile)
{
    const std::string text = ReadAll(File("01-text.config"));
    const std::string c = ReadAll(File("02-c.config"));
    const std::string python = ReadAll(File("12-python.config"));
    auto* page = new app::CPageSyntaxColour(m_parent, *Frame(), m_config);
    ChooseLanguage(*page, "Python");
    app::CStyleListBox* list = page->GetStyleList();
    ASSERT_GT(list->GetCount(), 2);
    list->SetSelection(1);  // Comment
    page->ShowSelectedStyle();
    ASSERT_FALSE(page->GetCheck(6260)->GetValue());
    // Setting the check box sends no event; ChangeStyle takes the new state over into the record
    // of the selected style.
    page->GetCheck(6260)->SetValue(true);
    page->ChangeStyle(app::CPageSyntaxColour::StyleChange::Bold);
    EXPECT_EQ(list->GetRecord(1).bold, 1);
    EXPECT_EQ(list->GetSelection(), 1);

    ASSERT_TRUE(page->OnApply());
    EXPECT_EQ(ReadAll(File("01-text.config")), text);
    EXPECT_EQ(ReadAll(File("02-c.config")), c);
    const std::string written = ReadAll(File("12-python.config"));
    EXPECT_NE(written, python);
    EXPECT_NE(written.find("BOLD=\"True\" ITALIC=\"False\" UNDERLINE=\"False\" USEBACKGROUND=\"True\">Comment<"),
              std::string::npos);
    EXPECT_THAT(m_hints, ElementsAre(101));
    EXPECT_FALSE(page->IsModified());

    // Nothing changed since: applying writes nothing and sends nothing.
    m_hints.clear();
    ASSERT_TRUE(page->OnApply());
    EXPECT_TRUE(m_hints.empty());
    EXPECT_EQ(ReadAll(File("12-python.config")), written);
}

TEST_F(SyntaxColourTest, ARoleIsHeldByOneLanguageOnly)
{
    auto* page = new app::CPageSyntaxColour(m_parent, *Frame(), m_config);
    ChooseLanguage(*page, "C");
    // C gets role 1, then Text takes 1 and C falls to 0, then Python takes 2 and Text falls to 0
    // as well. So taking one role also ends another language's different role, and the files read
    // back as 0, 0, 2.
    page->ChangeRole(1);
    ChooseLanguage(*page, "Text");
    page->ChangeRole(1);  // taken from C
    ChooseLanguage(*page, "Python");
    page->ChangeRole(2);  // taken from Text
    EXPECT_EQ(page->GetRoleCombo()->GetSelection(), 2);
    ASSERT_TRUE(page->OnApply());
    editor::CLanguageConfigList reread;
    reread.LoadLanguages(m_config);
    std::vector<int> roles;
    for (int i = 0; i < reread.GetCount(); ++i)
        roles.push_back(reread.GetLanguage(i).GetColourDoc());
    EXPECT_THAT(roles, ElementsAre(0, 0, 2));  // text, C, Python
}

TEST_F(SyntaxColourTest, UseBackgroundDisablesTheBackgroundPickerAndPaintsTheListColour)
{
    auto* page = new app::CPageSyntaxColour(m_parent, *Frame(), m_config);
    ChooseLanguage(*page, "Python");
    app::CStyleListBox* list = page->GetStyleList();
    int last = -1;  // Unterminated String: own background, filled to the line end
    for (int line = 0; line < list->GetCount(); ++line)
        if (list->GetLineText(line).find("\nUnterminated String") != std::string::npos)
            last = line;
    ASSERT_GE(last, 0);
    list->SetSelection(last);
    page->ShowSelectedStyle();
    EXPECT_TRUE(page->GetPicker(3021)->IsEnabled());
    page->GetCheck(6263)->SetValue(true);
    page->ChangeStyle(app::CPageSyntaxColour::StyleChange::UseBackground);
    EXPECT_FALSE(page->GetPicker(3021)->IsEnabled());
    EXPECT_EQ(list->GetRecord(last).useListBackground, 1);
    EXPECT_TRUE(page->IsModified());

    // The list background (the language's) shows where the line is drawn.
    page->ChangeLanguageBackground(0x0000FF);  // red as COLORREF
    m_parent->SetSize(400, 400);
    m_parent->Show();
    list->ScrollToRow(std::size_t(last));
    PumpEvents(50);
    wxBitmap bitmap(list->GetClientSize());
    {
        // The inner scope ends the memory DC before the bitmap is converted, since a bitmap should
        // not be read while it is selected into one. White goes on first, so an undrawn pixel
        // cannot pass for red: its green and blue would be 255.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        // The list's own drawing, reached through a member pointer: the list
        // is no Drawer, so it must not be cast to one.
        struct Drawer : app::CStyleListBox {
            // Naming OnDrawItem through a derived struct gives access to it, and the pointer still
            // has the type of a CStyleListBox member, so it can be called on the list itself.
            static auto Draw() { return &Drawer::OnDrawItem; }
        };
        (list->*Drawer::Draw())(dc, wxRect(0, 0, bitmap.GetWidth(), 20), std::size_t(last));
    }
    wxImage image = bitmap.ConvertToImage();
    // Three pixels from the right edge lies past the text, so red there proves that the fill goes
    // to the end of the line.
    const int x = image.GetWidth() - 3;
    EXPECT_EQ(image.GetRed(x, 10), 255);
    EXPECT_EQ(image.GetGreen(x, 10), 0);
    EXPECT_EQ(image.GetBlue(x, 10), 0);
}

TEST_F(SyntaxColourTest, ARecordThatCannotBeWrittenIsNamedAndStaysModified)
{
    auto* page = new app::CPageSyntaxColour(m_parent, *Frame(), m_config);
    for (const char* menu : {"C", "Python"}) {
        ChooseLanguage(*page, menu);
        page->GetCheck(6259)->SetValue(!page->GetCheck(6259)->GetValue());
        page->ChangeStyle(app::CPageSyntaxColour::StyleChange::Italic);
    }
    // The C file's place is taken by a folder: it cannot be replaced.
    const std::string python = ReadAll(File("12-python.config"));
    fs::remove(File("02-c.config"));
    fs::create_directory(File("02-c.config"));
    // One file that fails does not stop the others: OnApply still returns true, the Python file is
    // written and hint 101 is sent. Box 6393 names the C file, and the page stays modified because
    // that change is not on the disk.
    ASSERT_TRUE(page->OnApply());
    ASSERT_THAT(m_boxes.ShownIds(), ElementsAre(6393));
    EXPECT_NE(m_boxes.Shown()[0].text.find("02-c.config"), std::string::npos);
    EXPECT_NE(ReadAll(File("12-python.config")), python);
    EXPECT_THAT(m_hints, ElementsAre(101));
    EXPECT_TRUE(page->IsModified());
}

TEST_F(SyntaxColourTest, WithoutLanguageFilesThePageIsInert)
{
    const std::string empty = m_dir.File("EmptyConfig");
    fs::create_directories(empty);
    auto* page = new app::CPageSyntaxColour(m_parent, *Frame(), empty);
    EXPECT_TRUE(page->IsInert());
    EXPECT_FALSE(page->GetLanguageCombo()->IsEnabled());
    EXPECT_FALSE(page->GetCheck(6260)->IsEnabled());
    // Applying an inert page must succeed without a hint, as it has no language to write.
    ASSERT_TRUE(page->OnApply());
    EXPECT_TRUE(m_hints.empty());
}

}  // namespace

TEST_F(OptionsTest, TidyProfileCommandsOpenTheSheetAndSpellCheckFollowsTheDictionaryPage)
{
    // The two commands open the same sheet on different pages: 1302 on page 0 and 1309 on page 2.
    for (int page : {0, 2}) {
        const int command = page == 0 ? 1302 : 1309;
        SCOPED_TRACE(command);
        EXPECT_NE(Frame()->GetMenuBar()->FindItem(platform::ToWxId(command)), nullptr);
        int shown = -1;
        // Queued first, because the command below returns only when the modal sheet has closed.
        // The selected page is read before EndModal, and shown stays -1 if no such sheet came up.
        wxGetApp().CallAfter([&shown] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* sheet = dynamic_cast<editor::CTidySheet*>(window); sheet && sheet->IsModal()) {
                    shown = sheet->GetBookCtrl()->GetSelection();
                    sheet->EndModal(wxID_CANCEL);
                }
        });
        wxCommandEvent event(wxEVT_MENU, platform::ToWxId(command));
        Frame()->GetEventHandler()->ProcessEvent(event);
        EXPECT_EQ(shown, page);
    }

    EXPECT_NE(Frame()->GetMenuBarOf(129)->FindItem(platform::ToWxId(380)), nullptr);
    Frame()->GetRecords().General.DictionaryPath = "/usr/lib/aspell";
    Frame()->GetRecords().General.Dictionary = "en_GB";
    // The settings are built from the frame's records as they stand, so the change shows without
    // applying a page.
    const editor::SpellCheckSettings settings = editor::GetSpellCheckSettings();
    EXPECT_EQ(settings.dictionaryFolder, "/usr/lib/aspell");
    EXPECT_EQ(settings.dictionary, "en_GB");
    EXPECT_EQ(settings.aspellFolder, GetAspellFolder());
    EXPECT_TRUE(editor::IsAspellLoaded());  // start-up loaded it
}
