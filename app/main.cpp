// SPDX-License-Identifier: GPL-3.0-or-later
// The process entry and the application factory: main hands over to wxEntry.
#include "zandrelApp.h"

wxIMPLEMENT_APP(zandrelApp);
