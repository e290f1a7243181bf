// Names of a game's files in the drive folder.
#pragma once

#include <cstdint>
#include <string>

#include <wx/string.h>

// folder + the first native path separator + name; nothing else is normalised.
wxString JoinPath(const wxString& folder, const wxString& name);

wxString ListFilePath(const wxString& folder);    // folder/ul.cfg
wxString BackupFilePath(const wxString& folder);  // folder/org.ul.cfg

// "ul." + "%08X" checksum + "." + boot id + "." : a part file name without its index.
wxString PartStem(std::uint32_t nameCrc, const wxString& bootId);

// Stem + index as at least two upper-case hexadecimal digits (00 .. 09, 0A, ...).
wxString PartFileName(const wxString& stem, unsigned index);

// A new part written beside the old one of the same name, and renamed over it only once the
// whole game is written: a failed or cancelled run then leaves the old game as it was. The
// suffix holds no hexadecimal index, so it never names a part of any game.
wxString ReplacementPartName(const wxString& partName);      // partName + ".new"
wxString ReplacedPartName(const wxString& replacementName);  // the name without ".new"

// Those digits alone, as ASCII, for a name put together from a stem already in file-name bytes.
std::string PartIndexDigits(unsigned index);
