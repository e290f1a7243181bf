/*
 * Converts a path through fn_str, a null result becoming empty.
 */
#include "FileSystemPath.h"

std::string FileSystemPath(const wxString& path)
{
    const wxCharBuffer bytes = path.fn_str();
    return bytes.data() ? std::string(bytes.data()) : std::string();
}
