/// @file The "BytewardenWin" control under Xvfb, driven through messages, keys and the mouse.
#include "bytewarden/protocol.h"

#include "platform/atomic_file.h"
#include "platform/dynamic_library.h"
#include "platform/message_window.h"
#include "platform/testing/test_env.h"

#include <gmock/gmock.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/frame.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace bw = bytewarden;
using platform::testing::PumpEvents;
using platform::testing::TempDir;

std::string FileText(const std::string& path)
{
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes)) << path;
    return bytes;
}

class HexWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_library = new platform::DynamicLibrary;
        ASSERT_TRUE(s_library->Load("libbytewarden.so")) << s_library->Error();
    }
    static void TearDownTestSuite()
    {
        delete s_library;
        s_library = nullptr;
    }

    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "host", wxDefaultPosition, wxSize(900, 400));
        // WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, as the hex view asks.
        m_hex = platform::CreateNamedWindow(bw::kWindowClass, m_frame, 1, bw::kWindowName, 0x50300000);
        ASSERT_NE(m_hex, nullptr);
        m_frame->Bind(platform::EVT_PLATFORM_NOTIFY, [this](platform::NotifyEvent& e) {
            if (e.GetEventObject() == m_hex)
                m_codes.push_back(e.GetCode());
        });
        m_frame->Show();
        PumpEvents(30);
        int w = 0, h = 0;
        m_hex->GetTextExtent("0000000000", &w, &h);
        m_charWidth = w / 10;
        m_lineHeight = h;
    }
    void TearDown() override { delete m_frame; }

    std::intptr_t Send(unsigned msg, std::uintptr_t w = 0, std::intptr_t l = 0)
    {
        return platform::SendMessage(m_hex, msg, w, l);
    }
    std::intptr_t Load(const std::string& path) { return Send(bw::kLoadFile, reinterpret_cast<std::uintptr_t>(path.c_str())); }
    std::intptr_t Save(const std::string& path) { return Send(bw::kSaveFile, reinterpret_cast<std::uintptr_t>(path.c_str())); }
    /// The control's bytes, read back through a save to a scratch file (which
    /// clears the modified flag).
    std::string Content()
    {
        const std::string path = m_dir.File("peek.bin");
        EXPECT_EQ(Save(path), 1);
        return FileText(path);
    }

    void Key(int code, bool shift = false, bool ctrl = false)
    {
        wxKeyEvent e(wxEVT_KEY_DOWN);
        e.m_keyCode = code;
        e.SetShiftDown(shift);
        e.SetControlDown(ctrl);
        e.SetEventObject(m_hex);
        m_hex->GetEventHandler()->ProcessEvent(e);
    }
    void Type(const std::string& text)
    {
        for (char c : text) {
            wxKeyEvent e(wxEVT_CHAR);
            e.m_keyCode = static_cast<unsigned char>(c);
            e.m_uniChar = static_cast<unsigned char>(c);
            e.SetEventObject(m_hex);
            m_hex->GetEventHandler()->ProcessEvent(e);
        }
    }
    /// Centre of byte `index` of the first visible line, in the hex or the character column.
    wxPoint Cell(int row, int index, bool textColumn = false) const
    {
        const int column = textColumn ? 10 + 16 * 3 + 1 + index : 10 + index * 3;
        return wxPoint(column * m_charWidth + m_charWidth / 2, row * m_lineHeight + m_lineHeight / 2);
    }
    void Mouse(wxEventType type, const wxPoint& at, bool leftDown)
    {
        wxMouseEvent e(type);
        e.SetPosition(at);
        e.m_leftDown = leftDown;
        e.SetEventObject(m_hex);
        m_hex->GetEventHandler()->ProcessEvent(e);
    }
    std::string ClipboardText()
    {
        wxClipboardLocker locker;
        wxTextDataObject text;
        if (!locker || !wxTheClipboard->GetData(text))
            return "<none>";
        return text.GetText().ToStdString();
    }
    void PutTextOnClipboard(const wxString& text)
    {
        wxClipboardLocker locker;
        ASSERT_TRUE(!!locker);
        wxTheClipboard->SetData(new wxTextDataObject(text));
    }
    /// What the hex view's find does: set the pattern, find from the caret,
    /// select the match. The offset found, or -1.
    std::int64_t Find(const std::string& bytes, bool up, int flag = 1)
    {
        bw::FindPattern pattern{reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()),
                                up, flag};
        if (!Send(bw::kSetFindPattern, reinterpret_cast<std::uintptr_t>(&pattern)))
            return -1;
        std::int64_t found = -1;
        bw::FindRequest request{&found, Send(bw::kGetPos), up};
        if (!Send(bw::kFindNext, reinterpret_cast<std::uintptr_t>(&request)))
            return -1;
        Send(bw::kSetSel, static_cast<std::uintptr_t>(found), static_cast<std::intptr_t>(bytes.size()));
        Send(bw::kScrollTo, static_cast<std::uintptr_t>(found));
        return found;
    }

    static platform::DynamicLibrary* s_library;
    TempDir m_dir;
    wxFrame* m_frame = nullptr;
    wxWindow* m_hex = nullptr;
    std::vector<int> m_codes;
    int m_charWidth = 8;
    int m_lineHeight = 16;
};

platform::DynamicLibrary* HexWindowTest::s_library = nullptr;

TEST_F(HexWindowTest, IsCreatedWithTheHostsNameAndId)
{
    EXPECT_TRUE(platform::IsWindowClassRegistered("BytewardenWin"));
    EXPECT_EQ(m_hex->GetId(), 1);
    EXPECT_EQ(m_hex->GetName(), "Bytewarden");
    EXPECT_EQ(Send(bw::kGetLength), 0);
    EXPECT_EQ(Send(bw::kSetOption, bw::kOptionEditable), 1);  // answers the previous options
    EXPECT_EQ(Send(bw::kSetColour, 9, 0), 0);                 // an unknown colour index
    for (unsigned index : {0u, 2u, 3u, 4u, 7u})
        EXPECT_EQ(Send(bw::kSetColour, index, 0x00336699), 1);
    m_hex->Update();  // paints with the new colours
}

TEST_F(HexWindowTest, LoadThenSaveIsByteIdentical)
{
    std::string all;
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 256; ++i)
            all += static_cast<char>(i);
    ASSERT_EQ(Load(m_dir.Write("all.bin", all)), 1);
    EXPECT_EQ(Send(bw::kGetLength), static_cast<std::intptr_t>(all.size()));
    EXPECT_EQ(Send(bw::kIsModified), 0);
    EXPECT_EQ(Send(bw::kGetPos), 0);
    m_hex->Update();
    ASSERT_EQ(Save(m_dir.File("out.bin")), 1);
    EXPECT_EQ(FileText(m_dir.File("out.bin")), all);
    ASSERT_EQ(Save(m_dir.File("all.bin")), 1);  // over the loaded file itself
    EXPECT_EQ(FileText(m_dir.File("all.bin")), all);
}

TEST_F(HexWindowTest, FailedLoadAndSaveAnswerFailureAndChangeNothing)
{
    const std::string path = m_dir.Write("keep.bin", "keep me");
    ASSERT_EQ(Load(path), 1);
    for (const std::string& bad : {m_dir.File("missing.bin"), m_dir.Path(), std::string()}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Load(bad), 0);
        EXPECT_EQ(Send(bw::kGetLength), 7);
    }
    EXPECT_EQ(Send(bw::kLoadFile, 0), 0);  // no path at all
    EXPECT_EQ(Send(bw::kSaveFile, 0), 0);
    EXPECT_EQ(Save(m_dir.File("no/folder/x.bin")), 0);
    EXPECT_EQ(Save(m_dir.Path()), 0);

    // A write that fails half way, with the file-size limit standing in for a full disk.
    Send(bw::kSetPos, 7);
    Send(bw::kSetOption, bw::kOptionEditable);
    Key(WXK_INSERT);
    Type("41");
    const std::string big(20000, 'z');
    PutTextOnClipboard(wxString::FromAscii(big.c_str()));
    Key(WXK_TAB);  // character column: the text's bytes, not hex
    ASSERT_EQ(Send(bw::kPaste), 0);
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto saved = Save(path);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(FileText(path), "keep me");
    EXPECT_EQ(Send(bw::kIsModified), 1);
}

TEST_F(HexWindowTest, OverwriteAndInsertTypingWithUndoAndRedo)
{
    ASSERT_EQ(Load(m_dir.Write("e.bin", "ABCD")), 1);
    EXPECT_EQ(Send(bw::kIsInsertMode), 0);
    Type("61");  // overwrite mode, hex column: byte 0 becomes 'a'
    EXPECT_EQ(Send(bw::kGetPos), 1);
    Type("x");  // not a hex digit: ignored
    Key(WXK_TAB);
    Type("b");  // character column: byte 1 becomes 'b'
    EXPECT_EQ(Content(), "abCD");
    Key(WXK_INSERT);
    EXPECT_EQ(Send(bw::kIsInsertMode), 1);
    Type("zz");  // inserted before C
    Key(WXK_TAB);
    Key(WXK_END, false);  // end of the line: on the last byte
    Key(WXK_RIGHT);       // after it: appending
    Type("4");
    EXPECT_EQ(Content(), "abzzCD@");  // half a byte typed is already there
    Type("5");
    EXPECT_EQ(Content(), "abzzCDE");
    EXPECT_EQ(Send(bw::kGetPos), 7);

    // Each byte typed is one step, both of its hex digits together.
    struct Step {
        unsigned msg;
        const char* content;
    } steps[] = {
        {bw::kUndo, "abzzCD"}, {bw::kUndo, "abzCD"}, {bw::kUndo, "abCD"},  {bw::kUndo, "aBCD"},
        {bw::kUndo, "ABCD"},   {bw::kRedo, "aBCD"},  {bw::kRedo, "abCD"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.content);
        EXPECT_EQ(Send(s.msg), 1);
        EXPECT_EQ(Content(), s.content);
    }
    EXPECT_EQ(Send(bw::kCanUndo), 1);
    EXPECT_EQ(Send(bw::kCanRedo), 1);
    Key(WXK_TAB);
    Type("Q");  // a new edit drops the redo steps
    EXPECT_EQ(Send(bw::kCanRedo), 0);
    EXPECT_EQ(Send(bw::kRedo), 0);

    // Delete and backspace; none of it while the control is read-only.
    Send(bw::kSetPos, 0);
    Key(WXK_DELETE);
    EXPECT_EQ(Content(), "bQCD");
    Send(bw::kSetOption, 0);
    Key(WXK_BACK);
    Type("FF");
    EXPECT_EQ(Send(bw::kUndo), 0);
    EXPECT_EQ(Content(), "bQCD");
}

TEST_F(HexWindowTest, KeysMoveTheCaretWithinTheData)
{
    ASSERT_EQ(Load(m_dir.Write("k.bin", std::string(40, 'k'))), 1);  // two full lines and 8 bytes
    struct Move {
        int key;
        bool ctrl;
        std::int64_t to;
    } moves[] = {
        {WXK_RIGHT, false, 1},  {WXK_DOWN, false, 17},     {WXK_DOWN, false, 33},  {WXK_DOWN, false, 33},
        {WXK_END, false, 40},   {WXK_RIGHT, false, 40},    {WXK_HOME, false, 32},  {WXK_UP, false, 16},
        {WXK_LEFT, false, 15},  {WXK_HOME, true, 0},       {WXK_LEFT, false, 0},   {WXK_UP, false, 0},
        {WXK_END, true, 40},    {WXK_PAGEUP, false, 8},    {WXK_PAGEDOWN, false, 40},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(std::to_string(m.key) + (m.ctrl ? " with ctrl" : "") + " to " + std::to_string(m.to));
        Key(m.key, false, m.ctrl);
        EXPECT_EQ(Send(bw::kGetPos), m.to);
    }
    EXPECT_EQ(Send(bw::kHasSelection), 0);
}

TEST_F(HexWindowTest, SelectionWithKeysAndMouseCopiesAsHexText)
{
    ASSERT_EQ(Load(m_dir.Write("s.bin", "0123456789ABCDEFghijklmnop")), 1);
    EXPECT_EQ(Send(bw::kHasSelection), 0);
    EXPECT_EQ(Send(bw::kCopy), 1);  // nothing selected: nothing copied

    Send(bw::kSetPos, 1);
    Key(WXK_RIGHT, true);
    Key(WXK_RIGHT, true);
    Key(WXK_RIGHT, true);
    EXPECT_EQ(Send(bw::kHasSelection), 1);
    EXPECT_EQ(Send(bw::kGetPos), 4);
    ASSERT_EQ(Send(bw::kCopy), 0);
    EXPECT_EQ(ClipboardText(), "31 32 33");

    // A drag from byte 2 to byte 5 of the second line selects 2..5 whole.
    Mouse(wxEVT_LEFT_DOWN, Cell(1, 2), true);
    EXPECT_EQ(Send(bw::kHasSelection), 0);
    EXPECT_EQ(Send(bw::kGetPos), 18);
    Mouse(wxEVT_MOTION, Cell(1, 5, /*textColumn*/ true), true);
    Mouse(wxEVT_LEFT_UP, Cell(1, 5, true), false);
    ASSERT_EQ(Send(bw::kCopy), 0);
    EXPECT_EQ(ClipboardText(), "69 6A 6B 6C");
    // Backwards from byte 5 to byte 2 selects the same bytes.
    Mouse(wxEVT_LEFT_DOWN, Cell(1, 5), true);
    Mouse(wxEVT_MOTION, Cell(1, 2), true);
    Mouse(wxEVT_LEFT_UP, Cell(1, 2), false);
    EXPECT_EQ(Send(bw::kGetPos), 18);
    ASSERT_EQ(Send(bw::kCopy), 0);
    EXPECT_EQ(ClipboardText(), "69 6A 6B 6C");

    // A shift+click extends from the anchor, the far end of that selection;
    // SETSEL selects as the host asks.
    wxMouseEvent shiftClick(wxEVT_LEFT_DOWN);
    shiftClick.SetPosition(Cell(0, 0));
    shiftClick.SetShiftDown(true);
    m_hex->GetEventHandler()->ProcessEvent(shiftClick);
    Mouse(wxEVT_LEFT_UP, Cell(0, 0), false);
    ASSERT_EQ(Send(bw::kCopy), 0);
    EXPECT_EQ(ClipboardText(), "30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46 67 68 69 6A 6B 6C");
    Send(bw::kSetSel, 24, 100);  // clamped to the data
    EXPECT_EQ(Send(bw::kGetPos), 26);
    ASSERT_EQ(Send(bw::kCopy), 0);
    EXPECT_EQ(ClipboardText(), "6F 70");
}

TEST_F(HexWindowTest, CutAndPasteMoveBytesThroughTheClipboard)
{
    ASSERT_EQ(Load(m_dir.Write("c.bin", std::string("ab\0\xff" "cd", 6))), 1);
    Send(bw::kSetSel, 2, 2);
    ASSERT_EQ(Send(bw::kCut), 0);
    Send(bw::kAfterEdit);
    EXPECT_EQ(Content(), "abcd");
    EXPECT_EQ(Send(bw::kPasteState), 1);
    Send(bw::kSetPos, 4);
    ASSERT_EQ(Send(bw::kPaste), 0);  // the bytes themselves, not their hex text
    EXPECT_EQ(Content(), std::string("abcd\0\xff", 6));

    struct Case {
        const char* name;
        bool textColumn;
        bool insert;
        const char* clipboard;
        std::string content;
    } cases[] = {
        {"hex text into the hex column", false, true, "41 42", "AB__"},
        {"other text into the hex column", false, true, "hi!", "hi!__"},
        {"hex text into the character column", true, true, "41", "41__"},
        {"overwriting", false, false, "41 42 43", "ABC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Load(m_dir.Write("p.bin", "__")), 1);
        if (c.textColumn)
            Key(WXK_TAB);
        if (c.insert != (Send(bw::kIsInsertMode) != 0))
            Key(WXK_INSERT);
        PutTextOnClipboard(c.clipboard);
        ASSERT_EQ(Send(bw::kPaste), 0);
        EXPECT_EQ(Content(), c.content);
        if (c.textColumn)
            Key(WXK_TAB);
    }

    {
        wxClipboardLocker locker;
        wxTheClipboard->Clear();
    }
    // The state follows the clipboard's change of owner.
    EXPECT_TRUE(platform::testing::PumpUntil([&] { return Send(bw::kPasteState) == 0; }, 30000));
    EXPECT_EQ(Send(bw::kPaste), 1);
}

TEST_F(HexWindowTest, FindsDownAndUpWithWrapAndReportsNotFound)
{
    // "AB" at 2 and 10, "ab" at 6.
    ASSERT_EQ(Load(m_dir.Write("f.bin", "xxABxxabxxABxx")), 1);
    struct Case {
        const char* pattern;
        bool up;
        int flag;
        std::int64_t found;
        std::int64_t caretAfter;
    } cases[] = {
        {"AB", false, 1, 2, 4},      {"AB", false, 1, 10, 12},   {"AB", false, 1, 2, 4},  // wrapped
        {"AB", true, 1, 10, 12},     // up from the end of the match at 2: wraps to the last one
        {"AB", true, 1, 2, 4},       {"ab", true, 0, 10, 12},    // either case: wraps to the last one
        {"AB", true, 0, 6, 8},       {"ab", false, 1, 6, 8},     {"zz", false, 1, -1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + (c.up ? " up" : " down") + " from " + std::to_string(Send(bw::kGetPos)));
        EXPECT_EQ(Find(c.pattern, c.up, c.flag), c.found);
        EXPECT_EQ(Send(bw::kGetPos), c.caretAfter);
    }
    bw::FindPattern empty{nullptr, 0, 0, 1};
    EXPECT_EQ(Send(bw::kSetFindPattern, reinterpret_cast<std::uintptr_t>(&empty)), 0);
    std::int64_t found = -1;
    bw::FindRequest request{&found, 0, 0};
    EXPECT_EQ(Send(bw::kFindNext, reinterpret_cast<std::uintptr_t>(&request)), 0);  // no pattern
}

TEST_F(HexWindowTest, NotifiesCaretModifiedAndInsertModeChanges)
{
    ASSERT_EQ(Load(m_dir.Write("n.bin", "0123456789")), 1);
    m_codes.clear();
    Send(bw::kSetPos, 5);
    Send(bw::kSetPos, 5);  // no move, no notification
    EXPECT_THAT(m_codes, testing::ElementsAre(bw::kCaretMoved));

    m_codes.clear();
    Key(WXK_INSERT);
    EXPECT_THAT(m_codes, testing::ElementsAre(bw::kInsertModeChanged));

    m_codes.clear();
    Type("7");  // the first digit of an inserted byte: the caret stays on it
    EXPECT_THAT(m_codes, testing::ElementsAre(bw::kModifiedChanged));
    EXPECT_EQ(Send(bw::kIsModified), 1);
    m_codes.clear();
    Type("0");
    EXPECT_THAT(m_codes, testing::ElementsAre(bw::kCaretMoved));

    m_codes.clear();
    Send(bw::kUndo);
    EXPECT_THAT(m_codes, testing::ElementsAre(bw::kCaretMoved, bw::kModifiedChanged));
    EXPECT_EQ(Send(bw::kIsModified), 0);

    m_codes.clear();
    Key(WXK_DOWN);
    Key(WXK_HOME, true);
    EXPECT_THAT(m_codes, testing::ElementsAre(bw::kCaretMoved));  // down does not pass the end
    EXPECT_EQ(Send(bw::kGetPos), 0);
}

// Files of 2 GiB and more: a sparse 5 GiB file opens paged, offsets above
// 4 GiB travel exactly, and opening and showing its end costs little memory.
TEST_F(HexWindowTest, OpensAFileBeyondFourGibWithLittleMemory)
{
    // The same steps on a file of 64 KiB and one of 5 GiB: the window's own
    // cost (drawing, caches) is in both, the file's size in neither.
    const auto walk = [this](const std::string& path, std::int64_t size) {
        SCOPED_TRACE(size);
        {
            const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::ftruncate(fd, size), 0);
            ASSERT_EQ(::pwrite(fd, "NEEDLE", 6, size - 100), 6);
            ::close(fd);
        }
        ASSERT_EQ(Load(path), 1);
        EXPECT_EQ(Send(bw::kGetLength), size);
        Send(bw::kSetPos, static_cast<std::uintptr_t>(size - 4096));
        EXPECT_EQ(Send(bw::kGetPos), size - 4096);
        EXPECT_EQ(Find("NEEDLE", false), size - 100);
        Send(bw::kSetPos, static_cast<std::uintptr_t>(size));
        EXPECT_EQ(Find("NEEDLE", true), size - 100);
        Key(WXK_END, false, true);
        m_hex->Refresh();
        m_hex->Update();
        // A click on the first visible line lands in the last screen of the file.
        Send(bw::kScrollTo, static_cast<std::uintptr_t>(size));
        Mouse(wxEVT_LEFT_DOWN, Cell(0, 0), true);
        Mouse(wxEVT_LEFT_UP, Cell(0, 0), false);
        const std::int64_t clicked = Send(bw::kGetPos);
        EXPECT_EQ(clicked % 16, 0);
        EXPECT_GT(clicked, size - 16 * 200);
        EXPECT_LT(clicked, size);
    };
    const auto peakKib = [] {
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        return std::int64_t(usage.ru_maxrss);
    };
    const std::int64_t size = std::int64_t(5) << 30;
    ASSERT_NO_FATAL_FAILURE(walk(m_dir.File("small.bin"), 64 << 10));
    const std::int64_t afterSmall = peakKib();
    ASSERT_NO_FATAL_FAILURE(walk(m_dir.File("huge.bin"), size));
    // Reading the file whole would cost its 5 GiB; paged, a sliver of it.
    EXPECT_LT(peakKib() - afterSmall, size / 1024 / 64) << "kB of peak memory beyond the small file's";
}

}  // namespace
