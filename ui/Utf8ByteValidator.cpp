// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utf8ByteValidator.h"

#include <algorithm>

#include <wx/textctrl.h>
#include <wx/utils.h>

#include "GameRecord.h"

namespace {

// Holds a text field to a byte limit by repairing an edit after it has happened: OnText compares
// the field's new text with Accepted_, the last text it let stand, and FitEditToUtf8Bytes trims
// what the edit put in. SetWindow seeds Accepted_ from a field that already exists, and Validate
// measures the text once more.
std::size_t Utf8Bytes(const wxString& text)
{
    return NameBytesOf(text).size();
}

// The longest start of `text` whose UTF-8 form fits `bytes`.
wxString StartWithin(const wxString& text, std::size_t bytes)
{
    wxString kept;
    std::size_t used = 0;
    for (const wxUniChar c : text) {
        // Counted before the character is kept, so one that does not fit is left out whole: of
        // "aéb" in 2 bytes only "a" stays.
        used += Utf8Bytes(wxString(c));
        if (used > bytes)
            break;
        kept += c;
    }
    return kept;
}

wxTextEntry* EntryOf(wxWindow* window)
{
    return dynamic_cast<wxTextEntry*>(window);
}

} // namespace

wxString FitEditToUtf8Bytes(const wxString& before, const wxString& after, std::size_t maxBytes,
                            long& insertion)
{
    // The edit replaced what lies between the texts' common start and common end.
    std::size_t head = 0;
    const std::size_t shorter = std::min(before.length(), after.length());
    while (head < shorter && before[head] == after[head])
        ++head;
    // The end may not reach into the start already matched: from "aa" to "aaa" the head is 2 and
    // the tail 0, leaving one "a" as put in.
    std::size_t tail = 0;
    while (tail < shorter - head &&
           before[before.length() - 1 - tail] == after[after.length() - 1 - tail])
        ++tail;
    const wxString start = after.Left(head);
    const wxString end = after.Right(tail);
    const std::size_t frame = Utf8Bytes(start) + Utf8Bytes(end);
    // Text the edit left alone can exceed the limit, as SetWindow does not measure it; the
    // unsigned maxBytes - frame below would then wrap.
    if (frame > maxBytes) {
        const wxString cut = StartWithin(after, maxBytes);
        insertion = static_cast<long>(cut.length());
        return cut;
    }
    const wxString put = StartWithin(after.Mid(head, after.length() - head - tail),
                                     maxBytes - frame);
    // From "abcd" to "abXYcd" with 5 bytes, "X" is kept and the cursor goes to 3, before "cd".
    insertion = static_cast<long>(head + put.length());
    return start + put + end;
}

wxBEGIN_EVENT_TABLE(Utf8ByteValidator, wxTextValidator)
    EVT_TEXT(wxID_ANY, Utf8ByteValidator::OnText)
wxEND_EVENT_TABLE()

Utf8ByteValidator::Utf8ByteValidator(std::size_t maxBytes)
    : wxTextValidator(wxFILTER_NONE), MaxBytes_(maxBytes)
{
}

Utf8ByteValidator::Utf8ByteValidator(const Utf8ByteValidator& other)
    : wxTextValidator(other), MaxBytes_(other.MaxBytes_), Accepted_(other.Accepted_)
{
}

void Utf8ByteValidator::SetWindow(wxWindow* window)
{
    wxTextValidator::SetWindow(window);
    // A field given its validator as it is made has no text yet to read.
    wxTextEntry* entry = EntryOf(window);
    if (entry && window->GetHandle())
        Accepted_ = entry->GetValue();
}

bool Utf8ByteValidator::Validate(wxWindow* parent)
{
    const wxTextEntry* entry = EntryOf(GetWindow());
    return entry && Utf8Bytes(entry->GetValue()) <= MaxBytes_ && wxTextValidator::Validate(parent);
}

void Utf8ByteValidator::OnText(wxCommandEvent& event)
{
    // Skipped before the early returns, so other handlers of the event still run.
    event.Skip();
    wxTextEntry* entry = EntryOf(GetWindow());
    if (!entry)
        return;
    const wxString now = entry->GetValue();
    if (Utf8Bytes(now) <= MaxBytes_) {
        Accepted_ = now;
        return;
    }
    long insertion = 0;
    Accepted_ = FitEditToUtf8Bytes(Accepted_, now, MaxBytes_, insertion);
    // ChangeValue sends no event of its own; the one being handled says the text changed.
    entry->ChangeValue(Accepted_);
    entry->SetInsertionPoint(insertion);
    wxBell();
}
