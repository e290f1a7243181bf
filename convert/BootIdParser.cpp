/*
 * Cuts the boot id out of a raw block by searching for its delimiters: "BOOT2 =
 * cdrom0:\SLUS_200.01;1" gives "SLUS_200.01".
 */
#include "BootIdParser.h"

#include <cstring>
#include <string>

#include "Text.h"

wxString ParseBootId(const unsigned char* block, std::size_t size)
{
    const void* nul = size ? std::memchr(block, 0, size) : nullptr;  // memchr(nullptr, 0) is UB
    const std::size_t length = nul ? static_cast<const unsigned char*>(nul) - block : size;
    std::string text(reinterpret_cast<const char*>(block), length);

    const std::size_t backslash = text.find('\\');
    if (backslash != std::string::npos)
        text.erase(0, backslash + 1);
    // Searched after the erase, so a semicolon before the backslash cuts nothing.
    const std::size_t semicolon = text.find(';');
    if (semicolon != std::string::npos)
        text.erase(semicolon);
    return Latin1ToText(text);
}
