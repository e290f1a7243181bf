// SPDX-License-Identifier: GPL-3.0-or-later
// Makes wx assertions and logged errors fail the running test instead of opening a dialog.
#pragma once

#include <wx/string.h>

void InstallWxTestGuards();
void ReportWxAssert(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                    const wxChar* msg);
