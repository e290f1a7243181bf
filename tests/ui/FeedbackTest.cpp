// SPDX-License-Identifier: GPL-3.0-or-later
// What the dialog tells back: the drive's note for a dropped folder, why a drop adds nothing,
// Return in the name field, the added game's row, and the row's tooltip under the real mouse.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <wx/dnd.h>
#include <wx/uiaction.h>

#include "AddedCommandsSupport.h"
#include "GameFiles.h"

namespace {

// The helpers here are shared by the fixtures derived from it. Drop stands in for a drag and
// WaitFor for the delay of real key and mouse input.
class Feedback : public AddedCommandsTest {
protected:
    void Drop(wxWindow* site, const std::vector<std::string>& paths)
    {
        // The cast gives null for a window with no drop target or one that takes no files. The
        // ASSERT then leaves Drop only, not the test that called it.
        auto* target = dynamic_cast<wxFileDropTarget*>(site->GetDropTarget());
        ASSERT_TRUE(target);
        wxArrayString files;
        for (const std::string& path : paths)
            files.Add(wxString::FromUTF8(path));
        // The handler is called directly, so no real drag is needed. It has to accept the files,
        // and events are pumped afterwards so that whatever it queued has run before the test
        // looks.
        EXPECT_TRUE(target->OnDropFiles(5, 5, files));
        PumpEvents();
    }

    // Pumps events until `done` holds or five seconds have passed.
    static bool WaitFor(const std::function<bool()>& done)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < until)
            PumpEvents();
        // Asked once more after the loop, so a condition that came true in the last pump counts
        // even when the time is up.
        return done();
    }
};

// The test folders are not on FAT32 or exFAT, so the note shows for them.
TEST_F(Feedback, AFolderDroppedOnTheFolderFieldGetsTheDrivesNote)
{
    // Hidden beforehand, so that the later check proves it was the drop that showed the note.
    ASSERT_FALSE(dialog->DriveNoteBar->IsShown());
    Drop(dialog->FolderPathText, {drive.Path()});
    EXPECT_TRUE(dialog->DriveNoteBar->IsShown());
}

struct NoImageCase {
    const char* Label;
    std::vector<std::string> Files;  // under the images folder
    std::string Message;             // @ for the images folder's name
};

// GoogleTest finds this by argument lookup, so it stays in the namespace of NoImageCase. Failures
// then print the label instead of raw bytes.
void PrintTo(const NoImageCase& c, std::ostream* os)
{
    *os << c.Label;
}

class DroppedNoImage : public Feedback, public ::testing::WithParamInterface<NoImageCase> {};

TEST_P(DroppedNoImage, SaysWhy)
{
    std::vector<std::string> paths;
    for (const std::string& name : GetParam().Files) {
        // "." stands for the images folder itself; other names are files in it.
        paths.push_back(name == "." ? images.Path() : images.File(name));
        // A name containing "missing" is never created, so its path leads nowhere. The others get
        // plain text, which is no disc image whatever the file is called.
        if (name.find("missing") == std::string::npos && name != ".")
            WriteBytes(images.File(name), "text");
    }
    std::string expected = GetParam().Message;
    // The folder's last path component is what the message shows: "/tmp/abc" gives "abc".
    const std::string folderName = images.Path().substr(images.Path().rfind('/') + 1);
    if (const auto at = expected.find('@'); at != std::string::npos)
        expected.replace(at, 1, folderName);
    ShownMessage box;
    wxTEST_DIALOG(Drop(dialog->IsoPathText, paths), MessageBoxCapture(box));
    EXPECT_EQ(box.Caption, wxT("Error"));
    EXPECT_EQ(box.Message, wxString::FromUTF8(expected));
    EXPECT_TRUE(dialog->IsoPathText->GetValue().empty());
}

// Ends the messages about files of the wrong kind; an unreadable file's message goes without it.
const char Forms[] = " zandrel adds .iso, .cue, .bin, .cso and .zso images.";

// The labels also become test names, so each must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Drops, DroppedNoImage,
    ::testing::Values(
        NoImageCase{"textFile", {"notes.txt"}, std::string("\"notes.txt\" is not a disc image.") + Forms},
        NoImageCase{"missingFile", {"missing.iso"}, "\"missing.iso\" cannot be read."},
        NoImageCase{"twoTextFiles", {"a.txt", "b.txt"},
                    std::string("None of the dropped files is a disc image.") + Forms},
        NoImageCase{"folderWithoutImages", {"."},
                    std::string("The folder \"@\" holds no disc image.") + Forms}),
    [](const auto& info) { return info.param.Label; });

TEST_F(Feedback, ReturnInTheNameFieldPressesProcess)
{
    // A simulated key goes to whichever window has the focus, so the test goes on only once the
    // name field really has it.
    dialog->Raise();
    dialog->GameNameText->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == dialog->GameNameText; }));
    ShownMessage box;
    // The key arrives through the event loop. Waiting inside the block keeps the expected box from
    // being missed when the block ends.
    wxTEST_DIALOG(
        {
            wxUIActionSimulator().Char(WXK_RETURN);
            WaitFor([&] { return box.Count > 0; });
        },
        MessageBoxCapture(box));
    EXPECT_EQ(box.Message, wxT("All fields must be filled."));
}

TEST_F(Feedback, TheAddedGamesRowIsSelectedAndInView)
{
    // Forty rows put the new one far down the list. Boot ids repeat every ten games ("Game 0" and
    // "Game 10" share one), but the names differ.
    std::vector<GameEntry> many;
    for (int i = 0; i < 40; ++i)
        many.push_back(EntryOf("Game " + std::to_string(i), "ul.SLUS_100.0" + std::to_string(i % 10),
                               1, MediaDVD));
    WriteBytes(drive.File("ul.cfg"), RecordBytes(many));
    ChooseFolder(drive.Path());
    dialog->IsoPathText->SetValue(wxString::FromUTF8(MakeImage("New.iso", "SLUS_209.46")));
    dialog->GameNameText->SetValue(wxT("Newest"));
    wxCommandEvent click(wxEVT_BUTTON, zandrelDialog::ID_BUTTON3);
    wxTEST_DIALOG(dialog->OnProcessClick(click), wxExpectModal<wxMessageDialog>(wxID_OK));
    PumpEvents();
    ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 41);
    // One element of value 40: the rows count from 0, so the 41st is row 40, and no other may be
    // selected.
    EXPECT_EQ(dialog->GamesGrid->GetSelectedRows(), wxArrayInt(1, 40));
    EXPECT_EQ(dialog->GamesGrid->GetGridCursorRow(), 40);
    EXPECT_TRUE(dialog->GamesGrid->IsVisible(40, 0, true));
}

class RowToolTip : public Feedback {
protected:
    // Moves the real mouse onto `row` of the grid and waits for the row's tooltip to be set.
    wxString ToolTipAt(int row)
    {
        dialog->Raise();
        PumpEvents();
        wxWindow* cells = dialog->GamesGrid->GetGridWindow();
        // CellToRect gives grid coordinates, which match the cell window's own only while the grid
        // is not scrolled.
        const wxRect cell = dialog->GamesGrid->CellToRect(row, 1);
        wxUIActionSimulator mouse;
        // Off the grid first: a move within one row sets nothing new.
        mouse.MouseMove(dialog->ProcessButton->GetScreenPosition());
        // The move off the grid is handled before the move back, so that the second one counts as
        // entering the row.
        PumpEvents();
        mouse.MouseMove(cells->ClientToScreen(cell.GetTopLeft() + wxPoint(5, 5)));
        WaitFor([&] { return !cells->GetToolTipText().empty(); });
        return cells->GetToolTipText();
    }
};

TEST_F(RowToolTip, GroupsTheSizesDigitsByThousands)
{
    WriteBytes(drive.File("ul.cfg"), RecordBytes({EntryOf("Big", "ul.SLUS_209.46", 1, MediaDVD)}));
    WriteParts(drive.Path(), "Big", "SLUS_209.46", 1, 1234567);
    ChooseFolder(drive.Path());
    EXPECT_EQ(ToolTipAt(0), wxT("Boot id: SLUS_209.46\nParts: 1\nSize: 1,234,567 bytes"));
}

TEST_F(RowToolTip, OfANewFolderDescribesItsOwnRow)
{
    WriteBytes(drive.File("ul.cfg"), RecordBytes({EntryOf("Old", "ul.SLUS_209.46", 1, MediaDVD)}));
    WriteParts(drive.Path(), "Old", "SLUS_209.46", 1, 1000);
    TempDir other;
    WriteBytes(other.File("ul.cfg"), RecordBytes({EntryOf("New", "ul.SCES_500.01", 1, MediaCD)}));
    WriteParts(other.Path(), "New", "SCES_500.01", 1, 2000);
    ChooseFolder(drive.Path());
    // The old text has to be there first, or the check after the drop would prove nothing.
    ASSERT_EQ(ToolTipAt(0), wxT("Boot id: SLUS_209.46\nParts: 1\nSize: 1,000 bytes"));
    // The mouse stays on row 0 while the other folder comes, as it does under a drag.
    Drop(dialog->FolderPathText, {other.Path()});
    wxWindow* cells = dialog->GamesGrid->GetGridWindow();
    // An empty tooltip is as good as the new one here; only the old row's text is wrong.
    EXPECT_NE(cells->GetToolTipText(), wxT("Boot id: SLUS_209.46\nParts: 1\nSize: 1,000 bytes"));
    EXPECT_EQ(ToolTipAt(0), wxT("Boot id: SCES_500.01\nParts: 1\nSize: 2,000 bytes"));
}

} // namespace
