/// @file The program's own resources: used where the resource library has none,
/// and the only ones there when it is missing.
#pragma once

#include <string>
#include <wx/gdicmn.h>
#include <vector>

/// Hand the built-in strings and accelerator table 128 to the resource lookup.
void InstallBuiltinResources();
/// The document-template string of a template id (129, 500, 501, 510, 520),
/// fields separated by '\n'; "" for an unknown id.
std::string GetTemplateString(int templateId);

class wxAuiToolBar;
class wxBitmap;
class wxIcon;
class wxToolBar;

/// One button of a built-in toolbar: a command and the stock art that draws it,
/// or a short text drawn on the button where no stock art says what it does
/// (0 command = separator).
struct ToolbarButton {
    int command;
    const char* art;      ///< a wxArtProvider id, or null when the glyph draws the button
    const char* tooltip;
    const char* glyph = nullptr;
};

/// The buttons of a built-in toolbar (311 the main toolbar, 6054 the HTML
/// toolbox, 7613 the database buttons, 260 the Folders pane's), empty for an
/// unknown id.
std::vector<ToolbarButton> GetToolbarButtons(int toolbarId);
/// A button's picture at the given size.
wxBitmap ToolbarButtonBitmap(const ToolbarButton& button, wxSize size);
/// Add a built-in toolbar's buttons to a toolbar (ids through the id table).
void AddToolbarButtons(wxToolBar& toolbar, int toolbarId);
/// wxAuiToolBar draws its buttons at their art's size.
void AddToolbarButtons(wxAuiToolBar& toolbar, int toolbarId, wxSize iconSize);
/// The program's icon, drawn at the given size.
wxIcon MakeProgramIcon(int size);
