// Text as the drive, the file system and the user see it: record fields are 8-bit text (one
// character per byte of the same code), paths are file-name bytes, and text from outside is
// shown with its control characters made visible.
#pragma once

#include <optional>
#include <string>

#include <wx/string.h>

// Record fields: each byte becomes the character of the same code.
wxString Latin1ToText(const std::string& bytes);

// The bytes of `text` when every character is below 256, nothing otherwise.
std::optional<std::string> TextToLatin1(const wxString& text);

// 7-bit form: every character above 127 becomes '_'.
std::string TextToAscii(const wxString& text);

// The text with every control character (below 0x20, and 0x7F) written as \xNN, so that text
// from outside (a record, an image) cannot move the cursor or break a line or a message.
wxString VisibleText(const wxString& text);

// The bytes the file system gets for `path` (through wxConvFileName, the one rule for every
// path); nothing when the text cannot be converted.
std::optional<std::string> NativePath(const wxString& path);

// A name read from the folder as wide text.
wxString TextFromNative(const std::string& bytes);
