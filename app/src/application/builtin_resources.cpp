/// @file The program's own strings, template strings and accelerator table 128.
#include "app/application/builtin_resources.h"

#include "app/frame/command_ids.h"
#include "editor/scintilla_frame.h"
#include "editor/wispen_view_commands.h"
#include "platform/resources.h"

#include "platform/id_table.h"

#include <algorithm>
#include <wx/artprov.h>
#include <wx/aui/auibar.h>
#include <wx/bitmap.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/defs.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/toolbar.h>

namespace {

const QorvResString kBuiltinStrings[] = {
    {128, "Plumora Pro", ""},
    {57344, "Plumora-Pro", ""},
    {6345, "Failed to load the resource file", ""},
    {6300, "HEX", ""},
    {59136, "EXT", ""},
    {59137, "CAP", ""},
    {59138, "NUM", ""},
    {59139, "SCRL", ""},
    {59140, "OVR", ""},
    {59141, "REC", ""},
    {59598, "INS", ""},
};

const QorvResAccel kAccel128[] = {
    {QORVRES_CTRL, 'N', ID_FILE_NEW},
    {QORVRES_CTRL, 'W', ID_FILE_CLOSE},
    {QORVRES_CTRL, WXK_F4, ID_FILE_CLOSE},
    {QORVRES_CTRL, WXK_PAGEDOWN, ID_NEXT_WINDOW},
    {QORVRES_CTRL, WXK_PAGEUP, ID_PREVIOUS_WINDOW},
    {QORVRES_CTRL, 'O', ID_FILE_OPEN},
    {QORVRES_CTRL, 'S', ID_FILE_SAVE},
    {QORVRES_CTRL | QORVRES_SHIFT, 'S', ID_FILE_SAVE_ALL},
    {0, WXK_F1, ID_HELP_CONTENTS},
    // Editing, searching and navigating the text views. The clipboard keys
    // are left to the window with the focus, so that the toolbar's find box
    // keeps its own.
    {QORVRES_CTRL, 'Z', editor::cmd::kUndo},
    {QORVRES_CTRL, 'Y', editor::cmd::kRedo},
    {QORVRES_CTRL, 'F', editor::cmd::kFind},
    {QORVRES_CTRL, 'H', editor::cmd::kReplace},
    {0, WXK_F3, editor::cmd::kFindNext},
    {QORVRES_CTRL | QORVRES_SHIFT, 'P', editor::CWispenFrame::kCmdHtmlPreview},
    {QORVRES_SHIFT, WXK_F3, editor::cmd::kFindPrevious},
    {QORVRES_CTRL, 'G', editor::cmd::kGotoLine},
    {QORVRES_CTRL | QORVRES_SHIFT, 'F', 8602},  // find in files
    {0, WXK_F4, 6255},                          // next find result
    {QORVRES_CTRL, WXK_F2, editor::cmd::kToggleBookmark},
    {0, WXK_F2, editor::cmd::kNextBookmark},
    {QORVRES_SHIFT, WXK_F2, editor::cmd::kPreviousBookmark},
    {QORVRES_CTRL, WXK_SPACE, editor::cmd::kCompleteWord},
    {QORVRES_ALT, WXK_LEFT, ID_NAVIGATE_BACK},
    {QORVRES_ALT, WXK_RIGHT, ID_NAVIGATE_FORWARD},
    // The database commands (F5 and Alt+X belong to the SQL window's own table).
    {QORVRES_CTRL | QORVRES_SHIFT, 'C', 7615},  // new connection
    {QORVRES_CTRL | QORVRES_SHIFT, 'Q', ID_NEW_SQL_DOCUMENT},
    {QORVRES_CTRL | QORVRES_SHIFT, 'U', 7625},  // new query on the same connection
};

const QorvResAccelTable kBuiltinAccels[] = {
    {128, kAccel128, static_cast<int>(sizeof(kAccel128) / sizeof(kAccel128[0]))},
};

struct TemplateString {
    int id;
    const char* text;
};

// Window title, document name, new-file name, filter name, filter extension,
// registry type id and registry type name, separated by '\n'.
const TemplateString kTemplateStrings[] = {
    {501, "\nCompare\n\n\n\nKelra.Document\nKelra.Document"},
    {500, "\nHex\n\n\n\nKelra.Document\nKelra.Document"},
    {129, "\nUntitled\nPlumora\n\n\nText.Document\nText Document"},
    {520, "\\Web Preview\nWeb Preview\n\n\n\nWeb Preview"},
    {510, "\\SQL Query\nSQL Query\n\n\nSQL.Document\nSQL Document"},
};

}  // namespace

void InstallBuiltinResources()
{
    auto& res = platform::Resources::Instance();
    res.SetBuiltinStrings(kBuiltinStrings, static_cast<int>(sizeof(kBuiltinStrings) / sizeof(kBuiltinStrings[0])));
    res.SetBuiltinAccelerators(kBuiltinAccels, static_cast<int>(sizeof(kBuiltinAccels) / sizeof(kBuiltinAccels[0])));
}

std::string GetTemplateString(int templateId)
{
    for (const auto& t : kTemplateStrings)
        if (t.id == templateId)
            return t.text;
    return {};
}

namespace {

// The main toolbar: file, clipboard, undo and search commands, drawn with the
// desktop's stock art so they follow the user's icon theme.
const ToolbarButton kToolbar311[] = {
    {ID_FILE_NEW, wxART_NEW, "New"},
    {ID_FILE_OPEN, wxART_FILE_OPEN, "Open"},
    {57603, wxART_FILE_SAVE, "Save"},
    {ID_FILE_SAVE_ALL, wxART_FILE_SAVE_AS, "Save All"},
    {0, nullptr, nullptr},
    {57635, wxART_CUT, "Cut"},
    {57634, wxART_COPY, "Copy"},
    {57637, wxART_PASTE, "Paste"},
    {0, nullptr, nullptr},
    {57643, wxART_UNDO, "Undo"},
    {57644, wxART_REDO, "Redo"},
    {0, nullptr, nullptr},
    {57636, wxART_FIND, "Find"},
    {57641, wxART_FIND_AND_REPLACE, "Replace"},
    {0, nullptr, nullptr},
};

// The "HTML Toolbox" bar at the bottom (6054; 6053 is its set of large
// images): the web preview of the active page and the table picker.
const ToolbarButton kToolbar6054[] = {
    {521, wxART_NORMAL_FILE, "HTML Preview"},
    {6052, wxART_REFRESH, "Refresh Preview"},
    {0, nullptr, nullptr},
    {6056, wxART_REPORT_VIEW, "Insert Table"},
    {0, nullptr, nullptr},
    // The HTML snippets, as the Edit menu's HTML submenu has them.
    {6055, wxART_NEW, "XHTML Page"},
    {6065, nullptr, "Link", "a"},
    {6066, nullptr, "Image", "img"},
    {0, nullptr, nullptr},
    {6057, nullptr, "Text Box", "ab|"},
    {6058, nullptr, "Password Box", "***"},
    {6059, nullptr, "Text Area", "[ab]"},
    {6060, nullptr, "Button", "btn"},
    {6061, nullptr, "Submit Button", "ok"},
    {6062, nullptr, "Check Box", "[x]"},
    {6063, nullptr, "Radio Button", "(o)"},
    {6064, nullptr, "Drop-Down List", "v"},
};

// The "Database" toolbar (7613; 7614 is its set of images): new SQL query,
// then run and stop, then commit, rollback and the transactions switch. New
// connection (7615) joins it with the database explorer.
const ToolbarButton kToolbar7613[] = {
    {ID_NEW_SQL_DOCUMENT, wxART_NEW, "New SQL Query"},
    {0, nullptr, nullptr},
    {7616, wxART_GO_FORWARD, "Execute Query"},
    {7617, wxART_CROSS_MARK, "Stop Query"},
    {0, nullptr, nullptr},
    {7618, wxART_TICK_MARK, "Commit"},
    {7619, wxART_UNDO, "Rollback"},
    {7620, wxART_LIST_VIEW, "Transactions"},
};

// The Folders pane's tool bar: refresh from the root.
const ToolbarButton kToolbar260[] = {
    {6007, wxART_REFRESH, "Refresh"},
};

}  // namespace

std::vector<ToolbarButton> GetToolbarButtons(int toolbarId)
{
    if (toolbarId == 311)
        return {std::begin(kToolbar311), std::end(kToolbar311)};
    if (toolbarId == 6054)
        return {std::begin(kToolbar6054), std::end(kToolbar6054)};
    if (toolbarId == 7613)
        return {std::begin(kToolbar7613), std::end(kToolbar7613)};
    if (toolbarId == 260)
        return {std::begin(kToolbar260), std::end(kToolbar260)};
    return {};
}

namespace {

// wxToolBar and wxAuiToolBar take buttons alike.
template <typename Bar>
void AddButtons(Bar& toolbar, int toolbarId, wxSize size)
{
    for (const ToolbarButton& b : GetToolbarButtons(toolbarId)) {
        if (b.command == 0) {
            toolbar.AddSeparator();
            continue;
        }
        toolbar.AddTool(platform::ToWxId(b.command), b.tooltip, ToolbarButtonBitmap(b, size), b.tooltip);
    }
}

/// A short text centred on a transparent button picture, in the desktop's
/// button text colour, shrunk until it fits.
wxBitmap GlyphBitmap(const char* glyph, wxSize size)
{
    wxImage image(size);
    image.InitAlpha();
    std::fill_n(image.GetAlpha(), size.x * size.y, 0);
    wxBitmap bitmap(image, 32);
    {
        wxMemoryDC dc(bitmap);
        wxGCDC gc(dc);
        const wxString text = wxString::FromUTF8(glyph);
        wxFont font(wxFontInfo(size.y * 6 / 10).Bold().Family(wxFONTFAMILY_SWISS));
        gc.SetFont(font);
        while (gc.GetTextExtent(text).x > size.x && font.GetPixelSize().y > 6) {
            font.SetPixelSize(wxSize(0, font.GetPixelSize().y - 1));
            gc.SetFont(font);
        }
        gc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
        const wxSize extent = gc.GetTextExtent(text);
        gc.DrawText(text, (size.x - extent.x) / 2, (size.y - extent.y) / 2);
    }
    return bitmap;
}

}  // namespace

wxBitmap ToolbarButtonBitmap(const ToolbarButton& button, wxSize size)
{
    if (button.art)
        return wxArtProvider::GetBitmap(button.art, wxART_TOOLBAR, size);
    return GlyphBitmap(button.glyph ? button.glyph : "?", size);
}

void AddToolbarButtons(wxToolBar& toolbar, int toolbarId)
{
    AddButtons(toolbar, toolbarId, toolbar.GetToolBitmapSize());
}

void AddToolbarButtons(wxAuiToolBar& toolbar, int toolbarId, wxSize iconSize)
{
    AddButtons(toolbar, toolbarId, iconSize);
}

wxIcon MakeProgramIcon(int size)
{
    // A quill-blue square with a white "P": the program's own mark.
    wxBitmap bitmap(size, size, 32);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(0x2B, 0x5F, 0x9E)));
        dc.Clear();
        wxFont font(wxFontInfo(size * 6 / 10).Bold().Family(wxFONTFAMILY_SWISS));
        dc.SetFont(font);
        dc.SetTextForeground(*wxWHITE);
        const wxSize text = dc.GetTextExtent("P");
        dc.DrawText("P", (size - text.x) / 2, (size - text.y) / 2);
    }
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}
