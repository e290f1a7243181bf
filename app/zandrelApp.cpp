#include "zandrelApp.h"

#include <wx/image.h>

#include "StderrDiagnostics.h"
#include "Translations.h"
#include "zandrelDialog.h"

bool zandrelApp::OnInit()
{
    InstallStderrDiagnostics();
    wxInitAllImageHandlers();  // the icon is read with the ICO handler
    LoadTranslations(ProgramLocaleFolder(), ProcessEnvironment, WxTexts::Leave);
    zandrelDialog dialog(nullptr, -1);
    SetTopWindow(&dialog);
    dialog.ShowModal();
    // The dialog's close handler ends the process; reaching here means the loop ended some
    // other way. Returning false keeps the framework from entering a main loop.
    SetTopWindow(nullptr);
    return false;
}
