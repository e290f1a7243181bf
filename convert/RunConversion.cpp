#include "RunConversion.h"

#include <wx/translation.h>

#include "ProcessingThread.h"

bool RunConversion(const ConversionRequest& request, ConversionReport& report)
{
    ProcessingThread thread;
    if (!thread.Start(request)) {
        report.Failure(_("The conversion could not be started."));
        return false;
    }
    while (!thread.Ended()) {
        thread.WaitForReports(std::chrono::milliseconds(50));
        thread.Deliver(report);
    }
    return thread.Finish(report);
}
