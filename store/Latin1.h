// Record fields are 8-bit text: one character per byte of the same code.
#pragma once

#include <optional>
#include <string>

#include <wx/string.h>

wxString Latin1ToText(const std::string& bytes);

// The bytes of `text` when every character is below 256, nothing otherwise.
std::optional<std::string> TextToLatin1(const wxString& text);

// 7-bit form: every character above 127 becomes '_'.
std::string TextToAscii(const wxString& text);
