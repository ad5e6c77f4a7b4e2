/// @file A frame with one editor control, shown under Xvfb, for the wrapper tests.
#pragma once

#include "editor/mfc_scintilla.h"
#include "platform/testing/test_env.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "editor test", wxDefaultPosition, wxSize(640, 480));
        m_editor = new editor::CMFCScintilla(m_frame);
        m_frame->Show();
        platform::testing::PumpEvents(20);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        platform::testing::PumpEvents(10);
    }

    /// Replace the document with text (UTF-8).
    void SetText(const std::string& text)
    {
        m_editor->ClearAll();
        m_editor->AddText(text.c_str(), intptr_t(text.size()));
    }
    /// The whole document as bytes.
    std::string Text()
    {
        std::string buffer(size_t(m_editor->GetLength() + 1), '\0');
        m_editor->GetText(intptr_t(buffer.size()), buffer.data());
        buffer.resize(size_t(m_editor->GetLength()));
        return buffer;
    }

    wxFrame* m_frame = nullptr;
    editor::CMFCScintilla* m_editor = nullptr;
};
