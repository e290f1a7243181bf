/*
 * Works out the stem that a record's part file names share, and answers questions about a single
 * game by opening a PartFolder that lives for just that call.
 */
#include "GameParts.h"

#include "GameRecord.h"
#include "GameNameCrc.h"
#include "PartFolder.h"
#include "PartName.h"

std::optional<wxString> RecordPartStem(const GameEntry& entry)
{
    const wxString bootId = BootIdText(entry);
    if (!BootIdCanNameFile(bootId))
        return std::nullopt;
    // The checksum is of the raw name bytes, not the shown text, so names that merely look alike
    // keep separate checksums.
    return PartStem(::GameNameCrc(NameBytes(entry)), bootId);
}

std::vector<PartFile> FindGameParts(const wxString& folder, const GameEntry& entry, int* listError)
{
    return PartFolder(folder).GameParts(entry, listError);
}

std::optional<std::uint64_t> GameSizeTotal(const wxString& folder, const GameEntry& entry)
{
    return PartFolder(folder).GameSizeTotal(entry);
}

wxString GameSizeText(const wxString& folder, const GameEntry& entry)
{
    return PartFolder(folder).GameSizeText(entry);
}
