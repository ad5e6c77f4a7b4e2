/// @file Printing a printout into a PDF file through the toolkit's own printer, without its dialog.
#pragma once

#include <string>
#include <vector>

class wxPrintData;
class wxPrintout;

namespace platform::testing {

/// Prints every page of `printout` with the paper, orientation and quality
/// of `data` into a PDF file at `path`: the toolkit's print job and printer
/// device context, as a print from its dialog to a file uses them. GTK's
/// "Print to File" printer is reached only through its dialog, so the job
/// exports to the file instead. True when the job ended and the file is there.
bool PrintToPdf(wxPrintout& printout, const wxPrintData& data, const std::string& path);

/// The number of pages of a PDF file as its page objects count them.
int PdfPageCount(const std::string& path);

/// A word of a PDF page and its box, in points from the page's top left.
struct PdfWord {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

/// A PDF page's size in points and its words.
struct PdfPage {
    double width = 0, height = 0;
    std::vector<PdfWord> words;
};

/// The pages of a PDF file with their words where they are printed, as
/// poppler's pdftotext reads them; empty when it cannot.
std::vector<PdfPage> PdfTextPositions(const std::string& path);

}  // namespace platform::testing
