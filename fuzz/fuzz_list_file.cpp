// SPDX-License-Identifier: GPL-3.0-or-later
// A drive's ul.cfg as it comes: loaded, every record decoded as the grid and the storage
// operations read it, sized over the folder, matched, rewritten, renamed and deleted. Nothing
// may crash, and nothing beside the drive folder may change.
#include <cstring>
#include <set>

#include "FuzzSupport.h"
#include "GameEntry.h"
#include "GameNameCrc.h"
#include "PartFiles.h"
#include "Text.h"
#include "ListFile.h"
#include "RecordMatch.h"
#include "zandrelProcess.h"

namespace {

// Lays the records end to end in list order, the form in which the checks below compare a list
// with ul.cfg.
std::string ListBytes(const std::vector<GameEntry>& entries)
{
    std::string bytes(entries.size() * sizeof(GameEntry), '\0');
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!entries.empty())
        std::memcpy(&bytes[0], entries.data(), bytes.size());
    return bytes;
}

// A few part files for the record, as a conversion names them, so that sizing finds some.
void MakeSomeParts(const FuzzScratch& scratch, const GameEntry& entry)
{
    const auto stem = RecordPartStem(entry);
    if (!stem)
        return;
    // Caps the files made per input: a record with 200 parts gets three, one with 0 gets none.
    const unsigned count = entry.Parts < 3 ? entry.Parts : 3;
    for (unsigned index = 0; index < count; ++index) {
        const auto path = NativePath(JoinPath(scratch.DriveText(), PartFileName(*stem, index)));
        const std::uint8_t byte = static_cast<std::uint8_t>(index);
        if (path)
            WriteFileBytes(*path, &byte, 1);
    }
}

// Aborts where a value decoded from one record breaks its bounds. It runs after MakeSomeParts, so
// that the part search and the sizing can meet real files.
void DecodeRecord(const wxString& folder, const GameList& list, std::size_t index)
{
    const GameEntry& entry = list.Entries[index];
    const std::string name = NameBytes(entry);
    FuzzCheck(name.size() <= NameFieldSize, "a name never runs past its field");
    FuzzCheck(ImageBytes(entry).size() <= ImageFieldSize, "an image id never runs past its field");
    FuzzCheck(NameText(entry).length() <= name.size(), "at most one character per name byte");
    (void)MediaText(entry);
    (void)::GameNameCrc(name);

    // Having no stem is allowed; the rules bind only a stem that is given.
    if (const auto stem = RecordPartStem(entry)) {
        FuzzCheck(stem->StartsWith(wxT("ul.")), "a stem starts with ul.");
        FuzzCheck(stem->Find(wxT('/')) == wxNOT_FOUND, "a stem never holds a path separator");
    }
    for (const PartFile& part : FindGameParts(folder, entry)) {
        FuzzCheck(part.Path == JoinPath(folder, part.Name), "a part lies in the folder itself");
        FuzzCheck(part.Name.Find(wxT('/')) == wxNOT_FOUND, "a part name is a plain name");
    }
    (void)GameSizeText(folder, entry);

    // Several records may show one name, so the match may be another index: with records 0 and 2
    // both shown as A, a lookup for record 2 may give 0. Hence the shown names are compared, not
    // the indexes.
    const auto match = FindRecordByShownName(&list, NameText(entry));
    FuzzCheck(match.has_value(), "a shown name finds a record");
    FuzzCheck(NameText(list.Entries[*match]) == NameText(entry), "the record found shows the same name");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInitialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzScratch& scratch = FuzzScratch::Get();
    scratch.ResetDrive();
    // Kept in memory, apart from the drive, so that later checks can compare both files with the
    // bytes first written.
    const std::string input(reinterpret_cast<const char*>(data), size);
    WriteFileBytes(scratch.DriveFile("ul.cfg"), data, size);
    const wxString folder = scratch.DriveText();

    zandrelProcess process;
    GameList* list = process.LoadGameList(folder);
    FuzzCheck(list != nullptr, "a load always gives a list");
    FuzzCheck(list->Valid == (size > 0), "a list is valid exactly when ul.cfg is not empty");
    // A trailing partial record is dropped: 100 bytes give one 64-byte entry and leave 36 over,
    // while 10 bytes give a valid list with no entries.
    FuzzCheck(list->Entries.size() == size / sizeof(GameEntry), "one entry per whole record");
    FuzzCheck(ListBytes(list->Entries) == input.substr(0, list->Entries.size() * 64),
              "entries are the file's records byte for byte");
    FuzzCheck(ReadFileBytes(scratch.DriveFile("ul.cfg")) == input, "loading never writes");

    if (!list->Entries.empty())
        MakeSomeParts(scratch, list->Entries.front());
    for (std::size_t i = 0; i < list->Entries.size(); ++i)
        DecodeRecord(folder, *list, i);

    // The rewrite keeps every whole record and backs up the file as it was.
    const Outcome rewrite = RewriteListFile(folder, list->Entries);
    FuzzCheck(rewrite.Ok(), "a rewrite into a scratch folder succeeds");
    FuzzCheck(ReadFileBytes(scratch.DriveFile("ul.cfg")) == ListBytes(list->Entries),
              "the rewrite holds the records");
    // For a 100-byte input ul.cfg now has 64 bytes, while org.ul.cfg still has all 100.
    FuzzCheck(ReadFileBytes(scratch.DriveFile("org.ul.cfg")) == input, "the backup is the old file");

    if (!list->Entries.empty()) {
        const wxString first = NameText(list->Entries.front());
        // The rename may be refused, so the file is compared with the list only on success.
        const Outcome renamed = process.RenameGame(first, wxT("Fuzzed \xE9 name"), folder);
        if (renamed.Ok())
            FuzzCheck(ReadFileBytes(scratch.DriveFile("ul.cfg")) == ListBytes(process.CurrentList->Entries),
                      "a rename writes the list it keeps");
        // Read after the rename: with a single record the last is also the first and may now have
        // the new name.
        const wxString last = NameText(process.CurrentList->Entries.back());
        const std::size_t before = process.CurrentList->Entries.size();
        const Outcome deleted = process.DeleteGame(last, folder);
        // Every result but NotFound must have cost the list one record, even when Ok() is false;
        // the file is compared only after success.
        if (deleted.Result != Outcome::Kind::NotFound)
            FuzzCheck(process.CurrentList->Entries.size() == before - 1, "a delete takes one record");
        if (deleted.Ok())
            FuzzCheck(ReadFileBytes(scratch.DriveFile("ul.cfg")) == ListBytes(process.CurrentList->Entries),
                      "a delete writes the list it keeps");
    }
    for (const char* name : {"ul.cfg", "org.ul.cfg"})
        FuzzCheck(FileExists(scratch.DriveFile(name)), "the list and its backup stay");
    // Part files pass by their ul. prefix; a leftover such as zandrel-412-1.tmp aborts.
    for (const std::string& name : FolderNames(scratch.Drive()))
        FuzzCheck(name == "ul.cfg" || name == "org.ul.cfg" || name.compare(0, 3, "ul.") == 0,
                  "no temporary file is left in the drive folder");
    scratch.CheckNothingOutside();
    return 0;
}
