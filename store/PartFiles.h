// SPDX-License-Identifier: GPL-3.0-or-later
// The files of a game in the drive folder: how the list, its backup and the part files are
// named, and how a game's part files are found in the folder without ever leaving it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "DriveFolder.h"
#include "GameEntry.h"

constexpr char ListFileName[] = "ul.cfg";
constexpr char BackupFileName[] = "org.ul.cfg";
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
// An old part kept while the new ones take its place, until the record names them.
wxString KeptPartName(const wxString& partName);             // partName + ".old"
wxString ReplacedPartName(const wxString& replacementName);  // the name without ".new"/".old"

// Those digits alone, as ASCII, for a name put together from a stem already in file-name bytes.
std::string PartIndexDigits(unsigned index);

// True when what follows a stem in a file name is a part index: two or more hexadecimal digits
// (either case: the loader writes them lower-case, FAT32 does not tell). Nothing else after
// the stem makes a part ("....00.new" is what an interrupted add leaves).
bool IsPartIndex(const wxString& tail);

// The stem "ul.<crc>.<boot id>." of a record's part files, or nothing when its boot id cannot
// name a file in the folder.
std::optional<wxString> RecordPartStem(const GameEntry& entry);

struct PartFile {
    wxString Name;        // file name inside the folder
    wxString Path;        // folder + separator + Name
    std::uint64_t Size = 0;
};

// A drive folder held open while its games are looked at, so that every part file is looked
// up by its name inside it: the folder's path is resolved once, not again for every part. An
// operation that changes the parts works through Folder(), the same door.
class PartFolder {
public:
    // A folder that cannot be opened leaves every game's size unknown.
    explicit PartFolder(const wxString& folder);
    // The same, with the parts of these games looked up at once, side by side (FileSizes.h):
    // their sizes are then those of this moment. Meant for a listing of the whole list.
    PartFolder(const wxString& folder, const std::vector<GameEntry>& games);

    const DriveFolder& Folder() const { return Folder_; }

    // Total size of parts 00 .. Parts-1 (upper-case hex indexes, as the conversion names them),
    // regular files only and never through a link; nothing when a part is missing, Parts is 0,
    // the boot id is unusable or the total is 0.
    std::optional<std::uint64_t> GameSizeTotal(const GameEntry& entry) const;

    // The grid's Size text: human-readable total, or "Corrupted".
    wxString GameSizeText(const GameEntry& entry) const;

    // FindGameParts for one game of the list. The folder's names are read once, at the first
    // call, and every later game is matched against them, not against a new reading.
    std::vector<PartFile> GameParts(const GameEntry& entry, int* listError = nullptr);

    // Every regular file whose name starts with the record's stem, parts or not: what a check
    // calls the game's own (its parts, and its strays and leftovers).
    std::vector<PartFile> GameFiles(const GameEntry& entry, int* listError = nullptr);

    // Every regular file whose name starts with `prefix` (file-name bytes, a literal prefix),
    // sorted by name, from the same one reading of the folder.
    std::vector<PartFile> FilesStartingWith(const std::string& prefix, int* listError = nullptr);

private:
    struct Names {
        std::vector<std::string> Sorted;  // file-name bytes, byte order
        int Error;  // errno of a folder that could not be read; no initialiser, so that clang
                    // sees the struct constructible inside its class (emplace() zeroes it)
    };
    // The fields a record's stem is made of, each up to its first zero byte, zero-filled: its
    // name and image. Fixed size, so that a list of thousands costs no allocation per record.
    using StemKey = std::array<char, NameFieldSize + ImageFieldSize>;
    static StemKey StemKeyOf(const GameEntry& entry);
    // Where the parts 0 .. Count-1 of the records of one key stand in KnownSizes_.
    struct KnownParts {
        StemKey Key;
        std::uint32_t First;
        std::uint8_t Count;
    };
    // Fills KnownParts_; the names of the parts to look up, in KnownSizes_'s order.
    std::vector<std::string> KnownPartNames(const std::vector<GameEntry>& games);
    const Names& FolderNames();
    std::optional<std::uint64_t> RegularFileSize(const std::string& name) const;
    // The total of parts 0 .. parts-1 as looked up at construction.
    std::optional<std::uint64_t> KnownTotal(const KnownParts& known, unsigned parts) const;

    DriveFolder Folder_;
    std::optional<Names> Names_;
    std::vector<KnownParts> KnownParts_;  // sorted by Key
    std::vector<std::optional<std::uint64_t>> KnownSizes_;
};

// Every part file of the record in the folder: a regular file named the record's stem (a
// literal prefix, never a wildcard) and a part index, sorted by name. Empty when the stem is
// unusable. When `listError` is given it receives the errno of a folder that could not be
// read, 0 otherwise.
std::vector<PartFile> FindGameParts(const wxString& folder, const GameEntry& entry,
                                    int* listError = nullptr);

// One game's PartFolder::GameSizeTotal and GameSizeText, the folder opened for it alone; a list
// of games shares one PartFolder instead.
std::optional<std::uint64_t> GameSizeTotal(const wxString& folder, const GameEntry& entry);
wxString GameSizeText(const wxString& folder, const GameEntry& entry);
