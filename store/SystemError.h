// SPDX-License-Identifier: GPL-3.0-or-later
// The one way a failed system call becomes the text the user sees: the step, the file and the
// system's own reason.
#pragma once

#include <wx/string.h>

// The system's own reason for an errno value, e.g. "No space left on device".
wxString SystemReason(int error);

// "<what> "<path>": <reason>" for a failed step, ready for the user: the path made visible.
wxString FileFailure(const wxString& what, const wxString& path, int error);
