// SPDX-License-Identifier: GPL-3.0-or-later
// Image file names of the loader's image folders: the two styles read back, names written,
// the names a FAT drive or the loader cannot take refused, and the folders found in any case.
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "ImageFolder.h"
#include "IsoFileName.h"
#include "TempDir.h"

namespace {

// Runs file names through the parser, composer and checker, then finds, makes and cleans image
// folders. The name table feeds one parameterised test, which parses each name and, when it is
// accepted, composes it again from the parsed parts and expects the same text. The folder tests
// that touch the disk open a temporary directory as a DriveFolder, so links and missing folders
// are real ones.
struct ParseCase {
    const char* FileName;
    // When false, the test stops once it has seen that nothing was parsed, so the fields after
    // this one are fillers in such a row and are not compared.
    bool Listed;
    IsoNaming Naming;
    const char* BootId;
    const char* Title;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParseCase. Without it a failure would show the row as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << '"' << c.FileName << '"';
}

class IsoFileNameParse : public ::testing::TestWithParam<ParseCase> {};

std::string CaseName(const ::testing::TestParamInfo<ParseCase>& info)
{
    std::string name;
    // GoogleTest takes only letters, digits and underscores in a test name. The cast matters
    // because isalnum is undefined for a negative char.
    for (const char* c = info.param.FileName; *c != 0; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    // The index keeps names apart that differ only in replaced characters: the row
    // "SLUS-209.46.T.iso" becomes SLUS_209_46_T_iso_7.
    return name + "_" + std::to_string(info.index);
}

} // namespace

TEST_P(IsoFileNameParse, TellsTheStyleTheBootIdAndTheTitle)
{
    const ParseCase& c = GetParam();
    const auto parsed = ParseIsoFileName(c.FileName);
    // Must be an ASSERT: the lines below dereference the result, which needs a value.
    ASSERT_EQ(parsed.has_value(), c.Listed);
    if (!c.Listed)
        return;
    EXPECT_EQ(parsed->Naming, c.Naming);
    EXPECT_EQ(parsed->BootId, c.BootId);
    EXPECT_EQ(parsed->Title, c.Title);
    // The extension goes back in as it was parsed, so the rows ending in ZSO and Iso also pin that
    // its case is kept.
    EXPECT_EQ(ComposeIsoFileName(parsed->BootId, parsed->Title, parsed->Naming, parsed->Extension),
              c.FileName);
}

// Only the last dot splits off the extension: "SCES_500.51.A.B.ZSO" gives the title "A.B", while
// "Title.iso.new" is refused. Letters of the boot id may be lower case and are kept so.
INSTANTIATE_TEST_SUITE_P(
    Names, IsoFileNameParse,
    ::testing::Values(ParseCase{"SLUS_209.46.Title.iso", true, IsoNaming::Id, "SLUS_209.46", "Title"},
                      ParseCase{"SCES_500.51.A.B.ZSO", true, IsoNaming::Id, "SCES_500.51", "A.B"},
                      ParseCase{"slus_209.46.lower.Iso", true, IsoNaming::Id, "slus_209.46", "lower"},
                      ParseCase{"Title.iso", true, IsoNaming::Title, "", "Title"},
                      // A boot id without its dot, or with the title empty, is part of a title.
                      ParseCase{"SLUS_209.46.iso", true, IsoNaming::Title, "", "SLUS_209.46"},
                      ParseCase{"SLUS_209.46Title.iso", true, IsoNaming::Title, "", "SLUS_209.46Title"},
                      ParseCase{"SLU1_209.46.T.iso", true, IsoNaming::Title, "", "SLU1_209.46.T"},
                      ParseCase{"SLUS-209.46.T.iso", true, IsoNaming::Title, "", "SLUS-209.46.T"},
                      ParseCase{".iso", false, IsoNaming::Title, "", ""},
                      ParseCase{"games.bin", false, IsoNaming::Title, "", ""},
                      ParseCase{"Title.iso.new", false, IsoNaming::Title, "", ""},
                      ParseCase{"Title.cso", false, IsoNaming::Title, "", ""}),
    CaseName);

TEST(IsoFileName, RefusesWhatAFatDriveOrTheLoaderCannotTake)
{
    EXPECT_EQ(IsoFileNameProblem("SLUS_209.46.Fine name (EU).iso"), "");
    // With a four-character ending the border lies between 64 characters in all, accepted here,
    // and 65, refused below. An empty result means no problem.
    EXPECT_EQ(IsoFileNameProblem(std::string(60, 'a') + ".iso"), "");
    EXPECT_NE(IsoFileNameProblem(std::string(61, 'a') + ".iso"), "");
    // The literal with \x01 is split because b is a hex digit: unsplit, the escape would read as
    // the single character 0x1B.
    for (const char* bad : {"a/b.iso", "a\\b.iso", "a:b.iso", "a*b.iso", "a?b.iso", "a\"b.iso",
                            "a<b.iso", "a>b.iso", "a|b.iso", "a\x01" "b.iso", "a\x7F.iso"})
        EXPECT_NE(IsoFileNameProblem(bad).Find("character"), wxNOT_FOUND) << bad;
    // It is the part before the extension that may not end in a dot or a space; spaces inside it
    // passed above.
    EXPECT_NE(IsoFileNameProblem("Title..iso").Find("dot"), wxNOT_FOUND);
    EXPECT_NE(IsoFileNameProblem("Title .iso").Find("space"), wxNOT_FOUND);
}

TEST(IsoFileName, StylesAreTheCommandLineWords)
{
    EXPECT_EQ(IsoNamingNamed("id"), IsoNaming::Id);
    EXPECT_EQ(IsoNamingNamed("title"), IsoNaming::Title);
    EXPECT_FALSE(IsoNamingNamed("Title").has_value());
}

TEST(ImageFolder, MatchedInAnyCaseOnlyOnAFatDrive)
{
    const std::vector<std::string> names{"dvd", "Cd", "DVD"};
    // The exact upper-case name wins although "dvd" stands earlier in the list; another case is
    // taken only when there is no exact match, as in the last check.
    EXPECT_EQ(FindImageFolderName(names, GameMedia::Dvd, true), std::optional<std::string>("DVD"));
    EXPECT_EQ(FindImageFolderName(names, GameMedia::Cd, true), std::optional<std::string>("Cd"));
    EXPECT_FALSE(FindImageFolderName(names, GameMedia::Cd, false).has_value());
    EXPECT_EQ(FindImageFolderName({"dvd"}, GameMedia::Dvd, true), std::optional<std::string>("dvd"));
}

TEST(ImageFolder, MadeOnceWithItsUpperCaseNameAndNeverThroughALink)
{
    TempDir dir;
    const DriveFolder drive(wxString::FromUTF8(dir.Path()));
    EXPECT_EQ(OpenImageFolder(drive, GameMedia::Cd, false).OpenError(), ENOENT);
    // Starts at a value that is not success, so the zero checked below must have been written by
    // the call.
    int error = -1;
    DriveFolder cd = MakeImageFolder(drive, GameMedia::Cd, false, error);
    ASSERT_EQ(error, 0);
    ASSERT_TRUE(cd.IsOpen());
    struct stat status {};
    EXPECT_EQ(::stat((dir.Path() + "/CD").c_str(), &status), 0);
    // A folder that already exists is opened and counts as success.
    EXPECT_TRUE(MakeImageFolder(drive, GameMedia::Cd, false, error).IsOpen());
    EXPECT_EQ(error, 0);

    // The link leads to a directory that exists, so the refusal comes from its being a link and
    // not from a missing target.
    ASSERT_EQ(::symlink("/tmp", (dir.Path() + "/DVD").c_str()), 0);
    EXPECT_FALSE(MakeImageFolder(drive, GameMedia::Dvd, false, error).IsOpen());
    EXPECT_NE(error, 0);
}

TEST(ImageFolder, LoaderCacheRemovedAndItsAbsenceIsNoError)
{
    TempDir dir;
    const DriveFolder drive(wxString::FromUTF8(dir.Path()));
    int error = -1;
    const DriveFolder dvd = MakeImageFolder(drive, GameMedia::Dvd, false, error);
    ASSERT_EQ(error, 0);
    FILE* cache = std::fopen((dir.Path() + "/DVD/games.bin").c_str(), "w");
    ASSERT_NE(cache, nullptr);
    std::fclose(cache);
    EXPECT_EQ(RemoveLoaderCache(dvd), 0);
    struct stat status {};
    EXPECT_NE(::stat((dir.Path() + "/DVD/games.bin").c_str(), &status), 0);
    EXPECT_EQ(RemoveLoaderCache(dvd), 0);
}

TEST(ImageFolder, Fat32LimitIsFourGibLessOneByte)
{
    // 4ull << 30 is 4294967296, so the limit is 4294967295, the largest 32-bit size. The ull
    // suffix is needed, as the shift would overflow a 32-bit int.
    EXPECT_EQ(Fat32FileLimit + 1, 4ull << 30);
    EXPECT_NE(TooLargeForFat32("Game.iso").Find("\"Game.iso\""), wxNOT_FOUND);
}
