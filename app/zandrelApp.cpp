// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandrelApp.h"

#include <cstdlib>
#include <memory>

#include <wx/image.h>

#include "ImageHandoff.h"
#include "MessagesLocale.h"
#include "StartWords.h"
#include "StderrDiagnostics.h"
#include "Translations.h"
#include "zandrelDialog.h"

bool zandrelApp::OnInit()
{
    InstallStderrDiagnostics();
    wxInitAllImageHandlers();  // the icon is read with the ICO handler
    LoadTranslations(ProgramLocaleFolder(), ProcessEnvironment, WxTexts::Leave);
    FollowMessagesLocale();
    const wxArrayString images = ImagesFromArguments(argc, argv.GetArguments());
    const std::string socketPath = HandoffSocketPath();
    // Before the dialog exists: a refused start shows its box and no window behind it, and
    // ends as an answered refusal does, with status 0. Images go to the copy that runs.
    std::unique_ptr<wxSingleInstanceChecker> lock = TryInstanceLock();
    if (!lock) {
        if (images.empty() || !HandImagesOver(socketPath, images))
            RefuseSecondStart();
        std::exit(0);
    }
    zandrelDialog dialog(nullptr, -1);
    dialog.InstanceChecker = std::move(lock);
    const auto takeAsDrop = [&dialog](const wxArrayString& dropped) {
        dialog.OnFilesDropped(zandrelDialog::DropSite::Dialog, dropped);
    };
    ImageHandoffListener listener(
        socketPath, [&dialog] { return dialog.IsShown() && dialog.IsEnabled(); },
        [&dialog, takeAsDrop](const wxArrayString& handed) {
            dialog.Raise();  // presents the window, over others and on this desktop
            dialog.RequestUserAttention();
            takeAsDrop(handed);
        });
    // The close handler ends the process at once: the socket goes first.
    dialog.Bind(wxEVT_CLOSE_WINDOW, [&listener](wxCloseEvent& event) {
        listener.StopListening();
        event.Skip();
    });
    if (!images.empty())
        dialog.CallAfter([takeAsDrop, images] { takeAsDrop(images); });
    SetTopWindow(&dialog);
    dialog.ShowModal();
    // The dialog's close handler ends the process; reaching here means the loop ended some
    // other way. Returning false keeps the framework from entering a main loop.
    SetTopWindow(nullptr);
    return false;
}
