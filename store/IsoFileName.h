// SPDX-License-Identifier: GPL-3.0-or-later
// The name of a game's image file in the loader's image folders (DVD/, CD/). Two styles are in
// use: "SLUS_209.46.Title.iso", which every loader version lists and keys its per-game settings
// and art by, and "Title.iso", whose boot id newer loaders read from the disc itself.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <wx/string.h>

enum class IsoNaming { Id, Title };

struct IsoFileName {
    IsoNaming Naming = IsoNaming::Title;
    std::string BootId;     // "SLUS_209.46" in the id style, empty in the title style
    std::string Title;      // the bytes between the boot id's dot (or the start) and the extension
    std::string Extension;  // ".iso" or ".zso" as the file spells it (".ISO" too)
};

// Longer names (extension included) are not listed, or break the list after them, in some
// loader versions.
constexpr std::size_t IsoFileNameLimit = 64;

// Whether `bytes` begin with a boot id: four letters, "_", three digits, ".", two digits.
bool StartsWithBootId(const std::string& bytes);

// The parts of a file name that ends in ".iso" or ".zso" in any case; none for any other name
// (and for a name that is only the extension).
std::optional<IsoFileName> ParseIsoFileName(const std::string& fileName);

// The file name of a game with that boot id and title, in that style, with `extension`.
std::string ComposeIsoFileName(const std::string& bootId, const std::string& title,
                               IsoNaming naming, const std::string& extension = ".iso");

// Why `fileName` cannot be written to an image folder: a character FAT forbids (/ \ : * ? " < >
// | or a control byte, named), an end in a dot or a space, or more than IsoFileNameLimit bytes.
// Empty when it can.
wxString IsoFileNameProblem(const std::string& fileName);

// "id" and "title", as the command line spells the styles; none for any other word.
std::optional<IsoNaming> IsoNamingNamed(const wxString& word);
