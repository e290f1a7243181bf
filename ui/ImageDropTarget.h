// SPDX-License-Identifier: GPL-3.0-or-later
// A drop target for files on the dialog or one of its text fields: hands the dropped paths to
// the dialog, which decides what they mean.
#pragma once

#include <wx/dnd.h>

#include "zandrelDialog.h"

class ImageDropTarget : public wxFileDropTarget {
public:
    ImageDropTarget(zandrelDialog& dialog, zandrelDialog::DropSite site)
        : Dialog_(dialog), Site_(site)
    {
    }

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    zandrelDialog& Dialog_;
    zandrelDialog::DropSite Site_;
};
