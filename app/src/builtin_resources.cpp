/// @file The program's own strings, template strings and accelerator table 128.
#include "app/builtin_resources.h"

#include "app/command_ids.h"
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
