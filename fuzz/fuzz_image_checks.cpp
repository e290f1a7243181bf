// SPDX-License-Identifier: GPL-3.0-or-later
// Image bytes of any kind, through the checks a conversion runs before it writes a single part:
// a regular file, an ISO-9660 image (libiso9660), a system.cnf in its root, its first block,
// the boot id in it and the check of that boot id.
#include "GameRecord.h"
#include "FuzzSupport.h"
#include "ImageChecks.h"
#include "PartWriter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInitialize();
    SilenceIsoLibrary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzScratch& scratch = FuzzScratch::Get();
    scratch.ResetDrive();
    const std::string path = scratch.DriveFile("image.iso");
    WriteFileBytes(path, data, size);
    const wxString imagePath = wxString::FromUTF8(path);

    FuzzCheck(ImageFileAt(imagePath) == ImageFileKind::Regular, "the image is a regular file");
    (void)PlanParts(static_cast<std::int64_t>(size));
    IsoImageHandle image = OpenIsoImage(imagePath);
    if (image) {
        if (IsoStatHandle systemCnf = FindSystemCnf(image.get())) {
            if (const auto block = ReadFirstBlock(image.get(), *systemCnf)) {
                FuzzCheck(block->size() == SystemCnfBlockSize, "one whole block is read");
                const wxString bootId = ParseBootId(block->data(), block->size());
                if (BootIdProblem(bootId).empty())
                    FuzzCheck(BootIdCanNameFile(bootId), "an accepted boot id can name a file");
            }
        }
    }
    image.reset();
    FuzzCheck(ReadFileBytes(path) == std::string(reinterpret_cast<const char*>(data), size),
              "the checks never write to the image");
    scratch.CheckNothingOutside();
    return 0;
}
