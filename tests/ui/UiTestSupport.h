// SPDX-License-Identifier: GPL-3.0-or-later
// Support for GUI tests: a real main dialog on the X server and answers for its modal dialogs.
//
// The dialog fixture
//   class MyTest : public DialogTest {};
//   TEST_F(MyTest, Something) { dialog->GamesGrid->...; dialog->OnBrowseFolderClick(event); }
// SetUp points HOME at a fresh temporary folder (the single-instance lock "kestal" lives
// there, so tests never meet each other's lock), builds a real zandrelDialog, shows it
// without a modal loop (showing runs OnDialogInit: icon, title, empty grid, Process) and
// pumps events. TearDown destroys the dialog (never through its close event, which ends
// the process) and restores HOME. Call PumpEvents() after anything that posts events.
//
// Answering modal dialogs (wx/testing.h; a dialog shown without an expectation, or an
// expectation left unmet, fails the test through the wx assertion guard):
//   wxTEST_DIALOG(dialog->OnBrowseFolderClick(click),
//                 wxExpectModal<wxDirDialog>(folder.Path()));            // OK with a path
//   wxTEST_DIALOG(..., wxExpectModal<wxDirDialog>::Cancel());            // user cancels
//   wxTEST_DIALOG(..., wxExpectModal<wxFileDialog>("/x/game.iso"));      // built into wx
//   wxTEST_DIALOG(..., wxExpectModal<wxTextEntryDialog>("New name"));    // OK with a text
//   wxTEST_DIALOG(..., wxExpectModal<wxTextEntryDialog>::Cancel());
//   wxTEST_DIALOG(..., wxExpectModal<wxMessageDialog>(wxID_OK));         // any message box
// To check what a message box said:
//   ShownMessage box;
//   wxTEST_DIALOG(dialog->OnProcessClick(click), MessageBoxCapture(box));
//   EXPECT_EQ(box.Message, "..."); EXPECT_EQ(box.Caption, "Error");
//   EXPECT_EQ(box.Style & wxICON_MASK, wxICON_ERROR);
// Several expectations are answered in the order given.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/testing.h>
#include <wx/textdlg.h>

#include "TempDir.h"
#include "zandrelDialog.h"

// Handles pending and idle events until nothing is left to do.
void PumpEvents();

// Handles events until `done` holds, or for at most ten seconds; returns whether it holds.
bool PumpUntil(const std::function<bool()>& done);

// A real click through the X server (XTest) at `point` of `window`'s client area.
void ClickAt(wxWindow* window, const wxPoint& point, int button = wxMOUSE_BTN_LEFT);

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TempDir home;                      // HOME during the test; holds the lock file "kestal"
    zandrelDialog* dialog = nullptr;   // shown, initialised, owned by the fixture

private:
    std::string savedHome;
    bool hadHome = false;
};

// The folder dialog answers with `path` and `id` (wxID_OK by default).
template <>
class wxExpectModal<wxDirDialog> : public wxExpectModalBase<wxDirDialog> {
public:
    explicit wxExpectModal(const wxString& path, int id = wxID_OK) : path_(path), id_(id) {}
    static wxExpectModal Cancel() { return wxExpectModal(wxString(), wxID_CANCEL); }

protected:
    int OnInvoked(wxDirDialog* dlg) const override
    {
        // Only the path GetPath reports (the base class's, which the native dialog sets on
        // acceptance). Moving the hidden GTK chooser there too would make it watch a test
        // folder that goes away while the dialog lives, and GTK then stops the test with a
        // modal "Could not read the contents of the folder" box.
        if (id_ == wxID_OK)
            dlg->wxDirDialogBase::SetPath(path_);
        return id_;
    }

private:
    wxString path_;
    int id_;
};

// The text entry dialog (wxGetTextFromUser) answers with `value` and `id`.
template <>
class wxExpectModal<wxTextEntryDialog> : public wxExpectModalBase<wxTextEntryDialog> {
public:
    explicit wxExpectModal(const wxString& value, int id = wxID_OK) : value_(value), id_(id) {}
    static wxExpectModal Cancel() { return wxExpectModal(wxString(), wxID_CANCEL); }

protected:
    int OnInvoked(wxTextEntryDialog* dlg) const override
    {
        if (id_ == wxID_OK)
            dlg->SetValue(value_);
        return id_;
    }

private:
    wxString value_;
    int id_;
};

// What a message box showed; filled by MessageBoxCapture.
struct ShownMessage {
    wxString Message;
    wxString Caption;
    long Style = 0;
    int Count = 0;  // how many boxes this record has taken
    bool OverProgressDialog = false;  // the box's parent was a progress dialog

    void Take(const wxMessageDialog& box)
    {
        Message = box.GetMessage();
        Caption = box.GetTitle();
        Style = box.GetMessageDialogStyle();
        OverProgressDialog = dynamic_cast<const wxProgressDialog*>(box.GetParent()) != nullptr;
        ++Count;
    }
};

// Answers one message box with `id` (wxID_OK by default) and records its texts and style.
class MessageBoxCapture : public wxExpectModalBase<wxMessageDialog, MessageBoxCapture> {
public:
    explicit MessageBoxCapture(ShownMessage& into, int id = wxID_OK) : into_(&into), id_(id) {}

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        into_->Take(*dlg);
        return id_;
    }

private:
    ShownMessage* into_;
    int id_;
};

// A widget of the dialog reached through its member, as a plain function pointer that the case
// tables can hold whatever the member's own widget type.
using DialogWidget = wxWindow* (*)(const zandrelDialog&);

template <auto Member>
wxWindow* WidgetOf(const zandrelDialog& dialog)
{
    return dialog.*Member;
}

// A widget of the dialog that a drop lands on, with the name its cases go by.
struct DropSite {
    const char* Name;
    DialogWidget Of;
};

// Test lines name the widget, not the function's address (different in every build).
inline void PrintTo(const DropSite& widget, std::ostream* out)
{
    *out << widget.Name;
}

inline std::string WidgetName(const ::testing::TestParamInfo<DropSite>& info)
{
    return info.param.Name;
}
