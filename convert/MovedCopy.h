// SPDX-License-Identifier: GPL-3.0-or-later
// The new copy of a game being moved between the layouts: one file made new, filled, made
// durable and checked before the old copy goes; removed again unless kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

#include "ByteCount.h"
#include "DriveFolder.h"
#include "Outcome.h"
#include "StopToken.h"
#include "UniqueFd.h"

constexpr std::size_t MoveBlockBytes = std::size_t(4) << 20;

// `size` bytes of `in` from its start appended to `out`; the stop is looked at between blocks.
Outcome CopyBytes(int in, const wxString& inPath, std::int64_t size, int out,
                  const wxString& outPath, std::vector<unsigned char>& block,
                  const StopToken& stop, ByteCount* count);

// The last name of the folder's path: the folder as the drive spells it.
std::string FolderNameOf(const DriveFolder& folder);

// Why `size` bytes cannot be written as `name` in `folder`: a file of that name is there, or
// the drive has no room for them beside the old copy. Empty when they can.
wxString RoomProblem(const DriveFolder& folder, const std::string& name, std::int64_t size);

class NewCopy {
public:
    NewCopy(const DriveFolder& folder, std::string name);
    ~NewCopy();
    NewCopy(const NewCopy&) = delete;
    NewCopy& operator=(const NewCopy&) = delete;

    // The file made new (a leftover of that name removed first: the drive's lock is held).
    Outcome Begin();
    int Fd() const { return Fd_.Get(); }
    wxString Path() const { return Folder_.PathOf(TextFromName()); }
    // Made durable, then its size and, when `bootId` is given, the boot id its disc names
    // compared with what they must be.
    Outcome Check(std::uint64_t size, const wxString& bootId);
    // The file is the game's now: no longer removed.
    void Keep() { Kept_ = true; }

private:
    wxString TextFromName() const;

    const DriveFolder& Folder_;
    const std::string Name_;
    UniqueFd Fd_;
    bool Kept_ = false;
};
