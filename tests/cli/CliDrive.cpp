// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliDrive.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "GameFiles.h"
#include "TempDir.h"

// Builds drive folders on disk for the command tests and cuts down what a command prints. The same
// entry goes into the list file and names the part files, so the two agree.
GameEntry Record(const std::string& nameBytes, const std::string& bootId, std::uint8_t parts,
                 std::uint8_t media)
{
    return EntryOf(nameBytes, "ul." + bootId, parts, media);
}

void WriteListFile(const std::string& folder, const std::vector<GameEntry>& entries)
{
    WriteBytes(folder + "/ul.cfg", RecordBytes(entries));
}

std::string PartName(const GameEntry& entry, unsigned index)
{
    return PartNameOf(entry, index);
}

void WritePart(const std::string& folder, const GameEntry& entry, unsigned index,
               std::uint64_t size, const std::string& content)
{
    const std::string path = folder + "/" + PartName(entry, index);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    if (!content.empty() && ::write(fd, content.data(), content.size()) < 0)
        ::perror("write");
    // Sets the exact size after the content is in: 4 bytes with a size of FullPart grow to 1 GiB
    // that reads as zeros past them, while longer content is cut.
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0)
        ::perror("ftruncate");
    ::close(fd);
}

void WriteSmallGame(const std::string& folder, const GameEntry& entry, std::size_t lastSize)
{
    for (unsigned i = 0; i < entry.Parts; ++i)
        WriteBytes(folder + "/" + PartName(entry, i), std::string(lastSize, 'p'));
}

std::string AfterDriveSection(const std::string& out)
{
    // Searching back from position 0 matches only at the very start.
    if (out.rfind("Drive:\n", 0) != 0)
        return out;
    std::size_t line = out.find('\n') + 1;
    // Indented lines belong to the section: "Drive:\n  a\nGames\n" moves from 7 to 11 and leaves
    // "Games\n".
    while (line < out.size() && out.compare(line, 2, "  ") == 0)
        line = out.find('\n', line) + 1;
    return out.substr(line);
}
