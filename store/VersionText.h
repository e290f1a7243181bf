// SPDX-License-Identifier: GPL-3.0-or-later
// What both programs print for --version: the program and its release, then who holds the
// copyright and under which licence it may be shared.
#pragma once

#include <wx/string.h>

// The whole --version text of `program` ("zandrel" or "zandrel-cli"), every line ending in a
// newline; the release is project()'s in CMakeLists.txt. It stays English in every language:
// it is the licence notice, word for word.
wxString VersionText(const wxString& program);
