/// @file The file properties and view-as dialogs under Xvfb with real files and a real text view.
#include "real_view_fixture.h"

#include "editor/file_info_dialog.h"
#include "editor/language_config.h"
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_frame.h"
#include "editor/view_as_manager_dialog.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "platform/id_table.h"
#include "platform/native_path.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>

using namespace editor;
using platform::testing::PumpEvents;

namespace {

/// Fixes the time zone for a test and puts the old one back.
class FixedTimeZone {
public:
    // Changes the environment of the whole process, which the dialogs' time formatting then reads.
    // Keep the object a named local: a temporary would restore the old zone before the next
    // statement ran.
    explicit FixedTimeZone(const char* zone)
    {
        // The value is copied because setenv may invalidate the pointer from getenv. m_had tells
        // an unset TZ from one set to an empty string, which m_old alone could not.
        if (const char* old = std::getenv("TZ"))
            m_old = old, m_had = true;
        setenv("TZ", zone, 1);
        // The C library keeps the zone it has parsed; tzset makes it read TZ again, and
        // localtime_r is not required to do that by itself.
        tzset();
    }
    ~FixedTimeZone()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string m_old;
    bool m_had = false;
};

// Returns the permission bits with setuid, setgid and sticky but without the file type. A failed
// stat gives 0, the same as a file with no permissions at all.
mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

using FileInfoTest = RealViewFixture;

TEST_F(FileInfoTest, TimesAndSizesAreFormattedInFull)
{
    // A POSIX rule carries its own offsets and changeover dates, so no zone database is needed.
    // The sign is reversed there: CET-1 is one hour ahead of UTC.
    const FixedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case {
        std::time_t time;
        const char* text;
    };
    const Case cases[] = {
        {1236258189, "05 March 2009, 14:03:09"},      // winter: UTC+1
        {1246456800, "01 July 2009, 16:00:00"},       // summer: UTC+2
        {0, "01 January 1970, 01:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileInfoDialog::FormatFileTime(c.time), c.text);
    EXPECT_EQ(CFileInfoDialog::GetMonthName(12), "December");
    // Months count from 1, unlike tm_mon, and a number outside 1 to 12 gives an empty text.
    EXPECT_EQ(CFileInfoDialog::GetMonthName(13), "");
    EXPECT_EQ(CFileInfoDialog::GetMonthName(0), "");
    // Sizes are padded to two digits, so 5 becomes "05". The next value is 2 to the power 31,
    // which would turn negative in a signed 32-bit integer.
    EXPECT_EQ(CFileInfoDialog::FormatSize(5), "05 (bytes)");
    EXPECT_EQ(CFileInfoDialog::FormatSize(0x80000000ull), "2147483648 (bytes)");
}

TEST_F(FileInfoTest, ShowsTheFileAndItsWholeSize)
{
    const FixedTimeZone zone("UTC");
    const std::string five = m_dir.Write("five.txt", "hello");
    // utimensat takes the access time first, then the modification time. Both are equal here, so
    // the checks of 1009 and 1010 cannot tell the two fields apart.
    struct timespec times[2] = {{1236258189, 0}, {1236258189, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, five.c_str(), times, 0), 0);
    CFileInfoDialog dialog(five, m_parent);
    EXPECT_EQ(dialog.GetControlText(1005), "five.txt");
    EXPECT_EQ(dialog.GetControlText(1006), m_dir.Path() + "/");
    EXPECT_EQ(dialog.GetControlText(1007), "05 (bytes)");
    EXPECT_EQ(dialog.GetControlText(1009), "05 March 2009, 13:03:09");
    EXPECT_EQ(dialog.GetControlText(1010), "05 March 2009, 13:03:09");
    EXPECT_FALSE(dialog.GetControlText(1008).empty());  // a time, or "Unknown" where not kept
    EXPECT_EQ(dialog.GetControlText(1011), "0");
    EXPECT_EQ(dialog.GetControlText(1013), "0");
    EXPECT_NE(dialog.GetControlText(1012), "");

    // 4 GiB and 10 bytes, sparse: all of it, not the low 32 bits.
    const std::string big = m_dir.File("big.bin");
    const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // Growing the file by ftruncate writes no data. The size is 4294967296 + 10; its low 32 bits
    // alone would show as 10.
    ASSERT_EQ(::ftruncate(fd, (4ll << 30) + 10), 0);
    ::close(fd);
    CFileInfoDialog bigDialog(big, m_parent);
    EXPECT_EQ(bigDialog.GetSizeText(), "4294967306 (bytes)");

    // A dot file is hidden; the box shows it and cannot be changed.
    CFileInfoDialog hidden(m_dir.Write(".rc", "x"), m_parent);
    EXPECT_EQ(hidden.GetControlText(1013), "1");
    EXPECT_FALSE(hidden.FindWindow(platform::ToWxId(1013))->IsEnabled());

    // A missing file keeps the template's texts.
    CFileInfoDialog missing(m_dir.File("none"), m_parent);
    EXPECT_EQ(missing.GetControlText(1007), "Unknown");
    EXPECT_EQ(missing.GetSizeText(), "Unknown");
}

TEST_F(FileInfoTest, OkWritesTheReadOnlyStateOnlyWhenItChanged)
{
    const std::string path = m_dir.Write("ro.txt", "x");
    // The file starts with mode, gets that many toggles, and must have the mode after once the
    // dialog has applied its state.
    struct Case {
        mode_t mode;
        int clicks;
        mode_t after;
    };
    // Worked in octal: 0664 without 0222 is 0444, and 0444 with 0200 is 0644. Two clicks on 0664
    // must give 0664 and not 0644, so the group's write bit survives a change that was taken back.
    const Case cases[] = {
        {0640, 0, 0640},  // untouched: the mode as it was
        {0664, 1, 0444},  // read-only: every write bit off
        {0664, 2, 0664},  // two clicks restore
        {0444, 1, 0644},  // writable again: the owner's write bit
        {0751, 0, 0751},
    };
    for (const Case& c : cases) {
        // The mode is printed in decimal, so 0664 appears as 436 in a failure message.
        SCOPED_TRACE(std::to_string(c.mode) + " clicks " + std::to_string(c.clicks));
        // Each case sets its own starting mode, as the case before left the file changed. This
        // must precede the dialog, which is expected to show the mode found here.
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        CFileInfoDialog dialog(path, m_parent);
        EXPECT_EQ(dialog.IsReadOnly(), (c.mode & 0222) == 0);
        wxCommandEvent click(wxEVT_CHECKBOX);
        // The handler is called directly, so each call stands for one click without any real mouse
        // input.
        for (int i = 0; i < c.clicks; ++i)
            dialog.OnToggleReadOnly(click);
        EXPECT_TRUE(dialog.ApplyAttributes());
        EXPECT_EQ(ModeOf(path), c.after);
    }
}

TEST_F(FileInfoTest, AFailedChangeIsReportedAndTheDialogStays)
{
    // The process's own status file is read-only and its mode cannot be
    // changed, not even by root.
    const std::string path = "/proc/self/status";
    CFileInfoDialog dialog(path, m_parent);
    // Without a read-only start the toggle would ask for the opposite change, and the rest of the
    // test would prove something else.
    ASSERT_TRUE(dialog.IsReadOnly());
    wxCommandEvent click(wxEVT_CHECKBOX);
    dialog.OnToggleReadOnly(click);
    EXPECT_FALSE(dialog.ApplyAttributes());
    // Exactly one message may appear, and the false result above is what tells the caller not to
    // close the dialog.
    EXPECT_THAT(m_boxes.ShownIds(), testing::ElementsAre(6394));
    EXPECT_EQ(ModeOf(path) & 0222, 0u);
}

class ViewAsTest : public RealViewFixture {
protected:
    void SetUp() override
    {
        // m_host is a member and exists before SetUp, so the languages are in place before the
        // base fixture builds anything on it.
        m_host.languages.LoadLanguages(PLUMORA_EDITOR_CONFIG_DIR);
        RealViewFixture::SetUp();
    }
};

TEST_F(ViewAsTest, ListsTheLanguagesUnsortedAndEnablesOkOnASelection)
{
    // The rows 2 and 3 are picked below, and an empty list would let the comparing loop pass
    // without checking anything.
    ASSERT_GT(m_host.languages.GetCount(), 4);
    CViewAsManagerDialog dialog(m_parent, &m_host.languages);
    ASSERT_EQ(int(dialog.GetList()->GetCount()), m_host.languages.GetCount());
    // A row number serves directly as a language index, so a list box that sorted its entries
    // would pick the wrong language.
    for (int i = 0; i < m_host.languages.GetCount(); ++i)
        EXPECT_EQ(dialog.GetList()->GetString(unsigned(i)).utf8_string(), m_host.languages.GetLanguage(i).GetMenu());
    dialog.SetChosenIndex(3);
    EXPECT_EQ(dialog.GetList()->GetSelection(), 3);
    EXPECT_TRUE(dialog.GetOkButton()->IsEnabled());

    // A double-click on empty space (no selection) keeps the dialog open.
    dialog.GetList()->SetSelection(wxNOT_FOUND);
    wxCommandEvent selection(wxEVT_LISTBOX);
    // wxListBox sends no event when its selection is set from code, so the handler has to be
    // called by hand.
    dialog.OnSelectionChanged(selection);
    EXPECT_FALSE(dialog.GetOkButton()->IsEnabled());
    wxCommandEvent doubleClick(wxEVT_LISTBOX_DCLICK);
    dialog.OnDoubleClick(doubleClick);
    EXPECT_FALSE(dialog.IsModal());
    // The dialog was never run modally, so the untouched return code is the sign that the
    // double-click did not accept it.
    EXPECT_EQ(dialog.GetReturnCode(), 0);

    dialog.GetList()->SetSelection(2);
    dialog.OnSelectionChanged(selection);
    EXPECT_EQ(dialog.GetChosenIndex(), 2);
    EXPECT_TRUE(dialog.GetOkButton()->IsEnabled());
}

TEST_F(ViewAsTest, TheCommandPreselectsTheFramesLanguageAndAppliesTheChoiceToThisViewOnly)
{
    auto* doc = dynamic_cast<CWispenDoc*>(
        m_manager->CreateDocument(platform::PathToWx(m_dir.Write("page.html", "<p>x</p>\n")), wxDOC_SILENT));
    ASSERT_NE(doc, nullptr);
    CWispenView* view = doc->GetFirstTextView();
    CScintillaFrame* frame = view->GetScintillaFrame();
    ASSERT_NE(frame, nullptr);
    // Gives the frame a language of its own. The target below is 1 or 2, so it differs both from
    // this 3 and from the document's language.
    frame->SetLanguageIndex(3);
    const int documentLanguage = doc->GetLanguageIndex();
    const int documentLexer = doc->GetLexerId();
    const int target = documentLanguage == 1 ? 2 : 1;
    const int lexerBefore = view->GetScintilla()->GetLexer();

    // Stays at -1 if the dialog is not found, which then fails the comparison with 3.
    int preselected = -1;
    // The dialog is modal: answer it from inside its loop.
    wxTheApp->CallAfter([&] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CViewAsManagerDialog*>(window)) {
                // Has to be read before the next line overwrites the selection.
                preselected = dialog->GetList()->GetSelection();
                dialog->GetList()->SetSelection(target);
                wxCommandEvent doubleClick(wxEVT_LISTBOX_DCLICK);
                dialog->OnDoubleClick(doubleClick);
            }
    });
    wxCommandEvent command(wxEVT_MENU, platform::ToWxId(25128));
    // Returns only when the dialog has closed. The answer must already be queued by then, or the
    // modal loop would wait forever.
    view->ProcessEvent(command);
    EXPECT_EQ(preselected, 3);
    EXPECT_EQ(frame->GetLanguageIndex(), target);
    // The editor shows the chosen language as a fresh editor given it would.
    auto* scratch = new CMFCScintilla(m_parent);
    scratch->ApplyLanguage(m_host.languages.GetLanguage(target), m_host.settings);
    EXPECT_EQ(view->GetScintilla()->GetLexer(), scratch->GetLexer());
    // Guards the comparison above: if both languages used the same lexer, it would hold even when
    // nothing had been applied.
    EXPECT_NE(scratch->GetLexer(), lexerBefore);
    scratch->Destroy();
    // The choice belongs to the frame; the document keeps its language and lexer for its other
    // views.
    EXPECT_EQ(doc->GetLanguageIndex(), documentLanguage);
    EXPECT_EQ(doc->GetLexerId(), documentLexer);
}

}  // namespace
