// SPDX-License-Identifier: GPL-3.0-or-later
// A drive's ul.cfg is outside input: whatever its Image fields hold, nothing outside the folder,
// and no file of another game, is ever touched.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "GameFiles.h"
#include "PartFiles.h"
#include "StoreFixtures.h"
#include "TempDir.h"
#include "zandrelProcess.h"

namespace {

// Each case pairs a hostile Image field with a canary file that careless path building or wildcard
// matching might reach. The fixture lays out the canary, a list with the crafted record and a
// sound one, and the sound game's part, then loads the list. The tests ask for the size, delete or
// rename the crafted game, and the two that change something then check that canary and part
// survived.
struct CraftedCase {
    const char* what;
    std::string image;
    std::string subfolder;  // made inside the drive folder so that a path built from Image resolves
    std::string canary;     // relative to the folder holding the drive folder
};

void PrintTo(const CraftedCase& c, std::ostream* os)
{
    *os << c.what;
}

class CraftedImage : public ::testing::TestWithParam<CraftedCase> {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(drive);
        if (!GetParam().subfolder.empty())
            std::filesystem::create_directories(drive + "/" + GetParam().subfolder);
        std::filesystem::create_directories(
            std::filesystem::path(base.File(GetParam().canary)).parent_path());
        WriteBytes(base.File(GetParam().canary), "canary");
        // The crafted record comes first because ShowsCorrupted reads entry 0; the sound one shows
        // that a neighbour keeps its record and part.
        WriteList(drive, {MakeEntry("Evil", GetParam().image, 1), MakeEntry("Good", "ul.SLUS_1", 1)});
        WriteParts(drive, "Good", "SLUS_1", 1);
        // Delete and rename look games up in the loaded list, so without this they would not find
        // the record.
        process.LoadGameList(Folder());
    }

    wxString Folder() const { return wxString::FromUTF8(drive); }
    void ExpectCanaryUntouched() const
    {
        EXPECT_EQ(ReadBytes(base.File(GetParam().canary)), "canary") << GetParam().canary;
        EXPECT_TRUE(PathExists(drive + "/" + PartNameOf("Good", "SLUS_1", 0)));
    }

    TempDir base;
    std::string drive = base.File("drive");
    zandrelProcess process;
};

TEST_P(CraftedImage, ShowsCorrupted)
{
    EXPECT_EQ(GameSizeText(Folder(), process.CurrentList->Entries[0]), wxT("Corrupted"));
}

TEST_P(CraftedImage, DeleteRemovesOnlyTheRecord)
{
    const Outcome result = process.DeleteGame(wxT("Evil"), Folder());
    EXPECT_TRUE(result.Ok()) << result.Error;
    ExpectCanaryUntouched();
    EXPECT_EQ(ReadBytes(drive + "/ul.cfg"), RecordBytes({MakeEntry("Good", "ul.SLUS_1", 1)}));
}

TEST_P(CraftedImage, RenameIsRefused)
{
    const std::string before = ReadBytes(drive + "/ul.cfg");
    const Outcome result = process.RenameGame(wxT("Evil"), wxT("Nice"), Folder());
    EXPECT_EQ(result.Result, Outcome::Kind::Refused);
    EXPECT_FALSE(result.Error.empty());
    ExpectCanaryUntouched();
    EXPECT_EQ(ReadBytes(drive + "/ul.cfg"), before);
    // The missing backup shows that the refusal came before any writing began.
    EXPECT_FALSE(PathExists(drive + "/org.ul.cfg"));
}

// A part's name is the stem of the game's name, then Image without its "ul.", then the part
// number. So "ul.../x" gives the stem followed by "../x.00": the dots join the stem and name an
// ordinary subfolder, which is why that case creates one. The star and question mark cases need
// none, as their canaries are plain files that the name would match if it were used as a pattern.
INSTANTIATE_TEST_SUITE_P(
    Images, CraftedImage,
    ::testing::Values(
        // folder/ul.<crc>./../canary.00 is the file beside the drive folder
        CraftedCase{"up_out_of_the_folder", "ul./../canary", NameStemOf("Evil"), "canary.00"},
        CraftedCase{"dot_dot_slash", "ul.../x", NameStemOf("Evil") + "..", "drive/" + NameStemOf("Evil") + "../x.00"},
        CraftedCase{"slash", "ul./", NameStemOf("Evil"), "drive/" + NameStemOf("Evil") + "/.00"},
        CraftedCase{"star_matches_other_boot_ids", "ul.*", "", "drive/" + NameStemOf("Evil") + "SLUS_2.00"},
        CraftedCase{"question_mark", "ul.?", "", "drive/" + NameStemOf("Evil") + "A.00"},
        CraftedCase{"control_character", "ul.\x01", "", "drive/" + NameStemOf("Evil") + "\x01.00"},
        CraftedCase{"absolute", "ul.x//tmp", NameStemOf("Evil") + "x", "drive/" + NameStemOf("Evil") + "x/tmp.00"}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
