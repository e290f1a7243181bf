// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing a folder whose list file cannot be shown: the dialog says why, instead of an empty
// grid that would read as a drive without games.
#include <sys/stat.h>
#include <unistd.h>

#include "GameEntry.h"
#include "GameFiles.h"
#include "UiTestSupport.h"

namespace {

class BrowseListProblem : public DialogTest {
protected:
    // Two dialogs are expected in this order: the folder choice, answered with the drive, then the
    // box. A folder accepted without a box fails here.
    void ChooseExpectingBox(ShownMessage& box)
    {
        wxCommandEvent click(wxEVT_BUTTON, zandrelDialog::ID_BUTTON2);
        wxTEST_DIALOG(dialog->OnBrowseFolderClick(click),
                      wxExpectModal<wxDirDialog>(wxString::FromUTF8(drive.Path())),
                      MessageBoxCapture(box));
    }

    TempDir drive;
};

TEST_F(BrowseListProblem, PipeAsListFileIsNamedInAnErrorBox)
{
    // Opening a pipe for reading normally blocks until a writer comes, and none does here, so the
    // file's type has to be found out without such an open.
    ASSERT_EQ(::mkfifo(drive.File("ul.cfg").c_str(), 0644), 0);

    ShownMessage box;
    ChooseExpectingBox(box);

    EXPECT_EQ(box.Count, 1);
    EXPECT_EQ(box.Caption, wxT("Error"));
    EXPECT_EQ(box.Style & wxICON_MASK, wxICON_ERROR);
    EXPECT_EQ(box.Message,
              wxT("\"") + wxString::FromUTF8(drive.File("ul.cfg")) + wxT("\" is not a regular file"));
    EXPECT_EQ(dialog->GamesGrid->GetNumberRows(), 0);
}

TEST_F(BrowseListProblem, LinkToAListOutsideShowsNoneOfItsGames)
{
    TempDir outside;
    // The target is a list with one game, so the empty grid comes from refusing the link and not
    // from a list without entries.
    WriteBytes(outside.File("ul.cfg"),
               RecordBytes({EntryOf("Elsewhere", "ul.SLUS_209.46", 1, MediaDVD)}));
    ASSERT_EQ(::symlink(outside.File("ul.cfg").c_str(), drive.File("ul.cfg").c_str()), 0);

    ShownMessage box;
    ChooseExpectingBox(box);

    EXPECT_EQ(box.Count, 1);
    // Only the reason is compared, so the test does not fix which path the message names.
    EXPECT_NE(box.Message.Find(wxT("is not a regular file")), wxNOT_FOUND) << box.Message;
    EXPECT_EQ(dialog->GamesGrid->GetNumberRows(), 0);
}

} // namespace
