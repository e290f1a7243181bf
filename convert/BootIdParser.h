// The boot id of a PS2 image: taken from the first block of its system.cnf.
#pragma once

#include <cstddef>

#include <wx/string.h>

constexpr std::size_t SystemCnfBlockSize = 2048;  // one ISO-9660 logical block

// The text of the block (up to its first NUL byte, each byte the ISO-8859-1 character of the
// same code), with everything up to its first backslash removed and cut at the first ';'
// after that. Nothing else is trimmed or checked. Never reads beyond `size` bytes.
wxString ParseBootId(const unsigned char* block, std::size_t size);
