/// @file CWispenApp: the SQL query template, its host and the new SQL document command.
#include "app/application/wispen_app.h"

#include "app/frame/command_ids.h"
#include "app/frame/main_frame.h"
#include "settings/settings_store.h"
#include "database_sql/sql_doc_template.h"
#include "database_sql/sql_window_host.h"
#include "platform/id_table.h"

#include <wx/docview.h>

namespace {

// The program as the SQL window sees it: the pending connection, the main
// frame's UseTransactions flag and settings store, new SQL documents.
class AppSqlWindowHost : public database_sql::ISqlWindowHost {
public:
    std::string TakePendingConnection() override { return wxGetApp().TakePendingConnection(); }
    void SetPendingConnection(const std::string& text) override { wxGetApp().SetPendingConnection(text); }
    int* GetUseTransactionsFlag() override
    {
        CMainFrame* frame = wxGetApp().GetMainFrame();
        return frame ? frame->GetUseTransactionsPtr() : &m_noFrameFlag;
    }
    int GetSettingInt(const std::string& section, const std::string& key, int fallback) override
    {
        CMainFrame* frame = wxGetApp().GetMainFrame();
        return frame ? frame->GetSettingsStore().GetInt(section, key, fallback) : fallback;
    }
    void SetSettingInt(const std::string& section, const std::string& key, int value) override
    {
        if (CMainFrame* frame = wxGetApp().GetMainFrame())
            frame->GetSettingsStore().WriteInt(section, key, value);
    }
    void NewSqlDocument() override { wxGetApp().OnNewSqlDocument(); }

private:
    int m_noFrameFlag = 0;
};

}  // namespace

void CWispenApp::CreateSqlTemplate()
{
    static AppSqlWindowHost host;
    database_sql::SetSqlWindowHost(&host);
    m_sqlTemplate = new database_sql::CSqlDocTemplate(m_docManager.get());
    static bool bound = false;
    if (!bound) {
        bound = true;
        Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnNewSqlDocument(); }, platform::ToWxId(ID_NEW_SQL_DOCUMENT));
    }
}

wxDocument* CWispenApp::OnNewSqlDocument()
{
    if (!m_sqlTemplate)
        return nullptr;
    wxDocument* doc = m_sqlTemplate->CreateDocument(wxString(), wxDOC_NEW);
    // The template makes the document and its window; the new document's
    // set-up (name, pending connection, language) is ours to start.
    if (doc && !doc->OnNewDocument()) {
        doc->DeleteAllViews();
        doc = nullptr;
    }
    RefreshOpenFilesPane(nullptr);
    return doc;
}
