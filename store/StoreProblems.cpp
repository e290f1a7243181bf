#include "StoreProblems.h"

void StoreProblems::Add(const wxString& problem)
{
    if (!text_.empty())
        text_ += wxT("\n");
    text_ += problem;
}

void StoreProblems::Add(const Outcome& result)
{
    if (!result.Ok())
        Add(result.Error);
}

Outcome StoreProblems::Result() const
{
    return text_.empty() ? Outcome::Success() : Outcome::Failure(text_);
}
