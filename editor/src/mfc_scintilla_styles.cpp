/// @file The editor's fixed look, margins, folding, default font and language styles.
#include "settings/view_settings_rec.h"
#include "editor/language_config.h"
#include "editor/mfc_scintilla.h"
#include "editor/scintilla_messages.h"

#include <wx/fontenum.h>

namespace editor {

using namespace sci;

namespace {

constexpr ColourRef kBookmarkColour = 200;  // dark red
constexpr ColourRef kFoldFore = 0xFFFFFF;
constexpr ColourRef kFoldBack = 0x808080;

struct FoldMarker {
    int number;
    int symbol;
};
constexpr FoldMarker kFoldMarkers[] = {
    {SC_MARKNUM_FOLDEROPEN, SC_MARK_BOXMINUS},
    {SC_MARKNUM_FOLDER, SC_MARK_BOXPLUS},
    {SC_MARKNUM_FOLDERSUB, SC_MARK_VLINE},
    {SC_MARKNUM_FOLDERTAIL, SC_MARK_LCORNER},
    {SC_MARKNUM_FOLDEREND, SC_MARK_BOXPLUSCONNECTED},
    {SC_MARKNUM_FOLDEROPENMID, SC_MARK_BOXMINUSCONNECTED},
    {SC_MARKNUM_FOLDERMIDTAIL, SC_MARK_TCORNER},
};

struct MarginSetup {
    int type;
    int width;
    unsigned mask;
};
constexpr MarginSetup kMargins[] = {
    {SC_MARGIN_SYMBOL, 16, 0x01FFFFFF},  // bookmarks
    {SC_MARGIN_FORE, 1, 0},              // separator
    {SC_MARGIN_NUMBER, 0, 0},            // line numbers (SetLineNumberMargin)
    {SC_MARGIN_FORE, 0, 0},              // separator after the numbers
    {SC_MARGIN_SYMBOL, 16, kMaskFolders},// folding
};

intptr_t Text(const char* text)
{
    return intptr_t(text);
}

}  // namespace

void CMFCScintilla::SetDefaultStyles()
{
    SendDirect(SCI_CANCEL);
    SendDirect(SCI_MARKERDEFINE, 1, SC_MARK_ROUNDRECT);
    SendDirect(SCI_MARKERDEFINE, 15, SC_MARK_EMPTY);
    SendDirect(SCI_MARKERSETFORE, 1, kBookmarkColour);
    SendDirect(SCI_MARKERSETBACK, 1, kBookmarkColour);
    SendDirect(SCI_SETCODEPAGE, 0);
    SetupMargins();
    SendDirect(SCI_SETSELBACK, 1, ParseHtmlColour("#316AC5"));
    SendDirect(SCI_SETSELFORE, 1, ParseHtmlColour("#FFFFFF"));
    SendDirect(SCI_SETMODEVENTMASK, 0x7FFFF);
    SendDirect(SCI_SETINDICATORCURRENT, m_extension ? 1 : 0);
    SendDirect(SCI_AUTOCSETAUTOHIDE, 0);
    SendDirect(SCI_AUTOCSETIGNORECASE, 1);
}

void CMFCScintilla::SetupMargins()
{
    for (int margin = 0; margin < 5; ++margin) {
        SendDirect(SCI_SETMARGINTYPEN, uintptr_t(margin), kMargins[margin].type);
        SendDirect(SCI_SETMARGINWIDTHN, uintptr_t(margin), kMargins[margin].width);
        SendDirect(SCI_SETMARGINMASKN, uintptr_t(margin), intptr_t(kMargins[margin].mask));
    }
    SendDirect(SCI_SETMARGINSENSITIVEN, 0, 1);
    SendDirect(SCI_SETINDEXEDCOLOUR, 0, SystemButtonFaceColour());
    SetMarginColours(SystemWindowColour());
    SendDirect(SCI_STYLESETFORE, STYLE_LINENUMBER, SystemWindowTextColour());
    SendDirect(SCI_STYLESETBACK, STYLE_LINENUMBER, 0xFFFFFF);
    UpdateRulerMetrics();
}

void CMFCScintilla::SetMarginColours(ColourRef colour)
{
    SendDirect(SCI_SETINDEXEDCOLOUR, 1, 0xC0C0C0);
    SendDirect(SCI_SETINDEXEDCOLOUR, 2, colour);
    SendDirect(SCI_SETINDEXEDCOLOUR, 3, 0xB4B4B4);
    SendDirect(SCI_SETINDEXEDCOLOUR, 4, colour);
}

void CMFCScintilla::SetIndexedColour(int index, ColourRef colour)
{
    // What the five colours paint in stock Scintilla: 0, 1 and 3 the backgrounds
    // of margins 0, 1 and 3 (seen only when a margin is of the colour type), 2 and
    // 4 the fold margin's two checkerboard colours, so that the fold margin takes
    // the language's background.
    if (index < 0 || index > 4)
        return;
    m_indexedColours[size_t(index)] = colour;
    switch (index) {
    case 0:
    case 1:
    case 3:
        SendMsg(SCI_SETMARGINBACKN, uintptr_t(index), colour);
        break;
    case 2:
        SendMsg(SCI_SETFOLDMARGINCOLOUR, 1, colour);
        break;
    case 4:
        SendMsg(SCI_SETFOLDMARGINHICOLOUR, 1, colour);
        break;
    }
}

void CMFCScintilla::SetupFolding(bool on)
{
    for (const FoldMarker& marker : kFoldMarkers) {
        SendDirect(SCI_MARKERDEFINE, uintptr_t(marker.number), marker.symbol);
        SendDirect(SCI_MARKERSETFORE, uintptr_t(marker.number), kFoldFore);
        SendDirect(SCI_MARKERSETBACK, uintptr_t(marker.number), kFoldBack);
    }
    SendDirect(SCI_SETPROPERTY, uintptr_t("fold.compact"), Text("1"));
    if (on) {
        SendDirect(SCI_SETPROPERTY, uintptr_t("fold"), Text("1"));
        SendDirect(SCI_SETMARGINMASKN, 4, intptr_t(kMaskFolders));
        SendDirect(SCI_SETMARGINSENSITIVEN, 4, 1);
        SendDirect(SCI_SETPROPERTY, uintptr_t("fold.html"), Text("1"));
        SendDirect(SCI_SETPROPERTY, uintptr_t("fold.html.preprocessor"), Text("1"));
    } else {
        // "fold" stays as it was: the view opens every collapsed fold before
        // switching folding off.
        SendDirect(SCI_SETMARGINMASKN, 4, 5);
        SendDirect(SCI_SETMARGINSENSITIVEN, 4, 0);
    }
}

void CMFCScintilla::SetLineNumberMargin(bool on, int margin)
{
    if (on) {
        int digits = 0;
        for (intptr_t lines = GetLineCount(); lines > 0; lines /= 10)
            ++digits;
        digits = std::max(digits, 4);
        const int nineWidth = int(SendDirect(SCI_TEXTWIDTH, STYLE_LINENUMBER, Text("9")));
        const int width = std::max(nineWidth * digits + 4, 36);
        SendDirect(SCI_SETMARGINWIDTHN, uintptr_t(margin), width);
        SendDirect(SCI_SETMARGINWIDTHN, uintptr_t(margin + 1), 1);
    } else {
        SendDirect(SCI_SETMARGINWIDTHN, uintptr_t(margin), 0);
        SendDirect(SCI_SETMARGINWIDTHN, uintptr_t(margin + 1), 0);
    }
    UpdateRulerMetrics();
}

void CMFCScintilla::SetDefaultFont(const std::string& face, int size, bool bold, bool italic, int charset)
{
    // Faces named in old settings ("Courier New") are often missing on Linux.
    const std::string used =
        !face.empty() && wxFontEnumerator::IsValidFacename(wxString::FromUTF8(face)) ? face : std::string("Monospace");
    SendDirect(SCI_STYLESETFONT, STYLE_DEFAULT, Text(used.c_str()));
    SendDirect(SCI_STYLESETSIZE, STYLE_DEFAULT, size);
    SendDirect(SCI_STYLESETCHARACTERSET, STYLE_DEFAULT, charset);
    SendDirect(SCI_STYLESETBOLD, STYLE_DEFAULT, bold);
    SendDirect(SCI_STYLESETITALIC, STYLE_DEFAULT, italic);
    SendDirect(SCI_STYLECLEARALL);
    for (int style : {STYLE_BRACELIGHT, STYLE_BRACEBAD}) {
        SendDirect(SCI_STYLESETBOLD, uintptr_t(style), bold);
        SendDirect(SCI_STYLESETITALIC, uintptr_t(style), italic);
    }
    UpdateRulerMetrics();
}

void CMFCScintilla::ApplyLanguage(const CLanguageConfig& record, const app::ViewSettingsRec& settings)
{
    SendDirect(SCI_CLEARDOCUMENTSTYLE);
    // The default style takes the language's colours before SetDefaultFont
    // copies it into every style; set only afterwards, every other style would
    // keep the colours of the language applied before, and applying one record
    // twice would not give the same look.
    SendDirect(SCI_STYLESETBACK, STYLE_DEFAULT, record.GetBackground());
    SendDirect(SCI_STYLESETFORE, STYLE_DEFAULT, record.GetDefaultText());
    SetDefaultFont(settings.FontStyle, settings.FontSize, settings.FontBold, settings.FontItalic, settings.Charset);
    for (int style : {STYLE_DEFAULT, STYLE_LINENUMBER}) {
        SendDirect(SCI_STYLESETBACK, uintptr_t(style), record.GetBackground());
        SendDirect(SCI_STYLESETFORE, uintptr_t(style), record.GetDefaultText());
    }
    SetMarginColours(record.GetBackground());
    SendDirect(SCI_STYLESETFORE, STYLE_BRACEBAD, settings.BraceBadColour);
    SendDirect(SCI_STYLESETFORE, STYLE_BRACELIGHT, settings.BraceHighlight);
    SendDirect(SCI_STYLESETBOLD, STYLE_BRACEBAD, 1);
    SendDirect(SCI_STYLESETBOLD, STYLE_BRACELIGHT, 1);
    // A Makefile indented with blanks stops working: its language keeps
    // real tabs whatever TabAsSpaces says.
    m_languageNeedsTabs = record.RequiresTabs();
    SetUseTabs(!settings.TabAsSpaces);
    SendDirect(SCI_SETINDENTATIONGUIDES, settings.TabGuides ? 1 : 0);
    SendDirect(SCI_SETTABWIDTH, uintptr_t(settings.TabWidth));
    SendDirect(SCI_SETINDENT, uintptr_t(settings.TabWidth));
    // Script between <% and %> without a language directive is VBScript in
    // an ASP page (the server's default); the HTML lexer otherwise takes it
    // for JavaScript.
    SendDirect(SCI_SETPROPERTY, uintptr_t("asp.default.language"), Text(record.MatchesExtension(".asp") ? "2" : "1"));
    SendDirect(SCI_SETLEXERLANGUAGE, 0, Text(record.GetLexer().c_str()));
    m_plainText = record.GetLexer() == "null";
    SendDirect(SCI_SETSTYLEBITS, uintptr_t(SendDirect(SCI_GETSTYLEBITSNEEDED)));
    for (int i = 0; i < record.GetStyleCount(); ++i) {
        const LanguageStyle style = record.GetStyle(i);
        if (style.style < 0 || style.style > 255)
            continue;  // Scintilla has no such style; the reader reports these
        const uintptr_t number = uintptr_t(style.style);
        SendDirect(SCI_STYLESETFORE, number, style.fore);
        SendDirect(SCI_STYLESETBACK, number, style.useBackground == 1 ? record.GetBackground() : style.back);
        SendDirect(SCI_STYLESETEOLFILLED, number, style.eolFilled);
        SendDirect(SCI_STYLESETITALIC, number, style.italic);
        SendDirect(SCI_STYLESETBOLD, number, style.bold);
        SendDirect(SCI_STYLESETUNDERLINE, number, style.underline);
    }
    for (int i = 0; i < record.GetKeywordListCount(); ++i) {
        const std::string list = record.GetKeywordList(i);
        SendDirect(SCI_SETKEYWORDS, uintptr_t(i), Text(list.c_str()));
    }
    if (m_longLines && m_plainText)
        UsePlainRuns();
    SendDirect(SCI_COLOURISE, 0, -1);
}

}  // namespace editor
