// SPDX-License-Identifier: GPL-3.0-or-later
// What every fuzz target needs: wxBase set up, wx assertions as crashes, and a scratch drive
// folder with a canary folder beside it that must never change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include <wx/string.h>

// Aborts with the message when `condition` is false, so that libFuzzer keeps the input.
void FuzzCheck(bool condition, const char* what);

// Called once from LLVMFuzzerInitialize.
void FuzzInitialize();

class FuzzScratch {
public:
    // The one scratch area of this process, made on first use under $TMPDIR (or /tmp).
    static FuzzScratch& Get();

    // Empties the drive folder; the canary stays as it is.
    void ResetDrive();

    // Aborts unless the area holds nothing but the drive folder and the untouched canary.
    void CheckNothingOutside() const;

    const std::string& Drive() const { return drive_; }
    wxString DriveText() const { return wxString::FromUTF8(drive_); }
    std::string DriveFile(const std::string& name) const { return drive_ + "/" + name; }

    ~FuzzScratch();

private:
    FuzzScratch();

    std::string base_;
    std::string drive_;
    std::string canary_;
};

void WriteFileBytes(const std::string& path, const std::uint8_t* data, std::size_t size);
std::string ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);
std::set<std::string> FolderNames(const std::string& folder);  // without . and ..
