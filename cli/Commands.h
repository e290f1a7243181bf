// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of zandrel-cli: each names what it reads from the command line and does its
// work over the store and the conversion.
#pragma once

#include <vector>

#include "CommandLine.h"
#include "RunConversion.h"

// Every command, in the order the usage lists them.
const std::vector<Command>& CommandTable();

// What `add` starts its run from: a terminal shows each text as it comes and a script reads
// none, so the run never waits after them.
ConversionRequest AddRequest();
