#include "StoreProblems.h"

void StoreProblems::Add(const wxString& problem)
{
    if (!text_.empty())
        text_ += wxT("\n");
    text_ += problem;
}

void StoreProblems::Add(const StoreResult& result)
{
    if (!result.Ok())
        Add(result.Error);
}

StoreResult StoreProblems::Result() const
{
    return text_.empty() ? StoreResult::Success() : StoreResult::Failure(text_);
}
