// SPDX-License-Identifier: GPL-3.0-or-later
// What a change of the drive in several steps is about to do, written to "zandrel.intent" in
// the drive folder before its first step and removed after its last, so that a change cut
// short (a pulled stick, a power cut, SIGKILL) is finished or undone by the next zandrel that
// holds the drive's lock (IntentRecovery.h).
//
// The file is small text, one item a line, every byte of a name or a record in hex:
//   zandrel-intent 1
//   action rename|add|delete|rename-file|rewrite-file|move-to-file|move-to-parts
//   record <64 bytes>         rename, delete: the record as it was; add: the new record
//   folder <bytes>            rename-file: the image folder as the drive spells it;
//                             rewrite-file: the file's folder, when it is not the drive folder
//   replaces <64 bytes>       add, when a record of the game was there: that record
//   index <n>                 rename, delete: where the record stands in the list
//   count <n>                 delete: how many records the list held before
//   name <bytes>              rename: the new Name bytes
//   move <from> <to>          rename: a part's old and new name; add: a new part beside and
//                             its name in place (part 00 first); rename-file: the image
//                             file's old and new name in its folder; rewrite-file: the new
//                             copy beside and the name of the file it replaces
//   part <name>               add: an old part, kept as "<name>.old" meanwhile; delete: a part
//                             that goes; move-to-file: a part that goes; move-to-parts: a new
//                             part
//   file <bytes>              move-to-file: the new image file (written as "<file>.new"
//                             first); move-to-parts: the image file that goes. Both moves
//                             also give the record (move-to-file: as it was; move-to-parts:
//                             the new one) and the folder.
//   end
// A file of another version or action, or one that does not read so, is never acted on.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "DriveFolder.h"
#include "GameEntry.h"
#include "Outcome.h"

constexpr char IntentFileName[] = "zandrel.intent";

enum class IntentAction { Rename, Add, Delete, RenameFile, RewriteFile, MoveToFile, MoveToParts };

struct FileMove {
    std::string From;  // file-name bytes in the drive folder
    std::string To;
};

struct ChangeIntent {
    IntentAction Action = IntentAction::Rename;
    GameEntry Record{};
    std::optional<GameEntry> Replaces;
    std::size_t Index = 0;
    std::size_t Count = 0;
    std::string NewName;
    std::vector<FileMove> Moves;
    std::vector<std::string> Parts;
    std::string ImageFolder;  // RenameFile, RewriteFile, the moves: a folder of the drive folder
    std::string ImageFile;    // the moves: the image file's name in it
};

// A game moved between its part files (`parts`) with the record `record` and the image file
// `file` of the image folder `imageFolder`, in the direction `action` says.
ChangeIntent MoveIntent(IntentAction action, const GameEntry& record,
                        const std::string& imageFolder, const std::string& file,
                        const std::vector<wxString>& parts);

// The name an image file is written under until it is whole and checked.
std::string NewImageFileName(const std::string& file);

// The rename of the image file `from` to `to` in the drive's image folder `imageFolder`
// (file-name bytes).
ChangeIntent FileRenameIntent(const std::string& imageFolder, const std::string& from,
                              const std::string& to);

// A new copy `copy` of the file `name` (file-name bytes), written beside it in `folder` (a
// folder of the drive folder, "" for the drive folder itself), about to take its place.
ChangeIntent FileRewriteIntent(const std::string& folder, const std::string& copy,
                               const std::string& name);

// What the change is about, as the user is told it: the record's name, or the image file's.
wxString IntentSubject(const ChangeIntent& intent);

// A delete of entries[index] and of its part files (names in the folder).
ChangeIntent DeleteIntent(const std::vector<GameEntry>& entries, std::size_t index,
                          const std::vector<wxString>& parts);

// A game's new parts taking the place of its old ones (PartSwap): `record` is the new record,
// `entries` the list it goes into, `written` the new parts beside, `finalNames` their names in
// place, `oldNames` the old parts.
ChangeIntent AddIntent(const GameEntry& record, const std::vector<GameEntry>& entries,
                       const std::vector<wxString>& written,
                       const std::vector<wxString>& finalNames,
                       const std::vector<wxString>& oldNames);

std::string EncodeIntent(const ChangeIntent& intent);

// The intent the bytes describe, or nothing with `problem` saying why it is not acted on.
std::optional<ChangeIntent> DecodeIntent(const std::string& bytes, wxString& problem);

// What the drive folder holds under the intent file's name.
struct IntentRead {
    enum class Status { None, Found, Unusable };
    Status Result = Status::None;
    ChangeIntent Intent;  // when Found
    wxString Problem;     // when Unusable: why it is not acted on
};
IntentRead ReadIntent(const DriveFolder& folder);

// The intent file of one change: written whole (ListFile's replacement, never half a file)
// before the change's first step, and removed, the folder flushed, when the object ends: by
// then the change is done or taken back.
class PendingIntent {
public:
    explicit PendingIntent(const DriveFolder& folder) : Folder_(folder) {}
    ~PendingIntent() { Remove(); }
    PendingIntent(const PendingIntent&) = delete;
    PendingIntent& operator=(const PendingIntent&) = delete;

    // False when it could not be written. The change goes on all the same, as it would
    // without the file: where even this small file cannot be written (a read-only or full
    // drive), the change's own first step fails, or its last, and it is undone.
    bool Write(const ChangeIntent& intent);
    void Remove();

private:
    const DriveFolder& Folder_;
    bool Written_ = false;
};

// Removes the folder's intent file and flushes the folder: 0 or the errno.
int RemoveIntentFile(const DriveFolder& folder);
