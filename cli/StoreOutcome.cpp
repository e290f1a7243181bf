/*
 * Maps a storage outcome to an exit status, with one error line for anything but Done; NotFound is
 * worded from the name as typed.
 */
#include "StoreOutcome.h"

#include <wx/translation.h>

#include "Console.h"
#include "ExitStatus.h"
#include "GameLookup.h"

int StoreExit(const Outcome& result, const wxString& typedName, const wxString& folder)
{
    switch (result.Result) {
    case Outcome::Kind::Done:
        return ExitSuccess;
    case Outcome::Kind::NotFound:
        ReportError(NoGameText(typedName, folder));
        return ExitFailed;
    case Outcome::Kind::Stopped:
    case Outcome::Kind::Refused:
    case Outcome::Kind::Failed:
        break;
    }
    // An outcome without a text of its own still gets a line.
    ReportError(result.Error.empty() ? wxString(_("the operation failed")) : result.Error);
    return ExitFailed;
}
