// SPDX-License-Identifier: GPL-3.0-or-later
// Support for the tests of the dialog's added commands: a drive with real games on it, popup
// commands chosen as the menu chooses them, and a look at every progress dialog that shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <wx/progdlg.h>

#include "UiTestSupport.h"

// Sees every event that reaches a progress dialog, and hands the dialog to `OnEvent`.
class ProgressSeen : public wxEventFilter {
public:
    explicit ProgressSeen(std::function<void(wxProgressDialog&)> onEvent = {});
    ~ProgressSeen() override;
    int FilterEvent(wxEvent& event) override;

    bool Shown = false;
    wxString Title;
    std::function<void(wxProgressDialog&)> OnEvent;
};

// While it lives, a stop of a conversion's copy is asked about however soon it comes: the
// question's tests need not wait for the copy to run long.
class AskEveryStop {
public:
    AskEveryStop();
    ~AskEveryStop();
};

// Presses the progress dialog's abort button, as a click on it does.
void PressAbort(wxProgressDialog& progress);

// Picks `path` in a file dialog, waiting for GTK's chooser to take it (it does so later).
class PickFile : public wxExpectModalBase<wxFileDialog, PickFile> {
public:
    explicit PickFile(const wxString& path) : path_(path) {}

protected:
    int OnInvoked(wxFileDialog* dlg) const override;

private:
    wxString path_;
};

class AddedCommandsTest : public DialogTest {
protected:
    // An image of `bytes` bytes (0: as small as genisoimage makes it) booting `bootId`.
    std::string MakeImage(const std::string& file, const std::string& bootId,
                          std::int64_t bytes = 0);
    // Adds the image to the drive as zandrel-cli add does, before the dialog looks at it.
    void AddGame(const std::string& image, const std::string& name);
    // "Browse ..." of the folder, answered with `path`.
    void ChooseFolder(const std::string& path);
    // A popup command on `row`, as the right click then the item choose it.
    void Command(long id, int row = -1);
    // Drops the images on the dialog and answers its question with Yes: the box the queue
    // ends with.
    ShownMessage DropAndConfirm(const std::vector<std::string>& images);

    TempDir images;
    TempDir drive;
};
