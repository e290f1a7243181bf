// Keys on the games grid, pressed through the X server (XTest): Delete asks and deletes, F2
// renames with the current name in the box; the row's tooltip; a name from a browsed image.
#include <chrono>
#include <optional>

#include <wx/uiaction.h>

#include "AddedCommandsSupport.h"
#include "GameFiles.h"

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

} // namespace
