// SPDX-License-Identifier: GPL-3.0-or-later
// The process entry: the terminal's requests are answered first, then main hands over to wxEntry.
#include <wx/app.h>

#include "StartWords.h"
#include "zandrelApp.h"

wxIMPLEMENT_APP_NO_MAIN(zandrelApp);

int main(int argc, char** argv)
{
    if (const std::optional<int> status = AnswerInformationRequest(argc, argv))
        return *status;
    return wxEntry(argc, argv);
}
