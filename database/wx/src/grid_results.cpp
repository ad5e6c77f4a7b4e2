/// @file CGridResults and CGridContainer: one read-only grid per result set, stacked in a pane splitter.
#include "database_wx/grid_results.h"

#include "database/ado_data_source.h"
#include "database_wx/query_notify_window.h"
#include "platform/id_table.h"

namespace database_wx {

namespace {

// Turns the recordsets of an executed data source into grids on screen. Every recordset is first
// moved into a data source of its own in m_sources; once their number is known, a splitter is
// built with that many panes, and then a grid is made and bound for each. Grids keep pointers to
// sources, so a teardown destroys the grids before the sources. After a query with results,
// m_grids and m_sources match by index; in the empty state there is one grid and no source. The
// container passes its size and the query on to a single CGridResults.
constexpr int kMinimumPane = 30;
constexpr int kBarWidth = 3;
constexpr int kResultCacheRows = 50;
constexpr int kResultColumnWidth = 120;

}  // namespace

CGridResults::~CGridResults()
{
    // The grids point at the sources: they go first.
    ClearResults();
}

bool CGridResults::Create(wxWindow* parent, wxWindowID id)
{
    if (!wxWindow::Create(parent, id, wxDefaultPosition, parent->GetClientSize(), wxBORDER_NONE, "CGridResults"))
        return false;
    Bind(wxEVT_SIZE, &CGridResults::OnSize, this);
    InstallWriteBackQuestion();
    ShowEmpty();
    return true;
}

void CGridResults::OnSize(wxSizeEvent& event)
{
    if (m_splitter)
        m_splitter->SetSize(GetClientSize());
    event.Skip();
}

void CGridResults::ClearResults()
{
    // The splitter keeps its pointers to the destroyed grids, so code that goes on using this
    // window must call CreateSplitter before the next layout.
    for (CResultsGrid* g : m_grids)
        g->Destroy();
    m_grids.clear();
    for (auto& source : m_sources) {
        source->SetGrid(nullptr);  // its grid is gone
        source->CloseRecordset();
    }
    m_sources.clear();
}

void CGridResults::CreateSplitter(int panes)
{
    // The pane count is fixed at construction, which is why a new number of results needs a new
    // splitter.
    if (m_splitter) {
        m_splitter->Destroy();
        m_splitter = nullptr;
    }
    m_splitter = new CPaneSplitter(panes, 2, kMinimumPane, kBarWidth);
    m_splitter->Create(this, platform::ToWxId(kIdFirstPane));
    // Just the ratio counts: with three panes, 30 out of 90 gives each about a third.
    m_splitter->SetPaneWeights(std::vector<int>(static_cast<std::size_t>(panes), 30));
}

CResultsGrid* CGridResults::MakeGrid(int index)
{
    auto* g = new CResultsGrid();
    g->CreateGrid(wxBORDER_SUNKEN, wxRect(0, 0, 100, 100), m_splitter, platform::ToWxId(kIdFirstPane + index));
    g->SetDefaultColumnWidth(kResultColumnWidth);
    return g;
}

void CGridResults::ShowEmpty()
{
    ClearResults();
    CreateSplitter(1);
    CResultsGrid* g = MakeGrid(0);
    m_splitter->SetPane(0, g);
    m_grids.push_back(g);
    m_splitter->SetSize(GetClientSize());
}

// Returns 1 when at least one result set was shown and 0 when the empty grid stands in. The
// optional rowCount gets the first count that isn't zero: sets of 0, 7 and 12 rows give 7.
int CGridResults::ShowResults(wxWindow* notifyWindow, database::CAdoDataSource* executing, int* rowCount)
{
    ClearResults();
    if (rowCount)
        *rowCount = 0;
    if (!executing) {
        ShowEmpty();
        return 0;
    }
    auto adopt = [&](database::CRecordset recordset) {
        auto source = std::make_unique<database::CAdoDataSource>();
        source->AttachRecordset(std::move(recordset));
        // The sink also lets a grid find the window for its row count, through GetNotifyWindow.
        if (notifyWindow)
            source->SetNotifySink(MakeWindowNotifySink(notifyWindow));
        source->SetOption(grid::kOptionMinRowsPerBlock, kResultCacheRows, 0);
        if (rowCount && *rowCount == 0)
            *rowCount = static_cast<int>(source->GetRecordCount());
        m_sources.push_back(std::move(source));
    };
    database::CRecordset recordset;
    if (executing->CloneRecordset(recordset))
        adopt(std::move(recordset));
    // Later result sets are collected even when the first gave none.
    while (executing->NextRecordset(recordset))
        adopt(std::move(recordset));
    if (m_sources.empty()) {
        ShowEmpty();
        return 0;
    }
    CreateSplitter(static_cast<int>(m_sources.size()));
    for (std::size_t i = 0; i < m_sources.size(); ++i) {
        CResultsGrid* g = MakeGrid(static_cast<int>(i));
        database::CAdoDataSource* source = m_sources[i].get();
        const int index = g->AddDataSource(source);
        // ResultSource in CResultsGrid looks up the default source, so exports and the status text
        // depend on this choice.
        g->SetDefaultDataSource(index);
        g->SetGridFromDataSource(index);
        g->ShowRowCount(source->GetRecordCount());
        m_splitter->SetPane(static_cast<int>(i), g);
        m_grids.push_back(g);
    }
    m_splitter->SetSize(GetClientSize());
    m_splitter->Refresh();
    return 1;
}

CResultsGrid* CGridResults::GetGrid(int index) const
{
    return index >= 0 && index < GetGridCount() ? m_grids[static_cast<std::size_t>(index)] : nullptr;
}

// Gives null for index 0 in the empty state, although GetGrid(0) has a grid there.
database::CAdoDataSource* CGridResults::GetSource(int index) const
{
    return index >= 0 && index < static_cast<int>(m_sources.size()) ? m_sources[static_cast<std::size_t>(index)].get()
                                                                    : nullptr;
}

// ---- container --------------------------------------------------------------------

bool CGridContainer::Create(wxWindow* parent, int id)
{
    if (!wxWindow::Create(parent, platform::ToWxId(id), wxDefaultPosition, parent->GetClientSize(), wxBORDER_NONE,
                          "CGridContainer"))
        return false;
    m_results = new CGridResults();
    // A window whose Create failed has no parent to delete it, so it is freed by hand.
    if (!m_results->Create(this, platform::ToWxId(kIdGridResults))) {
        delete m_results;
        m_results = nullptr;
        return false;
    }
    Bind(wxEVT_SIZE, &CGridContainer::OnSize, this);
    return true;
}

void CGridContainer::OnSize(wxSizeEvent& event)
{
    if (m_results)
        m_results->SetSize(GetClientSize());
    event.Skip();
}

int CGridContainer::ShowResults(wxWindow* frame, database::CAdoDataSource* executing, int* rowCount)
{
    if (!m_results)
        return 0;
    int made = 0;
    if (executing) {
        made = m_results->ShowResults(frame, executing, rowCount);
    } else {
        m_results->ShowEmpty();
        if (rowCount)
            *rowCount = 0;
    }
    m_results->Refresh();
    m_results->SetSize(GetClientSize());
    return made;
}

}  // namespace database_wx
