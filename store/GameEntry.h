// SPDX-License-Identifier: GPL-3.0-or-later
// One 64-byte record of a drive's "ul.cfg", exactly as the loader reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <wx/string.h>

#include "GameMedia.h"

struct GameEntry {
    char Name[32];          // 8-bit text, ends at the first zero byte or the field's end
    char Image[15];         // "ul." + boot id, ends at the first zero byte or the field's end
    std::uint8_t Parts;     // number of part files
    std::uint8_t Media;     // 0x12 CD, 0x14 DVD
    std::uint8_t Reserved[15];
};

static_assert(sizeof(GameEntry) == 64, "a list record is 64 bytes");
static_assert(offsetof(GameEntry, Name) == 0, "Name at 0");
static_assert(offsetof(GameEntry, Image) == 32, "Image at 32");
static_assert(offsetof(GameEntry, Parts) == 47, "Parts at 47");
static_assert(offsetof(GameEntry, Media) == 48, "Media at 48");
static_assert(offsetof(GameEntry, Reserved) == 49, "Reserved at 49");

constexpr std::uint8_t MediaCD = 0x12;
constexpr std::uint8_t MediaDVD = 0x14;
constexpr std::size_t NameFieldSize = sizeof(GameEntry::Name);
constexpr std::size_t ImageFieldSize = sizeof(GameEntry::Image);

// The raw bytes of a text field, up to its first zero byte or the field's end.
std::string NameBytes(const GameEntry& entry);
std::string ImageBytes(const GameEntry& entry);

// The name as it is shown and typed: UTF-8 when its bytes are, else one character per byte.
wxString NameText(const GameEntry& entry);

// The name as text that stands for exactly its bytes (NameText when they are UTF-8): what finds
// this very record when another one shows alike. Not for showing.
wxString ExactNameText(const GameEntry& entry);

// The image id as wide text: each byte becomes the character of the same code.
wxString ImageText(const GameEntry& entry);

// The boot id of a record: its Image text with every "ul." taken out.
wxString BootIdText(const GameEntry& entry);

// "CD", "DVD", or empty for any other media code.
wxString MediaText(const GameEntry& entry);

// The record's media code: 0x12 for a CD, 0x14 for a DVD.
std::uint8_t MediaCode(GameMedia media);

// Zero the whole Name field, then copy in at most 31 bytes of `bytes`.
void SetNameBytes(GameEntry& entry, const std::string& bytes);
