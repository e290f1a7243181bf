// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunConversion.h"

#include "ProcessingThread.h"
#include "TerminalWaiter.h"

bool RunConversion(const ConversionRequest& request, ConversionReport& report)
{
    // A new worker for each call, so no run starts with an earlier one's flags or reports.
    ProcessingThread thread;
    TerminalWaiter waiter;
    return thread.RunWith(request, report, waiter);
}
