// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing a folder where another zandrel's rename was cut short: the dialog finishes it, shows
// the game whole under its new name, and says so once.
#include "ChangeIntent.h"
#include "GameEntry.h"
#include "GameFiles.h"
#include "UiTestSupport.h"

namespace {

// Stages a drive on which a rename stopped halfway, then chooses its folder twice through the
// dialog. Choose answers the folder picker with the fixture's drive and captures a message box
// only when given somewhere to put it. The test must lay down the list, the parts and the intent
// before moving a part by hand, since the first choice works from that state and the second from
// what the first left.
class IntentNotice : public DialogTest {
protected:
    void Choose(ShownMessage* box)
    {
        wxCommandEvent click(wxEVT_BUTTON, zandrelDialog::ID_BUTTON2);
        if (box) {
            wxTEST_DIALOG(dialog->OnBrowseFolderClick(click),
                          wxExpectModal<wxDirDialog>(wxString::FromUTF8(drive.Path())),
                          MessageBoxCapture(*box));
        } else {
            wxTEST_DIALOG(dialog->OnBrowseFolderClick(click),
                          wxExpectModal<wxDirDialog>(wxString::FromUTF8(drive.Path())));
        }
    }

    TempDir drive;
};

TEST_F(IntentNotice, ARenameCutShortIsFinishedAndSaidOnce)
{
    const std::string boot = "SLUS_209.46";
    const GameEntry old = EntryOf("Old Name", "ul." + boot, 2, MediaDVD, 0x08);
    WriteBytes(drive.File("ul.cfg"), RecordBytes({old}));
    WriteParts(drive.Path(), "Old Name", boot, 2, 2048, 'g');
    ChangeIntent intent;
    intent.Action = IntentAction::Rename;
    intent.Record = old;
    intent.NewName = "New Name";
    for (unsigned i = 0; i < 2; ++i)
        intent.Moves.push_back({PartNameOf("Old Name", boot, i), PartNameOf("New Name", boot, i)});
    WriteBytes(drive.File(IntentFileName), EncodeIntent(intent));
    // Only part 0 moves, so part 1 and the record in ul.cfg still carry the old name while the
    // intent lists both moves.
    ASSERT_EQ(std::rename(drive.File(PartNameOf("Old Name", boot, 0)).c_str(),
                          drive.File(PartNameOf("New Name", boot, 0)).c_str()),
              0);

    ShownMessage box;
    Choose(&box);
    EXPECT_EQ(box.Count, 1);
    EXPECT_EQ(box.Caption, wxT("Warning"));
    EXPECT_EQ(box.Message, wxT("An interrupted rename of \"Old Name\" was finished."));
    ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 1);
    EXPECT_EQ(dialog->GamesGrid->GetCellValue(0, 0), wxT("New Name"));
    // Two parts of 2048 bytes make 4096, shown as 4.00 KB: the size counts both parts, including
    // the one moved beforehand.
    EXPECT_EQ(dialog->GamesGrid->GetCellValue(0, 2), wxT("4.00 KB"));

    Choose(nullptr);  // a box now would fail the expectations of the dialog test
    EXPECT_EQ(dialog->GamesGrid->GetCellValue(0, 0), wxT("New Name"));
}

} // namespace
