// SPDX-License-Identifier: GPL-3.0-or-later
// A grid without rows has no cursor frame to show that it has the keyboard focus: it shows a
// frame of its own then. Looked at as the X server shows it, the keys pressed through XTest.
#include <chrono>
#include <functional>

#include <wx/dcmemory.h>
#include <wx/dcclient.h>
#include <wx/uiaction.h>

#include "AddedCommandsSupport.h"
#include "GameFiles.h"

namespace {

using Clock = std::chrono::steady_clock;

class EmptyGridFocus : public AddedCommandsTest {
protected:
    void SetUp() override
    {
        AddedCommandsTest::SetUp();
        ChooseFolder(drive.Path());  // a drive without a list: no rows
        ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 0);
        dialog->Raise();
        PumpEvents();
    }

    // The grid's cells area as the X server holds it (read through the window, not the root:
    // GTK's root surface gives back an old picture).
    wxImage Cells() const
    {
        wxWindow* cells = dialog->GamesGrid->GetGridWindow();
        cells->Update();
        const wxSize size = cells->GetClientSize();
        wxBitmap shot(size);
        {
            wxMemoryDC memory(shot);
            wxClientDC screen(cells);
            memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
        }
        return shot.ConvertToImage();
    }

    // The screen's pixels of the cells once `wanted` holds of them (they are painted a little
    // later than asked), or as they are after a few seconds.
    wxImage CellsOnce(const std::function<bool(const wxImage&)>& wanted) const
    {
        const auto until = Clock::now() + std::chrono::seconds(3);
        wxImage shot = Cells();
        while (!wanted(shot) && Clock::now() < until) {
            PumpEvents();
            wxMilliSleep(20);
            shot = Cells();
        }
        return shot;
    }

    void PressUntil(int key, int modifiers, const std::function<bool()>& done) const
    {
        wxUIActionSimulator().Char(key, modifiers);
        const auto until = Clock::now() + std::chrono::seconds(3);
        while (!done() && Clock::now() < until)
            PumpEvents();
    }

    // Lets what is still to be painted reach the screen.
    static void Settle()
    {
        for (int round = 0; round < 25; ++round) {
            PumpEvents();
            wxMilliSleep(20);
        }
    }

    bool GridHasFocus() const { return dialog->GamesGrid->IsDescendant(wxWindow::FindFocus()); }
};

bool Same(const wxImage& a, const wxImage& b)
{
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

TEST_F(EmptyGridFocus, TabIntoTheGridShowsAFrameAndTabOutTakesItAway)
{
    dialog->GameNameText->SetFocus();
    Settle();
    const wxImage unfocused = CellsOnce([](const wxImage&) { return true; });

    PressUntil(WXK_TAB, wxMOD_NONE, [this] { return GridHasFocus(); });
    ASSERT_TRUE(GridHasFocus()) << "Tab after the name field goes into the grid";
    const wxImage focused = CellsOnce([&](const wxImage& shot) { return !Same(shot, unfocused); });
    EXPECT_FALSE(Same(focused, unfocused)) << "the empty grid looks the same with the focus";

    PressUntil(WXK_TAB, wxMOD_NONE, [this] { return !GridHasFocus(); });
    EXPECT_EQ(wxWindow::FindFocus(), dialog->ProcessButton);
    const wxImage left = CellsOnce([&](const wxImage& shot) { return Same(shot, unfocused); });
    EXPECT_TRUE(Same(left, unfocused)) << "the frame stays after the focus left";
}

// With rows the grid's own cursor frame shows the focus; Tab brings it to the grid's own
// window, not to its cells, and the cells must be painted again for the frame to show.
TEST_F(EmptyGridFocus, TabIntoAGridOfRowsShowsItsCursor)
{
    WriteBytes(drive.File("ul.cfg"), RecordBytes({EntryOf("Alpha", "ul.SLUS_209.46", 1, MediaDVD)}));
    WriteParts(drive.Path(), "Alpha", "SLUS_209.46", 1, 1000);
    ChooseFolder(drive.Path());
    ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 1);
    dialog->GameNameText->SetFocus();
    Settle();  // no paint of the fill left over to come once the grid has the focus
    const wxImage unfocused = CellsOnce([](const wxImage&) { return true; });

    PressUntil(WXK_TAB, wxMOD_NONE, [this] { return GridHasFocus(); });
    ASSERT_TRUE(GridHasFocus());
    const wxImage focused = CellsOnce([&](const wxImage& shot) { return !Same(shot, unfocused); });
    EXPECT_FALSE(Same(focused, unfocused)) << "no cursor frame on the cell after Tab";
}

// The frame belongs to the empty grid only: a row brings the cells' own look back, and the
// frame returns when the last row goes while the grid keeps the focus.
TEST_F(EmptyGridFocus, TheFrameGoesWithTheFirstRowAndComesBackWithTheLast)
{
    dialog->ProcessButton->SetFocus();
    Settle();
    const wxImage unfocused = CellsOnce([](const wxImage&) { return true; });
    dialog->GamesGrid->SetFocus();
    PumpEvents();
    const wxImage framed = CellsOnce([&](const wxImage& shot) { return !Same(shot, unfocused); });
    ASSERT_FALSE(Same(framed, unfocused));

    dialog->GamesGrid->AppendRows(1);
    dialog->GamesGrid->SetCellValue(0, 0, wxT("Alpha"));
    const wxImage withRow = CellsOnce([&](const wxImage& shot) { return !Same(shot, framed); });
    EXPECT_FALSE(Same(withRow, framed));

    dialog->GamesGrid->DeleteRows(0, 1);
    ASSERT_TRUE(GridHasFocus());
    const wxImage emptyAgain = CellsOnce([&](const wxImage& shot) { return Same(shot, framed); });
    EXPECT_TRUE(Same(emptyAgain, framed)) << "the frame did not come back";
}

} // namespace
