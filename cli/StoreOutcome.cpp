#include "StoreOutcome.h"

#include <wx/translation.h>

#include "Console.h"
#include "ExitStatus.h"
#include "GameLookup.h"

int StoreExit(const StoreResult& result, const wxString& typedName, const wxString& folder)
{
    switch (result.Result) {
    case StoreResult::Outcome::Done:
        return ExitSuccess;
    case StoreResult::Outcome::NotFound:
        ReportError(NoGameText(typedName, folder));
        return ExitFailed;
    case StoreResult::Outcome::Refused:
    case StoreResult::Outcome::Failed:
        break;
    }
    ReportError(result.Error.empty() ? wxString(_("the operation failed")) : result.Error);
    return ExitFailed;
}
