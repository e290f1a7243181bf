// SPDX-License-Identifier: GPL-3.0-or-later
// The words of one command checked against its options before wxWidgets' parser sees them, so
// that every complaint is zandrel's own sentence (and translated with the rest); words that fit
// are handed on in one form the parser cannot read otherwise.
#pragma once

#include "CommandLine.h"

struct CheckedWords {
    bool Help = false;   // -h or --help among the options: the command's help, nothing else
    wxString Error;      // what does not fit, empty when all does
    CommandWords Words;  // the command's name, each option (--name=value), "--", the parameters
};

CheckedWords CheckCommandWords(const Command& command, const CommandWords& words);
