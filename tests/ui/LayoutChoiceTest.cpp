// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog's layout choice: split parts by default; an image file in DVD/ when chosen, for
// one game and for a drop of several, with ul.cfg left alone.
#include <wx/dnd.h>

#include "AddedCommandsSupport.h"

namespace {

// Drives the layout choice as a user would and checks what then lands on a temporary drive.
// ChooseItem selects an entry and sends the matching event; the tests then start a run with the
// process button's handler or with a drop. Each run needs the folder and the layout chosen first,
// and its result is read back from the directory listings.
class LayoutChoiceTest : public AddedCommandsTest {
protected:
    // The user picks an item of the layout choice.
    void ChooseItem(int index)
    {
        wxChoice* choice = dialog->LayoutChoice;
        choice->SetSelection(index);
        wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
        // SetSelection changes the control without sending an event, so one is built and
        // dispatched by hand for any handler bound to the choice.
        chosen.SetEventObject(choice);
        chosen.SetInt(index);
        choice->GetEventHandler()->ProcessEvent(chosen);
    }
};

TEST_F(LayoutChoiceTest, OffersPartsFirstAndChoosesThem)
{
    ASSERT_TRUE(dialog->LayoutChoice);
    EXPECT_EQ(dialog->LayoutLabel->GetLabel(), wxT("Layout :"));
    // Asserted rather than expected, because the lines below read items 0 and 1.
    ASSERT_EQ(dialog->LayoutChoice->GetCount(), 2u);
    EXPECT_EQ(dialog->LayoutChoice->GetString(0), wxT("Split parts (ul.cfg)"));
    EXPECT_EQ(dialog->LayoutChoice->GetString(1), wxT("ISO file (DVD/ or CD/)"));
    EXPECT_EQ(dialog->LayoutChoice->GetSelection(), 0);
    // Right under the media type, lined up with it.
    const wxRect media = dialog->MediaTypeChoice->GetScreenRect();
    const wxRect layout = dialog->LayoutChoice->GetScreenRect();
    EXPECT_EQ(layout.GetX(), media.GetX());
    EXPECT_EQ(layout.GetWidth(), media.GetWidth());
    EXPECT_GT(layout.GetY(), media.GetBottom());
    // The gap is bounded too: with a media choice 30 pixels high whose bottom is at 100, the
    // layout's top must lie from 101 to 189.
    EXPECT_LT(layout.GetY(), media.GetBottom() + 3 * media.GetHeight());
    EXPECT_EQ(dialog->LayoutLabel->GetScreenPosition().x,
              dialog->MediaTypeLabel->GetScreenPosition().x);
}

TEST_F(LayoutChoiceTest, ProcessWithTheIsoFileChosenWritesOneFileInDvd)
{
    ChooseFolder(drive.Path());
    const std::string image = MakeImage("game.iso", "SLUS_209.46");
    dialog->IsoPathText->SetValue(wxString::FromUTF8(image));
    dialog->GameNameText->SetValue(wxT("Disc Game"));
    ChooseItem(1);
    wxCommandEvent click(wxEVT_BUTTON, zandrelDialog::ID_BUTTON3);
    ShownMessage box;
    wxTEST_DIALOG(dialog->OnProcessClick(click), MessageBoxCapture(box));
    ASSERT_EQ(box.Caption, wxT("success")) << box.Message;
    EXPECT_EQ(box.Message, wxT("Game added as an image file."));
    // The exact listing also proves that neither ul.cfg nor a split part was written beside the
    // folder.
    EXPECT_EQ(ListNames(drive.Path()), std::vector<std::string>{"DVD"});
    EXPECT_EQ(ListNames(drive.File("DVD")), std::vector<std::string>{"SLUS_209.46.Disc Game.iso"});
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the whole image into the test
    // log.
    EXPECT_TRUE(ReadBytes(drive.File("DVD/SLUS_209.46.Disc Game.iso")) == ReadBytes(image));
}

TEST_F(LayoutChoiceTest, DroppedImagesTakeTheChosenLayout)
{
    ChooseFolder(drive.Path());
    ChooseItem(1);
    const ShownMessage end = DropAndConfirm(
        {MakeImage("Apple.iso", "SLUS_201.02"), MakeImage("Banana.iso", "SLUS_201.03")});
    ASSERT_EQ(end.Caption, wxT("success")) << end.Message;
    EXPECT_EQ(ListNames(drive.Path()), std::vector<std::string>{"DVD"});
    EXPECT_EQ(ListNames(drive.File("DVD")),
              (std::vector<std::string>{"SLUS_201.02.Apple.iso", "SLUS_201.03.Banana.iso"}));
}

} // namespace
