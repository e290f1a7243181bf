// SPDX-License-Identifier: GPL-3.0-or-later
// Rename, delete and export of image files in the image folder of a real FAT32 drive (through
// fusefat), which matches names without regard to case, as the loader does.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "Fat32Image.h"
#include "ImageFileDelete.h"
#include "ImageFileRename.h"
#include "IsoFileExport.h"
#include "TempDir.h"

namespace {

// Runs the image-file rename, export and delete functions against a mounted FAT32 image that holds
// one game and a games.bin in a lower-case "dvd" folder. SetUp builds that state afresh for each
// test. The tests work through the mount point and compare results, names and bytes there, while
// ExpectSound takes the drive offline for fsck.fat and mounts it again, so a test can go on with
// the same paths.
class Fat32ImageFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The macro's skip returns from SetUp, and googletest then leaves out the test body too.
        REQUIRE_FAT32(fat);
        ASSERT_TRUE(fat.Mount()) << "fusefat did not mount the image";
        // As another tool left it: the folder in lower case.
        ASSERT_EQ(::mkdir(Path("dvd").c_str(), 0777), 0);
        WriteBytes(Path("dvd/SLUS_209.46.Old.iso"), game);
        WriteBytes(Path("dvd/games.bin"), "the loader's cache");
    }

    std::string Path(const std::string& name) const { return fat.MountPoint() + "/" + name; }
    wxString Drive() const { return wxString::FromUTF8(fat.MountPoint()); }

    // Unmounts and lets fsck.fat look at the image: the changes left it sound.
    void ExpectSound()
    {
        // The image is complete only once fusefat has ended, so fsck.fat must not run before this.
        ASSERT_TRUE(fat.Unmount());
        const CommandOutput fsck = fat.Fsck();
        EXPECT_EQ(fsck.Status, 0) << fsck.Text;
        ASSERT_TRUE(fat.Mount());
    }

    Fat32Image fat{64};
    const std::string game = std::string(3 << 20, 'G');
};

TEST_F(Fat32ImageFolder, ANameDifferingOnlyInCaseIsTakenAndRefused)
{
    // The new title "Taken" asks for SLUS_209.46.Taken.iso, which differs from this name in case
    // alone, so FAT32 treats the two as one file.
    WriteBytes(Path("dvd/SLUS_209.46.TAKEN.ISO"), "another game");

    const Outcome result =
        RenameImageFile(Drive(), "dvd", "SLUS_209.46.Old.iso", wxT("Taken"), FolderLockWait());

    EXPECT_EQ(result.Result, Outcome::Kind::Refused);
    // The message has to quote the name as it stands on the drive, not as it was asked for.
    EXPECT_NE(result.Error.Find(wxT("SLUS_209.46.TAKEN.ISO\" already exists")), wxNOT_FOUND)
        << result.Error;
    EXPECT_EQ(ReadBytes(Path("dvd/SLUS_209.46.Old.iso")), game);
    EXPECT_EQ(ReadBytes(Path("dvd/SLUS_209.46.TAKEN.ISO")), "another game");
}

TEST_F(Fat32ImageFolder, RenameExportAndDeleteKeepTheGameAndTheFileSystemSound)
{
    std::string renamed;
    const Outcome result = RenameImageFile(Drive(), "dvd", "SLUS_209.46.Old.iso", wxT("New Title"),
                                           FolderLockWait(), &renamed);
    ASSERT_TRUE(result.Ok()) << result.Error;
    EXPECT_EQ(renamed, "SLUS_209.46.New Title.iso");
    // One name is expected although SetUp also wrote games.bin: the rename has to take that cache
    // away with the old name.
    EXPECT_EQ(ListNames(Path("dvd")), std::vector<std::string>{"SLUS_209.46.New Title.iso"});
    ExpectSound();

    TempDir out;
    const Outcome exported =
        ExportIsoFile(Drive(), "dvd", renamed, wxString::FromUTF8(out.File("game.iso")),
                      ExportTargetRule::RefuseExisting, FolderLockWait(), StopToken());
    ASSERT_TRUE(exported.Ok()) << exported.Error;
    // Compared inside EXPECT_TRUE so that a mismatch does not print 3 MiB of bytes.
    EXPECT_TRUE(ReadBytes(out.File("game.iso")) == game) << "the export differs from the file";

    // Put back so that the delete, too, has a cache to remove; the folder must then be empty.
    WriteBytes(Path("dvd/games.bin"), "rebuilt by the loader");
    const Outcome deleted = DeleteImageFile(Drive(), "dvd", renamed, FolderLockWait());
    ASSERT_TRUE(deleted.Ok()) << deleted.Error;
    EXPECT_TRUE(ListNames(Path("dvd")).empty());
    ExpectSound();
}

} // namespace
