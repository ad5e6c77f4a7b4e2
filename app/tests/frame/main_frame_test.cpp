/// @file The main window with real documents under Xvfb: opening, session, layout, closing.
#include "../support/running_app_test.h"
#include "app/frame/command_ids.h"
#include "app/frame/file_dialog_ex.h"
#include "app/frame/find_service.h"
#include "app/frame/main_frame.h"
#include "app/panes/process_output_view.h"
#include "app/application/settings_folder.h"
#include "app/application/wispen_app.h"
#include "editor/find_dialog.h"
#include "editor/find_in_files_dlg.h"
#include "editor/function_list.h"
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_frame.h"
#include "editor/toolbar_find_combo.h"
#include "editor/view_hint.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "editor/wispen_view_commands.h"
#include "platform/id_table.h"
#include "platform/native_path.h"
#include "platform/registry_store.h"
#include "platform/text.h"
#include "platform/testing/test_env.h"
#include "settings/settings_helpers.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/stat.h>
#include <wx/docview.h>
#include <wx/display.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/clipbrd.h>
#include <wx/uiaction.h>

wxApp* PlumoraCreateTestApp()
{
    return new CWispenApp;
}

namespace {

using app_testing::ReadFile;

using editor::CWispenDoc;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using platform::testing::TempDir;

class MainFrameTest : public app_testing::RunningAppTest {
protected:

    static std::vector<wxDocument*> Documents()
    {
        const wxDocVector docs = wxGetApp().GetDocManager()->GetDocumentsVector();
        return std::vector<wxDocument*>(docs.begin(), docs.end());
    }

    /// Closes the main window as the user would and starts a new one.
    static void Restart()
    {
        Frame()->Close();
        PumpEvents(50);
        ASSERT_TRUE(wxGetApp().StartMainWindow());
        PumpEvents(50);
    }

    TempDir m_dir;
    platform::testing::ScriptedMessageBoxes m_boxes;
};

TEST_F(MainFrameTest, TextFilesOpenAsTextAndBinaryFilesAsHex)
{
    // A .sql file in any case opens in the SQL window; a file with a NUL
    // byte and no encoding goes to the hex window. Neither is in the frame list.
    struct Row {
        const char* name;
        std::string bytes;
        editor::TextEncoding encoding;
    };
    const Row rows[] = {
        {"utf16.txt", std::string("\xFF\xFEh\0i\0", 6), editor::TextEncoding::Utf16Le},
        // Plain ASCII (and an empty file) is UTF-8: what is typed saves as UTF-8.
        {"empty.txt", "", editor::TextEncoding::Utf8},
        {"Query.SQL", "select 1;\n", editor::TextEncoding::Utf8},
        {"latin.txt", "caf\xE9\n", editor::TextEncoding::Ansi},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        wxDocument* doc = wxGetApp().OpenDocumentFile(m_dir.Write(row.name, row.bytes));
        auto* text = dynamic_cast<CWispenDoc*>(doc);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetDocumentTemplate(), std::string(row.name) == "Query.SQL" ? wxGetApp().GetSqlTemplate()
                                                                                  : wxGetApp().GetTextTemplate());
        EXPECT_EQ(text->GetEncoding(), row.encoding);
    }
    wxDocument* binary = wxGetApp().OpenDocumentFile(m_dir.Write("nul.bin", std::string("ab\0cd", 5)));
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(binary->GetDocumentTemplate(), wxGetApp().GetHexTemplate());
    EXPECT_EQ(wxGetApp().GetFrames().size(), 3u);
}

TEST_F(MainFrameTest, AnOpenFileIsActivatedAndPathsCompareExactly)
{
    const std::string lower = m_dir.Write("a.txt", "lower\n");
    const std::string upper = m_dir.Write("A.txt", "upper\n");
    wxDocument* first = wxGetApp().OpenDocumentFile(lower);
    wxDocument* other = wxGetApp().OpenDocumentFile(upper);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(first, other);
    // The same file by another spelling of its path comes forward.
    EXPECT_EQ(wxGetApp().OpenDocumentFile(m_dir.Path() + "/./a.txt"), first);
    EXPECT_EQ(wxGetApp().GetDocManager()->GetCurrentDocument(), first);
    EXPECT_EQ(Documents().size(), 2u);
}

TEST_F(MainFrameTest, EachOpenFillsTheWholeOpenRequest)
{
    CWispenApp& app = wxGetApp();
    std::string big;
    while (big.size() < 2000000)
        big += "line of text\n";
    app.SetOpenRequest(kOpenText, int(editor::TextEncoding::Utf8), 0, false, true, kLargeFileEnd);
    auto* partial = dynamic_cast<CWispenDoc*>(app.OpenFile(m_dir.Write("big.txt", big), true));
    ASSERT_NE(partial, nullptr);
    EXPECT_TRUE(partial->IsPartlyLoaded());
    EXPECT_TRUE(partial->IsReadOnly());
    auto* next = dynamic_cast<CWispenDoc*>(app.OpenDocumentFile(m_dir.Write("next.txt", "x\n")));
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->IsPartlyLoaded());
    EXPECT_FALSE(next->IsReadOnly());
    EXPECT_EQ(app.GetOpenRequest().largeFileMode, editor::LargeFileMode::Whole);
}

TEST_F(MainFrameTest, AHintFromOneViewReachesTheOthersOnce)
{
    auto* a = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("a.cpp", "int a;\n")));
    auto* b = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("b.cpp", "int b;\n")));
    ASSERT_TRUE(a && b);
    Frame()->GetRecords().View.Whitespace = true;
    wxGetApp().BroadcastViewUpdate(a->GetFirstTextView(), editor::kHintWhitespace);
    EXPECT_EQ(b->GetEditor()->GetViewWhiteSpace(), 1);
    EXPECT_EQ(a->GetEditor()->GetViewWhiteSpace(), 0);
    Frame()->GetRecords().View.Whitespace = false;
}

TEST_F(MainFrameTest, TheProgressGaugeAndIndicatorsFollowTheirState)
{
    Frame()->SetProgress(true, 1000, 250);
    EXPECT_TRUE(Frame()->IsProgressShown());
    EXPECT_EQ(Frame()->GetProgressGauge()->GetValue(), 250);
    Frame()->SetProgress(true, 5000, 500);  // the range stays until it is hidden
    EXPECT_EQ(Frame()->GetProgressGauge()->GetRange(), 1000);
    Frame()->SetProgress(false, 0, 0);
    EXPECT_FALSE(Frame()->GetProgressGauge()->IsShown());

    EXPECT_EQ(CMainFrame::IndicatorText(ID_INDICATOR_CAPS, true), "CAP");
    EXPECT_EQ(CMainFrame::IndicatorText(ID_INDICATOR_CAPS, false), "");
    EXPECT_EQ(CMainFrame::IndicatorText(ID_INDICATOR_INS, true), "OVR");
    auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("o.txt", "x\n")));
    ASSERT_NE(doc, nullptr);
    wxGetApp().SetActiveView(doc->GetFirstTextView());
    doc->GetEditor()->SetOvertype(true);
    Frame()->UpdateIndicators();
    EXPECT_EQ(Frame()->GetStatusBar()->GetStatusText(3), "OVR");
    doc->GetEditor()->SetOvertype(false);
    Frame()->UpdateIndicators();
    EXPECT_EQ(Frame()->GetStatusBar()->GetStatusText(3), "");
}

TEST_F(MainFrameTest, TheLayoutRoundTripsAndGarbageGivesTheDefault)
{
    CMainFrame* frame = Frame();
    frame->ApplyDefaultLayout();
    EXPECT_TRUE(frame->IsPaneShown(CMainFrame::kPaneToolOutput));
    EXPECT_TRUE(frame->IsPaneShown(CMainFrame::kPaneFolderTree));
    frame->ShowPane(CMainFrame::kPaneToolOutput, false);
    frame->ShowPane(CMainFrame::kPaneProject, false);
    const std::string saved = frame->SaveLayoutText();
    frame->ApplyDefaultLayout();
    EXPECT_TRUE(frame->IsPaneShown(CMainFrame::kPaneToolOutput));
    ASSERT_TRUE(frame->LoadLayoutText(saved)) << saved;
    EXPECT_FALSE(frame->IsPaneShown(CMainFrame::kPaneToolOutput));
    EXPECT_FALSE(frame->IsPaneShown(CMainFrame::kPaneProject));
    EXPECT_TRUE(frame->IsPaneShown(CMainFrame::kPaneFolderTree));

    const std::string bad[] = {
        "garbage \x01\x02",
        "[NormalLayout]\nPerspective=layout2|name=Stranger;caption=;state=0;dir=4;layer=0;row=0;pos=0;"
        "prop=100000;bestw=20;besth=20;minw=-1;minh=-1;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=-1;floath=-1|\n",
        // A pane id this program does not have.
        saved.substr(0, saved.find("\nWorkspace=")) + "\nWorkspace=59585,4242\n",
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text.substr(0, 40));
        frame->ShowPane(CMainFrame::kPaneToolOutput, false);
        EXPECT_FALSE(frame->LoadLayoutText(text));
        EXPECT_TRUE(frame->IsPaneShown(CMainFrame::kPaneToolOutput));
    }
    frame->ApplyDefaultLayout();
}

TEST_F(MainFrameTest, AnUnknownThemeIsKeptAndShowsTheDefaultLook)
{
    Frame()->ApplyTheme(723);
    const int scheme = Frame()->GetAppliedArtScheme();
    Frame()->ApplyTheme(999);
    EXPECT_EQ(Frame()->GetViewSettings().Theme, 999);
    EXPECT_EQ(Frame()->GetAppliedArtScheme(), scheme);
    Frame()->ApplyTheme(721);
}

TEST_F(MainFrameTest, TheToolOutputPaneHoldsAMultiLineTextWindow)
{
    CProcessOutputView* output = Frame()->GetToolOutputWindow();
    ASSERT_NE(output, nullptr);
    output->AppendText("one\ntwo\n");
    EXPECT_EQ(output->GetNumberOfLines(), 3);
}

TEST_F(MainFrameTest, CancelAtTheUnsavedQuestionKeepsRunningWithSettingsWritten)
{
    auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("dirty.txt", "x\n")));
    ASSERT_NE(doc, nullptr);
    doc->GetEditor()->AddText("y", 1);
    ASSERT_TRUE(doc->IsModified());
    Frame()->GetRecords().View.WordWrap = true;
    std::filesystem::remove(GetAppSettingsPath());
    m_boxes.Answer(wxCANCEL);
    EXPECT_FALSE(Frame()->Close());
    PumpEvents(20);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(m_boxes.ShownIds(), std::vector<int>{6390});
    EXPECT_EQ(Documents().size(), 1u);
    const std::string stored = ReadFile(GetAppSettingsPath());
    EXPECT_THAT(stored, ::testing::HasSubstr("dirty.txt"));
    EXPECT_THAT(stored, ::testing::HasSubstr("WordWrap"));
    Frame()->GetRecords().View.WordWrap = false;
    doc->Modify(false);
}

// Exit asked about the documents one by one and closed each as it went:
// a Cancel late in the tab order left only the documents not yet reached.
TEST_F(MainFrameTest, ExitAsksEveryDocumentInTabOrderBeforeClosingAny)
{
    std::vector<CWispenDoc*> docs;
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "f.txt"}) {
        docs.push_back(dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write(name, "x\n"))));
        ASSERT_NE(docs.back(), nullptr) << name;
    }
    for (CWispenDoc* doc : {docs[3], docs[5]}) {
        doc->GetEditor()->GotoPos(1);
        doc->GetEditor()->AddText("y", 1);
        ASSERT_TRUE(doc->IsModified());
    }
    // f.txt's tab dragged to the front: its question comes first.
    wxAuiNotebook* book = Frame()->GetNotebook();
    wxAuiTabCtrl* strip = nullptr;
    int place = -1;
    wxWindow* lastTab = docs[5]->GetFirstTextView()->GetFrame();
    ASSERT_TRUE(book->FindTab(lastTab, &strip, &place));
    strip->MovePage(lastTab, 0);
    const auto tabNames = [&] {
        std::vector<std::string> names;
        for (wxDocument* doc : Frame()->DocumentsInTabOrder())
            names.push_back(doc->GetUserReadableName().utf8_string());
        return names;
    };
    const std::vector<std::string> order = tabNames();
    ASSERT_EQ(order.front(), "f.txt");

    // File > Exit and the window manager's close take the same road: No for
    // the first, Cancel (or Escape) for the second keeps everything.
    for (const bool fromMenu : {true, false}) {
        SCOPED_TRACE(fromMenu ? "File > Exit" : "window manager");
        m_boxes.Clear();
        m_boxes.Answer(wxNO);
        m_boxes.Answer(wxCANCEL);
        if (fromMenu)
            Command(ID_APP_EXIT);
        else
            EXPECT_FALSE(Frame()->Close());
        PumpEvents(20);
        ASSERT_NE(Frame(), nullptr);
        ASSERT_EQ(m_boxes.Shown().size(), 2u);
        EXPECT_THAT(m_boxes.Shown()[0].text, ::testing::HasSubstr("f.txt"));
        EXPECT_THAT(m_boxes.Shown()[1].text, ::testing::HasSubstr("d.txt"));
        EXPECT_EQ(Documents().size(), docs.size());
        EXPECT_EQ(Frame()->GetNotebook()->GetPageCount(), docs.size());
        EXPECT_EQ(tabNames(), order);
        EXPECT_TRUE(docs[5]->IsModified()) << "a No before the Cancel saved nothing and dropped nothing";
        EXPECT_TRUE(docs[3]->IsModified());
        EXPECT_EQ(docs[3]->GetEditor()->GetCurrentPos(), 2);
    }
    // The reopen list, written before the questions, still names all six.
    const std::string stored = ReadFile(GetAppSettingsPath());
    for (const char* name : {"a.txt", "c.txt", "f.txt"})
        EXPECT_THAT(stored, ::testing::HasSubstr(name));

    // Yes saves f.txt, No lets d.txt go unsaved; then everything closes.
    const std::string savedPath = docs[5]->GetPath();
    const std::string droppedPath = docs[3]->GetPath();
    m_boxes.Clear();
    m_boxes.Answer(wxYES);
    m_boxes.Answer(wxNO);
    Restart();
    EXPECT_EQ(m_boxes.ShownIds(), (std::vector<int>{6390, 6390}));
    EXPECT_EQ(ReadFile(savedPath), "xy\n");
    EXPECT_EQ(ReadFile(droppedPath), "x\n");
    CloseAllDocuments();
}

TEST_F(MainFrameTest, ARestartRestoresTheSessionAndTheActiveDocument)
{
    const std::string one = m_dir.Write("one.txt", "1\n2\n3\n4\n5\n");
    const std::string two = m_dir.Write("two.txt", "a\n");
    auto* first = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(one));
    ASSERT_NE(first, nullptr);
    first->GetEditor()->GotoLine(3);
    ASSERT_NE(wxGetApp().OpenDocumentFile(two), nullptr);
    // The first document is the active one when the window closes.
    wxGetApp().OpenDocumentFile(one);
    wxGetApp().SetActiveView(first->GetFirstTextView());
    Frame()->ShowPane(CMainFrame::kPaneToolOutput, false);

    Restart();

    std::vector<std::string> paths;
    for (wxDocument* doc : Documents())
        paths.push_back(doc->GetFilename().utf8_string());
    EXPECT_THAT(paths, ::testing::ElementsAre(one, two));
    auto* restored = dynamic_cast<CWispenDoc*>(Documents().front());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetCaretLine(), 3);
    EXPECT_EQ(wxGetApp().GetDocManager()->GetCurrentDocument(), restored);
    // The layout came back from WinSettings.cfg.
    EXPECT_FALSE(Frame()->IsPaneShown(CMainFrame::kPaneToolOutput));
    Frame()->ShowPane(CMainFrame::kPaneToolOutput, true);
    // The list is emptied once restored.
    EXPECT_FALSE(wxGetApp().HasSessionFiles());
}

// A name that is not UTF-8 was left out of the reopen list.
TEST_F(MainFrameTest, ARestartReopensAFileWhoseNameIsNotUtf8)
{
    const std::string latin = m_dir.Write("caf\xE9.txt", "1\n2\n3\n");
    const std::string plain = m_dir.Write("plain.txt", "a\n");
    auto* first = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(latin));
    ASSERT_NE(first, nullptr);
    first->GetEditor()->GotoLine(2);
    ASSERT_NE(wxGetApp().OpenDocumentFile(plain), nullptr);
    wxGetApp().SetActiveView(first->GetFirstTextView());

    Restart();

    std::vector<std::string> paths;
    for (wxDocument* doc : Documents())
        paths.push_back(platform::PathFromWx(doc->GetFilename()));
    EXPECT_THAT(paths, ::testing::ElementsAre(latin, plain));
    auto* restored = dynamic_cast<CWispenDoc*>(wxGetApp().GetDocManager()->GetCurrentDocument());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetPath(), latin);
    EXPECT_EQ(restored->GetCaretLine(), 2);
    // Its tab shows the name, and the tab's tip the whole path.
    wxAuiMDIClientWindow* book = Frame()->GetClientWindow();
    ASSERT_EQ(book->GetPageCount(), 2u);
    EXPECT_EQ(book->GetPageText(0), platform::PathToWx("caf\xE9.txt"));
    EXPECT_TRUE(PumpUntil([&] { return book->GetPageToolTip(0) == platform::PathToWx(latin); }, 30000))
        << "the tip reads \"" << book->GetPageToolTip(0).utf8_string() << "\"";
    // The settings file stays UTF-8 text that any reader takes.
    EXPECT_TRUE(platform::IsValidUtf8(ReadFile(GetAppSettingsPath())));
}

TEST_F(MainFrameTest, ARestartReopensManyDocumentsInOrderWithTheirLanguagesTabsAndList)
{
    // The shipped languages, as a user's settings folder holds them.
    namespace fs = std::filesystem;
    const fs::path config = GetConfigFolder();
    const bool hadConfig = fs::exists(config);
    if (!hadConfig)
        fs::copy(fs::path(PLUMORA_EDITOR_CONFIG_DIR), config, fs::copy_options::recursive);
    Frame()->ReloadLanguages(false);
    const char* const exts[] = {"c", "cpp", "h", "html", "xml", "txt"};
    std::vector<std::string> files;
    for (int i = 0; i < 18; ++i)
        files.push_back(m_dir.Write("doc" + std::to_string(10 + i) + "." + exts[i % 6], "int x" + std::to_string(i) + ";\n"));
    for (const std::string& file : files)
        ASSERT_NE(wxGetApp().OpenDocumentFile(file), nullptr) << file;
    std::vector<int> languages;
    for (wxDocument* doc : Documents())
        languages.push_back(dynamic_cast<CWispenDoc*>(doc)->GetLanguageIndex());
    // A document in the middle is the active one when the window closes.
    ASSERT_TRUE(Frame()->ActivateDocument(files[6]));
    Frame()->ShowPane(CMainFrame::kPaneOpenFiles, true);

    Restart();
    PumpEvents(100);

    std::vector<std::string> paths;
    std::vector<int> restoredLanguages;
    for (wxDocument* doc : Documents()) {
        paths.push_back(doc->GetFilename().utf8_string());
        restoredLanguages.push_back(dynamic_cast<CWispenDoc*>(doc)->GetLanguageIndex());
    }
    EXPECT_EQ(paths, files);
    EXPECT_EQ(restoredLanguages, languages);
    auto* active = dynamic_cast<CWispenDoc*>(wxGetApp().GetDocManager()->GetCurrentDocument());
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->GetPath(), files[6]);
    wxAuiMDIClientWindow* book = Frame()->GetClientWindow();
    ASSERT_EQ(book->GetPageCount(), files.size());
    EXPECT_EQ(book->GetPage(std::size_t(book->GetSelection())), Frame()->GetActiveChild());
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(book->GetPageText(i).utf8_string(), fs::path(files[i]).filename().string()) << i;
    EXPECT_EQ(Frame()->GetTitle().utf8_string(), "Plumora Pro - " + fs::path(files[6]).filename().string());
    auto* pane = dynamic_cast<wxListBox*>(Frame()->GetPaneWindow(CMainFrame::kPaneOpenFiles));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetCount(), files.size());
    if (!hadConfig) {
        fs::remove_all(config);
        Frame()->ReloadLanguages(false);
    }
}

TEST_F(MainFrameTest, RestoringSkipsGapsMissingCursorsAndTheCommandLineFile)
{
    const std::string one = m_dir.Write("one.txt", "1\n2\n");
    const std::string two = m_dir.Write("two.txt", "a\nb\n");
    app::CSettingsStore& store = Frame()->GetSettingsStore();
    store.WriteString("FilesToOpen", "File_0", one);
    store.WriteString("FilesToOpen", "File_7", two);
    store.WriteString("FilesToOpen", "File_9", m_dir.File("gone.txt"));
    ASSERT_TRUE(wxGetApp().HasSessionFiles());
    EXPECT_TRUE(wxGetApp().RestoreSession(two));
    ASSERT_EQ(Documents().size(), 1u);  // two.txt is the command line's to open
    EXPECT_EQ(Documents().front()->GetFilename().utf8_string(), one);
    EXPECT_EQ(dynamic_cast<CWispenDoc*>(Documents().front())->GetCaretLine(), 0);
    EXPECT_EQ(m_boxes.Shown().size(), 1u);  // the file that is gone says so
    EXPECT_FALSE(wxGetApp().HasSessionFiles());
}

TEST_F(MainFrameTest, RestoringSkipsFifosSocketsAndDevices)
{
    const std::string one = m_dir.Write("one.txt", "1\n");
    const std::string fifo = m_dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // opening it for reading would wait for a writer
    app::CSettingsStore& store = Frame()->GetSettingsStore();
    store.WriteString("FilesToOpen", "File_0", fifo);
    store.WriteString("FilesToOpen", "File_1", "/dev/zero");
    store.WriteString("FilesToOpen", "File_2", m_dir.Path());
    store.WriteString("FilesToOpen", "File_3", one);
    EXPECT_TRUE(wxGetApp().RestoreSession(""));
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(Documents().front()->GetFilename().utf8_string(), one);
}

TEST(CFileDialogEx, FilterRulesGiveTheExtensions)
{
    struct Row {
        const char* pattern;
        const char* filterExtension;
        const char* defaultExtension;
    };
    const Row rows[] = {
        {"*.cpp;*.h", "cpp", "h"},
        {"*.txt;*.log", "txt", "log"},
        {"*.*", "*", "*"},
        {"*", "*", ""},
        {"*.html", "html", "html"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pattern);
        EXPECT_EQ(CFileDialogEx::FilterExtensionFromPattern(row.pattern), row.filterExtension);
        EXPECT_EQ(CFileDialogEx::DefaultExtensionFromPattern(row.pattern), row.defaultExtension);
    }
    const std::string filter = "C++ (*.cpp;*.h)|*.cpp;*.h|All Files (*)|*";
    EXPECT_EQ(CFileDialogEx::FilterField(filter, 1), "*.cpp;*.h");
    EXPECT_EQ(CFileDialogEx::FilterField(filter, 3), "*");
    EXPECT_EQ(CFileDialogEx::SaveDialogEncoding(editor::TextEncoding::Auto), editor::TextEncoding::Ansi);
    EXPECT_EQ(CFileDialogEx::SaveDialogEncoding(editor::TextEncoding::Utf16Be), editor::TextEncoding::Utf16Be);
}

}  // namespace

namespace {

TEST_F(MainFrameTest, CtrlTabCountsOnlyWithTheLeftCtrlKeyAndReleasingResets)
{
    CMainFrame* frame = Frame();
    auto key = [](wxEventType type, int code, unsigned raw) {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.m_rawCode = raw;
        return event;
    };
    const unsigned leftCtrl = 0xFFE3, rightCtrl = 0xFFE4, tab = 0xFF09;
    frame->CountCtrlTab(key(wxEVT_KEY_DOWN, WXK_CONTROL, leftCtrl));
    frame->CountCtrlTab(key(wxEVT_KEY_DOWN, WXK_TAB, tab));
    frame->CountCtrlTab(key(wxEVT_KEY_DOWN, WXK_TAB, tab));
    EXPECT_EQ(frame->GetCtrlTabCount(), 2);
    frame->CountCtrlTab(key(wxEVT_KEY_UP, WXK_CONTROL, leftCtrl));
    EXPECT_EQ(frame->GetCtrlTabCount(), 0);
    frame->CountCtrlTab(key(wxEVT_KEY_DOWN, WXK_CONTROL, rightCtrl));
    frame->CountCtrlTab(key(wxEVT_KEY_DOWN, WXK_TAB, tab));
    EXPECT_EQ(frame->GetCtrlTabCount(), 0);
    frame->CountCtrlTab(key(wxEVT_KEY_UP, WXK_CONTROL, rightCtrl));
}

}  // namespace

namespace {

TEST_F(MainFrameTest, ShowAllPanesBringsBackEveryHiddenPane)
{
    Frame()->ShowPane(CMainFrame::kPaneToolOutput, false);
    Frame()->ShowPane(CMainFrame::kPaneFunctionList, false);
    wxCommandEvent command(wxEVT_MENU, platform::ToWxId(ID_SHOW_ALL_PANES));
    Frame()->ProcessWindowEvent(command);
    for (int id : {CMainFrame::kPaneToolOutput, CMainFrame::kPaneFunctionList, CMainFrame::kPaneProject})
        EXPECT_TRUE(Frame()->IsPaneShown(id)) << id;
}

TEST_F(MainFrameTest, TabPositionCommandsMoveTheDocumentTabsAndAreStored)
{
    auto post = [](int id) {
        wxCommandEvent command(wxEVT_MENU, platform::ToWxId(id));
        Frame()->ProcessWindowEvent(command);
    };
    auto enabled = [](int id) {
        wxUpdateUIEvent update(platform::ToWxId(id));
        Frame()->ProcessWindowEvent(update);
        return !update.GetSetEnabled() || update.GetEnabled();
    };
    post(ID_TAB_POSITION_BOTTOM);
    EXPECT_TRUE(Frame()->GetNotebook()->GetWindowStyleFlag() & wxAUI_NB_BOTTOM);
    EXPECT_EQ(Frame()->GetRecords().MDITabPosition, 2);
    post(ID_TAB_POSITION_TOP);
    EXPECT_TRUE(Frame()->GetNotebook()->GetWindowStyleFlag() & wxAUI_NB_TOP);
    EXPECT_EQ(Frame()->GetRecords().MDITabPosition, 0);
    // Side tabs are beyond wxAUI: their commands are off, a stored side
    // position is kept and shows at the top.
    EXPECT_FALSE(enabled(ID_TAB_POSITION_LEFT));
    EXPECT_FALSE(enabled(ID_TAB_POSITION_RIGHT));
    EXPECT_TRUE(enabled(ID_TAB_POSITION_BOTTOM));
    Frame()->SetTabPosition(3);
    EXPECT_EQ(Frame()->GetRecords().MDITabPosition, 3);
    EXPECT_TRUE(Frame()->GetNotebook()->GetWindowStyleFlag() & wxAUI_NB_TOP);
    Frame()->SetTabPosition(0);
}

}  // namespace

// --- Typing, navigation and search through the real main window ------------

namespace {

/// A text document opened in the real main window, with its view and editor.
struct OpenText {
    CWispenDoc* doc = nullptr;
    editor::CWispenView* view = nullptr;
    editor::CMFCScintilla* editor = nullptr;
};

OpenText Open(TempDir& dir, const char* name, const std::string& text)
{
    OpenText open;
    open.doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(dir.Write(name, text)));
    if (open.doc) {
        open.view = open.doc->GetFirstTextView();
        open.editor = open.doc->GetEditor();
        wxGetApp().SetActiveView(open.view);
    }
    PumpEvents(10);
    return open;
}

/// Post a command to the main window as a menu or key would.
void PostCommand(int commandId)
{
    wxCommandEvent event(wxEVT_MENU, platform::ToWxId(commandId));
    CMainFrame* frame = wxGetApp().GetMainFrame();
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
    PumpEvents(10);
}

std::string StatusText(int pane)
{
    return wxGetApp().GetMainFrame()->GetStatusBar()->GetStatusText(pane).utf8_string();
}

std::string Selection(editor::CMFCScintilla* editor)
{
    return editor->wxStyledTextCtrl::GetSelectedText().utf8_string();
}

}  // namespace

TEST_F(MainFrameTest, TypingInAnOpenedDocumentIndentsAndShowsTheCaretPosition)
{
    // A C++ language that nests its indentation.
    std::filesystem::create_directories(GetConfigFolder());
    const std::string config = GetConfigFolder() + "/cpp.config";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<PROPERTIES><MENU>C++</MENU><EXTENSION>.cpp;.h</EXTENSION>"
                             "<LEXER>cpp</LEXER><LEXERID>3</LEXERID><AUTONEST>Y</AUTONEST><COLOURS>"
                             "<COLOUR STYLE=\"10\" HEXFORE=\"#000000\">Operator</COLOUR></COLOURS></PROPERTIES>\n";
    Frame()->ReloadLanguages(false);
    const OpenText open = Open(m_dir, "brace.cpp", "");
    ASSERT_NE(open.editor, nullptr);
    open.editor->SetUseTabs(false);
    open.editor->SetIndent(4);
    open.editor->SetEOLMode(wxSTC_EOL_LF, false);
    for (const char* text : {"if (a) ", "{"}) {
        for (const char* c = text; *c; ++c) {
            wxKeyEvent key(wxEVT_CHAR);
            key.m_uniChar = wchar_t(*c);
            key.m_keyCode = *c;
            key.SetEventObject(open.editor);
            open.editor->GetEventHandler()->ProcessEvent(key);
        }
    }
    // The window shows and colours what was typed before Enter.
    open.editor->Colourise(0, -1);
    open.editor->NewLine();
    PumpEvents(20);
    EXPECT_EQ(open.editor->wxStyledTextCtrl::GetText().utf8_string(), "if (a) {\n    ");
    EXPECT_EQ(open.editor->GetCurrentPos(), 13);
    // The update notification reaches the frame's status bar.
    EXPECT_EQ(StatusText(2), "Ln  2 Col  5");
    open.doc->Modify(false);
    std::filesystem::remove(config);
    Frame()->ReloadLanguages(false);
}

TEST_F(MainFrameTest, BackAndForwardReturnAfterAGoTo)
{
    std::string text;
    for (int i = 1; i <= 40; ++i)
        text += "line " + std::to_string(i) + "\n";
    const OpenText open = Open(m_dir, "nav.txt", text);
    ASSERT_NE(open.editor, nullptr);
    open.editor->SetFocus();
    PumpEvents(10);
    const intptr_t far = open.editor->PositionFromLine(30);
    open.view->GoToPosition(far);
    PumpEvents(20);
    ASSERT_EQ(open.editor->GetCurrentLine(), 30);

    wxUpdateUIEvent back(platform::ToWxId(ID_NAVIGATE_BACK));
    Frame()->GetEventHandler()->ProcessEvent(back);
    EXPECT_TRUE(back.GetEnabled());
    PostCommand(ID_NAVIGATE_BACK);
    EXPECT_EQ(open.editor->GetCurrentLine(), 0);
    PostCommand(ID_NAVIGATE_FORWARD);
    EXPECT_EQ(open.editor->GetCurrentLine(), 30);
    // The last entry stays the last one.
    PostCommand(ID_NAVIGATE_FORWARD);
    EXPECT_EQ(open.editor->GetCurrentLine(), 30);
}

TEST_F(MainFrameTest, CtrlFOpensTheFindDialogWhoseFindNextSelectsTheMatch)
{
    const OpenText open = Open(m_dir, "find.txt", "alpha beta gamma beta\n");
    ASSERT_NE(open.editor, nullptr);
    open.editor->GotoPos(0);
    app::CFindService& service = Frame()->GetFindService();
    ASSERT_EQ(editor::GetFindServices(), &service);

    // The key of the frame's table carries the find command.
    const auto& keys = Frame()->GetAcceleratorEntries();
    const auto ctrlF = std::find_if(keys.begin(), keys.end(), [](const wxAcceleratorEntry& e) {
        return e.GetFlags() == wxACCEL_CTRL && e.GetKeyCode() == 'F';
    });
    ASSERT_NE(ctrlF, keys.end());
    PostCommand(platform::FromWxId(ctrlF->GetCommand()));

    editor::CFindDialog* dialog = service.GetFindDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->GetFindBox()->SetValue("beta");
    dialog->FindNext();
    PumpEvents(10);
    EXPECT_EQ(Selection(open.editor), "beta");
    EXPECT_EQ(open.editor->GetSelectionStart(), 6);
    EXPECT_TRUE(m_boxes.ShownIds().empty());
    service.DestroyDialogs();
    PumpEvents(10);
}

// The find dialog came back at the screen's top left corner after the
// replace dialog was used: the rectangle of a window already hidden was kept.
TEST_F(MainFrameTest, SearchDialogsReopenWhereTheUserLeftThemAndStayOnTheScreen)
{
    const OpenText open = Open(m_dir, "find.txt", "alpha beta\n");
    ASSERT_NE(open.editor, nullptr);
    app::CFindService& service = Frame()->GetFindService();
    auto& store = platform::RegistryStore::Instance();
    struct Kind {
        const char* placement;
        int command;
        std::function<wxDialog*()> dialog;
    };
    const std::vector<Kind> kinds = {
        {"FindDialog", editor::cmd::kFind, [&] { return static_cast<wxDialog*>(service.GetFindDialog()); }},
        {"ReplaceDialog", editor::cmd::kReplace, [&] { return static_cast<wxDialog*>(service.GetReplaceDialog()); }},
        {"FindInFilesDialog", 8602, [&] { return static_cast<wxDialog*>(service.GetFindInFilesDialog()); }},
    };
    for (const Kind& kind : kinds)
        store.DeleteKey(platform::Hive::CurrentUser, platform::AppRegistrySubKey(kind.placement));
    // A long folder in Find in Files' history, left by an earlier session,
    // must not widen the dialog after it was centred.
    app::ComboHistory folders;
    folders.Entries = {"/home/user/" + std::string(160, 'd') + "/src"};
    folders.Selection = 0;
    app::SaveComboHistory(Frame()->GetSettingsStore(), folders, "DirectoryHistory");
    Frame()->Restore();
    Frame()->SetSize(120, 90, 900, 700);
    ASSERT_TRUE(PumpUntil([&] { return Frame()->GetRect() == wxRect(120, 90, 900, 700); }, 30000));

    const auto openDialog = [&](const Kind& kind) {
        PostCommand(kind.command);
        wxDialog* dialog = kind.dialog();
        EXPECT_TRUE(dialog && PumpUntil([&] { return dialog->IsShownOnScreen(); }, 30000)) << kind.placement;
        return dialog;
    };
    const auto pressEscape = [&](const Kind& kind) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_ESCAPE;
        key.SetEventObject(kind.dialog());
        kind.dialog()->GetEventHandler()->ProcessEvent(key);
        EXPECT_TRUE(PumpUntil([&] { return kind.dialog() == nullptr; }, 30000)) << kind.placement;
        PumpEvents(20);
    };
    const auto movedTo = [](wxDialog* dialog, const wxPoint& place) {
        return PumpUntil([&] { return dialog->GetPosition() == place; }, 30000);
    };

    // The first time each is centred on the main window; moved, closed with
    // Escape and opened again, it is where the user left it.
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].placement);
        wxDialog* dialog = openDialog(kinds[i]);
        ASSERT_NE(dialog, nullptr);
        const wxPoint centre = dialog->GetRect().GetPosition() + dialog->GetSize() / 2;
        const wxPoint mainCentre = Frame()->GetRect().GetPosition() + Frame()->GetSize() / 2;
        EXPECT_LE(std::abs(centre.x - mainCentre.x), 1);
        EXPECT_LE(std::abs(centre.y - mainCentre.y), 1);
        const wxPoint place(300 + 40 * int(i), 250 + 30 * int(i));
        dialog->Move(place);
        ASSERT_TRUE(movedTo(dialog, place));
        pressEscape(kinds[i]);
        dialog = openDialog(kinds[i]);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(movedTo(dialog, place)) << dialog->GetPosition().x << "," << dialog->GetPosition().y;
        pressEscape(kinds[i]);
    }

    // Ctrl+F, Escape, Ctrl+H, Escape, Ctrl+F: the find dialog where it was.
    openDialog(kinds[0]);
    pressEscape(kinds[0]);
    openDialog(kinds[1]);
    pressEscape(kinds[1]);
    wxDialog* find = openDialog(kinds[0]);
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(movedTo(find, wxPoint(300, 250)));
    // Opening the replace dialog closes the find dialog, which keeps its place.
    ASSERT_NE(openDialog(kinds[1]), nullptr);
    EXPECT_EQ(store.GetInt(platform::Hive::CurrentUser, platform::AppRegistrySubKey("FindDialog"), "Left").value_or(0),
              300u);
    pressEscape(kinds[1]);

    // A place off every screen (a screen that is gone) brings it back whole.
    const std::string key = platform::AppRegistrySubKey("FindDialog");
    store.SetInt(platform::Hive::CurrentUser, key, "Left", 50000);
    store.SetInt(platform::Hive::CurrentUser, key, "Top", std::uint32_t(-4000));
    find = openDialog(kinds[0]);
    ASSERT_NE(find, nullptr);
    const wxRect screen = wxDisplay(unsigned(std::max(0, wxDisplay::GetFromWindow(Frame())))).GetClientArea();
    EXPECT_TRUE(PumpUntil([&] { return screen.Contains(find->GetRect()); }, 30000)) << find->GetPosition().x;
    service.DestroyDialogs();
    PumpEvents(20);
}

TEST_F(MainFrameTest, TheToolbarFindBoxSearchesTheActiveDocument)
{
    editor::CToolbarFindComboBox* box = Frame()->GetFindBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetId(), platform::ToWxId(ID_FIND_BOX));

    // Without a text view the box is disabled.
    wxGetApp().SetActiveView(nullptr);
    wxUpdateUIEvent update(platform::ToWxId(ID_FIND_BOX));
    Frame()->GetEventHandler()->ProcessEvent(update);
    EXPECT_FALSE(update.GetEnabled());

    const OpenText other = Open(m_dir, "other.txt", "needle here\n");
    const OpenText open = Open(m_dir, "box.txt", "hay hay needle hay\n");
    ASSERT_TRUE(open.editor && other.editor);
    other.editor->GotoPos(0);
    open.editor->GotoPos(0);
    wxUpdateUIEvent enabled(platform::ToWxId(ID_FIND_BOX));
    Frame()->GetEventHandler()->ProcessEvent(enabled);
    EXPECT_TRUE(enabled.GetEnabled());

    box->SetValue("needle");
    box->SearchFromBox();
    PumpEvents(10);
    EXPECT_EQ(Selection(open.editor), "needle");
    EXPECT_EQ(open.editor->GetSelectionStart(), 8);
    EXPECT_EQ(Selection(other.editor), "") << "only the active document is searched";
    EXPECT_EQ(box->GetEntries().front(), "needle");
}

TEST_F(MainFrameTest, ReplaceAllThroughTheFrameReportsTheCountAndUndoesAtOnce)
{
    const OpenText open = Open(m_dir, "replace.txt", "aaa\n");
    ASSERT_NE(open.editor, nullptr);
    const int result =
        Frame()->GetFindService().Replace("a", "aa", false, false, false, false, true, -1);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(open.editor->wxStyledTextCtrl::GetText().utf8_string(), "aaaaaa\n");
    EXPECT_EQ(m_boxes.ShownIds(), std::vector<int>{6338});
    open.editor->Undo();
    EXPECT_EQ(open.editor->wxStyledTextCtrl::GetText().utf8_string(), "aaa\n");
    open.doc->Modify(false);
}

TEST_F(MainFrameTest, AViewToggleReachesTheSplitSecondViewAndTheFrameRecords)
{
    const OpenText open = Open(m_dir, "split.cpp", "int x;\n");
    ASSERT_NE(open.editor, nullptr);
    auto* frame = dynamic_cast<editor::CWispenFrame*>(open.view->GetFrame());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->Split());
    PumpEvents(10);
    editor::CWispenView* second = frame->GetSecondView();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->GetScintilla(), nullptr);
    const bool before = Frame()->GetViewSettings().Whitespace;

    // The first view has the focus: the command goes through the frame to it.
    wxGetApp().SetActiveView(open.view);
    PostCommand(editor::cmd::kWhitespace);
    EXPECT_EQ(Frame()->GetViewSettings().Whitespace, !before);
    EXPECT_EQ(open.editor->GetViewWhiteSpace(), before ? 0 : 1);
    EXPECT_EQ(second->GetScintilla()->GetViewWhiteSpace(), before ? 0 : 1);

    PostCommand(editor::cmd::kWhitespace);
    EXPECT_EQ(Frame()->GetViewSettings().Whitespace, before);
    EXPECT_EQ(second->GetScintilla()->GetViewWhiteSpace(), before ? 1 : 0);
}

TEST_F(MainFrameTest, TheTextWindowsMenuCarriesTheEditingAndSearchCommands)
{
    wxMenuBar* bar = Frame()->GetMenuBarOf(129);
    ASSERT_NE(bar, nullptr);
    for (int id : {editor::cmd::kFind, editor::cmd::kReplace, editor::cmd::kFindNext, editor::cmd::kFindPrevious,
                   editor::cmd::kGotoLine, editor::cmd::kUndo, editor::cmd::kComment, editor::cmd::kToggleBookmark,
                   editor::cmd::kWordWrap, editor::cmd::kFoldUnderline, ID_NAVIGATE_BACK, ID_NAVIGATE_FORWARD}) {
        SCOPED_TRACE(id);
        EXPECT_NE(bar->FindItem(platform::ToWxId(id)), nullptr);
    }
}

TEST_F(MainFrameTest, SearchDialogsCloseOnlyOnceTheCloseIsConfirmed)
{
    const OpenText open = Open(m_dir, "unsaved.txt", "x\n");
    ASSERT_NE(open.editor, nullptr);
    open.editor->AddText("y");
    ASSERT_TRUE(open.doc->IsModified());
    Frame()->GetFindService().ShowReplaceDialog(Frame(), "x", false);
    ASSERT_NE(Frame()->GetFindService().GetReplaceDialog(), nullptr);

    m_boxes.Answer(wxCANCEL);
    EXPECT_FALSE(Frame()->Close());
    PumpEvents(20);
    EXPECT_NE(Frame()->GetFindService().GetReplaceDialog(), nullptr) << "a cancelled close keeps the dialog";

    // Answered No: the document closes unsaved and the dialog goes.
    bool destroyed = false;
    Frame()->GetFindService().GetReplaceDialog()->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& e) {
        e.Skip();
        destroyed = true;
    });
    m_boxes.Answer(wxNO);
    Restart();
    EXPECT_TRUE(destroyed);
}

TEST_F(MainFrameTest, TheFunctionListFollowsTheOpenedDocumentItsEditsAndItsCaret)
{
    std::filesystem::create_directories(GetConfigFolder());
    const std::string config = GetConfigFolder() + "/python.config";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<PROPERTIES><MENU>Python</MENU><EXTENSION>.py</EXTENSION>"
                             "<LEXER>python</LEXER><LEXERID>22</LEXERID><COLOURS>"
                             "<COLOUR STYLE=\"10\" HEXFORE=\"#000000\">Operator</COLOUR></COLOURS></PROPERTIES>\n";
    Frame()->ReloadLanguages(false);
    Frame()->ShowPane(CMainFrame::kPaneFunctionList, true);
    editor::CFunctionList* list = Frame()->GetFunctionList();
    ASSERT_NE(list, nullptr);
    auto rows = [&list] {
        std::vector<std::string> texts;
        for (unsigned i = 0; i < list->GetCount(); ++i)
            texts.push_back(list->GetString(i).utf8_string());
        return texts;
    };
    using Rows = std::vector<std::string>;

    // Two documents open; the list shows the one opened last.
    Open(m_dir, "other.py", "def other():\n    pass\n");
    const OpenText open = Open(m_dir, "funcs.py", "def f(a):\n    return a\n");
    ASSERT_NE(open.editor, nullptr);
    ASSERT_EQ(open.doc->GetLexerId(), 22);
    ASSERT_TRUE(platform::testing::PumpUntil([&] { return rows() == Rows{"f"}; })) << ::testing::PrintToString(rows()) << list->GetParseCount();

    // An edit re-parses once the editor has painted and 500 ms have passed.
    open.editor->DocumentEnd();
    open.editor->AddText("\ndef g(b):\n    return b\n");
    open.editor->Refresh();
    ASSERT_TRUE(platform::testing::PumpUntil([&] { return rows() == (Rows{"f", "g"}); }))
        << ::testing::PrintToString(rows());

    // The caret selects its function's row; a double-click jumps back to f.
    open.editor->SetFocus();
    open.editor->GotoLine(3);
    Frame()->SyncFunctionList();
    EXPECT_EQ(list->GetSelection(), 1);
    // The user clicks into the list: with its focus the caret no longer steers the selection.
    list->SetFocus();
    platform::testing::PumpUntil([&] { return wxWindow::FindFocus() == list; }, 30000);
    list->SetSelection(0);
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetEventObject(list);
    list->ProcessWindowEvent(click);
    EXPECT_TRUE(platform::testing::PumpUntil([&] { return open.editor->GetCaretLine() == 0; }))
        << ::testing::PrintToString(rows()) << " sel " << list->GetSelection() << " line " << open.editor->GetCaretLine();

    // Completion takes the rows' names while the pane is shown.
    std::vector<std::string> names;
    EXPECT_EQ(list->GetFunctionNames(names), 2);
    Frame()->ShowPane(CMainFrame::kPaneFunctionList, false);
    EXPECT_EQ(Frame()->GetFunctionList(), nullptr);
    Frame()->ShowPane(CMainFrame::kPaneFunctionList, true);

    // After a restart the new window's list serves the documents again.
    open.doc->Modify(false);
    Restart();
    list = Frame()->GetFunctionList();
    ASSERT_NE(list, nullptr);
    const OpenText again = Open(m_dir, "again.py", "def h():\n    pass\n");
    ASSERT_NE(again.editor, nullptr);
    EXPECT_TRUE(platform::testing::PumpUntil([&] { return rows() == Rows{"h"}; })) << ::testing::PrintToString(rows());

    std::filesystem::remove(config);
    Frame()->ReloadLanguages(false);
}

namespace {

// Nothing polls the status bar's insert pane: the Insert key typed in a
// document (among several open) switches the pane with the editor's mode.
using platform::testing::PumpUntil;

TEST_F(MainFrameTest, TheInsertPaneFollowsTheInsertKey)
{
    wxGetApp().OpenDocumentFile(m_dir.Write("first.txt", "first\n"));
    auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("typed.txt", "typed\n")));
    ASSERT_NE(doc, nullptr);
    editor::CMFCScintilla* editor = doc->GetEditor();
    editor->SetFocus();
    ASSERT_TRUE(PumpUntil([editor] { return wxWindow::FindFocus() == editor; }, 30000))
        << "the editor never got the focus";
    ASSERT_FALSE(editor->GetOvertype());
    EXPECT_EQ(Frame()->GetStatusBar()->GetStatusText(3), "");

    wxUIActionSimulator keys;
    keys.Char(WXK_INSERT);
    EXPECT_TRUE(PumpUntil([editor] { return editor->GetOvertype(); }, 30000));
    EXPECT_TRUE(PumpUntil([] { return Frame()->GetStatusBar()->GetStatusText(3) == "OVR"; }, 30000));
    keys.Char(WXK_INSERT);
    EXPECT_TRUE(PumpUntil([editor] { return !editor->GetOvertype(); }, 30000));
    EXPECT_TRUE(PumpUntil([] { return Frame()->GetStatusBar()->GetStatusText(3) == ""; }, 30000));
}

}  // namespace

namespace {

// The paste command is asked for its state at every idle time; it follows
// the clipboard from a remembered answer: text put there by any owner
// enables it, an emptied clipboard or a read-only document disables it.
TEST_F(MainFrameTest, PasteFollowsTheClipboardAndTheDocument)
{
    wxGetApp().OpenDocumentFile(m_dir.Write("other.txt", "other\n"));
    auto* doc = dynamic_cast<CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("paste.txt", "paste\n")));
    ASSERT_NE(doc, nullptr);
    wxWindow* frame = doc->GetFirstView()->GetFrame();
    const auto pasteEnabled = [frame] { return CommandEnabled(editor::cmd::kPaste, frame); };

    // Text put on the clipboard the way another program's copy arrives.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject("from elsewhere"));
    wxTheClipboard->Close();
    EXPECT_TRUE(PumpUntil(pasteEnabled, 30000));

    doc->GetEditor()->SetReadOnly(true);
    EXPECT_FALSE(pasteEnabled());
    doc->GetEditor()->SetReadOnly(false);

    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->Clear();
    wxTheClipboard->Close();
    EXPECT_TRUE(PumpUntil([&] { return !pasteEnabled(); }, 30000));

    // The program's own copy enables it at once.
    doc->GetEditor()->SetSelection(0, 5);
    Command(editor::cmd::kCopy, frame);
    EXPECT_TRUE(pasteEnabled());
}

}  // namespace
