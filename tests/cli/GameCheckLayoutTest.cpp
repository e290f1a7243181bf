// SPDX-License-Identifier: GPL-3.0-or-later
// check's judgement of the runs a game lies in, on files that really are in several runs: two
// small files written a page at a time, in turn, each page synced, interleave their blocks (ext4
// does so up to 16 blocks; beyond, it gives a growing file room of its own). The drive
// is said to be FAT32 (as kernel vfat reports it), a FUSE FAT32 or ext4.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CliDrive.h"
#include "DriveFolder.h"
#include "GameCheck.h"
#include "PartFiles.h"
#include "TempDir.h"
#include "UniqueFd.h"

namespace {

const GameEntry Game = Record("Pieces", "SLUS_203.12", 1);

// The game's one part written in turn with a filler file, `pages` pages each.
void WriteInterleaved(const std::string& folder, int pages)
{
    UniqueFd part(::open((folder + "/" + PartName(Game, 0)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    UniqueFd filler(::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ASSERT_TRUE(part.IsOpen() && filler.IsOpen());
    const std::string page(4096, 'p');
    for (int i = 0; i < pages; ++i)
        for (int fd : {part.Get(), filler.Get()}) {
            ASSERT_EQ(::pwrite(fd, page.data(), page.size(), off_t(i) * 4096), 4096);
            ASSERT_EQ(::fdatasync(fd), 0);
        }
}

class LayoutJudgementTest : public ::testing::Test {
protected:
    GameCheck Check(const DriveKind& kind)
    {
        const DriveFolder folder(wxString::FromUTF8(drive.Path()));
        PartFolder parts(wxString::FromUTF8(drive.Path()));
        return CheckGame(folder, parts, Game, ExpectedPartNames({Game}), kind);
    }

    // Skips unless the part is in more than `least` runs here.
    bool Fragmented(unsigned least)
    {
        const DriveFolder folder(wxString::FromUTF8(drive.Path()));
        const auto layout = FileLayout(folder, wxString::FromUTF8(PartName(Game, 0)));
        return layout && layout->Runs > least;
    }

    TempDir drive;
    const DriveKind Fat32{DriveSystem::Fat32, wxT("FAT32"), false};
};

TEST_F(LayoutJudgementTest, OnFatAFragmentedGameIsJudgedByItsPieces)
{
    WriteInterleaved(drive.Path(), 20);
    if (!Fragmented(1))
        GTEST_SKIP() << "this file system did not interleave the two files";
    const GameCheck game = Check(Fat32);
    ASSERT_TRUE(game.Pieces.has_value());
    EXPECT_GT(*game.Pieces, 1u);
    EXPECT_EQ(game.WorstPart, *game.Pieces);  // one part
    const wxString text = FragmentText(*game.Pieces, game.WorstPart);
    const bool refused = *game.Pieces > 10;
    EXPECT_EQ(game.Sound(), !refused);
    EXPECT_EQ(refused ? game.Problems : game.Notes, std::vector<wxString>{text});
}

// What each version of the loader makes of a game's pieces.
struct PiecesCase {
    const char* Label;
    unsigned Pieces;
    unsigned WorstPart;
    FragmentFit Fit;
};

void PrintTo(const PiecesCase& c, std::ostream* out)
{
    *out << c.Label;
}

class PiecesFit : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(PiecesFit, FollowsTheLoadersLimits)
{
    EXPECT_EQ(FitOfPieces(GetParam().Pieces, GetParam().WorstPart), GetParam().Fit);
    EXPECT_EQ(FragmentText(GetParam().Pieces, GetParam().WorstPart).empty(),
              GetParam().Fit == FragmentFit::Whole);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, PiecesFit,
    ::testing::Values(PiecesCase{"onePiecePerPart", 8, 1, FragmentFit::Whole},
                      PiecesCase{"emptyGame", 0, 0, FragmentFit::Whole},
                      PiecesCase{"twoInOnePart", 9, 2, FragmentFit::BetasOnly},
                      PiecesCase{"tenInOnePart", 10, 10, FragmentFit::BetasOnly},
                      PiecesCase{"elevenInOnePart", 11, 11, FragmentFit::Refused},
                      PiecesCase{"sixtyFourInAll", 64, 8, FragmentFit::BetasOnly},
                      PiecesCase{"sixtyFiveInAll", 65, 8, FragmentFit::Refused}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(LayoutJudgementTest, ElsewhereTheRunsAreNotJudged)
{
    WriteInterleaved(drive.Path(), 20);
    if (!Fragmented(1))
        GTEST_SKIP() << "this file system did not interleave the two files";
    for (const DriveKind& kind : {DriveKind{DriveSystem::Other, wxT("ext4"), false},
                                  DriveKind{DriveSystem::Fat32, wxT("FAT32"), true},
                                  DriveKind{DriveSystem::ExFat, wxT("exFAT"), false}}) {
        const GameCheck game = Check(kind);
        EXPECT_TRUE(game.Sound()) << kind.Name;
        EXPECT_TRUE(game.Notes.empty()) << kind.Name;
        EXPECT_FALSE(game.Pieces.has_value()) << kind.Name;
        EXPECT_EQ(game.Layout, kind.System == DriveSystem::Other ? LayoutJudgement::NotJudged
                                                                 : LayoutJudgement::NotReported);
    }
}

} // namespace
