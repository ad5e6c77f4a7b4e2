/// @file Spell checking on real views under Xvfb with the real Aspell and aspell-en.
#include "real_view_fixture.h"

#include "editor/aspell_functions.h"
#include "editor/mfc_scintilla.h"
#include "editor/spell_check.h"
#include "editor/spell_check_dialog.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_view.h"
#include "platform/id_table.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <memory>
#include <sstream>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace editor;
using platform::ToWxId;
using platform::testing::PumpEvents;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// One word the dialog showed.
struct Seen {
    std::string word;
    // Selection in the editor while the word was shown, as byte offsets with the end excluded:
    // "tset" in "Thsi is a tset" is 10 to 14.
    intptr_t start;
    intptr_t end;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s)
{
    return out << s.word << "@" << s.start << "-" << s.end;
}

using Action = std::function<void(CSpellCheckDialog&, int step)>;

// Runs the real command on a real view. InstallServices points the speller settings at a fresh
// folder, Open puts a text into a new document, and Check starts the command and drives the modal
// dialog from a queued call. Tests then compare the recorded words, the text and the message ids
// in m_boxes.
class SpellCheckTest : public RealViewFixture {
protected:
    void InstallServices() override
    {
        ASSERT_TRUE(LoadAspell());
        m_aspell = m_dir.File("Aspell");
        std::filesystem::create_directories(m_aspell);
        // The lambda reads m_aspell at every call, so a test can redirect the folder later by
        // assigning the member. It also holds this, so RemoveServices must put the earlier source
        // back before the fixture goes.
        m_previousSource = SetSpellCheckSettingsSource([this] {
            SpellCheckSettings s;
            s.aspellFolder = m_aspell;
            s.dictionaryFolder = m_aspell;  // the default folder, without word lists
            s.dictionary = "en_US";
            return s;
        });
    }
    void RemoveServices() override { SetSpellCheckSettingsSource(std::move(m_previousSource)); }

    // Makes the new document the one that Check and Text work on. On failure it returns null and
    // leaves m_view and m_editor as they were, so callers wrap it in ASSERT_TRUE.
    CWispenView* Open(const std::string& text)
    {
        const std::string path = m_dir.Write("words" + std::to_string(++m_files) + ".txt", text);
        auto* doc = dynamic_cast<CWispenDoc*>(m_manager->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT));
        PumpEvents(20);
        if (!doc)
            return nullptr;
        m_view = doc->GetFirstTextView();
        m_editor = m_view->GetScintilla();
        m_editor->SetSel(0, 0);
        return m_view;
    }

    /// Runs command 380; while the dialog is up, records the word shown and
    /// runs `act` on it (which must move on).
    std::vector<Seen> Check(Action act)
    {
        // The queued call shares ownership of the vector and the flag, so both still exist if it
        // runs after Check has returned.
        auto seen = std::make_shared<std::vector<Seen>>();
        m_dialogShown = std::make_shared<bool>(false);
        auto shown = m_dialogShown;
        // Queued before the command is sent, because ProcessEvent does not return while the modal
        // dialog is up. The dialog's own event loop then picks this call up.
        wxTheApp->CallAfter([seen, shown, act, this] {
            auto* dialog = dynamic_cast<CSpellCheckDialog*>(wxWindow::FindWindowById(ToWxId(1400)));
            // Without a dialog the loop is skipped and the list stays empty. The limit of 20 steps
            // keeps an action that fails to move on from looping for ever.
            for (int step = 0; dialog && dialog->IsModal() && step < 20; ++step) {
                *shown = true;
                // The word comes from the dialog and the offsets from the editor, so a test sees
                // whether the two agree. Both are read before act changes them.
                seen->push_back({dialog->GetWordEdit()->GetValue().utf8_string(), m_editor->GetSelectionStart(),
                                 m_editor->GetSelectionEnd()});
                act(*dialog, step);
            }
        });
        wxCommandEvent event(wxEVT_MENU, ToWxId(380));
        m_view->ProcessEvent(event);
        PumpEvents(10);
        return *seen;
    }
    static void IgnoreEach(CSpellCheckDialog& d, int) { d.Ignore(); }

    // GetText also writes a closing zero, so the buffer is one byte longer than the text and is
    // cut back afterwards.
    std::string Text()
    {
        std::string buffer(size_t(m_editor->GetLength() + 1), '\0');
        m_editor->GetText(intptr_t(buffer.size()), buffer.data());
        buffer.resize(size_t(m_editor->GetLength()));
        return buffer;
    }

    std::string m_aspell;
    SpellCheckSettingsSource m_previousSource;
    CWispenView* m_view = nullptr;
    CMFCScintilla* m_editor = nullptr;
    std::shared_ptr<bool> m_dialogShown;
    int m_files = 0;
};

}  // namespace

TEST_F(SpellCheckTest, ReportsEachMisspelledWordOnceAndEndsWithDone)
{
    struct Case {
        const char* text;
        intptr_t selStart, selEnd;  // -1: no selection
        // Line feeds count as bytes too: in the three-line case "good" covers 5 to 9, so "teh" is
        // at 10 to 13.
        std::vector<Seen> expected;
    } cases[] = {
        {"Thsi is a tset", -1, -1, {{"Thsi", 0, 4}, {"tset", 10, 14}}},
        // Byte offsets: a word after a two-byte letter is selected right.
        {"caf\xc3\xa9 teh Thsi", -1, -1, {{"caf\xc3\xa9", 0, 5}, {"teh", 6, 9}, {"Thsi", 10, 14}}},
        // Several lines: the first piece runs to the end of line 1.
        {"Thsi\ngood teh\nmore wrod\n", -1, -1, {{"Thsi", 0, 4}, {"teh", 10, 13}, {"wrod", 19, 23}}},
        // With a selection nothing outside it is reported.
        {"Thsi is a tset wrod", 5, 14, {{"tset", 10, 14}}},
        {"Thsi\nis a tset\nwrod\n", 7, 16, {{"tset", 10, 14}}},
        {"All words here are fine.", -1, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(Open(c.text));
        // The selection 7 to 16 ends after the first letter of "wrod", which starts at 15. A word
        // cut like this is expected to stay unreported.
        if (c.selStart >= 0)
            m_editor->SetSel(c.selStart, c.selEnd);
        m_boxes.Clear();
        EXPECT_EQ(Check(IgnoreEach), c.expected);
        EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(6325));
        // Selection and caret come back.
        EXPECT_EQ(m_editor->GetSelectionStart(), c.selStart >= 0 ? c.selStart : 0);
        EXPECT_EQ(m_editor->GetSelectionEnd(), c.selStart >= 0 ? c.selEnd : 0);
        EXPECT_EQ(Text(), c.text);
    }
}

TEST_F(SpellCheckTest, ChangingToALongerWordSelectsTheNextOneAtItsShiftedPlace)
{
    ASSERT_TRUE(Open("Thsi is a tset"));
    const auto seen = Check([](CSpellCheckDialog& d, int step) {
        if (step == 0) {
            d.GetWordEdit()->SetValue("This is");  // typed: enables Change
            EXPECT_TRUE(d.GetChangeButton()->IsEnabled());
            d.Change();
        } else {
            d.Ignore();
        }
    });
    // "This is" is three bytes longer than "Thsi", so "tset" moves from 10 to 13. The inserted
    // text is not shown as a stop of its own.
    EXPECT_THAT(seen, ElementsAre(Seen{"Thsi", 0, 4}, Seen{"tset", 13, 17}));
    EXPECT_EQ(Text(), "This is is a tset");
}

TEST_F(SpellCheckTest, EachWordShownIsScrolledIntoViewAndTheWalkSkipsNone)
{
    // Words far apart in a long text: the walk selects them without
    // scrolling, so the one the dialog shows must still be brought into view.
    std::string text;
    for (int line = 0; line < 400; ++line)
        text += line == 3 ? "Thsi line\n" : line == 250 ? "a tset here\n" : line == 399 ? "last wrod\n" : "fine words\n";
    ASSERT_TRUE(Open(text));
    std::vector<intptr_t> shownLines;
    bool allVisible = true;
    const auto seen = Check([&](CSpellCheckDialog& d, int) {
        const intptr_t line = m_editor->LineFromPosition(m_editor->GetSelectionStart());
        const intptr_t top = m_editor->GetFirstVisibleLine();
        // GetFirstVisibleLine counts display lines, which match document lines as long as nothing
        // is wrapped or folded.
        allVisible = allVisible && line >= top && line < top + m_editor->LinesOnScreen();
        shownLines.push_back(line);
        d.Ignore();
    });
    EXPECT_THAT(shownLines, ElementsAre(3, 250, 399));
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(allVisible);
}

TEST_F(SpellCheckTest, ChangeInAReadOnlyDocumentLeavesTheTextAndGoesOn)
{
    ASSERT_TRUE(Open("Thsi is a tset"));
    m_editor->SetReadOnly(true);
    const auto seen = Check([](CSpellCheckDialog& d, int step) {
        if (step == 0)
            d.GetWordEdit()->SetValue("This is");
        d.Change();
    });
    // No bytes were inserted, so the second word must be found at its old place and not three
    // bytes further on.
    EXPECT_THAT(seen, ElementsAre(Seen{"Thsi", 0, 4}, Seen{"tset", 10, 14}));
    EXPECT_EQ(Text(), "Thsi is a tset");
}

TEST_F(SpellCheckTest, SuggestionsFillTheListAndAWordWithoutAnyShowsTheDisabledLine)
{
    ASSERT_TRUE(Open("Thsi qzxjqzxjqzxj"));
    std::vector<std::vector<std::string>> lists;
    std::vector<bool> enabled;
    Check([&](CSpellCheckDialog& d, int) {
        std::vector<std::string> items;
        for (unsigned i = 0; i < d.GetSuggestionList()->GetCount(); ++i)
            items.push_back(d.GetSuggestionList()->GetString(i).utf8_string());
        lists.push_back(items);
        // The three states are joined, so the false expected for the second word means that at
        // least one of the controls is disabled.
        enabled.push_back(d.GetSuggestionList()->IsEnabled() && d.GetChangeButton()->IsEnabled() &&
                          d.GetSuggestionsLabel()->IsEnabled());
        d.Ignore();
    });
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_THAT(lists[0], testing::Contains("This"));
    EXPECT_TRUE(enabled[0]);
    EXPECT_THAT(lists[1], ElementsAre("(no spelling suggestions)"));
    EXPECT_FALSE(enabled[1]);
}

TEST_F(SpellCheckTest, IgnoreAllAfterPickingASuggestionIgnoresTheMisspelledWord)
{
    ASSERT_TRUE(Open("Thsi and Thsi and teh"));
    const auto seen = Check([](CSpellCheckDialog& d, int step) {
        if (step == 0) {
            wxListBox* list = d.GetSuggestionList();
            // SetSelection sends no event, so the pick is reported to the dialog by hand, with the
            // event a click would cause.
            list->SetSelection(0);
            wxCommandEvent pick(wxEVT_LISTBOX, list->GetId());
            pick.SetEventObject(list);
            pick.SetInt(0);
            list->GetEventHandler()->ProcessEvent(pick);
            // Shows that the pick arrived; otherwise IgnoreAll would not be tested with a
            // replacement that differs from the word.
            EXPECT_NE(d.GetReplacement(), "Thsi");
            d.IgnoreAll();
        } else {
            d.Ignore();
        }
    });
    // The second "Thsi" at 9 to 13 is missing, so the ignored word was the one in the text and not
    // the picked suggestion.
    EXPECT_THAT(seen, ElementsAre(Seen{"Thsi", 0, 4}, Seen{"teh", 18, 21}));
}

TEST_F(SpellCheckTest, AddWritesThePersonalListIntoTheAspellFolderAndTheWordStaysKnown)
{
    ASSERT_TRUE(Open("Plumorix wrote it"));
    const auto seen = Check([](CSpellCheckDialog& d, int) { d.Add(); });
    EXPECT_THAT(seen, ElementsAre(Seen{"Plumorix", 0, 8}));
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(6325));

    std::string lists;
    // Reads every file in the folder, so the test does not depend on the name of the list.
    for (const auto& entry : std::filesystem::directory_iterator(m_aspell)) {
        std::ifstream in(entry.path());
        lists += std::string(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_THAT(lists, HasSubstr("Plumorix"));

    // A new speller (as after a restart) knows it.
    m_boxes.Clear();
    EXPECT_TRUE(Check(IgnoreEach).empty());
    EXPECT_FALSE(*m_dialogShown);
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(6325));
}

TEST_F(SpellCheckTest, AWordListThatCannotBeSavedIsReported)
{
    // The personal list's folder is a file: Aspell cannot write the list.
    m_aspell = m_dir.Write("not-a-folder", "x");
    ASSERT_TRUE(Open("Plumorix wrote it"));
    Check([](CSpellCheckDialog& d, int) { d.Add(); });
    // The order counts: the failed save is reported first, and the walk still reaches its closing
    // message.
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(6980, 6325));
}

TEST_F(SpellCheckTest, EmptyDocumentAndMissingAspellShowOneMessageEach)
{
    ASSERT_TRUE(Open(""));
    EXPECT_TRUE(Check(IgnoreEach).empty());
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(6325));

    ASSERT_TRUE(Open("Thsi is a tset"));
    wxUpdateUIEvent loaded(ToWxId(380));
    m_view->ProcessEvent(loaded);
    EXPECT_TRUE(loaded.GetEnabled());

    const std::string previous = SetAspellLibraryName("libaspell-not-installed.so.15");
    UnloadAspell();
    EXPECT_FALSE(LoadAspell());
    wxUpdateUIEvent missing(ToWxId(380));
    m_view->ProcessEvent(missing);
    EXPECT_FALSE(missing.GetEnabled());
    m_boxes.Clear();
    EXPECT_TRUE(Check(IgnoreEach).empty());
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(6326));

    // The checks since the name change are EXPECTs, which do not leave the test, so the library is
    // restored for later tests even when one of them fails.
    SetAspellLibraryName(previous);
    EXPECT_TRUE(LoadAspell());
}

TEST_F(SpellCheckTest, UnknownDictionaryNameDoesNotStartTheSpeller)
{
    m_aspell = m_dir.Path();
    // The returned source is not kept: m_previousSource must go on holding the one from before
    // InstallServices, which RemoveServices puts back.
    SetSpellCheckSettingsSource([this] {
        SpellCheckSettings s;
        s.aspellFolder = m_aspell;
        s.dictionary = "xx_XX";
        return s;
    });
    ASSERT_TRUE(Open("Thsi"));
    EXPECT_TRUE(Check(IgnoreEach).empty());
    EXPECT_THAT(m_boxes.ShownIds(), ElementsAre(6326));
}

TEST_F(SpellCheckTest, TheDictionaryNameSelectsTheDictionaryWithItsVariant)
{
    struct Case {
        const char* dictionary;
        // Each dictionary must reject one word of either pair: en_US stops at "realise" (0 to 7)
        // and "colour" (16 to 22) and accepts "realize" and "color".
        std::vector<Seen> expected;
    } cases[] = {
        {"en_US", {{"realise", 0, 7}, {"colour", 16, 22}}},
        {"en_GB-ize", {{"realise", 0, 7}, {"color", 23, 28}}},
        {"en_GB-ise", {{"realize", 8, 15}, {"color", 23, 28}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dictionary);
        const std::string name = c.dictionary;
        SetSpellCheckSettingsSource([this, name] {
            SpellCheckSettings s;
            s.aspellFolder = m_aspell;
            s.dictionary = name;
            return s;
        });
        ASSERT_TRUE(Open("realise realize colour color"));
        EXPECT_EQ(Check(IgnoreEach), c.expected);
    }
}

TEST_F(SpellCheckTest, DictionaryComboListsInstalledDictionariesAndTheFolderRule)
{
    wxComboBox combo(m_parent, wxID_ANY);
    EXPECT_TRUE(FillDictionaryCombo(combo, "", "en_US"));
    EXPECT_EQ(combo.GetValue(), "en_US");
    EXPECT_GT(combo.GetCount(), 1u);
    EXPECT_TRUE(FillDictionaryCombo(combo, "", ""));  // the setting's name
    EXPECT_EQ(combo.GetValue(), "en_US");

    // A folder the user chose is taken as it is: an empty one lists nothing.
    const std::string chosen = m_dir.File("chosen");
    std::filesystem::create_directories(chosen);
    // The combo still has the entries of the earlier calls, so a count of 0 also shows that
    // filling it removes the old ones.
    EXPECT_FALSE(FillDictionaryCombo(combo, chosen, "en_US"));
    EXPECT_EQ(combo.GetCount(), 0u);

    // The default folder counts as unset while it holds no word lists, with or without a closing
    // slash. Another folder is returned unchanged even when it is empty.
    struct Case {
        std::string folder;
        std::string expected;
    } cases[] = {{"", ""}, {m_aspell, ""}, {m_aspell + "/", ""}, {chosen, chosen}};
    for (const Case& c : cases)
        EXPECT_EQ(EffectiveDictionaryFolder(c.folder, m_aspell), c.expected) << c.folder;
    // The temporary stream closes its file at the end of this statement, so the list is on disk
    // for the check below, which now gets the default folder back.
    std::ofstream(m_aspell + "/en.multi") << "add en_US.rws\n";
    EXPECT_EQ(EffectiveDictionaryFolder(m_aspell, m_aspell), m_aspell);
}
