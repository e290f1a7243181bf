// SPDX-License-Identifier: GPL-3.0-or-later
// The first block of an image's system.cnf, whatever it holds: the boot id parsed from it, and
// the check that decides whether it may become part of a file name on the drive.
#include <algorithm>
#include <vector>

#include "FuzzSupport.h"
#include "GameNameCrc.h"
#include "GameRecord.h"
#include "ImageChecks.h"
#include "PartFiles.h"

namespace {

void CheckBootId(const unsigned char* block, std::size_t size)
{
    const wxString bootId = ParseBootId(block, size);
    FuzzCheck(bootId.length() <= size, "a boot id is never longer than its block");
    FuzzCheck(bootId.Find(wxT('\0')) == wxNOT_FOUND, "a boot id ends before the first NUL");

    const wxString problem = BootIdProblem(bootId);
    if (!problem.empty())
        return;
    FuzzCheck(!bootId.empty() && bootId.length() <= MaxBootIdLength, "an accepted boot id fits ul.cfg");
    FuzzCheck(BootIdCanNameFile(bootId), "an accepted boot id can name a file");
    for (wxUniChar ch : bootId)
        FuzzCheck(ch.GetValue() >= 0x20 && ch != wxT('/') && ch != wxT('\\'),
                  "an accepted boot id holds no separator or control character");
    const wxString stem = PartStem(GameNameCrc("name"), bootId);
    FuzzCheck(stem.Find(wxT('/')) == wxNOT_FOUND, "a part name stays inside the folder");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInitialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Exactly the bytes given (ASan sees a read past them), then as the sector read gives them:
    // one 2048-byte block, zero-filled or cut.
    std::vector<unsigned char> exact(data, data + size);
    CheckBootId(exact.data(), exact.size());
    std::vector<unsigned char> block(SystemCnfBlockSize, 0);
    std::copy_n(data, std::min(size, block.size()), block.begin());
    CheckBootId(block.data(), block.size());
    return 0;
}
