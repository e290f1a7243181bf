// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreProblems.h"

void StoreProblems::Add(const wxString& problem)
{
    // The separator goes in front of a later problem, so "a" then "b" gives two lines with no
    // newline at the end.
    if (!Text_.empty())
        Text_ += wxT("\n");
    Text_ += problem;
}

void StoreProblems::Add(const Outcome& result)
{
    if (!result.Ok())
        Add(result.Error);
}

Outcome StoreProblems::Result() const
{
    return Text_.empty() ? Outcome::Success() : Outcome::Failure(Text_);
}
