// SPDX-License-Identifier: GPL-3.0-or-later
// Framework messages and failed checks go to stderr: the user never sees a log popup or an
// assertion dialog.
#pragma once

void InstallStderrDiagnostics();
