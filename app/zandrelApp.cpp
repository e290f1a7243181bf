// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandrelApp.h"

#include <cstdlib>
#include <memory>

#include <wx/image.h>

#include "MessagesLocale.h"
#include "StderrDiagnostics.h"
#include "Translations.h"
#include "zandrelDialog.h"

bool zandrelApp::OnInit()
{
    InstallStderrDiagnostics();
    wxInitAllImageHandlers();  // the icon is read with the ICO handler
    LoadTranslations(ProgramLocaleFolder(), ProcessEnvironment, WxTexts::Leave);
    FollowMessagesLocale();
    // Before the dialog exists: a refused start shows its box and no window behind it, and
    // ends as an answered refusal does, with status 0.
    std::unique_ptr<wxSingleInstanceChecker> lock = TakeInstanceLock();
    if (!lock)
        std::exit(0);
    zandrelDialog dialog(nullptr, -1);
    dialog.InstanceChecker = std::move(lock);
    SetTopWindow(&dialog);
    dialog.ShowModal();
    // The dialog's close handler ends the process; reaching here means the loop ended some
    // other way. Returning false keeps the framework from entering a main loop.
    SetTopWindow(nullptr);
    return false;
}
