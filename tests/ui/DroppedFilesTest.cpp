// SPDX-License-Identifier: GPL-3.0-or-later
// Files dropped on the dialog, through wx's drop target API on the dialog and on each text
// field (each is a drop site of its own in GTK): one image fills the fields, several are added
// one after the other, a folder on the folder field is the drive, anything else says why.
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include <wx/dnd.h>
#include <wx/regex.h>
#include <wx/textctrl.h>

#include "AddedCommandsSupport.h"
#include "GameFiles.h"
#include "zandrelProcess.h"

namespace {

// Drives the dialog as a file drop would and checks the fields, the message boxes, the grid and
// the list on the drive. Source images are made in the images folder and the drive is a folder of
// its own, so a test can compare what went in with what was written. A drop is only handed over
// inside the target's call; the dialog works on it when events are next pumped, so expected boxes
// must be set up around the Drop call. Tests of a queue choose the drive folder first, then answer
// the question, and read the drive back after the closing box.
class Dropped : public AddedCommandsTest {
protected:
    // Drops `paths` on `site`'s own drop target, as GTK hands a drop to it.
    void Drop(wxWindow* site, const std::vector<std::string>& paths)
    {
        // The cast fails when the window has no target or one of another kind. The assertion then
        // leaves this helper alone, not the calling test, whose later checks still run.
        auto* target = dynamic_cast<wxFileDropTarget*>(site->GetDropTarget());
        ASSERT_TRUE(target) << "no file drop target on " << site->GetName().utf8_str();
        wxArrayString files;
        for (const std::string& path : paths)
            files.Add(wxString::FromUTF8(path));
        EXPECT_TRUE(target->OnDropFiles(5, 5, files));
        PumpEvents();  // the dialog takes the files once the drop is over
    }

    // Presses the abort button once the copy of the image headed `heading` ("Name" (i of n): )
    // shows.
    static std::unique_ptr<ProgressSeen> AbortWhenWriting(const wxString& heading, bool& pressed)
    {
        // The heading is copied into the callback but the flag is held by reference, so the
        // caller's bool must outlive the returned object, and the caller must keep that object
        // until the copy has ended.
        return std::make_unique<ProgressSeen>([&pressed, heading](wxProgressDialog& shown) {
            if (!pressed && shown.GetMessage().StartsWith(heading + wxT("Writing game parts"))) {
                // Set before the press, so that further progress updates, even ones arriving while
                // the press is handled, do not press again. A copy that goes on after a "No" is
                // therefore left to finish.
                pressed = true;
                PressAbort(shown);
            }
        });
    }

    // Reads the list back from the drive folder with a reader of its own, not from the dialog's
    // grid, so a game that is shown but was not written does not count. The names come in list
    // order.
    std::vector<std::string> GamesOnDrive()
    {
        zandrelProcess reader;
        std::vector<std::string> names;
        for (const GameEntry& entry : reader.LoadGameList(wxString::FromUTF8(drive.Path()))->Entries)
            names.push_back(std::string(NameText(entry).utf8_str()));
        return names;
    }
};

using Site = DropSite;

// Runs the same single image drop once for each site listed below, since each has its own drop
// target.
class OneImage : public Dropped, public ::testing::WithParamInterface<Site> {};

TEST_P(OneImage, FillsTheFieldsAndStartsNothing)
{
    const std::string image = MakeImage("SLUS_209.46.Alpha Game.iso", "SLUS_209.46");
    // Starts from the other media type, so that the DVD expected below can only come from the
    // drop. The file name also carries the game's ID in front: "SLUS_209.46.Alpha Game.iso" must
    // give the name "Alpha Game".
    dialog->MediaTypeChoice->SetStringSelection(wxT("CD"));
    ProgressSeen progress;
    Drop(GetParam().Of(*dialog), {image});
    PumpEvents();
    EXPECT_EQ(dialog->IsoPathText->GetValue(), wxString::FromUTF8(image));
    EXPECT_EQ(dialog->GameNameText->GetValue(), wxT("Alpha Game"));
    EXPECT_EQ(dialog->MediaTypeChoice->GetStringSelection(), wxT("DVD"));
    EXPECT_FALSE(progress.Shown);
}

INSTANTIATE_TEST_SUITE_P(
    Sites, OneImage,
    ::testing::Values(DropSite{"isoField", &WidgetOf<&zandrelDialog::IsoPathText>},
                      DropSite{"nameField", &WidgetOf<&zandrelDialog::GameNameText>},
                      DropSite{"folderField", &WidgetOf<&zandrelDialog::FolderPathText>},
                      DropSite{"dialog",
                                  [](const zandrelDialog& d) -> wxWindow* {
                                      // The accessor is given a const dialog but has to return a
                                      // window that can be changed. The dialog itself is the site
                                      // here, not one of its members, so the const is cast away.
                                      return const_cast<zandrelDialog*>(&d);
                                  }}),
    WidgetName);

TEST_F(Dropped, OneImageKeepsATypedNameAndACdImageChoosesCd)
{
    const std::string image = images.File("Game.cue");
    // The BIN named here is not created: the sheet alone is enough to choose CD.
    WriteBytes(image, "FILE \"Game.bin\" BINARY\n");
    dialog->GameNameText->SetValue(wxT("Typed"));
    Drop(dialog, {image});
    EXPECT_EQ(dialog->GameNameText->GetValue(), wxT("Typed"));
    EXPECT_EQ(dialog->MediaTypeChoice->GetStringSelection(), wxT("CD"));
}

// A sheet and the BIN it names are one game, in a dropped folder as in a drop of several files.
TEST_F(Dropped, ABinNamedByADroppedSheetIsNotAGameOfItsOwn)
{
    // The sheet writes the name in capitals while the file below is Game.bin, so the two must be
    // matched without regard to case.
    WriteBytes(images.File("Game.cue"),
               "FILE \"GAME.BIN\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
    WriteBytes(images.File("Game.bin"), std::string(2352 * 4, '\0'));
    MakeImage("Other.iso", "SLUS_201.01");
    ChooseFolder(drive.Path());
    ShownMessage question;
    // The folder holds three files, Game.cue, Game.bin and Other.iso, but the question must count
    // two games. "No" ends it there, so the next drop starts with nothing added.
    wxTEST_DIALOG(Drop(dialog, {images.Path()}), MessageBoxCapture(question, wxID_NO));
    EXPECT_EQ(question.Message,
              wxT("Add these 2 games to the drive, one after the other?\n  Game\n  Other"));

    // The BIN is put first on purpose: the sheet must end up in the field whatever the order of
    // the files.
    Drop(dialog, {images.File("Game.bin"), images.File("Game.cue")});  // no question: one game
    EXPECT_EQ(dialog->IsoPathText->GetValue(), wxString::FromUTF8(images.File("Game.cue")));
}

// What such a drop says is in FeedbackTest; here: one box each, and no field changes.
TEST_F(Dropped, AnythingElseFillsNoFieldAndSaysWhy)
{
    const std::string notes = images.File("notes.txt");
    WriteBytes(notes, "text");
    ShownMessage boxes;
    // The three drops share one counter and three expected boxes. The last drop passes the same
    // text file twice, to go the way of several files rather than that of one.
    wxTEST_DIALOG({
        Drop(dialog->IsoPathText, {notes});
        Drop(dialog->GameNameText, {images.Path() + "/missing.iso"});
        Drop(dialog, {notes, notes});
    }, MessageBoxCapture(boxes), MessageBoxCapture(boxes), MessageBoxCapture(boxes));
    EXPECT_EQ(boxes.Count, 3);
    EXPECT_TRUE(dialog->IsoPathText->GetValue().empty());
    EXPECT_TRUE(dialog->GameNameText->GetValue().empty());
}

TEST_F(Dropped, AFolderOnTheFolderFieldIsTheDriveAndItsGamesAreListed)
{
    // The list and its part must be in place before the drop, because the drop itself is what
    // makes the dialog read the folder.
    WriteBytes(drive.File("ul.cfg"), RecordBytes({EntryOf("Alpha", "ul.SLUS_209.46", 1, MediaDVD)}));
    WriteParts(drive.Path(), "Alpha", "SLUS_209.46", 1, 1000);
    Drop(dialog->FolderPathText, {drive.Path()});
    EXPECT_EQ(dialog->FolderPathText->GetValue(), wxString::FromUTF8(drive.Path()));
    ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 1);
    EXPECT_EQ(dialog->GamesGrid->GetCellValue(0, 0), wxT("Alpha"));
}

TEST_F(Dropped, ThreeImagesAreAddedInTheirOrderWithTheirNamesAfterOneQuestion)
{
    // The names are out of alphabetical order, so sorting them would show: Apple, Banana, Cherry
    // instead of Cherry, Apple, Banana. The first also has its ID cut from the file name.
    const std::vector<std::string> three = {MakeImage("SLUS_201.01.Cherry.iso", "SLUS_201.01"),
                                            MakeImage("Apple.iso", "SLUS_201.02"),
                                            MakeImage("Banana.iso", "SLUS_201.03")};
    ChooseFolder(drive.Path());
    std::set<wxString> messages;
    ProgressSeen progress([&](wxProgressDialog& shown) { messages.insert(shown.GetMessage()); });
    ShownMessage question, end;
    // The captures are used in the order the boxes open: the question, answered "Yes", then the
    // closing report. A box in between would take the wrong capture.
    wxTEST_DIALOG(Drop(dialog, three), MessageBoxCapture(question, wxID_YES), MessageBoxCapture(end));
    EXPECT_TRUE(question.Message.Contains(wxT("\n  Cherry\n  Apple\n  Banana"))) << question.Message;
    EXPECT_EQ(GamesOnDrive(), (std::vector<std::string>{"Cherry", "Apple", "Banana"}));
    EXPECT_EQ(dialog->GamesGrid->GetNumberRows(), 3);
    EXPECT_EQ(end.Caption, wxT("success"));
    EXPECT_EQ(end.Message, wxT("Added to the drive:\n  Cherry\n  Apple\n  Banana"));
    EXPECT_EQ(progress.Title, wxT("Processing ISO file"));
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const wxString& m) {
        return m.StartsWith(wxT("\"Banana\" (3 of 3): "));
    }));
}

TEST_F(Dropped, AFolderOfImagesIsQueuedAndNoIsNoRun)
{
    // One image is enough for the question when it comes from a folder, whereas one image dropped
    // by itself just fills the fields.
    MakeImage("One.iso", "SLUS_201.01");
    ChooseFolder(drive.Path());
    ShownMessage question;
    wxTEST_DIALOG(Drop(dialog, {images.Path()}), MessageBoxCapture(question, wxID_NO));
    EXPECT_TRUE(question.Message.Contains(wxT("\n  One"))) << question.Message;
    EXPECT_TRUE(GamesOnDrive().empty());
}

TEST_F(Dropped, ABadImageInTheQueueIsReportedAtTheEndAndTheOthersAreAdded)
{
    const std::string bad = images.File("Bad.iso");
    WriteBytes(bad, std::string(100000, 'x'));
    const std::vector<std::string> three = {MakeImage("First.iso", "SLUS_201.01"), bad,
                                            MakeImage("Last.iso", "SLUS_201.03")};
    ChooseFolder(drive.Path());
    bool hiddenAtFailure = false;
    ProgressSeen progress([&](wxProgressDialog& shown) {
        // Keeps the first sighting of a hidden dialog, so a later update with the dialog shown
        // again cannot cover it up.
        hiddenAtFailure = hiddenAtFailure || !shown.IsShown();
    });
    ShownMessage question, end;
    // Exactly two boxes: no box of its own for the failure.
    wxTEST_DIALOG(Drop(dialog, three), MessageBoxCapture(question, wxID_YES), MessageBoxCapture(end));
    EXPECT_EQ(GamesOnDrive(), (std::vector<std::string>{"First", "Last"}));
    EXPECT_EQ(end.Caption, wxT("Error"));
    EXPECT_EQ(end.Message, wxT("Added to the drive:\n  First\n  Last\n\nNot added:\n  \"Bad\": "
                               "This is not a valid iso file."));
    EXPECT_FALSE(hiddenAtFailure) << "a failure in the queue does not hide its progress dialog";
}

TEST_F(Dropped, AbortStopsTheQueueAndRemovesTheCurrentGamesParts)
{
    const std::vector<std::string> three = {
        MakeImage("First.iso", "SLUS_201.01"),
        MakeImage("Large.iso", "SLUS_201.02", (std::int64_t(1) << 30) + 5000000),
        MakeImage("Never.iso", "SLUS_201.03")};
    ChooseFolder(drive.Path());
    bool pressed = false;
    const auto progress = AbortWhenWriting(wxT("\"Large\" (2 of 3): "), pressed);
    ShownMessage question, end;
    wxTEST_DIALOG(Drop(dialog, three), MessageBoxCapture(question, wxID_YES), MessageBoxCapture(end));
    ASSERT_TRUE(pressed);
    EXPECT_EQ(GamesOnDrive(), std::vector<std::string>{"First"});
    const GameEntry first = EntryOf("First", "ul.SLUS_201.01", 1, MediaDVD);
    // The whole folder is compared, so any part left over from the stopped game fails the check,
    // as would one of the image that was not started.
    EXPECT_EQ(ListNames(drive.Path()), (std::vector<std::string>{PartNameOf(first, 0), "ul.cfg"}))
        << "the stopped game's parts are removed";
    EXPECT_EQ(end.Message, wxT("Added to the drive:\n  First\n\nStopped before they were added:\n"
                               "  Large\n  Never"));
    // The user asked for the stop: it is no error.
    EXPECT_EQ(end.Caption, wxT("Processing ISO file"));
}

// Once a game's copy has run long, a stop is asked about for that game; "No" lets the queue go
// on (with no threshold here, which the question alone depends on).
TEST_F(Dropped, ALongCopyAsksBeforeItStopsAndNoGoesOn)
{
    const AskEveryStop asked;
    const std::vector<std::string> two = {
        MakeImage("Small.iso", "SLUS_201.01"),
        MakeImage("Large.iso", "SLUS_201.02", (std::int64_t(1) << 30) + 5000000)};
    ChooseFolder(drive.Path());
    bool pressed = false;
    const auto progress = AbortWhenWriting(wxT("\"Large\" (2 of 2): "), pressed);
    ShownMessage add, stop, end;
    // Three boxes in order: the question before the queue, the one about the stop, and the report.
    // "Large" is last in the queue, so the stop question has no images after it to mention.
    wxTEST_DIALOG(Drop(dialog, two), MessageBoxCapture(add, wxID_YES),
                  MessageBoxCapture(stop, wxID_NO), MessageBoxCapture(end));
    ASSERT_TRUE(pressed);
    EXPECT_EQ(stop.Message, wxT("Stop converting \"Large\"? The parts written so far are removed."));
    EXPECT_EQ(end.Message, wxT("Added to the drive:\n  Small\n  Large"));
    EXPECT_EQ(GamesOnDrive(), (std::vector<std::string>{"Small", "Large"}));
}

// A stop within the queue ends the images after it too, and its question says so.
TEST_F(Dropped, TheStopQuestionOfAQueueNamesTheImagesAfterIt)
{
    const AskEveryStop asked;
    const std::vector<std::string> two = {
        MakeImage("Large.iso", "SLUS_201.02", (std::int64_t(1) << 30) + 5000000),
        MakeImage("Small.iso", "SLUS_201.01")};
    ChooseFolder(drive.Path());
    bool pressed = false;
    const auto progress = AbortWhenWriting(wxT("\"Large\" (1 of 2): "), pressed);
    ShownMessage add, stop, end;
    wxTEST_DIALOG(Drop(dialog, two), MessageBoxCapture(add, wxID_YES),
                  MessageBoxCapture(stop, wxID_YES), MessageBoxCapture(end));
    ASSERT_TRUE(pressed);
    EXPECT_EQ(stop.Message, wxT("Stop converting \"Large\"? The parts written so far are removed, "
                                "and the images after it in the queue are not added either."));
    // With nothing added, the report starts directly with the stopped games and has no "Added to
    // the drive" part.
    EXPECT_EQ(end.Message, wxT("Stopped before they were added:\n  Large\n  Small"));
    EXPECT_TRUE(GamesOnDrive().empty());
}

// While the second image is written: its place, its own figures, the whole queue's share, and
// the first game already in the grid.
TEST_F(Dropped, TheQueueShowsItsShareAndTheGamesAddedSoFar)
{
    // Both images have the same size, so the queue stands at size / (2 * size), or 50 %, when the
    // second one starts. The lower limit of 49 below leaves room for rounding.
    const std::int64_t size = (std::int64_t(1) << 30) + 5000000;
    const std::vector<std::string> two = {MakeImage("First.iso", "SLUS_201.01", size),
                                          MakeImage("Second.iso", "SLUS_201.02", size)};
    ChooseFolder(drive.Path());
    std::vector<wxString> second;
    std::set<int> rows;
    ProgressSeen progress([&](wxProgressDialog& shown) {
        if (shown.GetMessage().StartsWith(wxT("\"Second\" (2 of 2): Writing game parts"))) {
            second.push_back(shown.GetMessage());
            // A set keeps each row count seen during the second copy once. Exactly {1} means that
            // the first game was there from the first such update and that the second did not show
            // early.
            rows.insert(dialog->GamesGrid->GetNumberRows());
        }
    });
    ShownMessage question, end;
    wxTEST_DIALOG(Drop(dialog, two), MessageBoxCapture(question, wxID_YES), MessageBoxCapture(end));
    EXPECT_EQ(end.Caption, wxT("success"));
    ASSERT_FALSE(second.empty()) << "the second image's figures never showed";
    EXPECT_EQ(rows, std::set<int>{1}) << "the first game shows in the grid while the second is written";
    // The end anchor requires the queue's share to be the last line of the message, after the
    // image's own figures.
    const wxRegEx share(wxT("\nAll 2 images: ([0-9]+) %$"), wxRE_ADVANCED);
    for (const wxString& text : second) {
        ASSERT_TRUE(share.Matches(text)) << text;
        long percent = 0;
        share.GetMatch(text, 1).ToLong(&percent);
        // Half the bytes were in the first image.
        EXPECT_GE(percent, 49) << text;
        EXPECT_LE(percent, 100) << text;
    }
    EXPECT_TRUE(second.front().Contains(wxT(" MB/s  "))) << second.front();
}

TEST_F(Dropped, TheDropEndsBeforeTheQuestionSoTheSourceIsNotHeld)
{
    const std::vector<std::string> two = {MakeImage("A.iso", "SLUS_201.01"),
                                          MakeImage("B.iso", "SLUS_201.02")};
    ChooseFolder(drive.Path());
    wxArrayString files;
    for (const std::string& path : two)
        files.Add(wxString::FromUTF8(path));
    // Calls the target directly instead of through Drop, which pumps events before it returns and
    // would hide whether the question opens inside the drop or after it.
    auto* target = dynamic_cast<wxFileDropTarget*>(dialog->GetDropTarget());
    ASSERT_TRUE(target);
    // A box inside the drop would fail here: no box is expected yet.
    EXPECT_TRUE(target->OnDropFiles(5, 5, files));
    ShownMessage question;
    wxTEST_DIALOG(PumpEvents(), MessageBoxCapture(question, wxID_NO));
    EXPECT_EQ(question.Caption, wxT("Add games"));
}

TEST_F(Dropped, SeveralImagesWithoutADriveFolderAskForOne)
{
    const std::vector<std::string> two = {MakeImage("A.iso", "SLUS_201.01"),
                                          MakeImage("B.iso", "SLUS_201.02")};
    // No drive folder has been chosen in this test, so the one box expected is the error that
    // names the folder field, in place of the question about adding.
    ShownMessage box;
    wxTEST_DIALOG(Drop(dialog, two), MessageBoxCapture(box));
    EXPECT_EQ(box.Caption, wxT("Error"));
    EXPECT_TRUE(box.Message.Contains(wxT("cfg File Location :"))) << box.Message;
}

} // namespace
