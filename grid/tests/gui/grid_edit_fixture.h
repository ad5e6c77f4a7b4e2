/// @file Fixture of the in-cell editing and cell-type tests: an editable grid that records and answers its notifications.
#pragma once

#include "grid_input_fixture.h"

#include <map>
#include <vector>
#include <wx/uiaction.h>

namespace grid::testing {

/// An editable grid whose answers a test sets and whose notifications it reads.
class EditGrid : public TestGrid {
public:
    struct TypeEvent {
        int msg;
        int col;
        long row;
        long value;        ///< the number for 53 and 102
        std::string text;  ///< the text for 101 and 103
    };
    int OnCellTypeEvent(int, int col, long row, int msg, long param) override
    {
        TypeEvent e{msg, col, row, param, {}};
        if (msg == kMsgDropListOpening) {
            auto* options = reinterpret_cast<std::vector<std::string>*>(param);
            shownOptions = *options;
            if (!extraOption.empty())
                options->push_back(extraOption);
        } else if (msg == kMsgDropListChoosing || msg == kMsgDropListStored) {
            auto* text = reinterpret_cast<std::string*>(param);
            if (msg == kMsgDropListChoosing && !replaceChoice.empty())
                *text = replaceChoice;
            e.text = *text;
        }
        typeEvents.push_back(e);
        auto it = answers.find(msg);
        return it == answers.end() ? 1 : it->second;
    }
    bool OnValidateEditKey(int, long, wxWindow*, unsigned int* key) override
    {
        keysOffered.push_back(*key);
        if (*key == refuseKey)
            return false;
        if (*key == replaceFrom)
            *key = replaceTo;
        return true;
    }
    bool OnBeginEdit(int, long, wxWindow** editor) override
    {
        if (replaceEditor)
            *editor = replaceEditor;
        return true;
    }
    bool OnFinishEdit(int, long, wxWindow*, const std::string& text, bool cancelled) override
    {
        finishes.push_back(text + (cancelled ? " (cancelled)" : ""));
        return finishAnswer;
    }
    void OnFetchCell(int, long, CGridCellInfo* cell) override
    {
        if (tint)
            cell->SetBackColor(0x0000FF);
    }
    void OnGridChar(unsigned int* key, bool processed) override
    {
        // Typing on a cell starts editing it with that character.
        if (editOnChar && !processed && *key >= 32 && *key != 127)
            BeginCellEdit(GetCurrentCol(), GetCurrentRow(), *key);
    }

    std::map<int, int> answers;  ///< cell-type message -> answer (1 when absent)
    std::vector<TypeEvent> typeEvents;
    std::vector<std::string> shownOptions;
    std::string extraOption;
    std::string replaceChoice;
    std::vector<unsigned int> keysOffered;
    unsigned int refuseKey = 0;
    unsigned int replaceFrom = 0;
    unsigned int replaceTo = 0;
    std::vector<std::string> finishes;
    bool finishAnswer = true;
    bool tint = false;
    bool editOnChar = false;
    wxWindow* replaceEditor = nullptr;
};

struct EditFixture {
    explicit EditFixture(int cols = 4, long rows = 3)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "edit", wxPoint(20, 20), wxSize(680, 560));
        grid = new EditGrid();
        grid->CreateGrid(0, wxRect(0, 0, 640, 480), frame, wxID_ANY);
        frame->Show();
        frame->Raise();
        grid->SetSize(0, 0, 640, 480);
        grid->SetColCount(cols);
        grid->SetRowCount(rows);
        PumpEvents(30);
    }
    ~EditFixture()
    {
        frame->Destroy();
        PumpEvents(10);
    }
    CGridView* View() const { return grid->GetView(); }
    wxPoint CellCentre(int col, long row) const
    {
        GridRect r;
        grid->GetCellRect(col, row, &r);
        return wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    /// Put the pointer over the grid and click a cell, so that the window has
    /// the keyboard and real key presses reach our controls.
    void ClickCell(int col, long row)
    {
        sim.MouseMove(View()->ClientToScreen(CellCentre(col, row)));
        PumpEvents(20);
        sim.MouseClick();
        platform::testing::PumpUntil([&] { return grid->GetCurrentCol() == col && grid->GetCurrentRow() == row; }, 30000);
        PumpEvents(20);
    }
    /// Store a text cell with optional properties.
    void Put(int col, long row, const std::string& text, int alignment = kAlignLeft)
    {
        CGridCellInfo cell;
        cell.SetText(text);
        cell.SetAlignment(static_cast<std::uint16_t>(alignment));
        grid->SetCell(col, row, &cell);
    }
    std::string Text(int col, long row)
    {
        const auto t = grid->GetCellText(col, row);
        return t ? *t : std::string("<none>");
    }
    /// Start editing and wait until the editor has the keyboard.
    CGridCellEditBase* Edit(int col, long row)
    {
        if (grid->BeginCellEdit(col, row) != 0)
            return nullptr;
        auto* editor = dynamic_cast<CGridCellEditBase*>(grid->GetEditor());
        platform::testing::PumpUntil([&] { return wxWindow::FindFocus() == editor; }, 30000);
        return editor;
    }
    /// Real key presses (the X server's), then the events are pumped.
    void Press(int key, int modifiers = wxMOD_NONE)
    {
        sim.Char(key, modifiers);
        PumpEvents(40);
    }
    void Type(const char* text)
    {
        sim.Text(text);
        PumpEvents(60);
    }
    wxFrame* frame;
    EditGrid* grid;
    wxUIActionSimulator sim;
};

/// Whether the pixel at (x, y) of a bitmap has the colour.
inline bool PixelIs(const wxImage& img, int x, int y, GridColor colour)
{
    return img.GetRed(x, y) == GridColorRed(colour) && img.GetGreen(x, y) == GridColorGreen(colour) &&
           img.GetBlue(x, y) == GridColorBlue(colour);
}

}  // namespace grid::testing
