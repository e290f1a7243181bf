// SPDX-License-Identifier: GPL-3.0-or-later
// The drive's list file "ul.cfg": reading it (and saying why it could not be read), turning its
// bytes into records, and the one way it is ever rewritten: back up the current file to
// org.ul.cfg, write the new list to a temporary file in the same folder, flush it to the disk,
// rename it over ul.cfg. At no moment is ul.cfg missing, truncated or half-written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include <wx/string.h>

#include "DriveFolder.h"
#include "GameEntry.h"
#include "GameList.h"
#include "Outcome.h"

// Who a file belongs to and who may use it: what a rewrite keeps of the file it replaces.
struct FileOwnership {
    uid_t Owner = 0;
    gid_t Group = 0;
    mode_t Mode = 0;  // permission bits
};

// What reading the list file found.
struct ListFileRead {
    enum class Status {
        Read,        // read to its end: Bytes holds the whole file
        Missing,     // no such file (ENOENT), or a folder name without file-name bytes (EILSEQ)
        NotRegular,  // a link, a folder, a pipe, a device ...: looked at, never opened
        TooLarge,    // longer than the limit: nothing read (Error EFBIG)
        CannotOpen,  // there, but it would not open or could not be looked at: Error says why
        CannotRead   // opened, but a read (or the length) failed: Bytes holds what came before
    };

    Status Result = Status::Missing;
    int Error = 0;            // errno of the step that failed; 0 when read or not regular
    std::string Bytes;        // what was read
    std::uint64_t Length = 0; // the file's length when it was opened
    FileOwnership Ownership;  // the file's when it was opened

    // The file was opened: Length and Ownership are the file's (Mode 0 when even they failed).
    bool Opened() const
    {
        return Result == Status::Read || Result == Status::TooLarge ||
               Result == Status::CannotRead;
    }
};

enum class ListFileAccess {
    // As the loader reads it: for as many bytes as its length.
    Load,
    // As the rewrite and the registration read it: to its end.
    ReadOnly
};

// A million records: no list is longer, and a file that is cannot be taken into memory whole.
constexpr std::uint64_t ListFileLimit = 64ull << 20;

// Reads the folder's ul.cfg, a regular file of the folder itself: never through a link, never
// waiting on a pipe, never for writing (a change writes a new file). A file longer than
// `limit` bytes is TooLarge and not read.
ListFileRead ReadListFile(const DriveFolder& folder, ListFileAccess access,
                          std::uint64_t limit = ListFileLimit);

// What the user is told of a list file that could not be read, one text per reason, naming the
// file by `listPath`; empty for a list read or missing.
wxString ListFileProblem(const ListFileRead& read, const wxString& listPath);

// The warning of a list file read to its end whose length is not a whole number of records,
// naming the file by `listPath`; empty when it is (or when it was not read).
wxString PartialRecordWarning(const ListFileRead& read, const wxString& listPath);

// The whole records in `bytes`: bytes after the last whole record belong to no record.
std::vector<GameEntry> ListRecords(const std::string& bytes);

// `bytes` are what could be read of a file of `fileLength` bytes. Only whole records that were
// actually read become entries. A file read to its end is valid even without a whole record;
// one that could not be read to its end is valid only when at least one record was read; a
// length of 0 (an empty file, or one that never opened) is no list.
GameList DecodeListFile(const std::string& bytes, std::uint64_t fileLength);

// The temporary file a replacement writes before it renames it over its target:
// "zandrel-<pid>-<number>.tmp". One found in the folder is what a replacement cut short left.
std::string TemporaryFileName(long pid, unsigned number);
bool IsTemporaryFileName(const std::string& name);

// Writes `bytes` to a fresh temporary file in `folder`, flushes it to the disk and renames it
// over folder/name, then flushes the folder. The new file takes `ownership` where the drive
// allows; without one it is created as open(2) creates it (ours, 0666 less the umask). On any
// failure the temporary file is removed, folder/name is untouched and the result names the file
// concerned.
Outcome ReplaceFileAtomically(const DriveFolder& folder, const wxString& name,
                              const std::string& bytes, std::optional<FileOwnership> ownership);

// The list file rewritten to hold `entries`, the former one kept as org.ul.cfg; both keep the
// former list's owner, group and mode. The backup goes first and the rewrite goes on without
// it: a failed backup alone is a success whose Warning says so; a failed rewrite is a failure,
// and ul.cfg is then as it was. A former list that ended in a partial record loses it, and the
// Warning says so too.
Outcome RewriteListFile(const DriveFolder& folder, const std::vector<GameEntry>& entries);

// RewriteListFile, where a rewrite whose last step failed (the folder's flush) but that replaced
// the list all the same is done, the failure its warning; a failure leaves ul.cfg as it was.
Outcome ReplaceList(const DriveFolder& folder, const std::vector<GameEntry>& entries);

// Whether ul.cfg holds exactly `entries` now: after a rewrite that failed in its last step (the
// folder's flush), the list has been replaced all the same.
bool ListFileHolds(const DriveFolder& folder, const std::vector<GameEntry>& entries);
Outcome RewriteListFile(const wxString& folder, const std::vector<GameEntry>& entries);
