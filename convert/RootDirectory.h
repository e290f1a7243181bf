// The image's root directory, looked at before the ISO-9660 library walks it. The library
// trusts what the image says: it allocates the size the volume descriptor claims for the root
// (and for a size near 4 GiB its sector count wraps round, so that it reads the directory into
// a buffer of one byte), and it copies each name for the length its record claims, past the
// end of the record and of the directory's buffer. An image that says such things is refused
// here instead.
#pragma once

#include <cstdint>

#include <cdio/iso9660.h>

// The largest root directory accepted: room for tens of thousands of names, where a disc's
// root holds a handful.
constexpr std::uint32_t MaxRootDirectoryBytes = 4u << 20;

// True when the root directory can be read in full, is no larger than the limit above, and
// each record the library would decode holds its fixed fields and its whole name.
bool RootDirectoryIsSound(iso9660_t* image);
