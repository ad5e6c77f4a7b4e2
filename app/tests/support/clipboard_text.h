/// @file The clipboard's text for the tests: read back as the bytes of a path, and set.
#pragma once

#include "platform/native_path.h"

#include <string>
#include <wx/clipbrd.h>

namespace app_testing {

/// The clipboard's text, as the bytes PathFromWx gives ("" when none).
inline std::string ClipboardPath()
{
    wxString text;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data))
            text = data.GetText();
        wxTheClipboard->Close();
    }
    return platform::PathFromWx(text);
}

inline void SetClipboardText(const wxString& text)
{
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
    }
}

}  // namespace app_testing
