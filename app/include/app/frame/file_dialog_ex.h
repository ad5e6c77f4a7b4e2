/// @file CFileDialogEx: the open and save dialog with encoding, line-ending and open-as choices.
#pragma once

#include "editor/text/encoding.h"

#include <string>
#include <vector>

class wxWindow;

namespace app {
class CSettingsStore;
}

/// The program's file dialog for text files. Its file types are the user's
/// (settings store), and it remembers the chosen type (Settings\FilterIndex,
/// 1-based; wx counts from 0). Built on the caller's stack, run once.
class CFileDialogEx {
public:
    enum OpenAs { kOpenAsText = 0, kOpenAsHex = 1, kOpenAsAuto = 2 };

    CFileDialogEx(app::CSettingsStore& store, bool open, const std::string& fileName, wxWindow* parent,
                  const std::string& initialFolder, bool lockOpenAs);

    void SetEncoding(editor::TextEncoding encoding) { m_encoding = encoding; }
    void SetLineEnding(editor::LineEnding ending) { m_lineEnding = ending; }
    void SetOpenAs(int openAs) { m_openAs = openAs; }

    /// Runs the dialog; true when the user confirmed.
    bool Run();

    editor::TextEncoding GetEncoding() const { return m_encoding; }
    editor::LineEnding GetLineEnding() const { return m_lineEnding; }
    int GetOpenAs() const { return m_openAs; }
    bool GetReadOnly() const { return m_readOnly; }
    std::string GetFilterExtension() const { return m_filterExtension; }
    std::vector<std::string> GetPaths() const { return m_paths; }

    /// Rules the dialog applies, kept apart so they can be checked alone.
    /// The extension a save appends: from the pattern's first "." to its
    /// first ";" ("*.txt;*.log" -> "txt", "*.*" -> "*").
    static std::string FilterExtensionFromPattern(const std::string& pattern);
    /// The default extension stored when the file type changes: from the last
    /// "." on, without ")", "(" and "." ("*.cpp;*.h" -> "h").
    static std::string DefaultExtensionFromPattern(const std::string& pattern);
    /// Field n (0-based) of a "|"-separated wx filter.
    static std::string FilterField(const std::string& filter, int index);
    /// The encoding the save dialog shows for a preset (Auto shows Ansi).
    static editor::TextEncoding SaveDialogEncoding(editor::TextEncoding preset);

private:
    app::CSettingsStore& m_store;
    bool m_open;
    bool m_lockOpenAs;
    std::string m_fileName;
    wxWindow* m_parent;
    std::string m_initialFolder;
    std::string m_filter;
    int m_filterIndex = 1;  ///< 1-based, as stored
    editor::LineEnding m_lineEnding = editor::LineEnding::CrLf;
    editor::TextEncoding m_encoding = editor::TextEncoding::Auto;
    int m_openAs = kOpenAsAuto;
    bool m_readOnly = false;
    std::string m_filterExtension;
    std::vector<std::string> m_paths;
};
