/// @file What the editor reports while it records, against the macro message tables.
#include "editor_fixture.h"

#include "editor/macro_step.h"
#include "editor/wispen_view_notify.h"

#include <gmock/gmock.h>

using namespace editor;

namespace {

// Drives a live editor with direct messages while it records, and looks at the outcome on two
// levels. The fixture gathers the numbers carried by macro-record events in m_reported, which the
// first test holds against the message tables; StepServices gathers the finished steps, whose
// texts the second test compares. Both tests send their messages between StartRecord and
// StopRecord.
class StepServices : public ITypingServices {
public:
    std::vector<MacroStep> steps;
    void RecordMacroStep(const MacroRecordStep& step) override { steps.push_back(step); }
};

class MacroRecordTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        m_editor->Bind(wxEVT_STC_MACRORECORD, [this](wxStyledTextEvent& event) {
            // Skipping lets handlers bound earlier, the editor's own among them, still receive the
            // event.
            event.Skip();
            m_reported.push_back(event.GetMessage());
        });
    }

    std::vector<int> m_reported;
};

TEST_F(MacroRecordTest, EveryPlayableCommandIsOneTheEditorReports)
{
    // The commands without a text: each is reported as itself.
    SetText("one two\nthree four\nfive");
    m_editor->StartRecord();
    std::vector<int> missing;
    for (int message = 2000; message < 2700; ++message) {
        if (!IsMacroPlayableMessage(message) || IsMacroTextMessage(message))
            continue;
        // Emptied for each message, so a report left by the command before cannot count for this
        // one.
        m_reported.clear();
        m_editor->SendDirect(message, 0, 0);
        if (std::find(m_reported.begin(), m_reported.end(), message) == m_reported.end())
            missing.push_back(message);
    }
    // Messages a macro must never hold are not reported.
    m_reported.clear();
    for (int message : {2176, 2011, 2333, 2334})  // UNDO, REDO, ZOOMIN, ZOOMOUT
        m_editor->SendDirect(message, 0, 0);
    m_editor->SendDirect(2181, 0, intptr_t("replaced"));  // SETTEXT
    m_editor->StopRecord();
    EXPECT_THAT(missing, ::testing::IsEmpty());
    EXPECT_THAT(m_reported, ::testing::IsEmpty());
}

TEST_F(MacroRecordTest, TextStepsSentByTheProgramKeepTheirWholeText)
{
    StepServices services;
    // The services live in this test's frame, so the previous ones go back in before it ends;
    // otherwise the setting would point at a dead object.
    ITypingServices* previous = SetTypingServices(&services);
    CViewNotifications::Attach(*m_editor, nullptr);
    m_editor->StartRecord();
    m_editor->SendDirect(2001, 3, intptr_t("abcdef"));         // ADDTEXT: its length only
    m_editor->SendDirect(2003, uintptr_t(-1), intptr_t("<>"));  // INSERTTEXT at the caret
    // The length counts bytes: 2 covers the two bytes of one accented letter and leaves the "!"
    // out of the step.
    m_editor->SendDirect(2282, 2, intptr_t("\xC3\xA9!"));       // APPENDTEXT
    m_editor->SendDirect(2366);
    m_editor->SendDirect(2367, 0, intptr_t("bc"));
    m_editor->StopRecord();
    SetTypingServices(previous);
    EXPECT_THAT(services.steps, ::testing::ElementsAre(MacroStep{2001, 3, 0, "abc"}, MacroStep{2003, uintptr_t(-1), 0, "<>"},
                                                       MacroStep{2282, 2, 0, "\xC3\xA9"}, MacroStep{2366, 0, 0, ""},
                                                       MacroStep{2367, 0, 0, "bc"}));
}

}  // namespace
