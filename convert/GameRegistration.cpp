/*
 * Puts one game into the folder's list by reading the whole records into memory, merging the game
 * in and writing the complete list back. A failed read ends the work before anything is written,
 * and a failed write is judged by reading the list again and comparing it with the wanted one.
 */
#include "GameRegistration.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <wx/translation.h>

#include "Text.h"
#include "ListFile.h"
#include "PartFiles.h"
#include "SystemError.h"
#include "UniqueFd.h"

namespace {

Outcome ReadFailure(const wxString& path, int error)
{
    return Outcome::Failure(wxString::Format(_("Could not read the list file \"%s\": %s"), path,
                                                 SystemReason(error)));
}

} // namespace

// `entries` is emptied first, so a failure leaves no old records in it.
Outcome ReadListRecords(const wxString& folder, std::vector<GameEntry>& entries)
{
    entries.clear();
    const wxString path = ListFilePath(folder);
    UniqueFd file(::open(NativePath(path).value_or(std::string()).c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen()) {
        if (errno == ENOENT)
            return Outcome::Success();
        return ReadFailure(path, errno);
    }
    std::string bytes;
    char block[4096];
    for (;;) {
        const ssize_t got = ::read(file.Get(), block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return ReadFailure(path, errno);
        if (got == 0)
            break;
        bytes.append(block, static_cast<std::size_t>(got));
    }
    // Bytes after the last whole record belong to no record.
    entries.resize(bytes.size() / sizeof(GameEntry));
    // Records are copied as raw bytes, so GameEntry's memory layout has to match the file's.
    if (!entries.empty())
        std::memcpy(entries.data(), bytes.data(), entries.size() * sizeof(GameEntry));
    return Outcome::Success();
}

Outcome RegisterGame(const wxString& folder, const GameEntry& game)
{
    std::vector<GameEntry> entries;
    Outcome read = ReadListRecords(folder, entries);
    if (!read.Ok())
        return read;
    const std::vector<GameEntry> wanted = ListWithGame(std::move(entries), game);
    const Outcome written = RewriteListFile(folder, wanted);
    if (written.Ok())
        return written;
    // The rewrite goes on when only the backup failed; the game is then on the list, and
    // its parts must stay.
    std::vector<GameEntry> now;
    // Equal counts are checked before memcmp, which keeps the comparison inside both lists; a
    // single differing byte lets the write's own failure stand.
    if (ReadListRecords(folder, now).Ok() && now.size() == wanted.size() &&
        std::memcmp(now.data(), wanted.data(), now.size() * sizeof(GameEntry)) == 0)
        return Outcome::Success();
    return written;
}
