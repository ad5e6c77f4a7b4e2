/// @file Auto-completion while typing with the shipped C++, Python and HTML languages under Xvfb.
#include "editor_fixture.h"

#include "editor/language_config.h"
#include "editor/scintilla_helpers.h"
#include "editor/scintilla_messages.h"
#include "editor/wispen_host.h"
#include "editor/wispen_view_notify.h"

#include <gmock/gmock.h>

using namespace editor;
using namespace editor::sci;

namespace {

constexpr int kAutoCActive = 2102;
constexpr int kLineDown = 2300;
constexpr int kTab = 2327;

/// The typing services with one language and completion on.
class LanguageServices : public ITypingServices {
public:
    CLanguageConfig language;
    app::ViewSettingsRec GetViewSettings() const override { return {}; }
    bool GetAutoComplete() const override { return true; }
    bool GetAutoFinishHtml() const override { return true; }
    CLanguageConfig GetLanguage(CWispenView*) const override { return language; }
};

class CompletionTypingTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        m_previous = SetTypingServices(&m_services);
        m_editor->SetDefaultStyles();
        m_editor->SetEOLMode(2, false);
        CViewNotifications::Attach(*m_editor, nullptr);
        ASSERT_TRUE(m_languages.LoadLanguages(std::string(PLUMORA_EDITOR_CONFIG_DIR)));
    }
    void TearDown() override
    {
        EditorFixture::TearDown();
        SetTypingServices(m_previous);
    }

    /// The shipped language of a file extension, set as the editor's lexer.
    void UseLanguage(const std::string& extension)
    {
        for (int i = 0; i < m_languages.GetCount(); ++i) {
            const CLanguageConfig record = m_languages.GetLanguage(i);
            if (record.MatchesExtension(extension)) {
                m_services.language = record;
                m_editor->SendDirect(SCI_SETLEXERLANGUAGE, 0, intptr_t(record.GetLexer().c_str()));
                return;
            }
        }
        FAIL() << "no shipped language for " << extension;
    }

    /// Types text as the keyboard does; "\t" is Tab and "\v" the Down key
    /// (both reach the list when it is shown).
    void Type(const std::string& text)
    {
        for (char c : text) {
            if (c == '\t' || c == '\v') {
                m_editor->SendDirect(c == '\t' ? kTab : kLineDown);
                continue;
            }
            m_editor->SendDirect(SCI_COLOURISE, 0, -1);
            wxKeyEvent event(wxEVT_CHAR);
            event.m_uniChar = wchar_t(static_cast<unsigned char>(c));
            event.m_keyCode = static_cast<unsigned char>(c);
            event.SetEventObject(m_editor);
            m_editor->GetEventHandler()->ProcessEvent(event);
        }
    }

    LanguageServices m_services;
    ITypingServices* m_previous = nullptr;
    CLanguageConfigList m_languages;
};

TEST_F(CompletionTypingTest, TypedWordsStayAsTypedUnlessAnEntryIsChosen)
{
    struct Case {
        const char* extension;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        // A fill-up character behind a word that no entry starts with.
        {".cpp", "z;", "z;"},
        {".cpp", "int zz = 1;", "int zz = 1;"},
        // ... and behind a word that entries do start with: still as typed.
        {".cpp", "i;", "i;"},
        {".cpp", "x.y->z;", "x.y->z;"},
        {".py", "y.strip()", "y.strip()"},
        {".py", "s = y.strip().lower()", "s = y.strip().lower()"},
        {".html", "<p>a;b.c d", "<p>a;b.c d</p>"},
        {".html", "<ta x", "<ta x"},
        {".html", "<script>x.y;z.w;", "<script>x.y;z.w;</script>"},
        // Tab takes the entry the list shows; a fill-up after moving in the
        // list takes the entry moved to.
        {".cpp", "whi\t", "while"},
        {".py", "x = Tr\t", "x = True"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.extension) + " " + c.typed);
        UseLanguage(c.extension);
        m_editor->ClearAll();
        Type(c.typed);
        m_editor->AutoCCancel();
        EXPECT_EQ(Text(), c.expected);
    }
}

TEST_F(CompletionTypingTest, TheListHoldsOnlyEntriesStartingWithTheWordAndNoneGivesNoList)
{
    UseLanguage(".cpp");
    m_editor->ClearAll();
    Type("wh");
    ASSERT_TRUE(m_editor->SendDirect(kAutoCActive));
    EXPECT_EQ(CScintillaHelpers(*m_editor).CurrentCompletionEntry(), "while");
    Type("q");
    EXPECT_FALSE(m_editor->SendDirect(kAutoCActive)) << "no entry starts with whq";

    m_editor->ClearAll();
    Type("zq");
    EXPECT_FALSE(m_editor->SendDirect(kAutoCActive));

    // A fill-up character after moving in the list takes the entry moved to.
    m_editor->ClearAll();
    Type("in\v");
    const std::string chosen = CScintillaHelpers(*m_editor).CurrentCompletionEntry();
    ASSERT_THAT(chosen, ::testing::StartsWith("in"));
    Type(";");
    EXPECT_EQ(Text(), chosen + ";");
}

}  // namespace
