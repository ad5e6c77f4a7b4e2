/// @file Exporting a result grid as delimited text and XML: the dialog, its settings, quoting and failures.
#include "database/ado_data_source.h"
#include "database/database_ids.h"
#include "database_wx/grid_results.h"
#include "database_wx/result_export_dialog.h"

#include "../core/db_test_env.h"
#include "platform/atomic_file.h"
#include "platform/file_replace.h"
#include "platform/registry_store.h"
#include "platform/testing/test_env.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

using namespace database;
using namespace database_wx;
using platform::testing::PumpEvents;

namespace {

// Runs real exports from a result grid over a SQLite file and reads the written files back, as raw
// bytes, through a small CSV parser or through an XML parser. The fixture fills the grid and
// scripts the export dialog, so no test waits for a user. The tests replace process-wide hooks,
// namely the dialog runner, the file chooser and the write function, and each has to be put back
// before later code relies on it. The write function here stands in for a full disk by failing
// every call with ENOSPC.
ssize_t WriteNoSpace(int, const void*, std::size_t)
{
    errno = ENOSPC;
    return -1;
}

// Splits RFC 4180 text into records of fields.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text, char delimiter)
{
    // Starts with one open record, so records.back() is valid from the first character.
    std::vector<std::vector<std::string>> records(1);
    std::string field;
    // quoted means the parser is inside quotes; wasQuoted means the current field has already had
    // its quoted part.
    bool quoted = false, wasQuoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one, so both characters are consumed. This
            // test must come before the closing quote below, or the first of the pair would end
            // the field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && field.empty() && !wasQuoted) {
            // A quote opens a field only at its start. Without wasQuoted, an empty quoted field
            // would look like a new start after its closing quote, because field is still empty.
            quoted = wasQuoted = true;
        } else if (c == delimiter) {
            records.back().push_back(field);
            field.clear();
            wasQuoted = false;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // A record is stored field by field at delimiters and CRLF, so the text has to end in
            // CRLF for its last field to count. A CR or LF alone is ordinary data.
            records.back().push_back(field);
            field.clear();
            wasQuoted = false;
            records.emplace_back();
            ++i;
        } else {
            field += c;
        }
    }
    // The final CRLF has opened one more record; it holds no fields and is dropped, so two lines
    // give two records.
    if (records.back().empty())
        records.pop_back();
    return records;
}

// Owns the database, the data source and the window with the grid. Tests create tables with Now,
// display a query with Show, script the dialog with Answer and inspect the file with Read.
class ResultExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        database::testing::EnsureOdbcTestConfig();
        m_connectionString = database::testing::SqliteConnectionString(m_dir.File("export.db"));
        ASSERT_EQ(m_source.OpenConnection(&m_connectionString, -1), 0) << m_source.GetLastError();
        m_frame = new wxFrame(nullptr, wxID_ANY, "export", wxDefaultPosition, wxSize(600, 400));
        m_container = new CGridContainer();
        ASSERT_TRUE(m_container->Create(m_frame));
        m_frame->Show();
        // The dialog remembers its settings, so those of an earlier test are deleted to start each
        // one from the defaults.
        platform::RegistryStore::Instance().DeleteKey(platform::Hive::CurrentUser, SettingsKey(kExportSettingsSection));
    }
    void TearDown() override
    {
        // The runner is shared by all dialogs; clearing it keeps one test's answers out of the
        // next.
        CResultDataExportDialog::SetRunner({});
        m_frame->Destroy();
        PumpEvents(10);
    }
    // A failed ASSERT leaves only this helper, not the calling test; the message names the
    // statement so that later failures can be traced to it.
    void Now(const std::string& sql) { ASSERT_EQ(m_source.ExecuteSqlNow(sql), 0) << sql << ": " << m_source.GetLastError(); }
    CResultsGrid* Show(const std::string& select)
    {
        Now(select);
        m_container->ShowResults(m_frame, &m_source);
        return m_container->GetResults()->GetGrid(0);
    }
    // Answers the next export dialog with these choices (null: left as shown).
    void Answer(const std::string& file, const char* delimiter, int headers, int quote = -1)
    {
        // Captures by value because the runner is called after Answer has returned. The delimiter
        // is copied as a pointer only, so it must be a literal or otherwise outlive the export.
        CResultDataExportDialog::SetRunner([=](CResultDataExportDialog& d) {
            d.FileBox()->SetValue(wxString::FromUTF8(file));
            if (delimiter)
                d.DelimiterBox()->SetValue(wxString::FromUTF8(delimiter));
            if (headers >= 0) {
                d.HeadersBox()->SetValue(headers == 1);
                // SetValue on a check box sends no event, so one is sent by hand for the dialog to
                // notice the change. Text boxes send theirs on SetValue.
                wxCommandEvent e(wxEVT_CHECKBOX, d.HeadersBox()->GetId());
                e.SetEventObject(d.HeadersBox());
                d.HeadersBox()->ProcessWindowEvent(e);
            }
            if (quote >= 0) {
                d.QuoteBox()->SetValue(quote == 1);
                wxCommandEvent e(wxEVT_CHECKBOX, d.QuoteBox()->GetId());
                e.SetEventObject(d.QuoteBox());
                d.QuoteBox()->ProcessWindowEvent(e);
            }
            d.ConfirmOk();
            return static_cast<int>(wxID_OK);
        });
    }
    std::string Read(const std::string& path)
    {
        std::string bytes;
        EXPECT_TRUE(platform::ReadWholeFile(path, bytes)) << path;
        return bytes;
    }

    // Members are destroyed in reverse order, so the data source goes before the folder that holds
    // its file.
    platform::testing::TempDir m_dir;
    std::string m_connectionString;
    CAdoDataSource m_source;
    wxFrame* m_frame = nullptr;
    CGridContainer* m_container = nullptr;
};

}  // namespace

TEST_F(ResultExport, WritesOneCrlfLinePerRecordWithTheChosenDelimiter)
{
    Now("CREATE TABLE t (a INTEGER, b TEXT, c TEXT)");
    Now("INSERT INTO t VALUES (1, '  x  ', NULL), (2, 'y', 'z')");
    CResultsGrid* g = Show("SELECT a, b, c FROM t ORDER BY a");
    const std::string path = m_dir.File("out.txt");
    Answer(path, ";", 1);
    ASSERT_TRUE(g->ExportText());
    // In the first record the blanks around x stay, and NULL leaves nothing between the last
    // delimiter and the CRLF.
    EXPECT_EQ(Read(path), "a;b;c\r\n1;  x  ;\r\n2;y;z\r\n") << "values untrimmed, NULL empty, no byte-order mark";
    // The same grid is exported again with headers off; only the header line may disappear.
    Answer(path, ";", 0);
    ASSERT_TRUE(g->ExportText());
    EXPECT_EQ(Read(path), "1;  x  ;\r\n2;y;z\r\n");
}

TEST_F(ResultExport, WritesEveryRecordBeyondTheRowCache)
{
    Now("CREATE TABLE t (id INTEGER, name TEXT)");
    // The recursive query makes the rows 1 to 200, each with a name such as n1, without 200
    // separate inserts.
    Now("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 200) INSERT INTO t SELECT i, 'n' || i FROM s");
    CResultsGrid* g = Show("SELECT id, name FROM t ORDER BY id");
    const std::string path = m_dir.File("all.csv");
    Answer(path, ",", 0);
    ASSERT_TRUE(g->ExportText());
    auto records = ParseCsv(Read(path), ',');
    ASSERT_EQ(records.size(), 200u);
    EXPECT_EQ(records[0], (std::vector<std::string>{"1", "n1"}));
    // The last record shows that the export went on to the end of the result, and its value that
    // the order held.
    EXPECT_EQ(records[199], (std::vector<std::string>{"200", "n200"}));
}

TEST_F(ResultExport, QuotedFieldsParseBackAndUnquotedOutputIsByteForByte)
{
    Now("CREATE TABLE t (a TEXT, b TEXT)");
    // Each value tests one reason for quoting: the delimiter, a quote, an LF and a CR. The last
    // row needs no quotes, and its accented letter checks that UTF-8 passes through.
    Now("INSERT INTO t VALUES ('semi;colon', 'say \"hi\"'), ('two\nlines', 'cr\rhere'), ('plain', 'caf\xC3\xA9')");
    CResultsGrid* g = Show("SELECT a, b FROM t");
    const std::string path = m_dir.File("quoted.txt");
    Answer(path, ";", 1);
    ASSERT_TRUE(g->ExportText());
    const std::string text = Read(path);
    // Both fields are wrapped in quotes, the first for its semicolon, and each quote around hi is
    // doubled.
    EXPECT_NE(text.find("\"semi;colon\";\"say \"\"hi\"\"\""), std::string::npos);
    EXPECT_NE(text.find("plain;caf\xC3\xA9\r\n"), std::string::npos) << "fields that need no quotes are as they are";
    auto records = ParseCsv(text, ';');
    // One header and three rows. The LF inside quotes must not start a record, so the row with the
    // line break stays at index 2.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1], (std::vector<std::string>{"semi;colon", "say \"hi\""}));
    EXPECT_EQ(records[2], (std::vector<std::string>{"two\nlines", "cr\rhere"}));

    // Headers and quoting are both off. Such output cannot be parsed back, since semi;colon reads
    // as two fields, so it is compared as bytes.
    Answer(path, ";", 0, 0);
    ASSERT_TRUE(g->ExportText());
    EXPECT_EQ(Read(path), "semi;colon;say \"hi\"\r\ntwo\nlines;cr\rhere\r\nplain;caf\xC3\xA9\r\n");
}

TEST_F(ResultExport, DialogKeepsItsSettingsAndEnablesOkOnlyWithFileAndDelimiter)
{
    CResultDataExportDialog first(m_frame);
    EXPECT_EQ(first.GetDelimiter(), ",");
    EXPECT_EQ(first.GetIncludeHeaders(), 0);
    EXPECT_EQ(first.GetQuoteFields(), 1) << "quoting is on by default";
    EXPECT_FALSE(first.OkButton()->IsEnabled());
    first.FileBox()->SetValue("out");
    EXPECT_TRUE(first.OkButton()->IsEnabled());
    first.DelimiterBox()->SetValue("");
    EXPECT_FALSE(first.OkButton()->IsEnabled());
    // The delimiter may be longer than one character; both must survive the round trip into the
    // next dialog.
    first.DelimiterBox()->SetValue("|;");
    first.HeadersBox()->SetValue(true);
    wxCommandEvent e(wxEVT_CHECKBOX, first.HeadersBox()->GetId());
    first.HeadersBox()->ProcessWindowEvent(e);
    // Confirming is what stores the settings, so it has to happen before the second dialog is
    // created.
    first.ConfirmOk();
    EXPECT_EQ(first.GetFileName(), "out") << "no extension is added";

    CResultDataExportDialog second(m_frame);
    EXPECT_EQ(second.GetDelimiter(), "|;");
    EXPECT_EQ(second.DelimiterBox()->GetValue(), "|;");
    EXPECT_TRUE(second.HeadersBox()->GetValue());
    EXPECT_TRUE(second.FileBox()->GetValue().empty()) << "the file name is never kept";

    // Cancel stores nothing.
    CResultDataExportDialog third(m_frame);
    third.DelimiterBox()->SetValue("#");
    // The third dialog is never confirmed, so the fourth must still read what the first one
    // stored.
    CResultDataExportDialog fourth(m_frame);
    EXPECT_EQ(fourth.GetDelimiter(), "|;");
}

TEST_F(ResultExport, DiskFullIsReportedAndTheOldFileStays)
{
    Now("CREATE TABLE t (a INTEGER)");
    Now("INSERT INTO t VALUES (1), (2)");
    CResultsGrid* g = Show("SELECT a FROM t");
    const std::string path = m_dir.File("keep.txt");
    // The old file is written before the failing write function is installed, or this step would
    // fail as well.
    ASSERT_TRUE(platform::WriteFileAtomically(path, "old contents"));
    platform::testing::ScriptedMessageBoxes boxes;
    Answer(path, ",", 0);
    platform::SetWriteFunctionForTesting(WriteNoSpace);
    const bool written = g->ExportText();
    // Reset before any check, so that a failing assertion cannot leave the full disk in force for
    // later tests.
    platform::SetWriteFunctionForTesting(nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(Read(path), "old contents");
    ASSERT_EQ(boxes.ShownIds(), (std::vector<int>{IDS_DB_SAVE_FAILED}));
    // The message has to carry the system's reason; for ENOSPC that text speaks of no space left.
    EXPECT_NE(boxes.Shown()[0].text.find("space"), std::string::npos) << boxes.Shown()[0].text;

    // The XML export reports its failure the same way.
    boxes.Clear();
    auto previous = CResultsGrid::SetSaveFileChooser([&](wxWindow*, const std::string& ext, std::string& chosen) {
        EXPECT_EQ(ext, "xml");
        // The folder does not exist, so the file cannot be created and the failure comes from the
        // path, not from writing.
        chosen = m_dir.File("missing-folder/out.xml");
        return true;
    });
    EXPECT_FALSE(g->ExportXml());
    EXPECT_EQ(boxes.ShownIds(), (std::vector<int>{IDS_DB_SAVE_FAILED}));
    CResultsGrid::SetSaveFileChooser([&](wxWindow*, const std::string&, std::string& chosen) {
        chosen = m_dir.File("out.xml");
        return true;
    });
    EXPECT_TRUE(g->ExportXml());
    // The replacement choosers refer to this test's objects, so the earlier one is put back before
    // the test ends.
    CResultsGrid::SetSaveFileChooser(previous);
    EXPECT_NE(Read(m_dir.File("out.xml")).find("<z:row"), std::string::npos);
}

TEST_F(ResultExport, XmlExportIsWellFormedForAnyCellBytes)
{
    // Characters XML 1.0 cannot carry at all, not even as references, become
    // U+FFFD (cell bytes that are not UTF-8 are read through the Ansi charset;
    // the driver hands this lone E9 over decoded already). A strict parser
    // (expat, through wxXmlDocument) must read the file back.
    Now("CREATE TABLE t (id INTEGER, a TEXT)");
    // Row 1 holds caf and the lone byte E9. Rows 2 and 3 hold the code points 1, 65534, 11 and 31,
    // which XML 1.0 forbids. Row 4 has a euro sign and the markup characters, which are allowed
    // once escaped.
    Now("INSERT INTO t VALUES (1, CAST(X'636166E9' AS TEXT)), (2, 'a' || char(1) || 'b' || char(65534) || 'c'),"
        " (3, 'x' || char(11, 31) || 'y'), (4, 'plain ' || char(8364) || ' <&>')");
    CResultsGrid* g = Show("SELECT id, a FROM t ORDER BY id");
    const std::string path = m_dir.File("cells.xml");
    auto previous = CResultsGrid::SetSaveFileChooser([&](wxWindow*, const std::string&, std::string& chosen) {
        chosen = path;
        return true;
    });
    const bool written = g->ExportXml();
    // Restored before the assertion, because a failed ASSERT returns at once and would leave a
    // chooser that refers to the local path.
    CResultsGrid::SetSaveFileChooser(previous);
    ASSERT_TRUE(written);

    // Silences wxWidgets' own log output during the load; on failure the assertion prints the file
    // instead.
    wxLogNull quiet;
    wxXmlDocument doc;
    ASSERT_TRUE(doc.Load(wxString::FromUTF8(path.c_str()))) << Read(path);
    std::vector<std::string> cells;
    // Rows are elements under rs:data, with each cell an attribute named after its column. The
    // type test skips nodes that are not elements, such as white space between rows.
    for (wxXmlNode* part = doc.GetRoot()->GetChildren(); part; part = part->GetNext())
        if (part->GetName() == "rs:data")
            for (wxXmlNode* row = part->GetChildren(); row; row = row->GetNext())
                if (row->GetType() == wxXML_ELEMENT_NODE)
                    cells.push_back(row->GetAttribute("a").utf8_string());
    // Each forbidden character becomes one U+FFFD, the bytes EF BF BD, so row 3 has two in a row.
    // The literals are split before b and c because these are hex digits and would be read as part
    // of the escape; y is not one.
    EXPECT_EQ(cells, (std::vector<std::string>{"caf\xC3\xA9", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c",
                                               "x\xEF\xBF\xBD\xEF\xBF\xBDy",
                                               "plain \xE2\x82\xAC <&>"}));
}
