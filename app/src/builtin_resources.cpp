/// @file The program's own strings, template strings and accelerator table 128.
#include "app/builtin_resources.h"

#include "app/command_ids.h"
#include "editor/wispen_view_commands.h"
#include "platform/resources.h"

#include <wx/defs.h>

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
    {QORVRES_SHIFT, WXK_F3, editor::cmd::kFindPrevious},
    {QORVRES_CTRL, 'G', editor::cmd::kGotoLine},
    {QORVRES_CTRL, WXK_F2, editor::cmd::kToggleBookmark},
    {0, WXK_F2, editor::cmd::kNextBookmark},
    {QORVRES_SHIFT, WXK_F2, editor::cmd::kPreviousBookmark},
    {QORVRES_CTRL, WXK_SPACE, editor::cmd::kCompleteWord},
    {QORVRES_ALT, WXK_LEFT, ID_NAVIGATE_BACK},
    {QORVRES_ALT, WXK_RIGHT, ID_NAVIGATE_FORWARD},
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
