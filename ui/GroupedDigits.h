// SPDX-License-Identifier: GPL-3.0-or-later
// A count written with its digits in groups of three ("1,234,567"). Done by hand: figures stay in
// the C locale's form in every language, so no locale groups them.
#pragma once

#include <cstdint>

#include <wx/string.h>

wxString GroupedDigits(std::uint64_t value);
