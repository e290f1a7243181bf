// SPDX-License-Identifier: GPL-3.0-or-later
#include "CopyExit.h"

#include "CommandLine.h"
#include "GameLookup.h"
#include "Terminal.h"

// Refused and Failed leave the switch and share the ending that prints the result's own error. A
// stop reports 128 plus the signal's number; when no signal was recorded it counts as 2, giving
// 130.
int CopyExit(const Outcome& result, const wxString& done, const wxString& stopped,
             const wxString& typedName, const wxString& folder)
{
    switch (result.Result) {
    case Outcome::Kind::Done:
        PrintOutLine(done);
        return ExitSuccess;
    case Outcome::Kind::Stopped:
        ReportError(stopped);
        return ExitForSignal(StopSignalNumber() != 0 ? StopSignalNumber() : 2);
    case Outcome::Kind::NotFound:
        ReportError(NoGameText(typedName, folder));
        return ExitFailed;
    case Outcome::Kind::Refused:
    case Outcome::Kind::Failed:
        break;
    }
    ReportError(result.Error);
    return ExitFailed;
}
