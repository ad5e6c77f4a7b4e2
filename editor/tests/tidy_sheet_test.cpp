/// @file The Tidy profile sheet under Xvfb with the real libtidy: grid content, Apply and failures.
#include "fifo_watchdog.h"
#include "real_view_fixture.h"

#include "editor/page_tidy.h"
#include "editor/tidy_properties_ctrl.h"
#include "editor/tidy_profile.h"
#include "editor/tidy_sheet.h"
#include "editor/tidy_tools.h"
#include "platform/file_replace.h"
#include "platform/id_table.h"
#include "platform/resources.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <sstream>
#include <wx/bookctrl.h>

using namespace editor;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// Gives each test its own Tidy folder inside the fixture's temporary directory and passes it to
// the sheet as the profile folder. The tests write profiles there, drive the real grid, then read
// the files back to see what Apply did. The two testing overrides are not tied to a fixture
// object, so TearDown resets them even when an ASSERT ended the test early.
class TidySheetTest : public RealViewFixture {
protected:
    void SetUp() override
    {
        RealViewFixture::SetUp();
        m_tidy = m_dir.File("Tidy");
        // The folder has to exist even in tests that write no profile through m_dir, since the
        // pipe and the link are created directly inside it.
        std::filesystem::create_directories(m_tidy);
        // Messages name the profile: their texts come from the resource library.
        if (!platform::Resources::Instance().IsLoaded())
            m_loadedResources = platform::Resources::Instance().Load();
    }
    void TearDown() override
    {
        CPageTidy::SetGridFailsForTesting(false);
        platform::SetWriteFunctionForTesting(nullptr);
        RealViewFixture::TearDown();
        if (m_loadedResources)
            platform::Resources::Instance().Unload();
    }
    // A file that cannot be opened reads as an empty string, so a test that cares about absence
    // checks the path with exists() instead.
    std::string Read(const std::string& name) const
    {
        std::ifstream in(m_tidy + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // ChangePropertyValue takes the route of a user's edit, with its validation and change events;
    // a plain set would not send them and the page would not learn of the change. The ASSERT
    // returns only from this helper, so the calling test carries on after a missing option.
    static void Change(CTidyPropertiesCtrl& grid, const char* option, const wxVariant& value)
    {
        wxPGProperty* property = grid.FindOption(option);
        ASSERT_NE(property, nullptr) << option;
        grid.GetGrid()->ChangePropertyValue(property, value);
    }
    // Reads only the direct children of the first page's root, in grid order. ElementsAre on the
    // result therefore checks the order of the categories as well as their names.
    static std::vector<std::string> Categories(CTidyPropertiesCtrl& grid)
    {
        std::vector<std::string> names;
        wxPGProperty* root = grid.GetPage(0)->GetRoot();
        for (unsigned i = 0; i < root->GetChildCount(); ++i)
            names.push_back(root->Item(i)->GetLabel().utf8_string());
        return names;
    }

    std::string m_tidy;
    // True only when this fixture's own Load succeeded; a library that was already loaded stays
    // loaded after the test.
    bool m_loadedResources = false;
};

}  // namespace

TEST_F(TidySheetTest, PageShowsTheProfileByCategoryAndHidesInternalOptions)
{
    m_dir.Write("Tidy/html_clean.tidy", "wrap: 120\nindent: yes\n");
    CTidySheet sheet(m_parent, m_tidy);
    CTidyPropertiesCtrl* grid = sheet.GetTidyPage(0)->GetGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetId(), platform::ToWxId(1304));
    EXPECT_THAT(Categories(*grid), ElementsAre("Pretty Print", "Markup", "Diagnostics", "Encoding", "Miscellaneous"));

    // wrap and indent come from the profile written above, while the other three values are what
    // shows for options the profile does not mention.
    struct Case {
        const char* option;
        const char* value;     // as Tidy takes it
        const char* category;
    } cases[] = {
        {"wrap", "120", "Pretty Print"},
        {"indent", "yes", "Pretty Print"},
        {"char-encoding", "utf8", "Encoding"},
        {"doctype", "auto", "Miscellaneous"},
        {"uppercase-tags", "no", "Markup"},
    };
    for (const Case& c : cases) {
        wxPGProperty* property = grid->FindOption(c.option);
        ASSERT_NE(property, nullptr) << c.option;
        EXPECT_EQ(CTidyPropertiesCtrl::ValueText(*property), c.value) << c.option;
        EXPECT_EQ(property->GetParent()->GetLabel(), c.category) << c.option;
        EXPECT_FALSE(property->GetHelpString().empty()) << c.option;
    }
    // FindOption gives null for an option that has no row, so a caller must test the result before
    // using it.
    EXPECT_EQ(grid->FindOption("doctype-mode"), nullptr);
    // Filling the grid from the profile must not count as an edit, or Apply would be enabled as
    // soon as the sheet opens.
    EXPECT_FALSE(sheet.GetTidyPage(0)->IsModified());
    EXPECT_FALSE(sheet.FindWindow(wxID_APPLY)->IsEnabled());
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre());
}

TEST_F(TidySheetTest, ApplyWritesTheChangeAndKeepsTheRestOfTheProfile)
{
    m_dir.Write("Tidy/html_clean.tidy", "wrap: 120\nindent: yes\n");
    CTidySheet sheet(m_parent, m_tidy);
    CTidyPropertiesCtrl* grid = sheet.GetTidyPage(0)->GetGrid();
    // The value is a long because wxPropertyGrid keeps integer properties as long; the yes/no
    // option below takes a bool.
    Change(*grid, "wrap", 80L);
    EXPECT_TRUE(sheet.GetTidyPage(0)->IsModified());
    EXPECT_TRUE(sheet.FindWindow(wxID_APPLY)->IsEnabled());
    Change(*grid, "uppercase-tags", true);
    EXPECT_TRUE(sheet.ApplyPages());
    EXPECT_FALSE(sheet.FindWindow(wxID_APPLY)->IsEnabled());
    const std::string written = Read("html_clean.tidy");
    EXPECT_THAT(written, HasSubstr("wrap: 80"));
    EXPECT_THAT(written, HasSubstr("indent: yes"));
    // The old number must be gone from the whole file: a second wrap line left beside the new one
    // would fail here.
    EXPECT_THAT(written, Not(HasSubstr("120")));

    // The Tidy command reads what the sheet wrote.
    const TidyResult result = RunTidy("<p>x</p>", m_tidy + "/html_clean.tidy");
    // The input tag is lower case, so an upper-case one shows that the second change was saved
    // too, in a form libtidy reads back.
    EXPECT_THAT(result.output, HasSubstr("<P>"));
}

TEST_F(TidySheetTest, WithoutAProfileTheDefaultsShowAndApplyCreatesIt)
{
    // The third argument picks the page shown first, counted from 0, so 2 is the last of the three
    // tabs.
    CTidySheet sheet(m_parent, m_tidy, 2);
    EXPECT_EQ(sheet.GetBookCtrl()->GetSelection(), 2);
    EXPECT_EQ(sheet.GetBookCtrl()->GetPageText(2), "XML Pretty Print");
    EXPECT_EQ(sheet.GetBookCtrl()->GetPageCount(), 3u);
    EXPECT_EQ(sheet.GetBookCtrl()->GetPageText(0), "HTML Clean & Repair");
    EXPECT_EQ(sheet.GetBookCtrl()->GetPageText(1), "XHTML Clean & Repair");
    EXPECT_EQ(sheet.GetTitle(), "Tidy Properties");
    CTidyPropertiesCtrl* grid = sheet.GetTidyPage(2)->GetGrid();
    // With no profile on disk the grid shows libtidy's own default, 68.
    EXPECT_EQ(CTidyPropertiesCtrl::ValueText(*grid->FindOption("wrap")), "68");
    Change(*grid, "indent-spaces", 4L);
    EXPECT_TRUE(sheet.ApplyPages());
    // The comparison is exact: one changed option gives one line, and options still at their
    // defaults, such as wrap at 68, are left out.
    EXPECT_EQ(Read("xml_pretty_print.tidy"), "indent-spaces: 4\n");
    // Pages nobody changed are not written.
    EXPECT_FALSE(std::filesystem::exists(m_tidy + "/html_clean.tidy"));
}

TEST_F(TidySheetTest, AFailedWriteIsReportedAndLeavesTheProfileWhole)
{
    m_dir.Write("Tidy/xhtml_clean.tidy", "wrap: 120\n");
    CTidySheet sheet(m_parent, m_tidy);
    Change(*sheet.GetTidyPage(1)->GetGrid(), "wrap", 90L);
    // Fails the way a full disk does, with -1 and ENOSPC in errno, so the error path runs without
    // filling a real disk.
    platform::SetWriteFunctionForTesting([](int, const void*, std::size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    });
    EXPECT_FALSE(sheet.ApplyPages());
    platform::SetWriteFunctionForTesting(nullptr);
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(6982));
    EXPECT_THAT(m_boxes.Shown()[0].text, HasSubstr("xhtml_clean.tidy"));
    // The old bytes must survive in full, so the target may not be emptied before the new contents
    // are safely written.
    EXPECT_EQ(Read("xhtml_clean.tidy"), "wrap: 120\n");
    // The page stays modified and Apply stays enabled, which lets the user try again without
    // repeating the edit.
    EXPECT_TRUE(sheet.GetTidyPage(1)->IsModified());
    EXPECT_TRUE(sheet.FindWindow(wxID_APPLY)->IsEnabled());
}

TEST_F(TidySheetTest, AProfileTidyRefusesIsReportedOnOpening)
{
    m_dir.Write("Tidy/html_clean.tidy", "wrap: 100\nno-such-option: 3\n");
    CTidySheet sheet(m_parent, m_tidy);
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(6981));
    EXPECT_THAT(m_boxes.Shown()[0].text, HasSubstr("html_clean.tidy"));
    // One bad line does not discard the rest: wrap shows 100 from the accepted line, not the
    // default 68.
    EXPECT_EQ(CTidyPropertiesCtrl::ValueText(*sheet.GetTidyPage(0)->GetGrid()->FindOption("wrap")), "100");
}

// A profile that is a named pipe or a device is refused with the
// profile-read message without being read: a pipe would hold the program
// waiting for ever. Apply leaves such a profile alone.
TEST_F(TidySheetTest, AProfileThatIsNotARegularFileIsRefusedWithoutReadingIt)
{
    FifoWatchdog pipe(m_tidy + "/html_clean.tidy");
    ASSERT_TRUE(pipe.Made());
    // A device reached through a link. Reading it would end at once, like an empty profile, so a
    // lost check would show here as a missing message and not as a hang.
    ASSERT_EQ(::symlink("/dev/null", (m_tidy + "/xhtml_clean.tidy").c_str()), 0);
    {
        CTidySheet sheet(m_parent, m_tidy);
        EXPECT_FALSE(pipe.Released());
        // One message for each refused profile, in page order; the third page has no file and says
        // nothing. This is an ASSERT because the lines below index both entries.
        ASSERT_THAT(m_boxes.ShownIds(), ElementsAre(6981, 6981));
        EXPECT_THAT(m_boxes.Shown()[0].text, HasSubstr("html_clean.tidy"));
        EXPECT_THAT(m_boxes.Shown()[0].text, HasSubstr("not a regular file"));
        EXPECT_THAT(m_boxes.Shown()[1].text, HasSubstr("xhtml_clean.tidy"));
        m_boxes.Clear();
        // Marks the page without editing the grid, so that Apply does not skip it as unchanged.
        // Page 1 stays unmarked, hence the single message after the boxes are cleared.
        sheet.GetTidyPage(0)->SetModified();
        EXPECT_FALSE(sheet.ApplyPages());
        EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(6981));
    }
    struct stat info {};
    // lstat looks at the directory entry itself, so a pipe that had been replaced by a regular
    // file or a link would be noticed.
    ASSERT_EQ(::lstat((m_tidy + "/html_clean.tidy").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(TidySheetTest, WithoutAGridApplyWritesNothing)
{
    m_dir.Write("Tidy/html_clean.tidy", "wrap: 120\n");
    // Set before the sheet is built, because the page already lacks its grid when the constructor
    // returns.
    CPageTidy::SetGridFailsForTesting(true);
    CTidySheet sheet(m_parent, m_tidy);
    EXPECT_EQ(sheet.GetTidyPage(0)->GetGrid(), nullptr);
    sheet.GetTidyPage(0)->SetModified();
    // A modified page without a grid has no values to write; Apply counts that as success and must
    // not replace the profile with an empty one.
    EXPECT_TRUE(sheet.ApplyPages());
    EXPECT_EQ(Read("html_clean.tidy"), "wrap: 120\n");
}

// The lookup goes through an index, and several Tidy categories share one group: nine categories
// end up under six names.
TEST(TidyCategories, NamesFollowTidysCategories)
{
    struct Case {
        TidyConfigCategory category;
        const char* name;
    } cases[] = {{TidyPrettyPrint, "Pretty Print"},    {TidyMarkupCleanup, "Markup"},
                 {TidyMarkupTeach, "Markup"},          {TidyDisplay, "Diagnostics"},
                 {TidyDiagnostics, "Diagnostics"},     {TidyEncoding, "Encoding"},
                 {TidyFileIO, "Miscellaneous"},        {TidyDocumentIO, "Miscellaneous"},
                 {TidyUnknownCategory, "No Category"}};
    for (const Case& c : cases)
        EXPECT_STREQ(CTidyPropertiesCtrl::GetCategoryName(CTidyPropertiesCtrl::GetCategoryIndex(c.category)), c.name);
}

TEST(ShippedTidyProfiles, TidyTakesEveryLineAndTheyDoWhatTheirNamesSay)
{
    struct Case {
        const char* file;
        TidyOptionId option;
        bool expected;
    } cases[] = {{"html_clean.tidy", TidyMakeClean, true},
                 {"xhtml_clean.tidy", TidyXhtmlOut, true},
                 {"xml_pretty_print.tidy", TidyXmlTags, true},
                 {"xml_pretty_print.tidy", TidyXmlOut, true},
                 {"html_userdefined.tidy", TidyXhtmlOut, false}};
    for (const Case& c : cases) {
        // A new document for each case, so that options set by one profile cannot satisfy the
        // check of the next.
        TidyDoc doc = tidyCreate();
        std::string why;
        EXPECT_EQ(LoadTidyProfile(doc, std::string(PLUMORA_EDITOR_TIDY_DIR) + "/" + c.file, &why),
                  TidyProfileLoad::Loaded)
            << c.file << ": " << why;
        // Tidy's Bool is an enum of its own; comparing with no turns it into a C++ bool. The last
        // row makes sure that the user-defined profile does not switch XHTML output on.
        EXPECT_EQ(tidyOptGetBool(doc, c.option) != no, c.expected) << c.file;
        tidyRelease(doc);
    }
    const TidyResult pretty = RunTidy("<a><b>x</b></a>", std::string(PLUMORA_EDITOR_TIDY_DIR) + "/xml_pretty_print.tidy");
    // The exact text pins the two-space indent, keeps the short element on one line and rules out
    // an added XML declaration.
    EXPECT_EQ(pretty.output, "<a>\n  <b>x</b>\n</a>\n");
}
