// SPDX-License-Identifier: GPL-3.0-or-later
// The games grid under a real X server: choosing a folder, the right-click menu, delete, rename.
#include <sys/stat.h>

#include <wx/timer.h>
#include <wx/uiaction.h>

#include "DriveFolder.h"
#include "DriveKind.h"
#include "GameEntry.h"
#include "GameFiles.h"
#include "UiTestSupport.h"
#include "PrintableBytes.h"
#include "Text.h"
#include "Tmpfs.h"

namespace {

const GameEntry Alpha = EntryOf("Alpha", "ul.SLUS_209.46", 2, MediaDVD);
const GameEntry Broken = EntryOf("Broken", "ul.SCES_500.01", 1, MediaCD);  // its part is missing
const GameEntry Eleven = EntryOf("Eleven", "ul.SLES_111.11", 11, 0x33);
const GameEntry Accented = EntryOf("Caf\xE9", "ul.SLUS_300.00", 1, MediaCD);
const GameEntry Escaping = EntryOf("Evil", "ul./../x", 1, MediaDVD);

void WriteDrive(const std::string& folder)
{
    WriteBytes(folder + "/ul.cfg", RecordBytes({Alpha, Broken, Eleven, Accented, Escaping}));
    WriteParts(folder, "Alpha", "SLUS_209.46", 2, 1024);
    WriteParts(folder, "Eleven", "SLES_111.11", 11, 1024);
    WriteParts(folder, "Caf\xE9", "SLUS_300.00", 1, 1024);
}

class GridCommandsTest : public DialogTest {
protected:
    void Choose(const std::string& path)
    {
        wxCommandEvent click(wxEVT_BUTTON, zandrelDialog::ID_BUTTON2);
        wxTEST_DIALOG(dialog->OnBrowseFolderClick(click),
                      wxExpectModal<wxDirDialog>(wxString::FromUTF8(path)));
    }

    std::vector<std::string> Row(int row) const
    {
        std::vector<std::string> cells;
        for (int col = 0; col < 3; ++col)
            cells.push_back(std::string(dialog->GamesGrid->GetCellValue(row, col).utf8_str()));
        return cells;
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < dialog->GamesGrid->GetNumberRows(); ++row)
            names.push_back(Row(row)[0]);
        return names;
    }

    void Select(int row) { dialog->GamesGrid->SelectRow(row, false); }

    // Runs a menu command as choosing it in the popup does.
    void Command(long id)
    {
        wxCommandEvent choose(wxEVT_MENU, id);
        dialog->GetEventHandler()->ProcessEvent(choose);
    }

    // "Delete" chosen, and its question answered Yes.
    void DeleteAnsweringYes()
    {
        wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_DELETE), wxExpectModal<wxMessageDialog>(wxID_YES));
    }

    // A right click on `row`; the menu is closed with Escape once it is up, and the state of
    // "Rename ..." while it was shown is returned.
    std::optional<bool> RightClick(int row)
    {
        std::optional<bool> renameEnabled;
        auto onOpen = [&](wxMenuEvent& event) {
            renameEnabled = dialog->RenameMenuItem->IsEnabled();
            event.Skip();
        };
        dialog->GridPopupMenu.Bind(wxEVT_MENU_OPEN, onOpen);
        wxTimer closer;
        closer.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxUIActionSimulator().Char(WXK_ESCAPE); });
        closer.Start(300);
        const wxRect cell = dialog->GamesGrid->CellToRect(row, 0);
        wxGridEvent click(dialog->GamesGrid->GetId(), wxEVT_GRID_CELL_RIGHT_CLICK,
                          dialog->GamesGrid, row, 0, cell.x + 5, cell.y + 5);
        dialog->GamesGrid->GetEventHandler()->ProcessEvent(click);
        closer.Stop();
        dialog->GridPopupMenu.Unbind(wxEVT_MENU_OPEN, onOpen);
        PumpEvents();
        return renameEnabled;
    }

    TempDir drive;
};

TEST_F(GridCommandsTest, ChoosingAFolderShowsEveryRecord)
{
    WriteDrive(drive.Path());

    Choose(drive.Path());

    EXPECT_EQ(dialog->FolderPathText->GetValue(), wxString::FromUTF8(drive.Path()));
    EXPECT_EQ(dialog->LoadedGames, dialog->Process->CurrentList.get());
    ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 5);
    EXPECT_EQ(Row(0), (std::vector<std::string>{"Alpha", "DVD", "2.00 KB"}));
    EXPECT_EQ(Row(1), (std::vector<std::string>{"Broken", "CD", "Corrupted"}));
    EXPECT_EQ(Row(2), (std::vector<std::string>{"Eleven", "", "11.00 KB"}));
    EXPECT_EQ(Row(3), (std::vector<std::string>{"Caf\xC3\xA9", "CD", "1.00 KB"}));
    EXPECT_EQ(Row(4), (std::vector<std::string>{"Evil", "DVD", "Corrupted"}));
}

// A name shows as UTF-8 when its bytes are (what zandrel writes), one character per byte when
// another tool wrote it otherwise; both rows name their records.
TEST_F(GridCommandsTest, NamesShowAsUtf8OrOneCharacterPerByte)
{
    const GameEntry utf8 = EntryOf("Caf\xC3\xA9", "ul.SLUS_300.01", 1, MediaDVD);
    WriteBytes(drive.File("ul.cfg"), RecordBytes({utf8, Accented}));
    WriteParts(drive.Path(), "Caf\xC3\xA9", "SLUS_300.01", 1, 1024);
    WriteParts(drive.Path(), "Caf\xE9", "SLUS_300.00", 1, 1024);

    Choose(drive.Path());

    EXPECT_EQ(Row(0), (std::vector<std::string>{"Caf\xC3\xA9", "DVD", "1.00 KB"}));
    EXPECT_EQ(Row(1), (std::vector<std::string>{"Caf\xC3\xA9", "CD", "1.00 KB"}));
    Select(0);
    DeleteAnsweringYes();
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), RecordBytes({Accented}));
}

// Two rows that show alike each name their own record: the command on the second row changes
// the Latin-1 record, not the UTF-8 one before it.
TEST_F(GridCommandsTest, RowsThatShowAlikeEachNameTheirOwnRecord)
{
    const GameEntry utf8 = EntryOf("Caf\xC3\xA9", "ul.SLUS_300.00", 1, MediaDVD);
    WriteBytes(drive.File("ul.cfg"), RecordBytes({utf8, Accented}));
    WriteParts(drive.Path(), "Caf\xC3\xA9", "SLUS_300.00", 1, 1024);
    WriteParts(drive.Path(), "Caf\xE9", "SLUS_300.00", 1, 1024);
    Choose(drive.Path());

    Select(1);
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_RENAME),
                  wxExpectModal<wxTextEntryDialog>(wxT("Tea")));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Caf\xC3\xA9", "Tea"}));
    EXPECT_TRUE(PathExists(drive.File(PartNameOf("Tea", "SLUS_300.00", 0))));
    EXPECT_TRUE(PathExists(drive.File(PartNameOf("Caf\xC3\xA9", "SLUS_300.00", 0))));

    WriteBytes(drive.File("ul.cfg"), RecordBytes({utf8, Accented}));
    WriteParts(drive.Path(), "Caf\xE9", "SLUS_300.00", 1, 1024);
    Choose(drive.Path());
    Select(1);
    DeleteAnsweringYes();
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")).substr(0, 64), RecordBytes({utf8}));
    EXPECT_FALSE(PathExists(drive.File(PartNameOf("Caf\xE9", "SLUS_300.00", 0))));
    EXPECT_TRUE(PathExists(drive.File(PartNameOf("Caf\xC3\xA9", "SLUS_300.00", 0))));
}

// A rename to the name of another game of the drive is refused in one box, before anything
// changes.
TEST_F(GridCommandsTest, RenameToAnotherGamesNameIsRefusedAndChangesNothing)
{
    const GameEntry dvd = EntryOf("Alpha Game", "ul.SLUS_209.46", 1, MediaDVD);
    const GameEntry cd = EntryOf("Beta Game", "ul.SCES_500.01", 1, MediaCD);
    WriteBytes(drive.File("ul.cfg"), RecordBytes({dvd, cd}));
    WriteParts(drive.Path(), "Alpha Game", "SLUS_209.46", 1, 1024);
    WriteParts(drive.Path(), "Beta Game", "SCES_500.01", 1, 1024);
    Choose(drive.Path());
    const std::vector<std::string> before = ListNames(drive.Path());
    Select(1);

    ShownMessage box;
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_RENAME),
                  wxExpectModal<wxTextEntryDialog>(wxT("Alpha Game")), MessageBoxCapture(box));

    EXPECT_EQ(box.Count, 1);
    EXPECT_EQ(box.Caption, wxT("Error"));
    EXPECT_EQ(box.Message, wxT("A game named \"Alpha Game\" is already on the drive."));
    EXPECT_EQ(ListNames(drive.Path()), before);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha Game", "Beta Game"}));
}

// Two games of one name (another tool made them): each row's commands act on its own record
// and its own parts, never on the first record of that name.
TEST_F(GridCommandsTest, RowsOfOneNameEachDeleteTheirOwnGame)
{
    const GameEntry dvd = EntryOf("Alpha Game", "ul.SLUS_209.46", 2, MediaDVD);
    const GameEntry cd = EntryOf("Alpha Game", "ul.SCES_500.01", 1, MediaCD);
    WriteBytes(drive.File("ul.cfg"), RecordBytes({dvd, cd}));
    WriteParts(drive.Path(), "Alpha Game", "SLUS_209.46", 2, 1024);
    WriteParts(drive.Path(), "Alpha Game", "SCES_500.01", 1, 1024);
    Choose(drive.Path());

    Select(1);
    DeleteAnsweringYes();

    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), RecordBytes({dvd}));
    EXPECT_FALSE(PathExists(drive.File(PartNameOf("Alpha Game", "SCES_500.01", 0))));
    for (unsigned part : {0u, 1u})
        EXPECT_TRUE(PathExists(drive.File(PartNameOf("Alpha Game", "SLUS_209.46", part))));
    ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 1);
    EXPECT_EQ(Row(0), (std::vector<std::string>{"Alpha Game", "DVD", "2.00 KB"}));
}

// A row names its record as it was shown: when another program has changed that record since,
// the command does nothing to any other game and the grid shows the list as it is now.
TEST_F(GridCommandsTest, ARowWhoseRecordChangedMeanwhileDeletesNothing)
{
    const GameEntry dvd = EntryOf("Alpha Game", "ul.SLUS_209.46", 1, MediaDVD);
    const GameEntry cd = EntryOf("Alpha Game", "ul.SCES_500.01", 1, MediaCD);
    WriteBytes(drive.File("ul.cfg"), RecordBytes({dvd, cd}));
    WriteParts(drive.Path(), "Alpha Game", "SLUS_209.46", 1, 1024);
    Choose(drive.Path());
    const GameEntry other = EntryOf("Alpha Game", "ul.SLES_111.11", 1, MediaCD);
    WriteBytes(drive.File("ul.cfg"), RecordBytes({dvd, other}));

    Select(1);
    DeleteAnsweringYes();

    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), RecordBytes({dvd, other}));
    EXPECT_TRUE(PathExists(drive.File(PartNameOf("Alpha Game", "SLUS_209.46", 0))));
    EXPECT_EQ(dialog->GamesGrid->GetNumberRows(), 2);
}

// A 150-byte list: two rows, one warning naming the file when the folder is chosen, and the
// change that drops the partial record says so.
TEST_F(GridCommandsTest, APartialRecordIsNamedWhenListedAndWhenDropped)
{
    WriteBytes(drive.File("ul.cfg"), RecordBytes({Alpha, Eleven}) + std::string(22, 'p'));
    WriteParts(drive.Path(), "Alpha", "SLUS_209.46", 2, 1024);
    WriteParts(drive.Path(), "Eleven", "SLES_111.11", 11, 1024);

    ShownMessage listed;
    wxCommandEvent click(wxEVT_BUTTON, zandrelDialog::ID_BUTTON2);
    wxTEST_DIALOG(dialog->OnBrowseFolderClick(click),
                  wxExpectModal<wxDirDialog>(wxString::FromUTF8(drive.Path())),
                  MessageBoxCapture(listed));
    EXPECT_EQ(listed.Count, 1);
    EXPECT_EQ(listed.Caption, wxT("Warning"));
    EXPECT_EQ(listed.Message, wxT("The list file \"") + wxString::FromUTF8(drive.File("ul.cfg")) +
                                  wxT("\" ends in 22 bytes that are no whole record of 64 bytes: "
                                      "they belong to no game, and the next change of the list "
                                      "drops them."));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Eleven"}));

    ShownMessage dropped;
    Select(1);
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_DELETE), wxExpectModal<wxMessageDialog>(wxID_YES),
                  MessageBoxCapture(dropped));
    EXPECT_EQ(dropped.Caption, wxT("Warning"));
    EXPECT_NE(dropped.Message.Find(wxT("The last 22 bytes of")), wxNOT_FOUND) << dropped.Message;
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), RecordBytes({Alpha}));
}

// The folder dialog gives a path that is not UTF-8 as its bytes (wx's GTK start-up keeps them);
// the grid lists that folder and the commands change it.
TEST_F(GridCommandsTest, AFolderNamedInLatin1IsListedAndChanged)
{
    const std::string folder = drive.File("Cl\xE9");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    WriteDrive(folder);
    wxCommandEvent click(wxEVT_BUTTON, zandrelDialog::ID_BUTTON2);
    wxTEST_DIALOG(dialog->OnBrowseFolderClick(click),
                  wxExpectModal<wxDirDialog>(TextFromNative(folder)));
    ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 5);
    EXPECT_EQ(Row(0), (std::vector<std::string>{"Alpha", "DVD", "2.00 KB"}));

    Select(0);
    DeleteAnsweringYes();

    EXPECT_EQ(Names(), (std::vector<std::string>{"Broken", "Eleven", "Caf\xC3\xA9", "Evil"}));
    EXPECT_FALSE(PathExists(folder + "/" + PartNameOf("Alpha", "SLUS_209.46", 0)));
}

// A cancelled choice keeps the folder the field names, and the grid shows that folder's games
// as they are now, so that the rows and the field never disagree.
TEST_F(GridCommandsTest, CancellingShowsTheGamesOfTheFolderTheFieldStillNames)
{
    WriteDrive(drive.Path());
    Choose(drive.Path());
    WriteBytes(drive.File("ul.cfg"), RecordBytes({Alpha, Eleven}));

    wxCommandEvent click(wxEVT_BUTTON, zandrelDialog::ID_BUTTON2);
    wxTEST_DIALOG(dialog->OnBrowseFolderClick(click), wxExpectModal<wxDirDialog>::Cancel());

    EXPECT_EQ(dialog->FolderPathText->GetValue(), wxString::FromUTF8(drive.Path()));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Eleven"}));
    EXPECT_EQ(dialog->LoadedGames, dialog->Process->CurrentList.get());
    // The rows name their records: a command on one acts on it.
    Select(1);
    DeleteAnsweringYes();
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), RecordBytes({Alpha}));
}

// With no folder chosen yet, a cancelled choice leaves the grid empty.
TEST_F(GridCommandsTest, CancellingTheFirstChoiceShowsNoRows)
{
    wxCommandEvent click(wxEVT_BUTTON, zandrelDialog::ID_BUTTON2);
    wxTEST_DIALOG(dialog->OnBrowseFolderClick(click), wxExpectModal<wxDirDialog>::Cancel());

    EXPECT_EQ(dialog->GamesGrid->GetNumberRows(), 0);
    EXPECT_TRUE(dialog->FolderPathText->GetValue().empty());
}

TEST_F(GridCommandsTest, FolderWithoutAListShowsNoRows)
{
    Choose(drive.Path());
    EXPECT_EQ(dialog->GamesGrid->GetNumberRows(), 0);
    EXPECT_FALSE(dialog->LoadedGames->Valid);
}

TEST_F(GridCommandsTest, RightClickOffersRenameOnlyForASizedRow)
{
    WriteDrive(drive.Path());
    Choose(drive.Path());

    EXPECT_EQ(RightClick(1), std::optional<bool>(false));  // Corrupted
    const wxArrayInt selected = dialog->GamesGrid->GetSelectedRows();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], 1);
    EXPECT_TRUE(dialog->DeleteMenuItem->IsEnabled());
    EXPECT_EQ(RightClick(0), std::optional<bool>(true));
    EXPECT_EQ(RightClick(4), std::optional<bool>(false));  // boot id that cannot name a file
    EXPECT_TRUE(dialog->DeleteMenuItem->IsEnabled());
}

// A right click moves the cursor's frame to the row it selects, so that the keys that follow
// act on the row the menu was for.
TEST_F(GridCommandsTest, RightClickMovesTheCursorToTheRowClicked)
{
    WriteDrive(drive.Path());
    Choose(drive.Path());
    dialog->GamesGrid->SetGridCursor(0, 0);

    RightClick(3);

    EXPECT_EQ(dialog->GamesGrid->GetGridCursorRow(), 3);
    EXPECT_EQ(dialog->GamesGrid->GetSelectedRows(), wxArrayInt(1, 3));
}

// A path too long for its field can still be read whole: it is the field's tooltip.
TEST_F(GridCommandsTest, ThePathFieldsCarryTheirWholePathAsTooltip)
{
    const std::string deep = drive.File(std::string(60, 'd') + "/" + std::string(60, 'e'));
    ASSERT_EQ(RunCommand("mkdir -p '" + deep + "'"), 0);
    EXPECT_EQ(dialog->FolderPathText->GetToolTipText(), wxString());

    Choose(deep);
    dialog->IsoPathText->SetValue(wxString::FromUTF8(deep + "/game.iso"));

    EXPECT_EQ(dialog->FolderPathText->GetToolTipText(), wxString::FromUTF8(deep));
    EXPECT_EQ(dialog->IsoPathText->GetToolTipText(), wxString::FromUTF8(deep + "/game.iso"));
}

TEST_F(GridCommandsTest, DeleteRemovesTheRowAndTheGameWithoutAMessage)
{
    WriteDrive(drive.Path());
    Choose(drive.Path());
    Select(0);

    {
        wxTestingModalHook noDialog;  // any box but the question would fail the test
        DeleteAnsweringYes();
    }

    EXPECT_EQ(Names(), (std::vector<std::string>{"Broken", "Eleven", "Caf\xC3\xA9", "Evil"}));
    EXPECT_FALSE(PathExists(drive.File(PartNameOf("Alpha", "SLUS_209.46", 0))));
    EXPECT_FALSE(PathExists(drive.File(PartNameOf("Alpha", "SLUS_209.46", 1))));
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), RecordBytes({Broken, Eleven, Accented, Escaping}));
}

TEST_F(GridCommandsTest, DeleteOfAnAccentedAndAnEscapingRecord)
{
    WriteDrive(drive.Path());
    WriteBytes(drive.File("../x.00"), "canary");  // what a path built from "/../x" would reach
    Choose(drive.Path());

    Select(4);
    DeleteAnsweringYes();
    Select(3);
    DeleteAnsweringYes();

    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Broken", "Eleven"}));
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), RecordBytes({Alpha, Broken, Eleven}));
    EXPECT_FALSE(PathExists(drive.File(PartNameOf("Caf\xE9", "SLUS_300.00", 0))));
    EXPECT_EQ(ReadBytes(drive.File("../x.00")), "canary");
    RunCommand("rm -f '" + drive.File("../x.00") + "'");
}

TEST_F(GridCommandsTest, RenameChangesTheCellAndTheDrive)
{
    WriteDrive(drive.Path());
    Choose(drive.Path());
    Select(0);

    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_RENAME),
                  wxExpectModal<wxTextEntryDialog>(wxT("Omega")));

    EXPECT_EQ(Row(0), (std::vector<std::string>{"Omega", "DVD", "2.00 KB"}));
    EXPECT_TRUE(PathExists(drive.File(PartNameOf("Omega", "SLUS_209.46", 0))));
    EXPECT_TRUE(PathExists(drive.File(PartNameOf("Omega", "SLUS_209.46", 1))));
    EXPECT_FALSE(PathExists(drive.File(PartNameOf("Alpha", "SLUS_209.46", 0))));
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")).substr(0, 6), std::string("Omega\0", 6));
}

// What the cell shows for what the user typed: cut to 31 characters, then to 31 bytes at a
// character, UTF-8 as stored.
struct TypedCase {
    std::string typed;
    std::string shown;
};

void PrintTo(const TypedCase& c, std::ostream* os)
{
    *os << '"' << PrintableBytes(c.typed) << "\" shown as \"" << PrintableBytes(c.shown) << '"';
}

class RenameTyped : public GridCommandsTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(RenameTyped, CellShowsTheNameAsStored)
{
    WriteDrive(drive.Path());
    Choose(drive.Path());
    Select(3);

    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_RENAME),
                  wxExpectModal<wxTextEntryDialog>(wxString::FromUTF8(GetParam().typed)));

    EXPECT_EQ(Row(3)[0], GetParam().shown);
    EXPECT_TRUE(PathExists(drive.File(PartNameOf(GetParam().shown, "SLUS_300.00", 0))));
    // The row still names its record: it can be deleted right away.
    DeleteAnsweringYes();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Broken", "Eleven", "Evil"}));
    EXPECT_FALSE(PathExists(drive.File(PartNameOf(GetParam().shown, "SLUS_300.00", 0))));
}

INSTANTIATE_TEST_SUITE_P(Typed, RenameTyped,
                         ::testing::Values(TypedCase{std::string(40, 'n'), std::string(31, 'n')},
                                           TypedCase{"Caf\xC3\xA9 au lait", "Caf\xC3\xA9 au lait"},
                                           TypedCase{"Pok\xC3\xA9mon", "Pok\xC3\xA9mon"},
                                           TypedCase{std::string(30, 'n') + "\xC3\xA9", std::string(30, 'n')},
                                           TypedCase{"   ", "   "}));

TEST_F(GridCommandsTest, RenameCancelledChangesNothing)
{
    WriteDrive(drive.Path());
    Choose(drive.Path());
    Select(0);
    const std::vector<std::string> before = ListNames(drive.Path());

    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_RENAME), wxExpectModal<wxTextEntryDialog>::Cancel());
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_RENAME), wxExpectModal<wxTextEntryDialog>(wxT("")));

    EXPECT_EQ(Row(0)[0], "Alpha");
    EXPECT_EQ(ListNames(drive.Path()), before);
}

TEST_F(GridCommandsTest, CommandsWithoutASelectedRowDoNothing)
{
    WriteDrive(drive.Path());
    Choose(drive.Path());
    dialog->GamesGrid->ClearSelection();
    const std::vector<std::string> before = ListNames(drive.Path());

    {
        wxTestingModalHook noDialog;  // not even the rename question
        Command(zandrelDialog::ID_MENU_DELETE);
        Command(zandrelDialog::ID_MENU_RENAME);
    }

    EXPECT_EQ(dialog->GamesGrid->GetNumberRows(), 5);
    EXPECT_EQ(ListNames(drive.Path()), before);
}

TEST_F(GridCommandsTest, RenameOntoAnotherGamesPartShowsOneErrorAndChangesNothing)
{
    const GameEntry sameBoot = EntryOf("Beta", "ul.SLUS_209.46", 1, MediaCD);
    WriteBytes(drive.File("ul.cfg"), RecordBytes({Alpha, sameBoot}));
    WriteParts(drive.Path(), "Alpha", "SLUS_209.46", 2);
    WriteParts(drive.Path(), "Beta", "SLUS_209.46", 1);
    Choose(drive.Path());
    Select(0);
    const std::vector<std::string> before = ListNames(drive.Path());

    ShownMessage box;
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_RENAME),
                  wxExpectModal<wxTextEntryDialog>(wxT("Beta")), MessageBoxCapture(box));

    EXPECT_EQ(box.Count, 1);
    EXPECT_EQ(box.Caption, wxT("Error"));
    EXPECT_EQ(box.Style & wxICON_MASK, wxICON_ERROR);
    EXPECT_NE(box.Message.Find(wxString::FromUTF8(PartNameOf("Beta", "SLUS_209.46", 0))), wxNOT_FOUND)
        << box.Message;
    EXPECT_EQ(ListNames(drive.Path()), before);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Beta"}));
}

// A message names a path that is not UTF-8 with the byte escaped, never as a box.
TEST_F(GridCommandsTest, AnErrorNamesAFolderNamedInLatin1WithItsByteEscaped)
{
    const std::string folder = drive.File("Cl\xE9");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const GameEntry sameBoot = EntryOf("Beta", "ul.SLUS_209.46", 1, MediaCD);
    WriteBytes(folder + "/ul.cfg", RecordBytes({Alpha, sameBoot}));
    WriteParts(folder, "Alpha", "SLUS_209.46", 2);
    WriteParts(folder, "Beta", "SLUS_209.46", 1);
    wxCommandEvent click(wxEVT_BUTTON, zandrelDialog::ID_BUTTON2);
    wxTEST_DIALOG(dialog->OnBrowseFolderClick(click),
                  wxExpectModal<wxDirDialog>(TextFromNative(folder)));
    Select(0);

    ShownMessage box;
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_RENAME),
                  wxExpectModal<wxTextEntryDialog>(wxT("Beta")), MessageBoxCapture(box));

    EXPECT_EQ(box.Count, 1);
    EXPECT_NE(box.Message.Find(wxString::FromUTF8(drive.File("Cl\\xE9/"))), wxNOT_FOUND)
        << box.Message;
    EXPECT_EQ(box.Message.Find(wxUniChar(0x1000E9)), wxNOT_FOUND) << "no stray-byte character";
}

// The backup cannot be kept (a folder is in its place): the game is deleted all the same, and
// one box says the former list was not kept.
TEST_F(GridCommandsTest, DeleteWithTheBackupInTheWayDeletesAndWarnsOnce)
{
    WriteDrive(drive.Path());
    ASSERT_EQ(RunCommand("mkdir '" + drive.File("org.ul.cfg") + "'"), 0);
    Choose(drive.Path());
    Select(0);

    ShownMessage box;
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_DELETE), wxExpectModal<wxMessageDialog>(wxID_YES),
                  MessageBoxCapture(box));

    EXPECT_EQ(box.Count, 1);
    EXPECT_EQ(box.Caption, wxT("Warning"));
    EXPECT_EQ(box.Style & wxICON_MASK, wxICON_WARNING);
    EXPECT_NE(box.Message.Find(wxT("org.ul.cfg")), wxNOT_FOUND) << box.Message;
    EXPECT_NE(box.Message.Find(wxT("Is a directory")), wxNOT_FOUND) << box.Message;
    EXPECT_EQ(Names(), (std::vector<std::string>{"Broken", "Eleven", "Caf\xC3\xA9", "Evil"}));
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), RecordBytes({Broken, Eleven, Accented, Escaping}));
    EXPECT_FALSE(PathExists(drive.File(PartNameOf("Alpha", "SLUS_209.46", 0))));
}

TEST_F(GridCommandsTest, DeleteOnAReadOnlyDriveShowsTheErrorAndTheTruth)
{
    Tmpfs readOnly("1m");
    REQUIRE_TMPFS(readOnly);
    WriteDrive(readOnly.Path());
    Choose(readOnly.Path());
    ASSERT_TRUE(readOnly.RemountReadOnly());
    Select(0);

    ShownMessage box;
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_DELETE), wxExpectModal<wxMessageDialog>(wxID_YES),
                  MessageBoxCapture(box));

    EXPECT_EQ(box.Count, 1);
    EXPECT_EQ(box.Caption, wxT("Error"));
    EXPECT_EQ(box.Style & wxICON_MASK, wxICON_ERROR);
    EXPECT_NE(box.Message.Find(wxT("Read-only file system")), wxNOT_FOUND) << box.Message;
    EXPECT_NE(box.Message.Find(wxString::FromUTF8(PartNameOf("Alpha", "SLUS_209.46", 0))), wxNOT_FOUND);
    // Nothing could go, and the grid says so.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Broken", "Eleven", "Caf\xC3\xA9", "Evil"}));
    EXPECT_EQ(Row(0), (std::vector<std::string>{"Alpha", "DVD", "2.00 KB"}));
}

} // namespace

// The loader reads FAT32 and exFAT drives only; a folder elsewhere is named in a bar that stops
// no one, with no box to answer (wxTEST_DIALOG fails on any modal dialog it does not expect).
TEST_F(GridCommandsTest, AFolderTheLoaderCannotReadIsNamedInABarThatStopsNoOne)
{
    const DriveFolder folder(wxString::FromUTF8(drive.Path()));
    const wxString note = LoaderDriveNote(DriveKindOf(folder.Fd()));
    if (note.empty())
        GTEST_SKIP() << "the test folder is on a FAT32 or exFAT drive";
    EXPECT_NE(note.Find(wxT("; this folder is on ")), wxNOT_FOUND) << note;
    EXPECT_FALSE(dialog->DriveNoteBar->IsShown());
    Choose(drive.Path());
    EXPECT_TRUE(dialog->DriveNoteBar->IsShown());
    EXPECT_EQ(dialog->DriveNoteBar->GetContainingSizer(), dialog->GetSizer());
}
