// SPDX-License-Identifier: GPL-3.0-or-later
// The drive fuzz target's inputs (fuzz/regressions/fuzz_fat_volume and its seeds) in the normal
// build: each drive's layout read and every FAT32/exFAT volume in it walked, every run inside
// its volume; and the seeds, made by mkfs.fat, mkfs.exfat and sfdisk, read as what they are.
#include <fcntl.h>
#include <functional>

#include <gtest/gtest.h>

#include "DriveLayout.h"
#include "TempDir.h"
#include "UniqueFd.h"
#include "Volume.h"

namespace {

std::string Folder(const char* kind)
{
    return std::string(ZANDREL_SOURCE_DIR) + "/fuzz/" + kind + "/fuzz_fat_volume";
}

// A missing folder is skipped, so the list may come back empty; the caller has to check for that.
std::vector<std::string> InputFiles()
{
    std::vector<std::string> files;
    for (const char* kind : {"regressions", "seeds"})
        if (PathExists(Folder(kind)))  // git keeps no empty folder
            for (const std::string& name : ListNames(Folder(kind)))
                files.push_back(Folder(kind) + "/" + name);
    return files;
}

// Every path below the folder that names a file, up to a few levels down.
void Walk(Volume& volume, const std::string& folder, int depth, std::vector<VolumeEntry>& files)
{
    VolumeResult<std::vector<VolumeEntry>> entries = volume.List(folder);
    if (!entries.Ok())
        return;
    for (const VolumeEntry& listed : entries.Value()) {
        // Paths are relative to the volume's root with no leading slash: "DVD" from the root, then
        // "DVD/" and the name below it.
        const std::string path = folder.empty() ? listed.Name : folder + "/" + listed.Name;
        // Looks each listed name up again by its full path. On a damaged volume this may fail,
        // which is accepted as long as the error gives a reason.
        VolumeResult<VolumeEntry> found = volume.Find(path);
        if (!found.Ok()) {
            EXPECT_FALSE(found.Error().Reason.empty());
            continue;
        }
        const VolumeInfo& info = volume.Info();
        // Run offsets count from the start of the device, so the volume's start is taken off
        // first. With Start 1000, a run at 1500 of length 200 ends at 700, which must not exceed
        // Size.
        for (const ClusterRun& run : found.Value().Runs)
            EXPECT_LE(run.DeviceOffset - info.Start + run.Length, info.Size) << path;
        // The root is depth 0 and folders are entered down to depth 6, so a damaged folder that
        // leads back to itself cannot recurse forever.
        if (found.Value().IsFolder && depth < 6) {
            Walk(volume, path, depth + 1, files);
        } else if (!found.Value().IsFolder) {
            files.push_back(found.Value());
            files.back().Name = path;
        }
    }
}

// What one image gave. Files holds the files of all its volumes in one list, without saying which
// volume each came from.
struct Walked {
    std::string Table;
    std::vector<VolumeInfo> Volumes;
    std::vector<VolumeEntry> Files;
};

// A layout or volume that is refused is no failure here, provided it gives a reason; the result
// then just holds less. The descriptor is declared before the volumes that read through it, so it
// closes after them.
Walked ReadAll(const std::string& file)
{
    Walked walked;
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    VolumeResult<DriveLayout> layout = ReadDriveLayout(fd.Get());
    if (!layout.Ok()) {
        EXPECT_FALSE(layout.Error().Reason.empty());
        return walked;
    }
    walked.Table = layout.Value().Table.Kind;
    walked.Volumes = layout.Value().Volumes;
    for (const VolumeInfo& info : layout.Value().Volumes) {
        VolumeResult<std::unique_ptr<Volume>> volume = OpenVolume(DeviceWindow(fd.Get(), info.Start, info.Size));
        if (volume.Ok())
            Walk(*volume.Value(), "", 0, walked.Files);
        else
            EXPECT_FALSE(volume.Error().Reason.empty());
    }
    return walked;
}

} // namespace

TEST(VolumeFuzzRegression, EveryKeptInputIsWalkedInsideItsVolumes)
{
    const auto files = InputFiles();
    // Without this, a wrong source folder would let the test pass having read nothing.
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        // The result is not needed: the checks are the expectations inside ReadAll and Walk, and
        // the trace adds the file's name to their failures.
        ReadAll(file);
    }
}

TEST(VolumeFuzzRegression, SeedsAreReadAsTheyWereMade)
{
    struct Seed {
        const char* Name;
        const char* Table;
        FileSystemKind Kind;
    };
    for (const Seed& seed : {Seed{"fat32.img", "none", FileSystemKind::Fat32},
                             Seed{"exfat.img", "none", FileSystemKind::ExFat},
                             Seed{"mbr-active.img", "dos", FileSystemKind::Fat32},
                             Seed{"mbr-logical.img", "dos", FileSystemKind::Fat32},
                             Seed{"gpt.img", "gpt", FileSystemKind::Fat32}}) {
        SCOPED_TRACE(seed.Name);
        const Walked walked = ReadAll(Folder("seeds") + "/" + seed.Name);
        EXPECT_EQ(walked.Table, seed.Table);
        ASSERT_FALSE(walked.Volumes.empty());
        // Only the last volume's kind is compared, as an image may hold several.
        EXPECT_EQ(walked.Volumes.back().Kind, seed.Kind);
        std::vector<std::string> names;
        std::size_t partRuns = 0;
        for (const VolumeEntry& entry : walked.Files) {
            names.push_back(entry.Name);
            if (entry.Name == "ul.1A2B3C4D.SLUS_209.46.00")
                partRuns = entry.Runs.size();
        }
        // Sorted so the comparison does not depend on folder order. The names come from all
        // volumes together, so a file found twice would also fail.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"DVD/SLUS_209.46.A Game.iso", "FILL1.BIN", "FILL3.BIN", "FILL5.BIN",
                                                   "ul.1A2B3C4D.SLUS_209.46.00", "ul.cfg"}));
        // Zero means the part file was not found; two or more runs show that a fragmented file is
        // followed past its first run.
        EXPECT_GE(partRuns, 2u) << "the part was written into the holes";
    }
    // Cut short: refused, not read past the end.
    const Walked cut = ReadAll(Folder("seeds") + "/fat32-cut-short.img");
    // Both assertions must stop the test, since the lines below index the first volume and
    // dereference its Problem.
    ASSERT_EQ(cut.Volumes.size(), 1u);
    ASSERT_TRUE(cut.Volumes[0].Problem);
    EXPECT_EQ(cut.Volumes[0].Problem->What, VolumeError::Kind::Refused);
    EXPECT_TRUE(cut.Files.empty());
}
