/// @file CMainFrame: the run's printer and page setup (command 32800).
#include "app/frame/main_frame.h"
#include "app/frame/page_setup_margins.h"
#include "app/application/wispen_app.h"

#include <cmath>
#include <wx/cmndata.h>
#include <wx/generic/prntdlgg.h>
#include <wx/printdlg.h>

namespace app {

int MarginToDialogMm(int margin, bool metric)
{
    return int(std::lround(metric ? margin / 100.0 : margin * 25.4 / 1000.0));
}

int MarginFromDialogMm(int mm, int previousMargin, bool metric)
{
    if (mm == MarginToDialogMm(previousMargin, metric))
        return previousMargin;
    return metric ? mm * 100 : int(std::lround(mm * 1000.0 / 25.4));
}

}  // namespace app

wxPrintData& CMainFrame::GetPrintData()
{
    if (!m_printData)
        m_printData = std::make_shared<wxPrintData>();
    return *m_printData;
}

bool CMainFrame::RunPageSetup(const std::function<bool(wxPageSetupDialogData&)>& runDialog)
{
    app::PrintSettingsRec& print = m_records.Print;
    const bool metric = print.Metric;
    // wx's dialog holds margins in whole millimetres: top-left and bottom-right.
    wxPageSetupDialogData data(GetPrintData());
    data.SetMarginTopLeft(wxPoint(app::MarginToDialogMm(print.MarginLeft, metric),
                                  app::MarginToDialogMm(print.MarginTop, metric)));
    data.SetMarginBottomRight(wxPoint(app::MarginToDialogMm(print.MarginRight, metric),
                                      app::MarginToDialogMm(print.MarginBottom, metric)));
    data.EnableMargins(true);
    data.EnablePrinter(true);
    bool accepted = false;
    if (runDialog) {
        accepted = runDialog(data);
    } else {
        // GTK's own page-setup dialog has no margin fields: wx's generic one
        // has them, and its Printer button chooses the run's printer.
        wxGenericPageSetupDialog dialog(this, &data);
        accepted = dialog.ShowModal() == wxID_OK;
        if (accepted)
            data = dialog.GetPageSetupDialogData();
    }
    if (!accepted)
        return false;
    // The margins last for this run only; the settings file never holds them.
    const wxPoint topLeft = data.GetMarginTopLeft();
    const wxPoint bottomRight = data.GetMarginBottomRight();
    print.MarginLeft = app::MarginFromDialogMm(topLeft.x, print.MarginLeft, metric);
    print.MarginTop = app::MarginFromDialogMm(topLeft.y, print.MarginTop, metric);
    print.MarginRight = app::MarginFromDialogMm(bottomRight.x, print.MarginRight, metric);
    print.MarginBottom = app::MarginFromDialogMm(bottomRight.y, print.MarginBottom, metric);
    GetPrintData() = data.GetPrintData();
    return true;
}

void CMainFrame::OnPageSetup(wxCommandEvent&)
{
    RunPageSetup();
}

app::PrintSettingsRec CWispenApp::GetPrintSettings() const
{
    return m_mainFrame ? m_mainFrame->GetRecords().Print : app::PrintSettingsRec{};
}

wxPrintData* CWispenApp::GetPrintData()
{
    return m_mainFrame ? &m_mainFrame->GetPrintData() : nullptr;
}
