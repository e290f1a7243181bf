// Turning the bytes read from a ul.cfg into a list.
#pragma once

#include <cstdint>
#include <string>

#include "GameList.h"

// `bytes` are what could be read of a file of `fileLength` bytes (> 0). Only whole records that
// were actually read become entries. A file read to its end is valid even without a whole record;
// one that could not be read to its end is valid only when at least one record was read.
GameList DecodeListFile(const std::string& bytes, std::uint64_t fileLength);
