/// @file The SQL window as a daily user meets it: the Edit commands on the
/// result grid or Messages that has the keyboard, a copied cell that keeps
/// its text and copied cells that keep their rows, numbers too wide for their column, the rows pane after a
/// failure, closing with an open transaction, and a connection the server
/// dropped. On SQLite and on the PostgreSQL server the tests start.
#include "sql_window_fixture.h"

#include "app/frame/command_ids.h"
#include "database_wx/results_grid.h"
#include "editor/wispen_view_commands.h"
#include "platform/id_table.h"
#include "platform/resources.h"

#include <fstream>
#include <iterator>
#include <regex>
#include <wx/aui/tabmdi.h>
#include <wx/clipbrd.h>
#include <wx/dcsvg.h>
#include <wx/fdrepdlg.h>

namespace {

using namespace database_sql;
using database_wx::CResultsGrid;
using platform::testing::PumpEvents;
using platform::testing::PumpUntil;
using sql_testing::SqlWindowTest;

constexpr int kSaveQuestion = 6390;

std::string PostgresString() { return database::testing::PostgresServer::Instance().ConnectionString(); }

void Activate(wxDocument* doc)
{
    static_cast<wxAuiMDIChildFrame*>(doc->GetFirstView()->GetFrame())->Activate();
    PumpEvents(20);
}

CResultsGrid* GridOf(CDatabaseDoc* doc, int index = 0)
{
    auto* view = dynamic_cast<CDatabaseView*>(doc->GetFirstView());
    return view->GetDatabaseFrame()->GetResultsTab()->GetContainer()->GetResults()->GetGrid(index);
}

void Mouse(wxWindow* window, wxEventType type, wxPoint at)
{
    wxMouseEvent event(type);
    event.m_x = at.x;
    event.m_y = at.y;
    event.m_leftDown = type == wxEVT_LEFT_DOWN;
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
}

void Click(wxWindow* window, wxPoint at)
{
    Mouse(window, wxEVT_LEFT_DOWN, at);
    Mouse(window, wxEVT_LEFT_UP, at);
}

// A click on a cell of the grid; true once the grid has the keyboard.
bool ClickCell(CResultsGrid* grid, int col, long row)
{
    grid::GridRect rect;
    grid->GetCellRect(col, row, &rect);
    Click(grid->GetView(), wxPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
    return PumpUntil([grid] { return wxWindow::FindFocus() == grid->GetView(); }, 20000);
}

void CtrlKey(CResultsGrid* grid, int code)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = code;
    event.SetControlDown(true);
    event.SetEventObject(grid->GetView());
    grid->GetView()->ProcessWindowEvent(event);
}

bool FocusOn(wxWindow* window)
{
    window->SetFocus();
    return PumpUntil([window] { return wxWindow::FindFocus() == window; }, 20000);
}

void SetClipboard(const std::string& text)
{
    wxClipboardLocker locker;
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
}

std::string Clipboard()
{
    wxClipboardLocker locker;
    wxTextDataObject data;
    if (!locker || !wxTheClipboard->GetData(data))
        return "<nothing>";
    return data.GetText().utf8_string();
}

TEST_F(SqlWindowTest, EditCommandsActOnTheGridMessagesOrTextThatHasTheKeyboard)
{
    // Ctrl+F is the main window's key of Find; the clipboard keys belong to
    // the window with the keyboard.
    bool ctrlF = false;
    for (const wxAcceleratorEntry& entry : Frame()->GetAcceleratorEntries())
        ctrlF = ctrlF || (entry.GetCommand() == platform::ToWxId(ID_EDIT_FIND) && entry.GetFlags() == wxACCEL_CTRL &&
                          entry.GetKeyCode() == 'F');
    EXPECT_TRUE(ctrlF);

    CDatabaseDoc* doc = NewSql(SqliteString("keys.db"));
    ASSERT_NE(doc, nullptr);
    const std::string sql = "SELECT 'a' AS x, 'b' AS y UNION ALL SELECT 'c', 'd'";
    ASSERT_TRUE(RunF5(doc, sql));
    Activate(doc);
    CResultsGrid* grid = GridOf(doc);
    ASSERT_NE(grid, nullptr);

    // A cell clicked: Ctrl+C copies it; Edit > Copy is enabled and does the same.
    ASSERT_TRUE(ClickCell(grid, 1, 0));
    SetClipboard("old");
    CtrlKey(grid, 'C');
    EXPECT_EQ(Clipboard(), "b");
    SetClipboard("old");
    EXPECT_TRUE(CommandEnabled(ID_EDIT_COPY));
    Command(ID_EDIT_COPY);
    EXPECT_EQ(Clipboard(), "b");
    // Select All, by key and by menu.
    CtrlKey(grid, 'A');
    CtrlKey(grid, 'C');
    EXPECT_EQ(Clipboard(), "a\tb\nc\td");
    SetClipboard("old");
    Command(ID_EDIT_SELECT_ALL);
    Command(ID_EDIT_COPY);
    EXPECT_EQ(Clipboard(), "a\tb\nc\td");

    // Find opens the grid's dialog, which finds a value the grid shows
    // (searching the current column).
    ASSERT_TRUE(ClickCell(grid, 1, 0));
    EXPECT_TRUE(CommandEnabled(ID_EDIT_FIND));
    Command(ID_EDIT_FIND);
    ASSERT_TRUE(grid->IsFindOpen());
    wxFindReplaceDialog* dialog = grid->GetFindDialog();
    ASSERT_NE(dialog, nullptr);
    wxFindDialogEvent find(wxEVT_FIND, dialog->GetId());
    find.SetFindString("d");
    find.SetFlags(wxFR_DOWN);
    find.SetEventObject(dialog);
    dialog->ProcessWindowEvent(find);
    EXPECT_EQ(grid->GetCurrentCol(), 1);
    EXPECT_EQ(grid->GetCurrentRow(), 1);
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    wxFindDialogEvent close(wxEVT_FIND_CLOSE, dialog->GetId());
    close.SetEventObject(dialog);
    dialog->ProcessWindowEvent(close);
    EXPECT_FALSE(grid->IsFindOpen());

    // The Messages text with the keyboard: its own Select All and Copy.
    CDBEdit* messages = TabOf(doc)->GetMessages();
    TabOf(doc)->SetSelection(CResultsTabCtrl::kMessagesPage);
    ASSERT_TRUE(FocusOn(messages));
    messages->SetSelection(0, 0);
    EXPECT_FALSE(CommandEnabled(ID_EDIT_COPY));
    Command(ID_EDIT_SELECT_ALL);
    EXPECT_EQ(messages->GetStringSelection(), messages->GetValue());
    Command(ID_EDIT_COPY);
    EXPECT_EQ(Clipboard(), "The command(s) executed successfully.");

    // Back in the SQL text, the commands are the text's again.
    editor::CMFCScintilla* editor = ViewOf(doc)->GetScintilla();
    ASSERT_TRUE(FocusOn(editor));
    Command(ID_EDIT_SELECT_ALL);
    EXPECT_EQ(editor->wxStyledTextCtrl::GetSelectedText().utf8_string(), sql);
    Command(ID_EDIT_COPY);
    EXPECT_EQ(Clipboard(), sql);

    // The empty grid a failure leaves has nothing to copy or find.
    ASSERT_TRUE(RunF5(doc, "SELECT * FROM nowhere"));
    TabOf(doc)->SetSelection(CResultsTabCtrl::kResultsPage);
    grid = GridOf(doc);
    ASSERT_NE(grid, nullptr);
    Click(grid->GetView(), wxPoint(5, 5));
    ASSERT_TRUE(PumpUntil([grid] { return wxWindow::FindFocus() == grid->GetView(); }, 20000));
    EXPECT_FALSE(CommandEnabled(ID_EDIT_COPY));
    EXPECT_FALSE(CommandEnabled(ID_EDIT_FIND));
}

// The text of every data cell of a grid, row by row: "a|b/c|d".
std::string GridCells(grid::CGridCore* grid, int cols, long rows)
{
    std::string cells;
    for (long row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col)
            cells += grid->GetCellText(col, row).value_or("") + (col + 1 < cols ? "|" : row + 1 < rows ? "/" : "");
    return cells;
}

// One cell, copied by any road (Ctrl+C, Edit > Copy, the context
// menu), is its exact text and Edit > Paste puts that text into a document;
// several cells go as fields quoted where they hold a tab, a line end or a
// leading quote, so that they keep their rows in a spreadsheet, and the
// grid's paste reads them back to the same cells.
TEST_F(SqlWindowTest, OneCellCopiesAsItsTextAndABlockKeepsItsCells)
{
    struct Backend {
        const char* name;
        std::string connection;
    };
    std::vector<Backend> backends = {{"SQLite", SqliteString("quote.db")}};
    if (database::testing::PostgresServer::Instance().Available())
        backends.push_back({"PostgreSQL", PostgresString()});
    // The values and the first heading hold real tabs and line ends.
    const std::vector<std::string> cells = {"tab\tsep", "new\nline", "\"q\" first", "say \"hi\"", "plain", "\"json\""};
    const std::string sql = "SELECT 'tab\tsep' AS \"a\tb\", 'new\nline' AS c, '\"q\" first' AS d, "
                            "'say \"hi\"' AS e, 'plain' AS f, '\"json\"' AS g";
    std::string rowCells;  // the cells as the editable grid should hold them
    for (const std::string& cell : cells)
        rowCells += (rowCells.empty() ? "" : "|") + cell;
    const std::string row = "\"tab\tsep\"\t\"new\nline\"\t\"\"\"q\"\" first\"\tsay \"hi\"\tplain\t\"\"\"json\"\"\"";

    auto* text = dynamic_cast<editor::CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("pasted.txt", "\n")));
    ASSERT_NE(text, nullptr);
    editor::CMFCScintilla* textEditor = text->GetEditor();
    // Edit > Paste into the text document, which then holds the clipboard's
    // text (its line ends are line feeds as the values' are).
    auto pasteIntoDocument = [&] {
        Activate(text);
        textEditor->ClearAll();
        Command(editor::cmd::kPaste);
        return textEditor->wxStyledTextCtrl::GetText().utf8_string();
    };
    // An editable grid that takes the clipboard's text with its paste.
    wxFrame* gridFrame = new wxFrame(Frame(), wxID_ANY, "paste", wxDefaultPosition, wxSize(640, 400));
    auto* editable = new grid::CGridCtrlBase();
    editable->CreateGrid(0, wxRect(0, 0, 600, 360), gridFrame, wxID_ANY);
    editable->SetColCount(7);
    editable->SetRowCount(3);
    gridFrame->Show();
    auto pasteIntoGrid = [&](const std::string& pasted) {
        for (int col = 0; col < 7; ++col)
            for (long row = 0; row < 3; ++row)
                editable->SetCellText(col, row, "");
        editable->GotoCell(0, 0);
        editable->PasteText(pasted);
        return GridCells(editable, 7, 3);
    };
    const std::string empty = "||||||";  // a row of the editable grid that the paste left alone

    using Road = std::function<void(CResultsGrid*, int col)>;
    const std::vector<std::pair<const char*, Road>> roads = {
        {"Ctrl+C", [](CResultsGrid* grid, int) { CtrlKey(grid, 'C'); }},
        {"Edit > Copy", [](CResultsGrid*, int) { Command(ID_EDIT_COPY); }},
        {"the context menu's Copy",
         [](CResultsGrid* grid, int col) {
             grid::CGridCtrlBase::SetPopupMenuChooser(
                 [](wxMenu&) { return platform::ToWxId(database_wx::kCmdCopy); });
             grid->StartPopupMenu(col, 0, wxPoint(0, 0), grid::kSectionView);
             grid::CGridCtrlBase::SetPopupMenuChooser({});
         }},
    };
    for (const Backend& backend : backends) {
        SCOPED_TRACE(backend.name);
        CDatabaseDoc* doc = NewSql(backend.connection);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(RunF5(doc, sql));
        Activate(doc);
        CResultsGrid* grid = GridOf(doc);
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->GetColCount(), static_cast<int>(cells.size()));

        for (int col = 0; col < grid->GetColCount(); ++col) {
            const std::string& cell = cells[static_cast<std::size_t>(col)];
            SCOPED_TRACE(cell);
            for (const auto& [road, copy] : roads) {
                SCOPED_TRACE(road);
                Activate(doc);
                ASSERT_TRUE(ClickCell(grid, col, 0));
                SetClipboard("old");
                copy(grid, col);
                EXPECT_EQ(Clipboard(), cell);
            }
            EXPECT_EQ(pasteIntoDocument(), cell);
            // Without a tab or a line end the grid takes it back as one cell.
            if (cell.find_first_of("\t\n") == std::string::npos) {
                EXPECT_EQ(pasteIntoGrid(Clipboard()), cell + "||||||/" + empty + "/" + empty);
            }
        }

        // The corner selects every cell and gives the grid the keyboard.
        Activate(doc);
        Click(grid->GetCorner(), wxPoint(2, 2));
        ASSERT_TRUE(PumpUntil([grid] { return wxWindow::FindFocus() == grid->GetView(); }, 20000));
        CtrlKey(grid, 'C');
        EXPECT_EQ(Clipboard(), row);
        EXPECT_EQ(pasteIntoDocument(), row);
        EXPECT_EQ(pasteIntoGrid(Clipboard()), rowCells + "|/" + empty + "/" + empty);

        Activate(doc);
        grid::CGridCtrlBase::SetPopupMenuChooser(
            [](wxMenu&) { return platform::ToWxId(database_wx::kCmdSelectAll); });
        grid->StartPopupMenu(0, 0, wxPoint(0, 0), grid::kSectionView);
        grid::CGridCtrlBase::SetPopupMenuChooser(
            [](wxMenu&) { return platform::ToWxId(database_wx::kCmdCopyWithNames); });
        grid->StartPopupMenu(0, 0, wxPoint(0, 0), grid::kSectionView);
        grid::CGridCtrlBase::SetPopupMenuChooser({});
        EXPECT_EQ(Clipboard(), "\"a\tb\"\tc\td\te\tf\tg\n" + row);
        EXPECT_EQ(pasteIntoGrid(Clipboard()), "a\tb|c|d|e|f|g|/" + rowCells + "|/" + empty);
    }
    gridFrame->Destroy();
    PumpEvents(10);
}

// The texts a cell's type draws for a cell of the grid, read back from an
// SVG drawing of it.
std::string DrawnText(CResultsGrid* grid, int col, long row, const std::string& svgPath)
{
    grid::GridRect rect;
    grid->GetCellRect(col, row, &rect);
    {
        wxSVGFileDC dc(svgPath, 2000, 200);
        grid::CGridCellInfo cell;
        grid->GetCell(col, row, &cell);
        grid->CellTypeOf(cell)->DrawText(dc, rect, 0, col, row, cell, 0, false);
    }
    std::ifstream in(svgPath);
    const std::string svg((std::istreambuf_iterator<char>(in)), {});
    std::string drawn;
    const std::regex text("<text[^>]*>([^<]*)</text>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it)
        drawn += (*it)[1].str();
    return drawn;
}

std::string CellText(CResultsGrid* grid, int col, long row)
{
    grid::CGridCellInfo cell;
    grid->GetCell(col, row, &cell);
    const std::string* text = cell.GetText();
    return text ? *text : std::string();
}

TEST_F(SqlWindowTest, ANumberWiderThanItsColumnShowsHashesAndCopiesWhole)
{
    struct Backend {
        const char* name;
        std::string connection;
        const char* query;
    };
    // SQLite types only declared columns: the values come from a table.
    std::vector<Backend> backends = {
        {"SQLite", SqliteString("hash.db"),
         "CREATE TABLE nums (d REAL, n INTEGER, t TEXT); "
         "INSERT INTO nums VALUES (167328.33333333334, 123456789012345678, 'a text wider than its column'); "
         "SELECT d, n, t FROM nums"}};
    if (database::testing::PostgresServer::Instance().Available())
        backends.push_back({"PostgreSQL", PostgresString(),
                            "SELECT 167328.33333333334::float8 AS d, 12345678901234567890.0123456789::numeric AS n, "
                            "'a text wider than its column' AS t"});
    const std::string svg = m_dir.File("cell.svg");
    for (const Backend& backend : backends) {
        SCOPED_TRACE(backend.name);
        CDatabaseDoc* doc = NewSql(backend.connection);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(RunF5(doc, backend.query));
        Activate(doc);
        CResultsGrid* grid = GridOf(doc);
        ASSERT_NE(grid, nullptr);
        const std::string number = CellText(grid, 0, 0), wide = CellText(grid, 1, 0);
        EXPECT_EQ(number.rfind("167328.333333333", 0), 0u) << number;
        if (backend.name == std::string("PostgreSQL")) {
            EXPECT_EQ(wide, "12345678901234567890.0123456789");
        }
        for (int col = 0; col < 3; ++col)
            grid->SetColumnWidth(col, 40);
        for (int col = 0; col < 2; ++col) {
            SCOPED_TRACE(col);
            const std::string narrow = DrawnText(grid, col, 0, svg);
            EXPECT_FALSE(narrow.empty());
            EXPECT_EQ(narrow.find_first_not_of('#'), std::string::npos) << narrow;
        }
        // Text keeps its cut at the right: drawn whole, clipped by its cell.
        EXPECT_EQ(DrawnText(grid, 2, 0, svg), "a text wider than its column");

        // Copy carries the whole values.
        ASSERT_TRUE(ClickCell(grid, 0, 0));
        Command(ID_EDIT_SELECT_ALL);
        Command(ID_EDIT_COPY);
        EXPECT_EQ(Clipboard(), number + "\t" + wide + "\ta text wider than its column");

        // Wide enough, the numbers show.
        for (int col = 0; col < 2; ++col)
            grid->SetColumnWidth(col, 600);
        EXPECT_EQ(DrawnText(grid, 0, 0, svg), number);
        EXPECT_EQ(DrawnText(grid, 1, 0, svg), wide);
    }
}

TEST_F(SqlWindowTest, AFailedStatementClearsTheRowCount)
{
    const bool postgres = database::testing::PostgresServer::Instance().Available();
    std::vector<std::string> connections = {SqliteString("rows.db")};
    if (postgres)
        connections.push_back(PostgresString());
    for (const std::string& connection : connections) {
        SCOPED_TRACE(connection);
        CDatabaseDoc* doc = NewSql(connection);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(RunF5(doc, "SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3"));
        EXPECT_EQ(FrameOf(doc)->GetPaneText(ID_PANE_ROWS), "3 rows");
        ASSERT_TRUE(RunF5(doc, "SELECT * FROM nowhere"));
        EXPECT_EQ(FrameOf(doc)->GetPaneText(ID_PANE_STATE), "Query executed with errors.");
        EXPECT_EQ(FrameOf(doc)->GetPaneText(ID_PANE_ROWS), "");
    }
}

bool IsOpen(wxDocument* doc)
{
    const auto docs = wxGetApp().GetDocManager()->GetDocumentsVector();
    return std::find(docs.begin(), docs.end(), doc) != docs.end();
}

TEST_F(SqlWindowTest, ClosingWithAnOpenTransactionAsksToCommitRollBackOrCancel)
{
    struct Backend {
        const char* name;
        std::string connection;
    };
    std::vector<Backend> backends = {{"SQLite", SqliteString("close.db")}};
    if (database::testing::PostgresServer::Instance().Available())
        backends.push_back({"PostgreSQL", PostgresString()});
    struct Case {
        const char* name;
        int answer;
        bool closes;
        const char* committedAfter;
    };
    const Case cases[] = {
        {"Cancel keeps the window and its transaction", wxCANCEL, false, "0"},
        {"No rolls back", wxNO, true, "0"},
        {"Yes commits", wxYES, true, "1"},
    };
    for (const Backend& backend : backends) {
        SCOPED_TRACE(backend.name);
        database::CAdoDataSource reader;
        ASSERT_EQ(reader.OpenConnection(&backend.connection, -1), 0) << reader.GetLastError();
        ASSERT_EQ(reader.ExecuteSqlNow("DROP TABLE IF EXISTS closing"), 0) << reader.GetLastError();
        ASSERT_EQ(reader.ExecuteSqlNow("CREATE TABLE closing (x INTEGER)"), 0) << reader.GetLastError();
        auto committed = [&] {
            EXPECT_EQ(reader.ExecuteSqlNow("SELECT count(*) FROM closing"), 0) << reader.GetLastError();
            return reader.GetFieldText(0);
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            CDatabaseDoc* doc = NewSql(backend.connection);
            ASSERT_NE(doc, nullptr);
            doc->SetUseTransactions(true);
            ASSERT_TRUE(RunF5(doc, "INSERT INTO closing VALUES (1)"));
            ASSERT_TRUE(doc->IsInTransaction());

            // Close All leaves the SQL window, and its transaction, alone.
            m_messageIds.clear();
            Command(ID_CLOSE_ALL);
            PumpEvents(20);
            ASSERT_TRUE(IsOpen(doc));
            EXPECT_TRUE(m_messageIds.empty());

            // The window's own close: the text first, then the transaction.
            m_answer = [&](const platform::MessageBoxRequest& request) {
                return request.stringId == kSaveQuestion ? wxNO : c.answer;
            };
            Activate(doc);
            const std::string name = doc->GetUserReadableName().utf8_string();
            Command(ID_FILE_CLOSE);
            PumpEvents(20);
            m_answer = nullptr;
            EXPECT_EQ(m_messageIds, (std::vector<int>{kSaveQuestion, IDS_COMMIT_BEFORE_CLOSE}));
            if (!m_messages.empty()) {
                EXPECT_EQ(m_messages.back().rfind(name + " has a transaction that is not committed.", 0), 0u)
                    << m_messages.back();
            }
            ASSERT_EQ(IsOpen(doc), !c.closes);
            EXPECT_EQ(committed(), std::string(c.committedAfter));
            if (!c.closes) {
                EXPECT_TRUE(doc->IsInTransaction());
                Command(ID_QUERY_ROLLBACK, FrameOf(doc));
                CloseSqlDocuments();
            }
            m_messages.clear();
            m_messageIds.clear();
        }
        *Frame()->GetUseTransactionsPtr() = 0;
    }
}

TEST_F(SqlWindowTest, ACommitThatFailsAtCloseSaysSoAndKeepsTheWindow)
{
    REQUIRE_POSTGRES();
    const std::string connection = PostgresString();
    database::CAdoDataSource reader;
    ASSERT_EQ(reader.OpenConnection(&connection, -1), 0) << reader.GetLastError();
    ASSERT_EQ(reader.ExecuteSqlNow("DROP TABLE IF EXISTS deferred"), 0) << reader.GetLastError();
    ASSERT_EQ(reader.ExecuteSqlNow("CREATE TABLE deferred (x INTEGER UNIQUE DEFERRABLE INITIALLY DEFERRED)"), 0)
        << reader.GetLastError();

    CDatabaseDoc* doc = NewSql(connection);
    ASSERT_NE(doc, nullptr);
    doc->SetUseTransactions(true);
    // The duplicate is found only when the transaction commits.
    ASSERT_TRUE(RunF5(doc, "INSERT INTO deferred VALUES (1), (1)"));
    ASSERT_TRUE(doc->IsInTransaction());
    doc->Modify(false);
    m_answer = [](const platform::MessageBoxRequest& request) {
        return request.stringId == IDS_COMMIT_BEFORE_CLOSE ? wxYES : wxOK;
    };
    Activate(doc);
    Command(ID_FILE_CLOSE);
    PumpEvents(20);
    EXPECT_EQ(m_messageIds, (std::vector<int>{IDS_COMMIT_BEFORE_CLOSE, IDS_COMMIT_BEFORE_CLOSE_FAILED}));
    ASSERT_TRUE(IsOpen(doc));
    EXPECT_NE(m_messages.back().find("deferred"), std::string::npos) << m_messages.back();
    EXPECT_FALSE(doc->IsInTransaction());
    EXPECT_EQ(reader.ExecuteSqlNow("SELECT count(*) FROM deferred"), 0);
    EXPECT_EQ(reader.GetFieldText(0), "0");

    // Nothing is left to commit: the next close just closes.
    m_messageIds.clear();
    Command(ID_FILE_CLOSE);
    PumpEvents(20);
    EXPECT_TRUE(m_messageIds.empty());
    EXPECT_FALSE(IsOpen(doc));
    m_answer = nullptr;
    *Frame()->GetUseTransactionsPtr() = 0;
}

TEST_F(SqlWindowTest, ALostConnectionLeavesTheWindowNotConnectedUntilTheNextRunConnects)
{
    REQUIRE_POSTGRES();
    const std::string connection = PostgresString();
    database::CAdoDataSource admin;
    ASSERT_EQ(admin.OpenConnection(&connection, -1), 0) << admin.GetLastError();
    ASSERT_EQ(admin.ExecuteSqlNow("DROP TABLE IF EXISTS lost"), 0) << admin.GetLastError();
    ASSERT_EQ(admin.ExecuteSqlNow("CREATE TABLE lost (x INTEGER)"), 0) << admin.GetLastError();

    CDatabaseDoc* doc = NewSql(connection);
    ASSERT_NE(doc, nullptr);
    CDatabaseFrame* frame = FrameOf(doc);
    ASSERT_TRUE(RunF5(doc, "SELECT pg_backend_pid()"));
    const std::string pid = TabOf(doc)->GetContainer()->GetResults()->GetSource(0)->GetFieldText(0);
    ASSERT_FALSE(pid.empty());
    doc->SetUseTransactions(true);
    ASSERT_TRUE(RunF5(doc, "INSERT INTO lost VALUES (1)"));
    ASSERT_TRUE(doc->IsInTransaction());

    // The server ends the window's session (as a restart does).
    ASSERT_EQ(admin.ExecuteSqlNow("SELECT pg_terminate_backend(" + pid + ", 20000)"), 0) << admin.GetLastError();
    ASSERT_EQ(admin.GetFieldText(0), "1");
    ASSERT_TRUE(RunF5(doc, "INSERT INTO lost VALUES (2)"));
    const std::string messages = MessagesOf(doc);
    EXPECT_NE(messages.find(platform::LoadStringById(IDS_CONNECTION_LOST)), std::string::npos) << messages;
    EXPECT_NE(messages.find(platform::LoadStringById(IDS_TRANSACTION_LOST)), std::string::npos) << messages;
    EXPECT_EQ(messages.find("executed before the error"), std::string::npos) << messages;
    EXPECT_FALSE(doc->GetDataSource().IsConnected());
    EXPECT_FALSE(doc->IsInTransaction());
    EXPECT_EQ(frame->GetPaneText(ID_PANE_STATE), platform::LoadStringById(IDS_QUERY_NOT_CONNECTED));
    EXPECT_EQ(frame->GetPaneIcon(ID_PANE_STATE), IDI_NOT_CONNECTED);
    EXPECT_FALSE(CommandEnabled(ID_NEW_QUERY_SAME_CONNECTION, frame));

    // The next F5 connects again with the window's own string, without the
    // connection manager, and the lost transaction's statement is not run again.
    int asked = 0;
    database::CDatabaseConnection::SetConnectionManagerRunner(
        [&](std::string& text, database::DbConnectionType&) {
            ++asked;
            text = connection;
            return true;
        });
    CDatabaseDoc::SetBlankPasswordPrompt([](bool*) { return true; });
    doc->SetUseTransactions(false);
    ASSERT_TRUE(RunF5(doc, "SELECT count(*) FROM lost"));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(frame->GetPaneText(ID_PANE_STATE), "Query executed successfully.");
    ASSERT_EQ(GridCount(doc), 1);
    EXPECT_EQ(TabOf(doc)->GetContainer()->GetResults()->GetSource(0)->GetFieldText(0), "0");
}

}  // namespace

namespace {

// Exit asks about an open transaction together with the unsaved documents,
// in tab order and before anything closes: Cancel there keeps every window
// and the transaction; a later Exit that commits ends with the row stored.
TEST_F(SqlWindowTest, ExitAsksAboutAnOpenTransactionWithTheUnsavedDocumentsBeforeClosingAny)
{
    const std::string connection = SqliteString("exit.db");
    database::CAdoDataSource reader;
    ASSERT_EQ(reader.OpenConnection(&connection, -1), 0) << reader.GetLastError();
    ASSERT_EQ(reader.ExecuteSqlNow("CREATE TABLE leaving (x INTEGER)"), 0) << reader.GetLastError();
    auto committed = [&] {
        EXPECT_EQ(reader.ExecuteSqlNow("SELECT count(*) FROM leaving"), 0) << reader.GetLastError();
        return reader.GetFieldText(0);
    };
    auto* text = dynamic_cast<editor::CWispenDoc*>(wxGetApp().OpenDocumentFile(m_dir.Write("notes.txt", "x\n")));
    ASSERT_NE(text, nullptr);
    text->GetEditor()->AddText("y", 1);
    CDatabaseDoc* doc = NewSql(connection);
    ASSERT_NE(doc, nullptr);
    doc->SetUseTransactions(true);
    ASSERT_TRUE(RunF5(doc, "INSERT INTO leaving VALUES (1)"));
    ASSERT_TRUE(doc->IsInTransaction());
    doc->Modify(false);  // the SQL text itself has nothing to save

    // No for the text document, then Cancel at the transaction's question.
    m_messageIds.clear();
    m_answer = [](const platform::MessageBoxRequest& request) {
        return request.stringId == kSaveQuestion ? wxNO : wxCANCEL;
    };
    Command(ID_APP_EXIT);
    PumpEvents(20);
    m_answer = nullptr;
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(m_messageIds, (std::vector<int>{kSaveQuestion, IDS_COMMIT_BEFORE_CLOSE}));
    ASSERT_TRUE(IsOpen(doc));
    ASSERT_TRUE(IsOpen(text));
    EXPECT_TRUE(text->IsModified());
    EXPECT_TRUE(doc->IsInTransaction());
    EXPECT_EQ(committed(), "0");

    // Yes at the transaction's question commits, and the program ends.
    m_messageIds.clear();
    m_answer = [](const platform::MessageBoxRequest& request) {
        return request.stringId == kSaveQuestion ? wxNO : wxYES;
    };
    Frame()->Close();
    PumpEvents(50);
    m_answer = nullptr;
    EXPECT_EQ(m_messageIds, (std::vector<int>{kSaveQuestion, IDS_COMMIT_BEFORE_CLOSE}));
    EXPECT_EQ(committed(), "1");
    ASSERT_TRUE(wxGetApp().StartMainWindow());
    PumpEvents(50);
}

}  // namespace
