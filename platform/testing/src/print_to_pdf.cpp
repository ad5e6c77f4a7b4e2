/// @file A print job into a PDF file: GTK's print operation exporting, driven by wx's printer.
#include "platform/testing/print_to_pdf.h"

#include "platform/testing/test_env.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <wx/cmndata.h>
#include <wx/gtk/print.h>
#include <wx/print.h>

#include <gtk/gtk.h>

namespace platform::testing {

namespace {

// Prints a wxPrintout into a PDF file without a dialog, and reads such files back for checks.
// PrintToPdf runs a GTK print operation in export mode, and its signals reach wx's printer and the
// printout through a Job that both outlive the run. PdfPageCount searches the file's bytes for
// page objects, while PdfTextPositions has pdftotext list each page's words with their boxes.
struct Job {
    wxGtkPrinter* printer;
    wxPrintout* printout;
};

void OnBeginPrint(GtkPrintOperation* operation, GtkPrintContext* context, gpointer data)
{
    auto* job = static_cast<Job*>(data);
    job->printer->BeginPrint(job->printout, operation, context);
}

void OnDrawPage(GtkPrintOperation* operation, GtkPrintContext* context, gint page, gpointer data)
{
    // GTK numbers pages from 0, and the number is handed on unchanged to wx's printer.
    auto* job = static_cast<Job*>(data);
    job->printer->DrawPage(job->printout, operation, context, page);
}

void OnEndPrint(GtkPrintOperation*, GtkPrintContext*, gpointer data)
{
    static_cast<Job*>(data)->printout->OnEndPrinting();
}

}  // namespace

bool PrintToPdf(wxPrintout& printout, const wxPrintData& data, const std::string& path)
{
    // Works on a copy, so the conversion to native settings leaves the caller's data alone.
    wxPrintData settingsData = data;
    settingsData.ConvertToNative();
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(settingsData.GetNativeData());
    if (!native)
        return false;
    // The settings stay with the native data, so they are not released here, unlike the operation
    // and the page setup.
    GtkPrintSettings* settings = native->GetPrintConfig();

    // The page setup wx's own print run gives the operation: paper and
    // orientation with the paper's default margins.
    GtkPageSetup* pageSetup = gtk_page_setup_new();
    gtk_page_setup_set_orientation(pageSetup, gtk_print_settings_get_orientation(settings));
    if (GtkPaperSize* paper = gtk_print_settings_get_paper_size(settings)) {
        gtk_page_setup_set_paper_size_and_default_margins(pageSetup, paper);
        // The paper size is a copy made for the caller, and the page setup has taken its own.
        gtk_paper_size_free(paper);
    }

    wxPrintDialogData dialogData(settingsData);
    wxGtkPrinter printer(&dialogData);
    GtkPrintOperation* operation = gtk_print_operation_new();
    gtk_print_operation_set_print_settings(operation, settings);
    gtk_print_operation_set_default_page_setup(operation, pageSetup);
    gtk_print_operation_set_export_filename(operation, path.c_str());
    Job job{&printer, &printout};
    g_signal_connect(operation, "begin-print", G_CALLBACK(OnBeginPrint), &job);
    g_signal_connect(operation, "draw-page", G_CALLBACK(OnDrawPage), &job);
    g_signal_connect(operation, "end-print", G_CALLBACK(OnEndPrint), &job);

    GError* error = nullptr;
    // The export runs to its end inside this call, which is why the handlers can be given the
    // address of a local Job.
    const GtkPrintOperationResult result =
        gtk_print_operation_run(operation, GTK_PRINT_OPERATION_ACTION_EXPORT, nullptr, &error);
    if (error)
        g_error_free(error);
    g_object_unref(operation);
    g_object_unref(pageSetup);
    // The printer's device context stays with the printout; the job owns it.
    if (wxDC* dc = printout.GetDC()) {
        // Cleared before the delete, so the printout, which lives on with the caller, never points
        // to a deleted device context.
        printout.SetDC(nullptr);
        delete dc;
    }
    return result == GTK_PRINT_OPERATION_RESULT_APPLY && std::filesystem::exists(path);
}

int PdfPageCount(const std::string& path)
{
    // A file that cannot be opened reads as empty text and counts 0 pages.
    std::ifstream in(path, std::ios::binary);
    const std::string pdf(std::istreambuf_iterator<char>(in), {});
    // "/Type /Page" and not "/Type /Pages": one per page object.
    int pages = 0;
    const std::string key = "/Type /Page";
    for (std::size_t at = pdf.find(key); at != std::string::npos; at = pdf.find(key, at + 1)) {
        const std::size_t after = at + key.size();
        // "/Type /Page" followed by "/Parent" or a line break counts; in "/Type /Pages" the next
        // character is the letter s, so it does not. The key is matched with exactly one space, in
        // objects stored uncompressed.
        if (after >= pdf.size() || !std::isalpha(static_cast<unsigned char>(pdf[after])))
            ++pages;
    }
    return pages;
}

std::vector<PdfPage> PdfTextPositions(const std::string& path)
{
    // The listing is written beside the PDF and stays there.
    const std::string html = path + ".bbox.html";
    if (RunProcess({"/usr/bin/pdftotext", "-bbox", path, html}).exitCode != 0)
        return {};
    std::ifstream in(html, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    std::vector<PdfPage> pages;
    // One expression matches both elements, so pages and words come in file order: groups 1 and 2
    // are a page's size, 3 to 6 a word's box, 7 its text.
    static const std::regex item(
        R"re(<page width="([0-9.]+)" height="([0-9.]+)">|<word xMin="([0-9.-]+)" yMin="([0-9.-]+)" xMax="([0-9.-]+)" yMax="([0-9.-]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), item); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m[1].matched) {
            pages.push_back({std::stod(m[1]), std::stod(m[2]), {}});
        } else if (!pages.empty()) {
            // A word belongs to the page opened last; its text is kept as written in the HTML,
            // entities included.
            pages.back().words.push_back({m[7], std::stod(m[3]), std::stod(m[4]), std::stod(m[5]), std::stod(m[6])});
        }
    }
    return pages;
}

}  // namespace platform::testing
