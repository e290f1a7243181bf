// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's move entry: named for the row's game, run with a progress dialog, and the grid
// showing the game in its new layout after.
#include <algorithm>

#include "AddedCommandsSupport.h"
#include "GamesGridFill.h"

namespace {

class MoveCommand : public AddedCommandsTest {
protected:
    void SetUp() override
    {
        AddedCommandsTest::SetUp();
        image = MakeImage("alpha.iso", "SLUS_209.46");
        AddGame(image, "Alpha");
        ChooseFolder(drive.Path());
        ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 1);
    }
    // The entry's text on the popup of row 0.
    wxString MenuLabel() const { return dialog->MoveMenuLabel(0); }

    std::string image;
};

TEST_F(MoveCommand, MovesTheSplitGameToItsFolderAndSplitsItAgain)
{
    EXPECT_EQ(MenuLabel(), wxT("Move to DVD/ folder"));
    ProgressSeen progress;
    Command(zandrelDialog::ID_MENU_MOVE, 0);

    EXPECT_TRUE(progress.Shown);
    EXPECT_EQ(progress.Title, wxT("Moving game"));
    ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 1);
    EXPECT_NE(GridImageFileGame(*dialog->GamesGrid, 0), nullptr) << "the grid shows the file";
    EXPECT_TRUE(ReadBytes(drive.File("DVD/SLUS_209.46.Alpha.iso")) == ReadBytes(image));

    EXPECT_EQ(MenuLabel(), wxT("Split into parts"));
    Command(zandrelDialog::ID_MENU_MOVE, 0);
    ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 1);
    EXPECT_EQ(GridImageFileGame(*dialog->GamesGrid, 0), nullptr) << "the grid shows the parts";
    EXPECT_TRUE(ListNames(drive.File("DVD")).empty());
    EXPECT_EQ(dialog->GamesGrid->GetCellValue(0, 0), wxT("Alpha"));
}

} // namespace
