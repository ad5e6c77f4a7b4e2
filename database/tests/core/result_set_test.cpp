/// @file Materialised results: cursors, clones, sorting and the XML rowset.
#include "database/result_set.h"

#include "platform/testing/test_env.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

using namespace database;

namespace {

// A column as the driver describes it (no base table).
ColumnInfo Col(const char* name, int sqlType, unsigned long long size, int decimals, bool nullable, ValueKind kind)
{
    ColumnInfo info;
    info.name = name;
    info.sqlType = sqlType;
    info.size = size;
    info.decimals = decimals;
    info.nullable = nullable;
    info.kind = kind;
    return info;
}

// id INTEGER, name TEXT, price DECIMAL; rows given as text, "~" for NULL.
std::shared_ptr<const CResultSet> MakeResult(const std::vector<std::vector<const char*>>& rows)
{
    std::vector<ColumnInfo> cols = {Col("id", 4, 10, 0, false, ValueKind::Integer),
                                    Col("name", 12, 20, 0, true, ValueKind::Text),
                                    Col("price", 3, 10, 2, true, ValueKind::Decimal)};
    CResultSetBuilder b(cols);
    for (const auto& row : rows) {
        b.AddInteger(0, std::stoll(row[0]));
        for (int c = 1; c < 3; ++c) {
            if (std::string(row[c]) == "~") {
                b.AddNull(c);
            } else {
                b.AppendBytes(c, row[c]);
                b.FinishBytes(c);
            }
        }
        b.EndRow();
    }
    return b.Finish();
}

std::string Column(CRecordset rs, int col)
{
    std::string out;
    for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext())
        out += (rs.Field(col).IsNull() ? std::string("~") : rs.GetFieldText(col)) + ",";
    return out;
}

}  // namespace

TEST(CRecordset, CursorClonesAndBlockReads)
{
    CRecordset rs(MakeResult({{"1", "a", "1.50"}, {"2", "  b  ", "~"}, {"3", "c", "10"}}));
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.GetFieldText(1), "a");
    rs.MoveNext();
    EXPECT_EQ(rs.GetFieldText(1), "  b  ");  // text is not trimmed
    EXPECT_TRUE(rs.Field(2).IsNull());
    EXPECT_EQ(rs.GetFieldText(2), "");

    CRecordset clone = rs.Clone();  // shares the rows, has its own position
    EXPECT_EQ(clone.Bookmark(), 0);
    clone.MoveNext();
    clone.MoveNext();
    EXPECT_EQ(rs.Bookmark(), 1);
    EXPECT_EQ(clone.GetFieldText(0), "3");
    EXPECT_EQ(clone.Result(), rs.Result());

    EXPECT_FALSE(rs.Move(5));
    EXPECT_EQ(rs.Bookmark(), 1);
    std::vector<CellValue> cells;
    EXPECT_EQ(rs.GetRows(10, cells), 2);
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(cells[3].ToText(), "3");
    EXPECT_TRUE(rs.IsEof());
    EXPECT_TRUE(rs.SetBookmark(0));
    EXPECT_EQ(rs.GetFieldText(0), "1");
}

TEST(CRecordset, SortIsStableWithNullFirst)
{
    CRecordset rs(MakeResult(
        {{"1", "b", "10"}, {"2", "a", "~"}, {"3", "b", "9.5"}, {"4", "a", "100"}, {"5", "~", "-1"}}));
    struct Case {
        const char* sort;
        const char* ids;
    };
    const Case cases[] = {
        {"[name]", "5,2,4,1,3,"},
        {"name DESC", "1,3,2,4,5,"},
        {"[price] DESC, [id]", "4,1,3,5,2,"},  // decimals order by value, not by text
        {"[Name], [id] DESC", "5,4,2,3,1,"},
        {"", "1,2,3,4,5,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort);
        EXPECT_TRUE(rs.SetSort(c.sort));
        EXPECT_EQ(Column(rs, 0), c.ids);
    }
    EXPECT_FALSE(rs.SetSort("[nope]"));
    EXPECT_EQ(Column(rs, 0), "1,2,3,4,5,");
}

TEST(CRecordset, XmlRowsetParsesBackWithNullsOmitted)
{
    std::vector<ColumnInfo> cols = {Col("id", 4, 10, 0, false, ValueKind::Integer),
                                    Col("full name", 12, 20, 0, true, ValueKind::Text),
                                    Col("ok", -7, 1, 0, true, ValueKind::Bool),
                                    Col("at", 93, 19, 0, true, ValueKind::DateTime)};
    CResultSetBuilder b(cols);
    b.AddInteger(0, 1);
    b.AppendBytes(1, "O'Neil & <Sons>\n");
    b.FinishBytes(1);
    b.AddInteger(2, 1);
    b.AppendBytes(3, "2020-01-02 03:04:05");
    b.FinishBytes(3);
    b.EndRow();
    b.AddInteger(0, 2);
    b.AddNull(1);
    b.AddNull(2);
    b.AddNull(3);
    b.EndRow();
    CRecordset rs(b.Finish());

    platform::testing::TempDir dir;
    std::string error;
    ASSERT_TRUE(rs.SaveAsXml(dir.File("r.xml"), &error)) << error;
    TiXmlDocument doc(dir.File("r.xml"));
    ASSERT_TRUE(doc.LoadFile()) << doc.ErrorDesc();

    TiXmlElement* root = doc.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Value(), "xml");
    TiXmlElement* type = root->FirstChildElement("s:Schema")->FirstChildElement("s:ElementType");
    ASSERT_NE(type, nullptr);
    // "full name" is no XML name: it is written as c1 with its real name beside it.
    TiXmlElement* attr = type->FirstChildElement("s:AttributeType")->NextSiblingElement("s:AttributeType");
    EXPECT_STREQ(attr->Attribute("name"), "c1");
    EXPECT_STREQ(attr->Attribute("rs:name"), "full name");

    TiXmlElement* row = root->FirstChildElement("rs:data")->FirstChildElement("z:row");
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->Attribute("id"), "1");
    EXPECT_STREQ(row->Attribute("c1"), "O'Neil & <Sons>\n");
    EXPECT_STREQ(row->Attribute("ok"), "True");
    EXPECT_STREQ(row->Attribute("at"), "2020-01-02T03:04:05");
    TiXmlElement* row2 = row->NextSiblingElement("z:row");
    ASSERT_NE(row2, nullptr);
    EXPECT_STREQ(row2->Attribute("id"), "2");
    EXPECT_EQ(row2->Attribute("c1"), nullptr);
    EXPECT_EQ(row2->Attribute("ok"), nullptr);
}

TEST(CRecordset, XmlNamesAndCellsAreWellFormedUtf8)
{
    // Bytes that are not UTF-8, and characters XML does not allow in names,
    // never reach an attribute name; the real name goes, as UTF-8, to rs:name.
    // Cells are written as UTF-8 the same way.
    struct Row {
        const char* name;
        const char* attribute;
        const char* realName;  ///< null when the name stands as it is
    };
    const Row rows[] = {
        {"caf\xC3\xA9", "caf\xC3\xA9", nullptr},
        {"caf\xE9", "c0", "caf\xC3\xA9"},
        {"a\xC3\x97" "b", "c0", "a\xC3\x97" "b"},  // U+00D7 is no name character
        {"\xC2\xB7x", "c0", "\xC2\xB7x"},           // U+00B7 may follow, not start
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attribute);
        CResultSetBuilder b({Col(row.name, 12, 20, 0, true, ValueKind::Text)});
        // Cell bytes that are not UTF-8 are Windows-1252 (the Ansi charset);
        // U+FFFF and U+0001 are no XML characters.
        b.AppendBytes(0, "v\x80\xE9\xEF\xBF\xBF\x01\xC3\xA9");
        b.FinishBytes(0);
        b.EndRow();
        const std::string xml = CRecordset(b.Finish()).ToXml();
        TiXmlDocument doc;
        doc.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
        ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
        const TiXmlElement* type = doc.RootElement()->FirstChildElement("s:Schema")->FirstChildElement("s:ElementType");
        const TiXmlElement* attr = type->FirstChildElement("s:AttributeType");
        EXPECT_STREQ(attr->Attribute("name"), row.attribute);
        if (row.realName)
            EXPECT_STREQ(attr->Attribute("rs:name"), row.realName);
        else
            EXPECT_EQ(attr->Attribute("rs:name"), nullptr);
        EXPECT_STREQ(doc.RootElement()->FirstChildElement("rs:data")->FirstChildElement("z:row")->Attribute(row.attribute),
                     "v\xE2\x82\xAC\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD\xC3\xA9");
    }
}

TEST(CRecordset, FailedXmlSaveIsReported)
{
    CRecordset rs(MakeResult({{"1", "a", "1"}}));
    std::string error;
    EXPECT_FALSE(rs.SaveAsXml("/nonexistent-folder/r.xml", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(CRecordset().SaveAsXml("/tmp/never.xml", &error));
}
