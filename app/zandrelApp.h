// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: brings up the one dialog and runs it as the program's only loop.
#pragma once

#include <wx/app.h>

class zandrelApp : public wxApp {
public:
    bool OnInit() override;
};

wxDECLARE_APP(zandrelApp);
