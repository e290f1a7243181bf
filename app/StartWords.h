// SPDX-License-Identifier: GPL-3.0-or-later
// What the program is started with: a request to print something and end, or the images to
// open.
#pragma once

#include <optional>

#include <wx/arrstr.h>

// --help and --version (or a wrong option) are answered on the terminal before any window
// system is touched: the exit status, or nothing when the program is to start.
std::optional<int> AnswerInformationRequest(int argc, char** argv);

// The images named on the command line, each made absolute against the working folder; the
// options have been answered before, and "--" ends them.
wxArrayString ImagesFromArguments(int argc, const wxArrayString& argv);
