/// @file CWispenView: the print, print direct and print preview commands.
#include "editor/wispen_view.h"

#include "editor/mfc_scintilla.h"
#include "editor/wispen_doc.h"
#include "editor/wispen_host.h"
#include "editor/wispen_printout.h"
#include "platform/id_table.h"
#include "platform/message_box.h"

#include <wx/cmndata.h>
#include <wx/print.h>

namespace editor {

namespace {

constexpr int kMsgPreviewFailed = 61705;

CWispenView::PreviewFactory& InstalledPreviewFactory()
{
    static CWispenView::PreviewFactory factory;
    return factory;
}

/// The run's print data, or this module's own when the host keeps none.
wxPrintData& RunPrintData()
{
    if (wxPrintData* data = GetWispenHost().GetPrintData())
        return *data;
    static wxPrintData own;
    return own;
}

}  // namespace

CWispenView::PreviewFactory CWispenView::SetPreviewFactory(PreviewFactory factory)
{
    PreviewFactory previous = std::move(InstalledPreviewFactory());
    InstalledPreviewFactory() = std::move(factory);
    return previous;
}

void CWispenView::BindPrintCommands()
{
    // Bound handlers run before the event table's catch-all editing handler.
    // A split frame prints the focused pane (its selection, its preview).
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { GetActivePane()->Print(true); }, platform::ToWxId(kCmdFilePrint));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { GetActivePane()->Print(false); },
         platform::ToWxId(kCmdFilePrintDirect));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { GetActivePane()->PrintPreview(); },
         platform::ToWxId(kCmdFilePrintPreview));
    for (int id : {kCmdFilePrint, kCmdFilePrintDirect, kCmdFilePrintPreview})
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(GetActivePane()->m_editor != nullptr); },
             platform::ToWxId(id));
}

std::unique_ptr<CWispenPrintout> CWispenView::MakePrintout()
{
    if (!m_editor)
        return nullptr;
    const app::ViewSettingsRec view = GetWispenHost().GetViewSettings();
    PrintJob job;
    job.print = GetWispenHost().GetPrintSettings();
    job.fontFace = view.FontStyle;
    job.fontSize = view.FontSize;
    std::string title = "Plumora";
    if (CWispenDoc* doc = GetTextDocument()) {
        title = doc->GetUserReadableName().utf8_string();
        job.headerText = ChooseHeaderText(doc->GetPath(), title);
    }
    // GTK's print dialog offers no "Selection" choice: a selection is what
    // gets printed, as the preselected choice would have it.
    job.selectionOnly = m_editor->HasSelection();
    return std::make_unique<CWispenPrintout>(*m_editor, std::move(job), wxString::FromUTF8(title));
}

bool CWispenView::Print(bool prompt)
{
    std::unique_ptr<CWispenPrintout> printout = MakePrintout();
    if (!printout)
        return false;
    wxPrintData& data = RunPrintData();
    wxPrintDialogData dialogData(data);
    wxPrinter printer(&dialogData);
    const bool printed = printer.Print(GetWispenHost().GetMainWindow(), printout.get(), prompt);
    if (printed)
        data = printer.GetPrintDialogData().GetPrintData();  // the printer chosen in the dialog
    printout->Finish();
    return printed;
}

wxWindow* CWispenView::PrintPreview()
{
    if (m_previewFrame) {
        m_previewFrame->Raise();
        return m_previewFrame.get();
    }
    std::unique_ptr<CWispenPrintout> shown = MakePrintout();
    std::unique_ptr<CWispenPrintout> printed = MakePrintout();
    if (!shown || !printed)
        return nullptr;
    wxPrintDialogData dialogData(RunPrintData());
    wxPrintPreviewBase* preview = nullptr;
    if (InstalledPreviewFactory())
        preview = InstalledPreviewFactory()(shown.release(), printed.release(), &dialogData);
    else
        preview = new wxPrintPreview(shown.release(), printed.release(), &dialogData);
    if (!preview || !preview->IsOk()) {
        delete preview;  // with its printouts
        platform::ShowMessageBox(kMsgPreviewFailed, wxOK | wxICON_EXCLAMATION);
        return nullptr;
    }
    // wx's preview frame carries its own toolbar (pages, zoom, print, close).
    wxString title = "Print Preview";
    if (GetDocument())
        title = GetDocument()->GetUserReadableName() + " - " + title;
    auto* frame = new wxPreviewFrame(preview, GetWispenHost().GetMainWindow(), title, wxDefaultPosition,
                                     wxSize(800, 900));
    frame->InitializeWithModality(wxPreviewFrame_NonModal);
    frame->Show();
    m_previewFrame = frame;
    return frame;
}

}  // namespace editor
