// SPDX-License-Identifier: GPL-3.0-or-later
// Real ISO-9660 images made at test time by genisoimage or xorriso.
//
//   MakeIsoImage(dir.File("game.iso"), {{"SYSTEM.CNF", SystemCnfText("SLUS_123.45")}});
//   MakeIsoImage(path, files, IsoTool::Xorriso);                  // root names without ";1"
//   MakeIsoImage(path, files, IsoTool::Genisoimage, PartSizeBytes + 1);  // extended, sparse
//
// File names may hold folders ("DATA/SYSTEM.CNF"). genisoimage records root names the way
// pressed discs do (SYSTEM.CNF;1); xorriso -as mkisofs leaves the version suffix off.
#pragma once

#include <cstdint>
#include <map>
#include <string>

enum class IsoTool { Genisoimage, Xorriso };

// Writes the image; returns false (and prints the tool's output) when the tool failed.
// A non-zero `extendTo` then extends the file to that size with `truncate` (a sparse tail).
bool MakeIsoImage(const std::string& imagePath, const std::map<std::string, std::string>& files,
                  IsoTool tool = IsoTool::Genisoimage, std::int64_t extendTo = 0);

// A system.cnf as PS2 discs carry it: BOOT2 = cdrom0:\<bootId>;1, then VER and VMODE lines.
std::string SystemCnfText(const std::string& bootId);

// The text in single quotes for the shell.
std::string ShellQuote(const std::string& text);
