/// @file CGridContainer and CGridResults: one result grid per result set, stacked in a pane splitter.
#pragma once

#include "database_wx/pane_splitter.h"
#include "database_wx/results_grid.h"

#include <memory>
#include <vector>
#include <wx/window.h>

namespace database {
class CAdoDataSource;
}

namespace database_wx {

/// Window ids: the container's child and the panes (through platform::ToWxId).
constexpr int kIdGridResults = 462;
constexpr int kIdFirstPane = 59648;
constexpr int kIdGridContainer = 5001;

/// The stacked result grids of one query. Owns its grids' sources; each
/// result set is a read-only copy in a source of its own.
class CGridResults : public wxWindow {
public:
    CGridResults() = default;
    ~CGridResults() override;
    bool Create(wxWindow* parent, wxWindowID id);

    /// Destroys every grid and closes and deletes every source.
    void ClearResults();
    void CreateSplitter(int panes);
    /// One empty grid.
    void ShowEmpty();
    /// One grid per result set of `executing` (read-only copies whose
    /// completions and status texts go to `notifyWindow`); `rowCount` gets
    /// the record count of the first set, or of the first later one with
    /// records. 1 when grids were made, 0 (the empty grid) when there was no
    /// result set.
    int ShowResults(wxWindow* notifyWindow, database::CAdoDataSource* executing, int* rowCount = nullptr);

    int GetGridCount() const { return static_cast<int>(m_grids.size()); }
    CResultsGrid* GetGrid(int index) const;
    database::CAdoDataSource* GetSource(int index) const;
    CPaneSplitter* GetSplitter() const { return m_splitter; }

private:
    void OnSize(wxSizeEvent& event);
    CResultsGrid* MakeGrid(int index);

    std::vector<CResultsGrid*> m_grids;  // windows, destroyed by ClearResults
    std::vector<std::unique_ptr<database::CAdoDataSource>> m_sources;
    CPaneSplitter* m_splitter = nullptr;
};

/// The Results tab's child: holds one CGridResults and passes results to it.
class CGridContainer : public wxWindow {
public:
    CGridContainer() = default;
    /// The Results tab's child: id 5001 by default (given to wx through the id table).
    bool Create(wxWindow* parent, int id = kIdGridContainer);

    /// With a source its results, without one the empty grid; answers the
    /// number of grid sets made (0 or 1).
    int ShowResults(wxWindow* frame, database::CAdoDataSource* executing, int* rowCount = nullptr);
    CGridResults* GetResults() const { return m_results; }

private:
    void OnSize(wxSizeEvent& event);
    CGridResults* m_results = nullptr;
};

}  // namespace database_wx
