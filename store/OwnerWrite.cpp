/*
 * Makes sure a file's owner may write it; one already writable keeps its mode unchanged.
 */
#include "OwnerWrite.h"

#include <sys/stat.h>

bool AddOwnerWriteBit(const std::string& nativePath)
{
    struct stat status {};
    if (stat(nativePath.c_str(), &status) != 0)
        return false;
    if (status.st_mode & S_IWUSR)
        return true;
    return chmod(nativePath.c_str(), (status.st_mode & 07777) | S_IWUSR) == 0;
}
