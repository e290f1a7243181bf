// SPDX-License-Identifier: GPL-3.0-or-later
// A text field that holds at most so many bytes of UTF-8, the unit a record's Name counts in:
// what is typed or pasted beyond the limit is refused at once (the part that fits is kept,
// with a bell), instead of a name refused only once the conversion has begun.
#pragma once

#include <cstddef>

#include <wx/valtext.h>

class Utf8ByteValidator : public wxTextValidator {
public:
    explicit Utf8ByteValidator(std::size_t maxBytes);
    Utf8ByteValidator(const Utf8ByteValidator& other);

    wxObject* Clone() const override { return new Utf8ByteValidator(*this); }
    void SetWindow(wxWindow* window) override;
    bool Validate(wxWindow* parent) override;

private:
    void OnText(wxCommandEvent& event);

    std::size_t MaxBytes_;
    wxString Accepted_;  // the field's text as last accepted: what an edit is measured against

    wxDECLARE_EVENT_TABLE();
};

// The edit from `before` to `after` with what it put in cut, at a character, so that the text
// holds at most `maxBytes` bytes of UTF-8; `insertion` receives where the kept insertion ends.
wxString FitEditToUtf8Bytes(const wxString& before, const wxString& after, std::size_t maxBytes,
                            long& insertion);
