/// @file libqorvpreview.so: the HTML preview's page as a wx web view (the program loads it by name on first use).
#include "editor/hosts/preview_page.h"

#include <wx/webview.h>
#include <wx/weakref.h>

namespace {

/// The page over one wxWebView; the window belongs to its parent frame.
class WebViewPage final : public editor::IPreviewPage {
public:
    WebViewPage(wxWebView* view, std::function<void()> firstLoad) : m_view(view), m_firstLoad(std::move(firstLoad))
    {
        m_view->Bind(wxEVT_WEBVIEW_LOADED, &WebViewPage::OnLoaded, this);
    }
    ~WebViewPage() override
    {
        if (m_view)
            m_view->Unbind(wxEVT_WEBVIEW_LOADED, &WebViewPage::OnLoaded, this);
    }

    int Version() const override { return kVersion; }
    wxWindow* GetWindow() const override { return m_view.get(); }
    void SetPage(const std::string& utf8) override
    {
        if (m_view)
            m_view->SetPage(wxString::FromUTF8(utf8), "about:blank");
    }

private:
    void OnLoaded(wxWebViewEvent& event)
    {
        event.Skip();
        if (!m_firstLoad)
            return;
        auto firstLoad = std::move(m_firstLoad);
        m_firstLoad = nullptr;
        firstLoad();
    }

    wxWeakRef<wxWebView> m_view;
    std::function<void()> m_firstLoad;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) editor::IPreviewPage*
PlumoraCreatePreviewPage(wxWindow* parent, std::function<void()> firstLoad)
{
    // No exception leaves the library.
    try {
        wxWebView* view = wxWebView::New(parent, wxID_ANY, "about:blank");
        if (!view)
            return nullptr;
        return new WebViewPage(view, std::move(firstLoad));
    } catch (...) {
        return nullptr;
    }
}
