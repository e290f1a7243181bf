// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageFolder.h"

#include <cerrno>

#include <wx/intl.h>

#include "Quoted.h"
#include "Text.h"

namespace {

// Finds, opens and creates the drive's CD and DVD folders. FindImageFolderName picks the spelling
// the drive uses, OpenImageFolder opens the folder by it, and MakeImageFolder creates it when
// missing and opens it again. Case is ignored for the letters a to z only; other bytes must be
// equal.
char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool SameNameAnyCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
            return false;
    return true;
}

std::string ImageFolderName(GameMedia media)
{
    return media == GameMedia::Cd ? "CD" : "DVD";
}

std::optional<std::string> FindImageFolderName(const std::vector<std::string>& names,
                                               GameMedia media, bool anyCase)
{
    const std::string wanted = ImageFolderName(media);
    std::optional<std::string> found;
    for (const std::string& name : names) {
        // An exact name wins wherever it stands: "dvd" then "DVD" gives "DVD". Without one, the
        // first that differs only in case is taken.
        if (name == wanted)
            return name;
        if (anyCase && !found && SameNameAnyCase(name, wanted))
            found = name;
    }
    return found;
}

DriveFolder OpenImageFolder(const DriveFolder& drive, GameMedia media, bool anyCase)
{
    std::vector<std::string> names;
    std::optional<std::string> name;
    if (drive.ReadNames(names) == 0)
        name = FindImageFolderName(names, media, anyCase);
    // When the names cannot be read or none fits, the standard name is opened anyway, so that
    // OpenError tells why there is no folder.
    return DriveFolder(drive, TextFromNative(name.value_or(ImageFolderName(media))));
}

DriveFolder MakeImageFolder(const DriveFolder& drive, GameMedia media, bool anyCase, int& error)
{
    DriveFolder folder = OpenImageFolder(drive, media, anyCase);
    error = folder.OpenError();
    // Only a missing folder is created; success and other errors return at once.
    if (error != ENOENT)
        return folder;
    error = drive.MakeFolder(ImageFolderName(media));
    // EEXIST means the name has appeared since the look-up, so the second open decides whether it
    // can be used.
    if (error != 0 && error != EEXIST)
        return folder;
    folder = OpenImageFolder(drive, media, anyCase);
    error = folder.OpenError();
    return folder;
}

int RemoveLoaderCache(const DriveFolder& imageFolder)
{
    const int error = imageFolder.Remove(std::string("games.bin"));
    return error == ENOENT ? 0 : error;
}

wxString TooLargeForFat32(const wxString& image)
{
    return wxString::Format(_("%s is larger than a FAT32 file can be; add it as split parts."),
                            Quoted(image));
}
