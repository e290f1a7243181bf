// SPDX-License-Identifier: GPL-3.0-or-later
// "Check drive ..." in the grid's popup: the report of `zandrel-cli check` in a box, and the
// popup on a grid without rows or beside them, where no cell sends its right click.
#include <filesystem>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>

#include <wx/textctrl.h>
#include <wx/tokenzr.h>

#include <wx/timer.h>
#include <wx/uiaction.h>

#include "AddedCommandsSupport.h"
#include "Fat32Image.h"
#include "GameFiles.h"
#include "IsoImage.h"

namespace {

// The report begins with the drive as the loader sees it (here the machine's own disk, whose
// free space moves); the games' findings follow. Those, or "" when there is no Drive section.
wxString Findings(const wxString& report)
{
    if (!report.StartsWith(wxT("Drive:\n")))
        return wxString();
    size_t line = report.find('\n') + 1;
    while (line < report.size() && report.compare(line, 2, wxT("  ")) == 0)
        line = report.find('\n', line) + 1;
    return report.substr(line);
}

const GameEntry Alpha = EntryOf("Alpha", "ul.SLUS_209.46", 1, MediaDVD);
const GameEntry Broken = EntryOf("Broken", "ul.SCES_500.01", 1, MediaCD);

struct DriveCase {
    const char* Label;
    std::vector<GameEntry> Games;
    std::vector<std::string> Leftovers;  // file names written beside the games
    std::string Report;
};

void PrintTo(const DriveCase& c, std::ostream* os)
{
    *os << c.Label;
}

class CheckDrive : public AddedCommandsTest, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(CheckDrive, ShowsTheReportInABox)
{
    const DriveCase& c = GetParam();
    if (!c.Games.empty()) {  // a fresh drive has no list file yet
        WriteBytes(drive.File("ul.cfg"), RecordBytes(c.Games));
        WriteParts(drive.Path(), "Alpha", "SLUS_209.46", 1, 1000);
    }
    for (const std::string& name : c.Leftovers)
        WriteBytes(drive.File(name), "left");
    ChooseFolder(drive.Path());
    ShownMessage box;
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_CHECK), MessageBoxCapture(box));
    EXPECT_EQ(box.Count, 1);
    EXPECT_EQ(box.Caption, wxT("Check drive"));
    EXPECT_EQ(Findings(box.Message), wxString::FromUTF8(c.Report)) << box.Message;
}

const std::string BrokenPart = PartNameOf(Broken, 0);
const std::string Leftover = PartNameOf(EntryOf("Gone", "ul.SLES_999.99", 1, 0), 0);

INSTANTIATE_TEST_SUITE_P(
    Drives, CheckDrive,
    ::testing::Values(
        DriveCase{"sound", {Alpha}, {}, "Every game on the drive is sound."},
        DriveCase{"missingPart", {Alpha, Broken}, {},
                  "1 game of 2 is not sound:\n\"Broken\":\n  part \"" + BrokenPart + "\" is missing"},
        DriveCase{"leftover", {Alpha}, {Leftover},
                  "Part files of no game (an interrupted conversion leaves these):\n  " + Leftover},
        DriveCase{"newPartLeftBeside", {Alpha}, {PartNameOf(Alpha, 0) + ".new"},
                  "Leftovers of an interrupted add (new parts never put in place):\n  " +
                      PartNameOf(Alpha, 0) + ".new\nThey take 4 B."},
        DriveCase{"temporaryList", {Alpha}, {"zandrel-4242-1.tmp"},
                  "Temporary files of an interrupted change of the list (partial lists):\n"
                  "  zandrel-4242-1.tmp"},
        DriveCase{"freshDrive", {}, {}, "Every game on the drive is sound."}),
    [](const auto& info) { return info.param.Label; });

// An image file of DVD/ is judged beside the split games, named with its file.
TEST_F(AddedCommandsTest, TheReportNamesAnImageFilesFinding)
{
    WriteBytes(drive.File("ul.cfg"), RecordBytes({Alpha}));
    WriteParts(drive.Path(), "Alpha", "SLUS_209.46", 1, 1000);
    std::filesystem::create_directory(drive.File("DVD"));
    ASSERT_TRUE(MakeIsoImage(drive.File("DVD/Plain.iso"), {{"README.TXT", "no console's"}}));
    ChooseFolder(drive.Path());
    ShownMessage box;
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_CHECK), MessageBoxCapture(box));
    EXPECT_EQ(box.Count, 1);
    EXPECT_EQ(Findings(box.Message),
              wxT("1 game of 2 is not sound:\n\"Plain\" (DVD/Plain.iso):\n  not a PS2 disc"))
        << box.Message;
}

TEST_F(AddedCommandsTest, ALongReportShowsInAWindowOfItsOwn)
{
    std::vector<GameEntry> missing;
    for (int i = 0; i < 20; ++i)
        missing.push_back(EntryOf("Game " + std::to_string(i), "ul.SLUS_100.0" + std::to_string(i % 10), 1, MediaDVD));
    // Both parts missing: the game with the most findings leads the report.
    const GameEntry worst = EntryOf("Worst", "ul.SLUS_200.01", 2, MediaDVD);
    missing.push_back(worst);
    WriteBytes(drive.File("ul.cfg"), RecordBytes(missing));
    ChooseFolder(drive.Path());
    wxString shown;
    class ReadReport : public wxExpectModalBase<wxDialog, ReadReport> {
    public:
        explicit ReadReport(wxString& into) : Into_(into) {}

    protected:
        int OnInvoked(wxDialog* window) const override
        {
            for (wxWindow* child : window->GetChildren())
                if (auto* text = dynamic_cast<wxTextCtrl*>(child)) {
                    Into_ = text->GetValue();
                    EXPECT_FALSE(text->HasFlag(wxTE_DONTWRAP)) << "the report is wrapped";
                }
            return wxID_OK;
        }

    private:
        wxString& Into_;
    };
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_CHECK), ReadReport(shown));
    const std::string Worst0 = PartNameOf(worst, 0), Worst1 = PartNameOf(worst, 1);
    EXPECT_TRUE(Findings(shown).StartsWith(wxString::FromUTF8(
        "21 games of 21 are not sound:\n\"Worst\":\n  part \"" + Worst0 + "\" is missing\n  part \"" +
        Worst1 + "\" is missing\n\"Game 0\":\n  part "))) << shown;
    EXPECT_EQ(wxStringTokenize(Findings(shown), wxT("\n")).size(), 44u) << shown;
}

// The grid shows the folder as it was when chosen; by the time of the check its drive may be
// gone (unmounted, pulled) or its list changed by another program. The check says what it
// finds, not that every game is sound, and the rows show what is there now.
struct ChangedDrive {
    const char* Label;
    void (*Change)(const std::string& folder);
    std::string Message;  // @ for the folder's path
    long Icon;
    int Rows;  // in the grid after the check
};

void PrintTo(const ChangedDrive& c, std::ostream* os)
{
    *os << c.Label;
}

class CheckChangedDrive : public AddedCommandsTest,
                          public ::testing::WithParamInterface<ChangedDrive> {};

TEST_P(CheckChangedDrive, SaysWhatIsThereAndTheGridFollows)
{
    const ChangedDrive& c = GetParam();
    WriteBytes(drive.File("ul.cfg"), RecordBytes({Alpha}));
    WriteParts(drive.Path(), "Alpha", "SLUS_209.46", 1, 1000);
    ChooseFolder(drive.Path());
    ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 1);
    c.Change(drive.Path());
    ShownMessage box;
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_CHECK), MessageBoxCapture(box));
    std::error_code ignored;
    std::filesystem::rename(drive.Path() + ".away", drive.Path(), ignored);  // back for clean-up

    std::string message = c.Message;
    if (const auto at = message.find('@'); at != std::string::npos)
        message.replace(at, 1, drive.Path());
    // A drive still there is described before its games.
    EXPECT_EQ(c.Rows == 0 ? box.Message : Findings(box.Message), wxString::FromUTF8(message));
    EXPECT_EQ(box.Style & wxICON_MASK, c.Icon);
    EXPECT_EQ(dialog->GamesGrid->GetNumberRows(), c.Rows);
}

INSTANTIATE_TEST_SUITE_P(
    Drives, CheckChangedDrive,
    ::testing::Values(
        ChangedDrive{"folderGone",
                     [](const std::string& folder) {
                         std::filesystem::rename(folder, folder + ".away");
                     },
                     "The folder \"@\" cannot be opened (No such file or directory): was its "
                     "drive removed? Nothing was checked.",
                     wxICON_WARNING, 0},
        // What an unmounted drive leaves: its mount point, empty.
        ChangedDrive{"listGone",
                     [](const std::string& folder) {
                         for (const auto& file : std::filesystem::directory_iterator(folder))
                             std::filesystem::remove(file.path());
                     },
                     "The folder \"@\" no longer holds the games list \"ul.cfg\": was its drive "
                     "unmounted? Nothing was checked.",
                     wxICON_WARNING, 0},
        ChangedDrive{"listGrew",
                     [](const std::string& folder) {
                         WriteBytes(folder + "/ul.cfg", RecordBytes({Alpha, Broken}));
                     },
                     "1 game of 2 is not sound:\n\"Broken\":\n  part \"" + BrokenPart + "\" is missing",
                     wxICON_INFORMATION, 2}),
    [](const auto& info) { return info.param.Label; });

// The drive itself unmounted under the open dialog: its mount point is left, empty.
TEST_F(AddedCommandsTest, ADriveUnmountedUnderTheDialogIsNotCalledSound)
{
    Fat32Image fat(64);
    REQUIRE_FAT32(fat);
    ASSERT_TRUE(fat.Mount());
    const std::string folder = fat.MountPoint();
    WriteBytes(folder + "/ul.cfg", RecordBytes({Alpha}));
    WriteParts(folder, "Alpha", "SLUS_209.46", 1, 1000);
    ChooseFolder(folder);
    ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 1);
    ASSERT_TRUE(fat.Unmount());

    ShownMessage box;
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_CHECK), MessageBoxCapture(box));
    EXPECT_EQ(box.Message, wxString::FromUTF8("The folder \"" + folder +
                                              "\" no longer holds the games list \"ul.cfg\": was "
                                              "its drive unmounted? Nothing was checked."));
    EXPECT_EQ(dialog->GamesGrid->GetNumberRows(), 0);
}

// An add cut short leaves its new parts, gigabytes of them: the report's button removes them
// after a question, all but the one a running zandrel is writing, and says what it removed.
struct CleanCase {
    const char* Label;
    int Answer;           // to the question before the removal
    bool Removed;         // the free leftover and the partial list are gone
};

void PrintTo(const CleanCase& c, std::ostream* os)
{
    *os << c.Label;
}

class CleanDrive : public AddedCommandsTest, public ::testing::WithParamInterface<CleanCase> {};

TEST_P(CleanDrive, RemovesTheLeftoversNobodyHoldsAfterAQuestion)
{
    WriteBytes(drive.File("ul.cfg"), RecordBytes({Alpha}));
    WriteParts(drive.Path(), "Alpha", "SLUS_209.46", 1, 1000);
    const std::string free = PartNameOf(Alpha, 0) + ".new";
    const std::string held = PartNameOf(Broken, 0) + ".new";
    const std::string temporary = "zandrel-4242-1.tmp";
    WriteBytes(drive.File(free), std::string(3000, 'n'));
    WriteBytes(drive.File(held), std::string(500, 'h'));
    WriteBytes(drive.File(temporary), std::string(64, 't'));
    const int holder = ::open(drive.File(held).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    ChooseFolder(drive.Path());

    ShownMessage report, question, done;
    if (GetParam().Answer == wxYES) {
        wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_CHECK), MessageBoxCapture(report, wxID_YES),
                      MessageBoxCapture(question, wxID_YES), MessageBoxCapture(done));
    } else {
        wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_CHECK), MessageBoxCapture(report, wxID_YES),
                      MessageBoxCapture(question, wxID_NO));
    }
    ::close(holder);

    EXPECT_NE(report.Message.Find(wxT("They take 3.42 KB.")), wxNOT_FOUND) << report.Message;
    EXPECT_EQ(question.Message,
              wxT("Remove the 3 leftover files the report lists (3.48 KB)? Files a running "
                  "zandrel is writing stay, and so do the games' parts and kept \".old\" parts."));
    EXPECT_EQ(question.Style & wxICON_MASK, wxICON_QUESTION);
    EXPECT_EQ(std::filesystem::exists(drive.File(free)), !GetParam().Removed);
    EXPECT_EQ(std::filesystem::exists(drive.File(temporary)), !GetParam().Removed);
    EXPECT_TRUE(std::filesystem::exists(drive.File(held)));
    EXPECT_TRUE(std::filesystem::exists(drive.File(PartNameOf(Alpha, 0))));
    if (GetParam().Removed) {
        EXPECT_EQ(done.Message, wxString::FromUTF8("Removed (2.99 KB freed):\n  " + free + "\n  " +
                                                   temporary + "\nLeft \"" + held +
                                                   "\": a running zandrel is writing it."));
    }
    EXPECT_EQ(done.Count, GetParam().Removed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, CleanDrive,
                         ::testing::Values(CleanCase{"yes", wxYES, true},
                                           CleanCase{"no", wxNO, false}),
                         [](const auto& info) { return info.param.Label; });

// The states of the popup's items while it is up after a context-menu event at `point` (in the
// grid window's coordinates); the menu is closed with Escape.
struct MenuState {
    bool Delete, Rename, Export, Check;
};

std::optional<MenuState> ContextMenuAt(zandrelDialog& dialog, wxPoint point)
{
    std::optional<MenuState> state;
    auto onOpen = [&](wxMenuEvent& event) {
        state = MenuState{dialog.DeleteMenuItem->IsEnabled(), dialog.RenameMenuItem->IsEnabled(),
                          dialog.ExportMenuItem->IsEnabled(), dialog.CheckDriveMenuItem->IsEnabled()};
        event.Skip();
    };
    dialog.GridPopupMenu.Bind(wxEVT_MENU_OPEN, onOpen);
    wxTimer closer;
    closer.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxUIActionSimulator().Char(WXK_ESCAPE); });
    closer.Start(300);
    wxWindow* cells = dialog.GamesGrid->GetGridWindow();
    wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, cells->GetId(), cells->ClientToScreen(point));
    menu.SetEventObject(cells);
    cells->GetEventHandler()->ProcessEvent(menu);
    closer.Stop();
    dialog.GridPopupMenu.Unbind(wxEVT_MENU_OPEN, onOpen);
    PumpEvents();
    return state;
}

TEST_F(AddedCommandsTest, OnAFreshDriveThePopupOffersOnlyCheckDrive)
{
    ChooseFolder(drive.Path());
    ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 0);
    const auto state = ContextMenuAt(*dialog, wxPoint(100, 100));
    ASSERT_TRUE(state) << "no popup on a grid without rows";
    EXPECT_FALSE(state->Delete);
    EXPECT_FALSE(state->Rename);
    EXPECT_FALSE(state->Export);
    EXPECT_TRUE(state->Check);
}

TEST_F(AddedCommandsTest, BesideTheRowsThePopupOffersOnlyCheckDriveAndARowThenAllAgain)
{
    WriteBytes(drive.File("ul.cfg"), RecordBytes({Alpha}));
    WriteParts(drive.Path(), "Alpha", "SLUS_209.46", 1, 1000);
    ChooseFolder(drive.Path());
    const wxRect row = dialog->GamesGrid->CellToRect(0, 0);
    const auto below = ContextMenuAt(*dialog, wxPoint(row.x + 5, row.GetBottom() + 60));
    ASSERT_TRUE(below);
    EXPECT_FALSE(below->Delete);
    EXPECT_TRUE(below->Check);

    // A right click on the row itself: its own menu, everything it allows enabled again.
    std::optional<MenuState> onRow;
    auto onOpen = [&](wxMenuEvent& event) {
        onRow = MenuState{dialog->DeleteMenuItem->IsEnabled(), dialog->RenameMenuItem->IsEnabled(),
                          dialog->ExportMenuItem->IsEnabled(),
                          dialog->CheckDriveMenuItem->IsEnabled()};
        event.Skip();
    };
    dialog->GridPopupMenu.Bind(wxEVT_MENU_OPEN, onOpen);
    wxTimer closer;
    closer.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxUIActionSimulator().Char(WXK_ESCAPE); });
    closer.Start(300);
    wxGridEvent click(dialog->GamesGrid->GetId(), wxEVT_GRID_CELL_RIGHT_CLICK, dialog->GamesGrid,
                      0, 0, row.x + 5, row.y + 5);
    dialog->GamesGrid->GetEventHandler()->ProcessEvent(click);
    closer.Stop();
    dialog->GridPopupMenu.Unbind(wxEVT_MENU_OPEN, onOpen);
    PumpEvents();
    ASSERT_TRUE(onRow);
    EXPECT_TRUE(onRow->Delete);
    EXPECT_TRUE(onRow->Rename);
    EXPECT_TRUE(onRow->Export);
    EXPECT_TRUE(onRow->Check);
}

} // namespace

namespace {

// An exFAT image mounted through exfat-fuse on a loop device, whose device the system tells:
// the drive the dialog can read by itself. Empty Missing() when it is mounted.
class ExfatLoopDrive {
public:
    ExfatLoopDrive()
    {
        if (::geteuid() != 0) {
            Missing_ = "needs root for a loop device";
            return;
        }
        const CommandOutput made = RunCapturing(
            "PATH=\"$PATH:/usr/sbin:/sbin\"; truncate -s 16M " + Image_ + " && mkfs.exfat -c 4K " +
            Image_ + " >/dev/null && mkdir -p " + Mount_ + " && L=$(losetup -f --show " + Image_ +
            ") && echo $L && mount.exfat-fuse -o nonempty $L " + Mount_ + " >/dev/null");
        Device_ = made.Text.substr(0, made.Text.find('\n'));
        if (made.Status != 0)
            Missing_ = "no exfat-fuse loop mount: " + made.Text;
    }
    ~ExfatLoopDrive()
    {
        RunCapturing("umount " + Mount_ + " 2>/dev/null; losetup -d " + Device_ + " 2>/dev/null");
    }
    const std::string& Missing() const { return Missing_; }
    std::string File(const std::string& name) const { return Mount_ + "/" + name; }
    const std::string& Path() const { return Mount_; }

private:
    TempDir Dir_;
    std::string Image_ = Dir_.File("exfat.img");
    std::string Mount_ = Dir_.File("drive");
    std::string Device_;
    std::string Missing_;
};

} // namespace

// A drive whose parts lie in pieces offers the fix; it runs, and the report comes again with
// what it did first.
TEST_F(AddedCommandsTest, TheFixButtonRewritesAFragmentedPartAndShowsTheReportAgain)
{
    ExfatLoopDrive exfat;
    if (!exfat.Missing().empty())
        GTEST_SKIP() << exfat.Missing();
    for (int i = 0; i < 16; ++i)
        WriteBytes(exfat.File("FILL" + std::to_string(i)), std::string(12000, 'f'));
    for (int i = 0; i < 16; i += 2)
        ASSERT_EQ(::unlink(exfat.File("FILL" + std::to_string(i)).c_str()), 0);
    WriteBytes(exfat.File("ul.cfg"), RecordBytes({Alpha}));
    const std::string part = PartNameOf(Alpha, 0);
    WriteBytes(exfat.File(part), std::string(50000, 'a'));
    ChooseFolder(exfat.Path());

    ShownMessage report, again;
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_CHECK), MessageBoxCapture(report, wxID_YES),
                  MessageBoxCapture(again));

    EXPECT_NE(report.Message.Find(wxT("\"Alpha\": 5 pieces")), wxNOT_FOUND) << report.Message;
    EXPECT_TRUE(again.Message.StartsWith(wxString::FromUTF8(
        "Fix of the fragmented files:\n  \"" + part + "\": 5 pieces before, 4 after\n\nDrive:\n")))
        << again.Message;
    EXPECT_EQ(ReadBytes(exfat.File(part)), std::string(50000, 'a'));
}
