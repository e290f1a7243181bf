/*
 * Copies the whole records of a list file out of its bytes.
 */
#include "ListFileDecode.h"

#include <cstring>

GameList DecodeListFile(const std::string& bytes, std::uint64_t fileLength)
{
    GameList list;
    const std::size_t count = bytes.size() / sizeof(GameEntry);
    // A one-byte file read whole is valid, with no entries.
    list.Valid = fileLength > 0 && (bytes.size() >= fileLength || count > 0);
    if (!list.Valid)
        return list;
    list.Entries.resize(count);
    if (count > 0)
        std::memcpy(list.Entries.data(), bytes.data(), count * sizeof(GameEntry));
    return list;
}
