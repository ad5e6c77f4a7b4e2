/// @file The web page of the HTML preview: the interface of the preview library, loaded by name on first use.
///
/// The page is a web view, which brings a web engine of some sixty shared
/// libraries; only the preview needs it, so it lives in a library of its own
/// (libqorvpreview.so) that the program loads the first time a preview opens.
/// The host compiles against this header only.
#pragma once

#include <functional>
#include <memory>
#include <string>

class wxWindow;

namespace editor {

/// One preview window's page. Made by the library's factory as a child of a
/// frame, which owns and destroys the window; the object itself belongs to
/// the caller and may outlive the window (it then does nothing).
/// Main thread only.
class IPreviewPage {
public:
    static constexpr int kVersion = 1;

    virtual ~IPreviewPage() = default;
    /// kVersion of the library that made it.
    virtual int Version() const = 0;
    /// The page's window (null once it is destroyed).
    virtual wxWindow* GetWindow() const = 0;
    /// Replaces the page by `utf8` as HTML, with "about:blank" as its base
    /// (page scripts get no file access).
    virtual void SetPage(const std::string& utf8) = 0;
};

/// What the library exports under kPreviewFactoryName: a page in `parent`,
/// showing "about:blank"; `firstLoad` is called on the main thread when that
/// first load has ended. Null when no page could be made.
using PreviewPageFactory = IPreviewPage* (*)(wxWindow* parent, std::function<void()> firstLoad);
inline constexpr const char* kPreviewFactoryName = "PlumoraCreatePreviewPage";
inline constexpr const char* kPreviewLibraryName = "libqorvpreview.so";

/// The factory of the preview library, loaded by name (beside the program,
/// or in its installed library folder) the first time it is asked for and
/// kept for the rest of the process. Null when the library cannot be loaded;
/// `error` then says why.
PreviewPageFactory LoadPreviewPageFactory(std::string* error = nullptr);

/// Whether the preview library has been loaded in this process.
bool IsPreviewLibraryLoaded();

}  // namespace editor
