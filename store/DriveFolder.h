// SPDX-License-Identifier: GPL-3.0-or-later
// The drive folder, held open for the length of one operation: the one door through which every
// file of the drive (the list, its backup and temporary copies, the parts) is opened, created,
// renamed, removed, looked up and listed, relative to the folder's descriptor. The folder's path
// is resolved once, so an operation cannot end up in another folder that took the path's place,
// and the descriptor can be locked, synced and read.
#pragma once

#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

#include <wx/string.h>

#include "UniqueFd.h"

// folder + the first native path separator + name; nothing else is normalised.
wxString JoinPath(const wxString& folder, const wxString& name);

class DriveFolder {
public:
    // Opens the folder O_RDONLY|O_DIRECTORY|O_CLOEXEC. "" is the root, as "" + "/" + name is.
    explicit DriveFolder(const wxString& path);
    // The folder `name` inside `parent`, opened relative to its descriptor, never through a
    // link and never waiting; its path is parent's PathOf(name).
    DriveFolder(const DriveFolder& parent, const wxString& name);

    DriveFolder(DriveFolder&&) = default;
    DriveFolder& operator=(DriveFolder&&) = default;

    bool IsOpen() const { return Fd_.IsOpen(); }
    // errno of the open (EILSEQ for a path with no file-name bytes); 0 when open.
    int OpenError() const { return OpenError_; }
    int Fd() const { return Fd_.Get(); }
    const wxString& Path() const { return Path_; }

    // The path of a file of the folder as the user sees it: folder + separator + name.
    wxString PathOf(const wxString& name) const;

    // Each names a file of the folder by its file-name bytes, or by its text (converted by the
    // one path rule; a name without file-name bytes fails with EILSEQ). Each returns 0 or the
    // errno of the failed call; open returns the descriptor, closed on failure, with `error`.
    // In a folder that did not open, each fails with the errno of that open.
    // None follows a symbolic link: a link in the drive leads out of the folder, so open fails
    // on one with ELOOP and stat describes the link itself. Open never makes a terminal the
    // process's own.
    UniqueFd Open(const std::string& name, int flags, int& error, mode_t mode = 0666) const;
    UniqueFd Open(const wxString& name, int flags, int& error, mode_t mode = 0666) const;
    int Stat(const std::string& name, struct stat& status, int atFlags = 0) const;
    int Stat(const wxString& name, struct stat& status, int atFlags = 0) const;

    // Opens a regular file of the folder for reading, and nothing else: a link, a folder, a
    // pipe or a device is looked at, never opened (a pipe's open would wait for a writer, a
    // device's may act). Open as well, it must still be a regular file. `status` is what was
    // found: the open file's, or the other file's own. A file of another type gives no
    // descriptor and `error` 0; a failed look-up or open, its errno.
    UniqueFd OpenRegular(const std::string& name, int& error, struct stat& status) const;
    UniqueFd OpenRegular(const wxString& name, int& error, struct stat& status) const;
    int Rename(const std::string& from, const std::string& to) const;
    int Rename(const wxString& from, const wxString& to) const;
    int Remove(const std::string& name) const;
    int Remove(const wxString& name) const;
    // A new folder of the folder (mode 0777 before the umask); EEXIST when the name is taken.
    int MakeFolder(const std::string& name) const;
    // Removes the empty folder `name` of the folder; ENOTEMPTY when anything is in it.
    int RemoveFolder(const std::string& name) const;
    // A second name for a file of the folder (never following a link); EEXIST when `to` is
    // taken, EPERM or ENOTSUP (among others) where the file system has no such names.
    int Link(const wxString& from, const wxString& to) const;

    // Makes renames and removals in the folder durable; file systems that cannot sync a folder
    // (EINVAL, ENOTSUP) count as done.
    int Sync() const;

    // Every name of the folder but "." and "..", in the order the file system gives them.
    int ReadNames(std::vector<std::string>& names) const;

private:
    // What every operation of a folder that did not open fails with: the open's own errno.
    int ClosedError() const;

    wxString Path_;
    UniqueFd Fd_;
    int OpenError_ = 0;
};
