// SPDX-License-Identifier: GPL-3.0-or-later
// The grid follows the drive while the dialog is open: another program's change to the list or
// to the folder's files shows without the folder being chosen again, the selected game stays
// selected, and a folder that disappears empties the grid with a word in the dialog.
#include <algorithm>
#include <cstdio>

#include <sys/stat.h>

#include "AddedCommandsSupport.h"
#include "GameFiles.h"
#include "GamesGridFill.h"
#include "IsoImage.h"

namespace {

const GameEntry Alpha = EntryOf("Alpha", "ul.SLUS_209.46", 1, MediaDVD);
const GameEntry Beta = EntryOf("Beta", "ul.SLUS_209.47", 1, MediaDVD);
const GameEntry Gamma = EntryOf("Gamma", "ul.SLES_111.11", 1, MediaCD);

class DriveWatch : public AddedCommandsTest {
protected:
    void SetUp() override
    {
        AddedCommandsTest::SetUp();
        WriteBytes(drive.File("ul.cfg"), RecordBytes({Alpha, Beta, Gamma}));
        WriteParts(drive.Path(), "Alpha", "SLUS_209.46", 1, 1000);
        WriteParts(drive.Path(), "Beta", "SLUS_209.47", 1, 1000);
        WriteParts(drive.Path(), "Gamma", "SLES_111.11", 1, 2000);
        ChooseFolder(drive.Path());
        ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 3);
        // Gamma chosen by a real click on its row.
        dialog->Raise();
        PumpEvents();
        const wxRect cell = dialog->GamesGrid->CellToRect(2, 0);
        ClickAt(dialog->GamesGrid->GetGridWindow(), cell.GetPosition() + wxPoint(5, 5));
        ASSERT_TRUE(PumpUntil([&] { return dialog->GamesGrid->GetSelectedRows() == wxArrayInt(1, 2); }));
    }

    // The list rewritten as zandrel rewrites it: a new file renamed over ul.cfg.
    void RewriteList(const std::vector<GameEntry>& entries)
    {
        WriteBytes(drive.File("ul.cfg.new"), RecordBytes(entries));
        ASSERT_EQ(std::rename(drive.File("ul.cfg.new").c_str(), drive.File("ul.cfg").c_str()), 0);
    }

    std::vector<std::string> Column(int col) const
    {
        std::vector<std::string> cells;
        for (int row = 0; row < dialog->GamesGrid->GetNumberRows(); ++row)
            cells.push_back(std::string(dialog->GamesGrid->GetCellValue(row, col).utf8_str()));
        return cells;
    }
};

TEST_F(DriveWatch, AListRewrittenByAnotherProgramShowsAndTheSelectedGameStaysSelected)
{
    RewriteList({Beta, Gamma});
    PumpUntil([&] { return dialog->GamesGrid->GetNumberRows() == 2; });
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Beta", "Gamma"}));
    EXPECT_EQ(dialog->GamesGrid->GetSelectedRows(), wxArrayInt(1, 1));
    EXPECT_EQ(dialog->GamesGrid->GetGridCursorRow(), 1);
}

TEST_F(DriveWatch, APartRemovedShowsItsGameCorrupted)
{
    ASSERT_EQ(std::remove(drive.File(PartNameOf(Beta, 0)).c_str()), 0);
    PumpUntil([&] { return Column(2)[1] == "Corrupted"; });
    EXPECT_EQ(Column(2)[1], "Corrupted");
    EXPECT_EQ(dialog->GamesGrid->GetSelectedRows(), wxArrayInt(1, 2));
}

TEST_F(DriveWatch, AFolderThatDisappearsEmptiesTheGridAndSaysWhyWithoutABox)
{
    const std::string moved = images.File("moved");
    ASSERT_EQ(std::rename(drive.Path().c_str(), moved.c_str()), 0);
    PumpUntil([&] { return dialog->GamesGrid->GetNumberRows() == 0; });
    const bool emptied = dialog->GamesGrid->GetNumberRows() == 0;
    ASSERT_EQ(std::rename(moved.c_str(), drive.Path().c_str()), 0);  // for the clean-up

    EXPECT_TRUE(emptied);
    EXPECT_TRUE(dialog->DriveNoteBar->IsShown());
}

// The image folders are watched too: one made after the folder was chosen is watched from
// its creation on, so that an image file put into it shows as a row.
TEST_F(DriveWatch, AnImageFileInADvdFolderMadeLaterShows)
{
    const std::string image = images.File("game.iso");
    ASSERT_TRUE(MakeIsoImage(image, {{"SYSTEM.CNF", SystemCnfText("SLUS_209.48")}}));
    ASSERT_EQ(::mkdir(drive.File("DVD").c_str(), 0777), 0);
    auto shows = [&](const std::string& name) {
        const DriveState* state = GridDriveState(*dialog->GamesGrid);
        return state && std::count(state->Names.begin(), state->Names.end(), name) > 0;
    };
    ASSERT_TRUE(PumpUntil([&] { return shows("DVD"); })) << "the new folder was not seen";
    ASSERT_EQ(std::rename(image.c_str(), drive.File("DVD/Delta.iso").c_str()), 0);
    PumpUntil([&] { return dialog->GamesGrid->GetNumberRows() == 4; });
    ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 4);
    EXPECT_EQ(Column(0)[3], "Delta");
    EXPECT_EQ(Column(3)[3], "ISO");
    EXPECT_EQ(dialog->GamesGrid->GetSelectedRows(), wxArrayInt(1, 2));
}

} // namespace
