// SPDX-License-Identifier: GPL-3.0-or-later
// Keys on the games grid, pressed through the X server (XTest): Delete asks and deletes, F2
// renames with the current name in the box; the row's tooltip; a name from a browsed image.
#include <chrono>
#include <optional>
#include <ostream>

#include <wx/uiaction.h>

#include "AddedCommandsSupport.h"
#include "GameFiles.h"
#include "IsoImage.h"

namespace {

const GameEntry Alpha = EntryOf("Alpha", "ul.SLUS_209.46", 1, MediaDVD);
const GameEntry Broken = EntryOf("Broken", "ul.SCES_500.01", 1, MediaCD);  // its part is missing
const GameEntry Gamma = EntryOf("Gamma", "ul.SLES_111.11", 1, MediaCD);

class GridKeys : public AddedCommandsTest {
protected:
    void SetUp() override
    {
        AddedCommandsTest::SetUp();
        WriteBytes(drive.File("ul.cfg"), RecordBytes({Alpha, Broken, Gamma}));
        WriteParts(drive.Path(), "Alpha", "SLUS_209.46", 1, 1000);
        WriteParts(drive.Path(), "Gamma", "SLES_111.11", 1, 2000);
        ChooseFolder(drive.Path());
        ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 3);
    }

    // Moves the grid's cursor (not its selection) to `row` and presses `key` on it, then
    // waits for the key to arrive: the boxes it opens are answered inside.
    void PressOn(int row, int key, int col = 0)
    {
        dialog->Raise();
        dialog->GamesGrid->SetFocus();
        dialog->GamesGrid->ClearSelection();
        dialog->GamesGrid->SetGridCursor(row, col);
        PumpEvents();
        bool arrived = false;
        auto seen = [&](wxKeyEvent& event) {
            if (event.GetKeyCode() == key)
                arrived = true;
            event.Skip();
        };
        dialog->GamesGrid->GetGridWindow()->Bind(wxEVT_KEY_DOWN, seen);
        wxUIActionSimulator().Char(key);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!arrived && std::chrono::steady_clock::now() < until)
            PumpEvents();
        dialog->GamesGrid->GetGridWindow()->Unbind(wxEVT_KEY_DOWN, seen);
        PumpEvents();
        EXPECT_TRUE(arrived) << "the key never reached the grid";
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < dialog->GamesGrid->GetNumberRows(); ++row)
            names.push_back(std::string(dialog->GamesGrid->GetCellValue(row, 0).utf8_str()));
        return names;
    }
};

TEST_F(GridKeys, DeleteAnsweredNoChangesNothing)
{
    ShownMessage box;
    wxTEST_DIALOG(PressOn(2, WXK_DELETE), MessageBoxCapture(box, wxID_NO));
    EXPECT_EQ(box.Message, wxT("Delete \"Gamma\" and its part files?"));
    EXPECT_TRUE(box.Style & wxNO_DEFAULT);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Broken", "Gamma"}));
    EXPECT_TRUE(PathExists(drive.File(PartNameOf(Gamma, 0))));
}

TEST_F(GridKeys, DeleteAnsweredYesDeletesTheCursorRow)
{
    ShownMessage box;
    wxTEST_DIALOG(PressOn(2, WXK_DELETE), MessageBoxCapture(box, wxID_YES));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Broken"}));
    EXPECT_FALSE(PathExists(drive.File(PartNameOf(Gamma, 0))));
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), RecordBytes({Alpha, Broken}));
}

TEST_F(GridKeys, F2OpensTheRenameBoxWithTheCurrentName)
{
    // (GTK selects the offered text when the box takes the focus, so that typing replaces it;
    // a box answered here is never shown, so that is seen on screen only.)
    wxString offered;
    class Look : public wxExpectModalBase<wxTextEntryDialog, Look> {
    public:
        explicit Look(wxString& offered) : Offered_(offered) {}

    protected:
        int OnInvoked(wxTextEntryDialog* box) const override
        {
            Offered_ = box->GetValue();
            box->SetValue(Offered_ + wxT(" II"));  // End + typing: the name extended
            return wxID_OK;
        }

    private:
        wxString& Offered_;
    };
    wxTEST_DIALOG(PressOn(0, WXK_F2), Look(offered));
    EXPECT_EQ(offered, wxT("Alpha"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha II", "Broken", "Gamma"}));
}

TEST_F(GridKeys, F2OnACorruptedRowDoesNothingAndTheMenuRenameStillOpensEmpty)
{
    PressOn(1, WXK_F2);  // an unexpected box would fail the test
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Broken", "Gamma"}));
    wxString offered = wxT("unset");
    class Look : public wxExpectModalBase<wxTextEntryDialog, Look> {
    public:
        explicit Look(wxString& offered) : Offered_(offered) {}

    protected:
        int OnInvoked(wxTextEntryDialog* box) const override
        {
            Offered_ = box->GetValue();
            return wxID_CANCEL;
        }

    private:
        wxString& Offered_;
    };
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_RENAME, 0), Look(offered));
    EXPECT_TRUE(offered.empty()) << offered;
}

// Tab at the grid's last cell goes on to the next control instead of staying on the cells.
TEST_F(GridKeys, TabAtTheLastCellLeavesTheGrid)
{
    PressOn(2, WXK_TAB, 2);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (dialog->GamesGrid->IsDescendant(wxWindow::FindFocus()) &&
           std::chrono::steady_clock::now() < until)
        PumpEvents();

    EXPECT_EQ(wxWindow::FindFocus(), dialog->ProcessButton);
}

// Shift+F10 (as the Menu key) opens the popup for the cursor's row, as a right click on it does.
TEST_F(GridKeys, ShiftF10OpensThePopupForTheCursorRow)
{
    std::optional<bool> renameEnabled;
    auto onOpen = [&](wxMenuEvent& event) {
        renameEnabled = dialog->RenameMenuItem->IsEnabled();
        wxTheApp->CallAfter([] { wxUIActionSimulator().Char(WXK_ESCAPE); });
        event.Skip();
    };
    dialog->GridPopupMenu.Bind(wxEVT_MENU_OPEN, onOpen);
    dialog->Raise();
    dialog->GamesGrid->SetFocus();
    dialog->GamesGrid->ClearSelection();
    dialog->GamesGrid->SetGridCursor(2, 0);
    PumpEvents();
    wxUIActionSimulator().Char(WXK_F10, wxMOD_SHIFT);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!renameEnabled && std::chrono::steady_clock::now() < until)
        PumpEvents();
    dialog->GridPopupMenu.Unbind(wxEVT_MENU_OPEN, onOpen);

    EXPECT_EQ(renameEnabled, std::optional<bool>(true)) << "the menu of Gamma, a whole game";
    EXPECT_EQ(dialog->GamesGrid->GetSelectedRows(), wxArrayInt(1, 2));
}

TEST_F(GridKeys, TheRowsTooltipShowsBootIdPartsAndSizeInBytes)
{
    wxWindow* cells = dialog->GamesGrid->GetGridWindow();
    const wxRect row = dialog->GamesGrid->CellToRect(2, 1);
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(wxPoint(row.x + 5, row.y + 5));
    move.SetEventObject(cells);
    cells->GetEventHandler()->ProcessEvent(move);
    EXPECT_EQ(cells->GetToolTipText(), wxT("Boot id: SLES_111.11\nParts: 1\nSize: 2,000 bytes"));
    move.SetPosition(wxPoint(row.x + 5, row.GetBottom() + 80));  // below the rows
    cells->GetEventHandler()->ProcessEvent(move);
    EXPECT_TRUE(cells->GetToolTipText().empty());
}

// "Delete" of the popup, chosen by a real right click and the keys of the menu, asks as the
// Delete key does, and No keeps the game.
TEST_F(GridKeys, TheMenusDeleteAsksFirst)
{
    auto chooseFirstItem = [&](wxMenuEvent& event) {
        wxTheApp->CallAfter([] {
            wxUIActionSimulator keys;
            keys.Char(WXK_DOWN);
            keys.Char(WXK_RETURN);
        });
        event.Skip();
    };
    dialog->GridPopupMenu.Bind(wxEVT_MENU_OPEN, chooseFirstItem);
    dialog->Raise();
    PumpEvents();
    ShownMessage box;
    const wxRect cell = dialog->GamesGrid->CellToRect(2, 0);
    wxTEST_DIALOG(
        {
            ClickAt(dialog->GamesGrid->GetGridWindow(), cell.GetPosition() + wxPoint(5, 5),
                    wxMOUSE_BTN_RIGHT);
            PumpUntil([&] { return box.Count > 0; });
        },
        MessageBoxCapture(box, wxID_NO));
    dialog->GridPopupMenu.Unbind(wxEVT_MENU_OPEN, chooseFirstItem);

    EXPECT_EQ(box.Message, wxT("Delete \"Gamma\" and its part files?"));
    EXPECT_TRUE(box.Style & wxNO_DEFAULT);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Broken", "Gamma"}));
    EXPECT_TRUE(PathExists(drive.File(PartNameOf(Gamma, 0))));
}

// The keys that move the cursor move the highlighted row with it.
struct CursorMove {
    const char* Name;
    int From;
    int Key;
    int Modifiers;
    int To;
};

void PrintTo(const CursorMove& move, std::ostream* out)
{
    *out << move.Name;
}

const CursorMove CursorMoves[] = {
    {"Down", 0, WXK_DOWN, wxMOD_NONE, 1},
    {"Up", 2, WXK_UP, wxMOD_NONE, 1},
    {"PageDown", 0, WXK_PAGEDOWN, wxMOD_NONE, 2},
    {"CtrlEnd", 0, WXK_END, wxMOD_CONTROL, 2},
    {"CtrlHome", 2, WXK_HOME, wxMOD_CONTROL, 0},
};

class CursorKeys : public GridKeys, public ::testing::WithParamInterface<CursorMove> {};

TEST_P(CursorKeys, SelectTheCursorsRow)
{
    const CursorMove move = GetParam();
    PressOn(move.From, WXK_SHIFT);  // places the cursor; Shift alone moves nothing
    dialog->GamesGrid->ClearSelection();
    wxUIActionSimulator().Char(move.Key, move.Modifiers);
    PumpUntil([&] { return dialog->GamesGrid->GetGridCursorRow() == move.To; });

    EXPECT_EQ(dialog->GamesGrid->GetGridCursorRow(), move.To);
    EXPECT_EQ(dialog->GamesGrid->GetSelectedRows(), wxArrayInt(1, move.To));
}

INSTANTIATE_TEST_SUITE_P(Keys, CursorKeys, ::testing::ValuesIn(CursorMoves),
                         [](const auto& info) { return std::string(info.param.Name); });

// Tab leaves the grid from any cell, not only from the last one.
TEST_F(GridKeys, TabAtTheFirstCellLeavesTheGrid)
{
    PressOn(0, WXK_TAB, 0);
    PumpUntil([&] { return !dialog->GamesGrid->IsDescendant(wxWindow::FindFocus()); });
    EXPECT_EQ(wxWindow::FindFocus(), dialog->ProcessButton);
}

// After a rename by F2 the cursor and the highlight stay on the renamed game.
TEST_F(GridKeys, TheCursorStaysOnTheRenamedRow)
{
    wxTEST_DIALOG(PressOn(2, WXK_F2), wxExpectModal<wxTextEntryDialog>(wxT("Gamma II")));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Broken", "Gamma II"}));
    EXPECT_EQ(dialog->GamesGrid->GetGridCursorRow(), 2);
    EXPECT_EQ(dialog->GamesGrid->GetSelectedRows(), wxArrayInt(1, 2));
}

// The name follows each image chosen by a click on "Browse ...", unless the user typed one
// since the last image was chosen.
TEST_F(AddedCommandsTest, TheNameFollowsEachChosenImageUnlessTypedSince)
{
    const std::string first = MakeImage("SLUS_209.46.First.iso", "SLUS_209.46");
    const std::string second = MakeImage("Second.iso", "SLUS_209.47");
    dialog->Raise();
    PumpEvents();
    auto browse = [&](const std::string& image) {
        bool clicked = false;
        auto seen = [&](wxCommandEvent& event) {
            clicked = true;
            event.Skip();
        };
        dialog->BrowseIsoButton->Bind(wxEVT_BUTTON, seen);
        wxTEST_DIALOG(
            {
                ClickAt(dialog->BrowseIsoButton, wxPoint(10, dialog->BrowseIsoButton->GetClientSize().y / 2));
                PumpUntil([&] { return clicked; });
            },
            PickFile(wxString::FromUTF8(image)));
        dialog->BrowseIsoButton->Unbind(wxEVT_BUTTON, seen);
        PumpEvents();
    };
    browse(first);
    EXPECT_EQ(dialog->GameNameText->GetValue(), wxT("First"));
    browse(second);
    EXPECT_EQ(dialog->GameNameText->GetValue(), wxT("Second"));

    ClickAt(dialog->GameNameText, wxPoint(10, dialog->GameNameText->GetClientSize().y / 2));
    PumpUntil([&] { return wxWindow::FindFocus() == dialog->GameNameText; });
    dialog->GameNameText->SelectAll();
    wxUIActionSimulator().Text("Mine");
    PumpUntil([&] { return dialog->GameNameText->GetValue() == wxT("Mine"); });
    ASSERT_EQ(dialog->GameNameText->GetValue(), wxT("Mine"));
    browse(first);
    EXPECT_EQ(dialog->GameNameText->GetValue(), wxT("Mine"));
    browse(second);
    EXPECT_EQ(dialog->GameNameText->GetValue(), wxT("Second"));
}

TEST_F(AddedCommandsTest, BrowsingAnImageFillsAnEmptyNameAndKeepsATypedOne)
{
    const std::string image = MakeImage("SLUS_209.46.Beta.iso", "SLUS_209.46");
    wxCommandEvent click(wxEVT_BUTTON, zandrelDialog::ID_BUTTON1);
    wxTEST_DIALOG(dialog->OnBrowseIsoClick(click), PickFile(wxString::FromUTF8(image)));
    EXPECT_EQ(dialog->GameNameText->GetValue(), wxT("Beta"));
    dialog->GameNameText->SetValue(wxT("Typed"));
    wxTEST_DIALOG(dialog->OnBrowseIsoClick(click), PickFile(wxString::FromUTF8(image)));
    EXPECT_EQ(dialog->GameNameText->GetValue(), wxT("Typed"));
}

// Image files in DVD/ and CD/ follow the split games, each row saying its layout; one that is
// no PS2 disc says so in the Size column. "Alpha" is also the name of a split game.
class ImageFileRows : public GridKeys {
protected:
    void SetUp() override
    {
        GridKeys::SetUp();
        ASSERT_EQ(RunCommand("mkdir " + ShellQuote(drive.File("DVD")) + " " +
                             ShellQuote(drive.File("CD"))), 0);
        ASSERT_TRUE(MakeIsoImage(drive.File(IsoFile), {{"SYSTEM.CNF", SystemCnfText("SLUS_209.46")}}));
        WriteBytes(drive.File("CD/Noise.iso"), std::string(3000, 'n'));
        ChooseFolder(drive.Path());
        ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 5);
        before = ListNames(drive.Path());
        listBefore = ReadBytes(drive.File("ul.cfg"));
    }

    std::vector<std::string> Row(int row) const
    {
        std::vector<std::string> cells;
        for (int col = 0; col < dialog->GamesGrid->GetNumberCols(); ++col)
            cells.push_back(std::string(dialog->GamesGrid->GetCellValue(row, col).utf8_str()));
        return cells;
    }

    const std::string IsoFile = "DVD/SLUS_209.46.Alpha.iso";
    std::vector<std::string> before;
    std::string listBefore;
};

TEST_F(ImageFileRows, FollowTheSplitGamesWithTheirLayout)
{
    EXPECT_EQ(Row(0), (std::vector<std::string>{"Alpha", "DVD", "1000 B", "Split"}));
    EXPECT_EQ(Row(2), (std::vector<std::string>{"Gamma", "CD", "1.95 KB", "Split"}));
    EXPECT_EQ(Row(3), (std::vector<std::string>{"Noise", "CD", "not a PS2 disc", "ISO"}));
    EXPECT_EQ(Row(4), (std::vector<std::string>{"Alpha", "DVD", "350.00 KB", "ISO"}));
}

// Under the real mouse, as a person sees it.
TEST_F(ImageFileRows, TheTooltipNamesTheFile)
{
    dialog->Raise();
    PumpEvents();
    wxWindow* cells = dialog->GamesGrid->GetGridWindow();
    wxUIActionSimulator mouse;
    mouse.MouseMove(dialog->ProcessButton->GetScreenPosition());
    PumpEvents();
    const wxRect cell = dialog->GamesGrid->CellToRect(4, 1);
    mouse.MouseMove(cells->ClientToScreen(cell.GetTopLeft() + wxPoint(5, 5)));
    PumpUntil([&] { return !cells->GetToolTipText().empty(); });
    EXPECT_EQ(cells->GetToolTipText(),
              wxString::Format(wxT("File: %s\nBoot id: SLUS_209.46\nSize: %s bytes"), IsoFile,
                               wxString::FromUTF8(std::to_string(ReadBytes(drive.File(IsoFile)).size()))
                                   .insert(3, wxT(","))));
}

// On an image file's row delete, rename and export act on that file, and never on the split
// game of the same name.
TEST_F(ImageFileRows, DeleteKeyAsksThenDeletesTheFileOnly)
{
    ShownMessage box;
    wxTEST_DIALOG(PressOn(4, WXK_DELETE), MessageBoxCapture(box, wxID_YES));
    EXPECT_EQ(box.Message, wxT("Delete \"Alpha\" and its image file \"DVD/SLUS_209.46.Alpha.iso\"?"));
    EXPECT_TRUE(box.Style & wxNO_DEFAULT);
    EXPECT_FALSE(PathExists(drive.File(IsoFile)));
    EXPECT_TRUE(PathExists(drive.File(PartNameOf(Alpha, 0))));
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), listBefore);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Broken", "Gamma", "Noise"}));
    EXPECT_EQ(dialog->GamesGrid->GetGridCursorRow(), 3);
}

TEST_F(ImageFileRows, F2RenamesTheFileAndTheCursorFollowsIt)
{
    WriteBytes(drive.File("DVD/SLUS_209.46.Beta.iso"), ReadBytes(drive.File(IsoFile)));
    ChooseFolder(drive.Path());
    ASSERT_EQ(dialog->GamesGrid->GetCellValue(4, 0), wxT("Alpha"));
    wxTEST_DIALOG(PressOn(4, WXK_F2), wxExpectModal<wxTextEntryDialog>(wxT("Zeta")));
    EXPECT_EQ(ListNames(drive.File("DVD")),
              (std::vector<std::string>{"SLUS_209.46.Beta.iso", "SLUS_209.46.Zeta.iso"}));
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), listBefore);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Broken", "Gamma", "Noise", "Beta", "Zeta"}));
    EXPECT_EQ(dialog->GamesGrid->GetSelectedRows(), wxArrayInt(1, 5));
}

TEST_F(ImageFileRows, MenuExportWritesTheFileAsItIs)
{
    TempDir out;
    const std::string target = out.File("alpha.iso");
    ShownMessage box;
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_EXPORT, 4),
                  PickFile(wxString::FromUTF8(target)), MessageBoxCapture(box));
    EXPECT_EQ(box.Message, wxString::FromUTF8("\"Alpha\" was written to \"" + target + "\"."));
    EXPECT_TRUE(ReadBytes(target) == ReadBytes(drive.File(IsoFile))) << "not the file's bytes";
    EXPECT_EQ(ListNames(drive.Path()), before);
}

} // namespace
