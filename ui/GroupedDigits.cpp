// SPDX-License-Identifier: GPL-3.0-or-later
#include "GroupedDigits.h"

wxString GroupedDigits(std::uint64_t value)
{
    const wxString digits = wxString::Format(wxT("%llu"), static_cast<unsigned long long>(value));
    wxString grouped;
    for (size_t i = 0; i < digits.length(); ++i) {
        // A comma goes in wherever a multiple of three digits is left: for 1234567, seven digits
        // long, before i = 1 and i = 4.
        if (i > 0 && (digits.length() - i) % 3 == 0)
            grouped += wxT(',');
        grouped += digits[i];
    }
    return grouped;
}
