// SPDX-License-Identifier: GPL-3.0-or-later
// Text as the drive, the file system and the user see it: names are UTF-8 when their bytes are
// (one character per byte otherwise), paths are file-name bytes kept byte for byte, and text
// from outside is shown with its control characters and stray bytes made visible.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <wx/string.h>

// Record fields: each byte becomes the character of the same code.
wxString Latin1ToText(const std::string& bytes);

// The bytes of `text` when every character is below 256, nothing otherwise.
std::optional<std::string> TextToLatin1(const wxString& text);

// 7-bit form: every character above 127 becomes '_'.
std::string TextToAscii(const wxString& text);

// A name as the user sees it: its characters when the bytes are valid UTF-8 (what zandrel
// writes), else one character per byte (what older tools wrote).
wxString Utf8OrLatin1ToText(const std::string& bytes);

// The UTF-8 bytes of `text`, where a character that stands for a byte which was not UTF-8 (as
// file names and command-line words that are not UTF-8 arrive) is that byte again.
std::string TextToUtf8(const wxString& text);

// The inverse of TextToUtf8: UTF-8 decoded, a byte that is not UTF-8 kept as a character of its
// own. Text that stands for exactly these bytes, never shown as it is.
wxString Utf8ToTextKeepingBytes(const std::string& bytes);

// TextToUtf8 of the longest start of `text` that fits in `limit` bytes: never half a character.
std::string TextToUtf8Within(const wxString& text, std::size_t limit);

// The text with every control character (below 0x20, 0x7F, 0x80 to 0x9F) and every byte that
// was not UTF-8 written as \xNN, so that text from outside (a record, an image, a path) cannot
// move the cursor, break a line or a message, or print as a box.
wxString VisibleText(const wxString& text);

// Only the bytes that were not UTF-8 written as \xNN: for whole messages, whose line breaks
// and tabs are meant.
wxString RawBytesVisible(const wxString& text);

// The first `limit` characters of `text` and "...", or `text` when it is no longer: a text
// from outside echoed in a message.
wxString ShortenedText(const wxString& text, std::size_t limit = 64);

// Makes wxConvFileName the UTF-8 conversion that keeps a byte which is not UTF-8 as a character
// of its own, so that a path given as bytes reaches the system as the same bytes. wx's GTK
// start-up sets up the same; a wxBase program (zandrel-cli, the headless tests) calls this
// first, before any path or argument is turned into text.
void KeepFileNameBytes();

// The bytes the file system gets for `path` (through wxConvFileName, the one rule for every
// path); nothing when the text cannot be converted.
std::optional<std::string> NativePath(const wxString& path);

// A name read from the folder, or a path or a word given as bytes, as wide text.
wxString TextFromNative(const std::string& bytes);
