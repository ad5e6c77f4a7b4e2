/// @file GTK's printer device context with text and page origin placed right.
#include "platform/printer_dc.h"

#include <wx/dcprint.h>
#include <wx/gtk/print.h>
#include <wx/print.h>

#include <gtk/gtk.h>

namespace platform {

namespace {

/// wx's GTK printer DC, placing text with a solid background and the page
/// origin where the plain one does not.
class PlacedPrinterDcImpl : public wxGtkPrinterDCImpl {
public:
    PlacedPrinterDcImpl(wxPrinterDC* owner, const wxPrintData& data) : wxGtkPrinterDCImpl(owner, data) {}

    void StartPage() override
    {
        wxGtkPrinterDCImpl::StartPage();
        // GTK puts the origin into the printable area with the margins of
        // the page's orientation (in landscape the paper's bottom margin is
        // the left one); wx takes it back by the portrait margins. The
        // difference moves the page right in landscape: take it back too.
        auto* native = dynamic_cast<wxGtkPrintNativeData*>(GetPrintData().GetNativeData());
        GtkPrintContext* context = native ? native->GetPrintContext() : nullptr;
        GtkPageSetup* setup = context ? gtk_print_context_get_page_setup(context) : nullptr;
        auto* cairo = static_cast<cairo_t*>(GetCairoContext());
        if (!setup || !cairo)
            return;
        const double left = gtk_page_setup_get_left_margin(setup, GTK_UNIT_POINTS);
        const double top = gtk_page_setup_get_top_margin(setup, GTK_UNIT_POINTS);
        const double right = gtk_page_setup_get_right_margin(setup, GTK_UNIT_POINTS);
        const double bottom = gtk_page_setup_get_bottom_margin(setup, GTK_UNIT_POINTS);
        double x = left, y = top;
        switch (gtk_page_setup_get_orientation(setup)) {
        case GTK_PAGE_ORIENTATION_LANDSCAPE:
            x = bottom;
            y = left;
            break;
        case GTK_PAGE_ORIENTATION_REVERSE_PORTRAIT:
            x = right;
            y = bottom;
            break;
        case GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE:
            x = top;
            y = right;
            break;
        default:
            break;
        }
        // wx has scaled the context to device units by now.
        const double unitsPerPoint = GetResolution() / 72.0;
        cairo_translate(cairo, (left - x) * unitsPerPoint, (top - y) * unitsPerPoint);
    }

protected:
    void DoDrawText(const wxString& text, wxCoord x, wxCoord y) override { DoDrawRotatedText(text, x, y, 0.0); }

    void DoDrawRotatedText(const wxString& text, wxCoord x, wxCoord y, double angle) override
    {
        // GTK's DC fills a solid background and loses the text's place with
        // it: the text lands at the page's corner. Fill it here, then draw
        // the text as with a transparent background.
        if (GetBackgroundMode() != wxBRUSHSTYLE_SOLID) {
            wxGtkPrinterDCImpl::DoDrawRotatedText(text, x, y, angle);
            return;
        }
        auto* cairo = static_cast<cairo_t*>(GetCairoContext());
        const wxColour back = GetTextBackground();
        if (cairo && back.IsOk() && angle == 0.0) {
            wxCoord width = 0, height = 0;
            DoGetTextExtent(text, &width, &height);
            cairo_save(cairo);
            cairo_set_source_rgba(cairo, back.Red() / 255.0, back.Green() / 255.0, back.Blue() / 255.0,
                                  back.Alpha() / 255.0);
            cairo_rectangle(cairo, LogicalToDeviceX(x), LogicalToDeviceY(y), LogicalToDeviceXRel(width),
                            LogicalToDeviceYRel(height));
            cairo_fill(cairo);
            cairo_restore(cairo);
        }
        SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        wxGtkPrinterDCImpl::DoDrawRotatedText(text, x, y, angle);
        SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    }
};

/// GTK's print factory with the placed printer DC. GTK's own factory is not
/// exported, so its few other products are made here as it makes them.
class PlacedPrintFactory : public wxPrintFactory {
public:
    wxPrinterBase* CreatePrinter(wxPrintDialogData* data) override { return new wxGtkPrinter(data); }
    wxPrintPreviewBase* CreatePrintPreview(wxPrintout* preview, wxPrintout* printout,
                                           wxPrintDialogData* data) override
    {
        return new wxGtkPrintPreview(preview, printout, data);
    }
    wxPrintPreviewBase* CreatePrintPreview(wxPrintout* preview, wxPrintout* printout, wxPrintData* data) override
    {
        return new wxGtkPrintPreview(preview, printout, data);
    }
    wxPrintDialogBase* CreatePrintDialog(wxWindow* parent, wxPrintDialogData* data) override
    {
        return new wxGtkPrintDialog(parent, data);
    }
    wxPrintDialogBase* CreatePrintDialog(wxWindow* parent, wxPrintData* data) override
    {
        return new wxGtkPrintDialog(parent, data);
    }
    wxPageSetupDialogBase* CreatePageSetupDialog(wxWindow* parent, wxPageSetupDialogData* data) override
    {
        return new wxGtkPageSetupDialog(parent, data);
    }
    wxDCImpl* CreatePrinterDCImpl(wxPrinterDC* owner, const wxPrintData& data) override
    {
        return new PlacedPrinterDcImpl(owner, data);
    }
    bool HasPrintSetupDialog() override { return false; }
    wxDialog* CreatePrintSetupDialog(wxWindow*, wxPrintData*) override { return nullptr; }
    bool HasOwnPrintToFile() override { return true; }
    bool HasPrinterLine() override { return true; }
    wxString CreatePrinterLine() override { return wxString(); }
    bool HasStatusLine() override { return true; }
    wxString CreateStatusLine() override { return wxString(); }
    wxPrintNativeDataBase* CreatePrintNativeData() override { return new wxGtkPrintNativeData; }
};

}  // namespace

void UsePlacedPrinterDc()
{
    wxPrintFactory::SetPrintFactory(new PlacedPrintFactory);
}

}  // namespace platform
