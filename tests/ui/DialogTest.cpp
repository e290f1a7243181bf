// SPDX-License-Identifier: GPL-3.0-or-later
// The main dialog as a user first sees it, after its init has run.
#include <gtest/gtest-spi.h>

#include <set>

#include <wx/artprov.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include "UiTestSupport.h"

namespace {

// Checks the main dialog in its starting state: widgets, ids, styles, layout, popup menu, file
// dialogs and the lock taken at init. The table of rows feeds WidgetTest, which runs once per row;
// the other dialog tests read the dialog's members directly. A few send clicks, keys or a built
// button event and then look at the widget or window that reacts. googletest builds a new fixture
// for each test, so no test may lean on what another did. The last test needs no dialog and proves
// that a failed wxWidgets assertion counts as a test failure.
struct NamedWidget {
    const char* WindowName;
    // A pointer, because the ids are drawn at start-up: a value copied into this static table
    // could be taken before the id exists. The test reads it through the pointer when it runs.
    const long* Id;
    DialogWidget Member;
    // The choice and the grid also carry nullptr here; for them the label check is skipped.
    const char* Label;  // nullptr for text fields, which start empty instead
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// NamedWidget; without it a failing row would be printed as raw bytes.
void PrintTo(const NamedWidget& c, std::ostream* os)
{
    *os << c.WindowName;
}

const NamedWidget Widgets[] = {
    {"ID_STATICTEXT1", &zandrelDialog::ID_STATICTEXT1, WidgetOf<&zandrelDialog::IsoPathLabel>, "ISO File :"},
    {"ID_TEXTCTRL1", &zandrelDialog::ID_TEXTCTRL1, WidgetOf<&zandrelDialog::IsoPathText>, nullptr},
    {"ID_BUTTON1", &zandrelDialog::ID_BUTTON1, WidgetOf<&zandrelDialog::BrowseIsoButton>, "Browse ..."},
    {"ID_STATICTEXT2", &zandrelDialog::ID_STATICTEXT2, WidgetOf<&zandrelDialog::FolderLabel>, "cfg File Location :"},
    {"ID_TEXTCTRL3", &zandrelDialog::ID_TEXTCTRL3, WidgetOf<&zandrelDialog::FolderPathText>, nullptr},
    {"ID_BUTTON2", &zandrelDialog::ID_BUTTON2, WidgetOf<&zandrelDialog::BrowseFolderButton>, "Browse ..."},
    {"ID_STATICTEXT3", &zandrelDialog::ID_STATICTEXT3, WidgetOf<&zandrelDialog::MediaTypeLabel>, "Media type :"},
    {"ID_CHOICE2", &zandrelDialog::ID_CHOICE2, WidgetOf<&zandrelDialog::MediaTypeChoice>, nullptr},
    {"ID_STATICTEXT4", &zandrelDialog::ID_STATICTEXT4, WidgetOf<&zandrelDialog::GameNameLabel>, "Game Name :"},
    {"ID_TEXTCTRL2", &zandrelDialog::ID_TEXTCTRL2, WidgetOf<&zandrelDialog::GameNameText>, nullptr},
    {"ID_GRID1", &zandrelDialog::ID_GRID1, WidgetOf<&zandrelDialog::GamesGrid>, nullptr},
    {"ID_BUTTON3", &zandrelDialog::ID_BUTTON3, WidgetOf<&zandrelDialog::ProcessButton>, "Process ISO ..."},
};

class WidgetTest : public DialogTest, public ::testing::WithParamInterface<NamedWidget> {};

} // namespace

TEST_P(WidgetTest, CarriesItsIdNameAndLabel)
{
    const NamedWidget& w = GetParam();
    wxWindow* member = w.Member(*dialog);
    // Fatal, since the checks below dereference the pointer.
    ASSERT_NE(member, nullptr);
    // The search starts at the dialog and returns the first match, so a second widget of the same
    // name placed earlier would fail here.
    EXPECT_EQ(wxWindow::FindWindowByName(w.WindowName, dialog), member);
    EXPECT_EQ(member->GetId(), *w.Id);
    // Holds for the grid too: it sits in a static box's sizer but is still a direct child of the
    // dialog.
    EXPECT_EQ(member->GetParent(), dialog);
    if (w.Label) {
        EXPECT_EQ(member->GetLabel(), wxString(w.Label));
    }
}

// Test names must be unique and made of letters, digits and underscores. The window names are; the
// labels are not, as "Browse ..." occurs twice and has spaces and dots.
INSTANTIATE_TEST_SUITE_P(EveryWidget, WidgetTest, ::testing::ValuesIn(Widgets),
                         [](const auto& info) { return std::string(info.param.WindowName); });

TEST_F(DialogTest, TitleCarriesVersionAndStatus)
{
    EXPECT_EQ(dialog->GetTitle(), wxString("ZANDREL 1.0.278.286 Alpha"));
}

// It starts at its laid-out size, its smallest, and can grow (the screen is larger).
TEST_F(DialogTest, DialogIsAResizableWindowWithMinimizeAndMaximizeBoxes)
{
    const long style = dialog->GetWindowStyleFlag();
    // The default style is several bits, so the masked value is compared whole; testing it for
    // non-zero would pass with just one of them set. The single-bit flags below need no such care.
    EXPECT_EQ(style & wxDEFAULT_DIALOG_STYLE, wxDEFAULT_DIALOG_STYLE);
    EXPECT_TRUE(style & wxMINIMIZE_BOX);
    EXPECT_TRUE(style & wxRESIZE_BORDER);
    EXPECT_TRUE(style & wxMAXIMIZE_BOX);
    // wxDefaultSize here means that no maximum is set.
    EXPECT_EQ(dialog->GetMaxSize(), wxDefaultSize);
    EXPECT_EQ(dialog->GetName(), wxString("wxID_ANY"));
    EXPECT_EQ(dialog->GetMinSize(), dialog->GetSize());
}

TEST_F(DialogTest, FourteenDistinctWindowIdsDrawnInOrder)
{
    // Twelve widgets in the order of the Widgets table, then two menu items. The order is not that
    // of the digits: ID_TEXTCTRL3 comes before ID_TEXTCTRL2.
    const long ids[] = {zandrelDialog::ID_STATICTEXT1, zandrelDialog::ID_TEXTCTRL1,
                        zandrelDialog::ID_BUTTON1,     zandrelDialog::ID_STATICTEXT2,
                        zandrelDialog::ID_TEXTCTRL3,   zandrelDialog::ID_BUTTON2,
                        zandrelDialog::ID_STATICTEXT3, zandrelDialog::ID_CHOICE2,
                        zandrelDialog::ID_STATICTEXT4, zandrelDialog::ID_TEXTCTRL2,
                        zandrelDialog::ID_GRID1,       zandrelDialog::ID_BUTTON3,
                        zandrelDialog::ID_MENU_DELETE, zandrelDialog::ID_MENU_RENAME};
    const std::set<long> distinct(std::begin(ids), std::end(ids));
    EXPECT_EQ(distinct.size(), 14u);
    // wxID_ANY among them would mean an id that was never drawn.
    EXPECT_EQ(distinct.count(wxID_ANY), 0u);
    // Drawn one after the other at start-up, in the order of the widgets they name.
    for (size_t i = 1; i < std::size(ids); ++i)
        EXPECT_GT(ids[i], ids[i - 1]) << "id " << i;
}

TEST_F(DialogTest, MediaChoiceOffersDvdSelectedThenCd)
{
    ASSERT_EQ(dialog->MediaTypeChoice->GetCount(), 2u);
    EXPECT_EQ(dialog->MediaTypeChoice->GetString(0), wxString("DVD"));
    EXPECT_EQ(dialog->MediaTypeChoice->GetString(1), wxString("CD"));
    EXPECT_EQ(dialog->MediaTypeChoice->GetSelection(), 0);
    EXPECT_EQ(dialog->MediaTypeChoice->GetStringSelection(), wxString("DVD"));
}

TEST_F(DialogTest, PathFieldsAreEmptyAndReadOnlyNameFieldIsEditable)
{
    EXPECT_TRUE(dialog->IsoPathText->IsEmpty());
    EXPECT_TRUE(dialog->FolderPathText->IsEmpty());
    EXPECT_TRUE(dialog->GameNameText->IsEmpty());
    EXPECT_FALSE(dialog->IsoPathText->IsEditable());
    EXPECT_FALSE(dialog->FolderPathText->IsEditable());
    EXPECT_TRUE(dialog->GameNameText->IsEditable());
}

TEST_F(DialogTest, TypingIntoAPathFieldChangesNothing)
{
    // The click moves the focus, which starts on the first Browse button; simulated keys go to
    // whichever window has it.
    ClickAt(dialog->FolderPathText, wxPoint(10, 5));
    wxUIActionSimulator keys;
    keys.Text("abc");
    // The keys must be handled before the check, or the field would be empty whether it refuses
    // them or not.
    PumpEvents();
    EXPECT_TRUE(dialog->FolderPathText->IsEmpty());
}

TEST_F(DialogTest, NameFieldRefusesTheThirtyThirdCharacter)
{
    ClickAt(dialog->GameNameText, wxPoint(10, 5));
    wxUIActionSimulator keys;
    // 26 letters and the digits 0 to 6. The 32 that stay end in 5, so it is the last key that is
    // dropped, not an earlier one.
    keys.Text("abcdefghijklmnopqrstuvwxyz0123456");  // 33 characters
    PumpEvents();
    EXPECT_EQ(dialog->GameNameText->GetValue(), wxString("abcdefghijklmnopqrstuvwxyz012345"));
}

// The focus starts on the first Browse button, not in the read-only ISO field before it.
TEST_F(DialogTest, FocusStartsOnTheFirstBrowseButton)
{
    EXPECT_EQ(wxWindow::FindFocus(), dialog->BrowseIsoButton);
}

// The Name column takes the width the others, of 200, 200 and 80 pixels, leave.
TEST_F(DialogTest, GridHasFourLabelledColumnsTheNameOneFillingTheWidthAndNoRows)
{
    wxGrid* grid = dialog->GamesGrid;
    ASSERT_EQ(grid->GetNumberCols(), 4);
    EXPECT_EQ(grid->GetColLabelValue(0), wxString("Game Name"));
    EXPECT_EQ(grid->GetColLabelValue(1), wxString("Media Type"));
    EXPECT_EQ(grid->GetColLabelValue(2), wxString("Size"));
    EXPECT_EQ(grid->GetColLabelValue(3), wxString("Layout"));
    EXPECT_EQ(grid->GetColSize(1), 200);
    EXPECT_EQ(grid->GetColSize(2), 200);
    EXPECT_EQ(grid->GetColSize(3), 80);
    EXPECT_GE(grid->GetColSize(0), 200);
    // 480 is 200 + 200 + 80: with 700 pixels of cell area the Name column must be 220. The inner
    // grid window is measured, as the grid's own size includes its border. An exact sum leaves
    // neither a gap nor a need to scroll sideways.
    EXPECT_EQ(grid->GetColSize(0) + 480, grid->GetGridWindow()->GetClientSize().x)
        << grid->GetColSize(0);
    EXPECT_EQ(grid->GetNumberRows(), 0);
    EXPECT_EQ(grid->GetSelectionMode(), wxGrid::wxGridSelectRows);
    EXPECT_FALSE(grid->IsEditable());
    EXPECT_TRUE(grid->GridLinesEnabled());
    EXPECT_TRUE(grid->GetWindowStyleFlag() & wxSIMPLE_BORDER);
    EXPECT_EQ(grid->GetMinSize(), wxSize(703, 226));
    EXPECT_EQ(grid->GetDefaultCellFont(), grid->GetFont());
    EXPECT_EQ(grid->GetDefaultCellTextColour(), grid->GetForegroundColour());
}

TEST_F(DialogTest, ClickingACellSelectsItsWholeRow)
{
    wxGrid* grid = dialog->GamesGrid;
    // Empty rows put straight into the grid are enough here; no folder has to be chosen.
    grid->AppendRows(2);
    PumpEvents();
    // Second row, second column. CellToRect gives unscrolled grid coordinates, which the click
    // below turns into window coordinates before aiming at the middle of the cell.
    const wxRect cell = grid->CellToRect(1, 1);
    ClickAt(grid->GetGridWindow(),
            grid->CalcScrolledPosition(cell.GetPosition()) + wxPoint(cell.width / 2, cell.height / 2));
    const wxArrayInt rows = grid->GetSelectedRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], 1);
    for (int col = 0; col < 3; ++col)
        EXPECT_TRUE(grid->IsInSelection(1, col)) << "column " << col;
    EXPECT_FALSE(grid->IsInSelection(0, 1));
    EXPECT_FALSE(grid->IsCellEditControlShown());
}

TEST_F(DialogTest, GamesBoxIsHeadedGamesInDrive)
{
    // The cast gives null unless the grid lies directly in a static box sizer; one more sizer
    // between them would fail the next line.
    auto* box = dynamic_cast<wxStaticBoxSizer*>(dialog->GamesGrid->GetContainingSizer());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetStaticBox()->GetLabel(), wxString("Games in drive :"));
}

TEST_F(DialogTest, OnlyTheIsoBrowseButtonHasATooltip)
{
    for (wxWindow* child : dialog->GetChildren()) {
        const wxString tip = child->GetToolTipText();
        if (child == dialog->BrowseIsoButton)
            EXPECT_EQ(tip, wxString("Browse for Game ISO ..."));
        else
            EXPECT_TRUE(tip.empty()) << child->GetName() << ": " << tip;
    }
}

TEST_F(DialogTest, PopupMenuHoldsDeleteWithStockIconThenRename)
{
    wxMenu& menu = dialog->GridPopupMenu;
    // Delete, Rename ..., then a separator, Export ..., Check drive ... and the move
    ASSERT_EQ(menu.GetMenuItemCount(), 6u);
    // The items are compared by pointer, so the dialog's members must be the very objects in the
    // menu, not others with the same text.
    wxMenuItem* first = menu.FindItemByPosition(0);
    wxMenuItem* second = menu.FindItemByPosition(1);
    EXPECT_EQ(first, dialog->DeleteMenuItem);
    EXPECT_EQ(second, dialog->RenameMenuItem);
    EXPECT_EQ(first->GetId(), zandrelDialog::ID_MENU_DELETE);
    EXPECT_EQ(second->GetId(), zandrelDialog::ID_MENU_RENAME);
    EXPECT_EQ(first->GetItemLabelText(), wxString("Delete"));
    EXPECT_EQ(second->GetItemLabelText(), wxString("Rename ..."));
    EXPECT_TRUE(first->IsEnabled());
    EXPECT_EQ(first->GetKind(), wxITEM_NORMAL);
    EXPECT_EQ(second->GetKind(), wxITEM_NORMAL);

    // The stock icon is asked for at run time, as its size can differ with the theme; only
    // validity and size are compared.
    const wxBitmap stock = wxArtProvider::GetBitmap(wxART_DELETE, wxART_MENU);
    ASSERT_TRUE(stock.IsOk());
    ASSERT_TRUE(first->GetBitmap().IsOk());
    EXPECT_EQ(first->GetBitmap().GetSize(), stock.GetSize());
    EXPECT_FALSE(second->GetBitmap().IsOk());
}

TEST_F(DialogTest, PopupMenuEndsWithExportAndCheckDriveAfterASeparator)
{
    wxMenu& menu = dialog->GridPopupMenu;
    ASSERT_EQ(menu.GetMenuItemCount(), 6u);
    EXPECT_EQ(menu.FindItemByPosition(5), dialog->MoveMenuItem);
    EXPECT_TRUE(menu.FindItemByPosition(2)->IsSeparator());
    wxMenuItem* exportItem = menu.FindItemByPosition(3);
    wxMenuItem* checkItem = menu.FindItemByPosition(4);
    EXPECT_EQ(exportItem, dialog->ExportMenuItem);
    EXPECT_EQ(checkItem, dialog->CheckDriveMenuItem);
    EXPECT_EQ(exportItem->GetItemLabelText(), wxString("Export ..."));
    EXPECT_EQ(checkItem->GetItemLabelText(), wxString("Check drive ..."));
    // Drawn after the fourteen ids of the dialog's widgets and its two first items.
    EXPECT_GT(zandrelDialog::ID_MENU_EXPORT, zandrelDialog::ID_MENU_RENAME);
    EXPECT_GT(zandrelDialog::ID_MENU_CHECK, zandrelDialog::ID_MENU_EXPORT);
    EXPECT_EQ(exportItem->GetId(), zandrelDialog::ID_MENU_EXPORT);
    EXPECT_EQ(checkItem->GetId(), zandrelDialog::ID_MENU_CHECK);
}

TEST_F(DialogTest, FileDialogOffersOnlyExistingIsoFiles)
{
    wxFileDialog* files = dialog->IsoFileDialog;
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->GetMessage(), wxString("Select Game ISO"));
    // Every image form first, in either case of each letter; then the plain ISO entry, byte
    // for byte as it always was.
    EXPECT_EQ(files->GetWildcard(),
              wxString("PS2 disc images (*.iso;*.cue;*.bin;*.cso;*.zso)|"
                       "*.[iI][sS][oO];*.[cC][uU][eE];*.[bB][iI][nN];*.[cC][sS][oO];*.[zZ][sS][oO]|"
                       "PS2 ISO file (*.iso)|*.iso"));
    // Checked apart from the whole string, so that a change to the first entry still shows whether
    // this one stayed intact and last.
    EXPECT_TRUE(files->GetWildcard().EndsWith(wxT("|PS2 ISO file (*.iso)|*.iso")));
    const long style = files->GetWindowStyleFlag();
    EXPECT_TRUE(style & wxFD_OPEN);
    EXPECT_TRUE(style & wxFD_FILE_MUST_EXIST);
    EXPECT_FALSE(style & wxFD_MULTIPLE);
    EXPECT_TRUE(files->GetDirectory().empty());
    EXPECT_TRUE(files->GetFilename().empty());
}

TEST_F(DialogTest, FolderDialogStartsWithNoPath)
{
    wxDirDialog* folders = dialog->FolderDialog;
    ASSERT_NE(folders, nullptr);
    EXPECT_EQ(folders->GetMessage(), wxString("Select directory"));
    EXPECT_TRUE(folders->GetPath().empty());
}

// A click reaches the dialog as the button's command event; each button's binding shows in
// the window its handler opens (the fields are empty, so Process ISO only complains).
TEST_F(DialogTest, EachButtonsClickReachesItsHandler)
{
    // ProcessEvent runs the handler before it returns, and a command event climbs from the button
    // to its parent dialog. The modal window therefore opens inside this call, which is why each
    // call is wrapped in wxTEST_DIALOG.
    const auto click = [](wxButton* button) {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    };
    // Both browse dialogs are cancelled, which leaves the fields empty for the Process ISO step
    // below.
    wxTEST_DIALOG(click(dialog->BrowseIsoButton),
                  wxExpectModal<wxFileDialog>(wxString(), wxID_CANCEL));
    wxTEST_DIALOG(click(dialog->BrowseFolderButton), wxExpectModal<wxDirDialog>::Cancel());
    ShownMessage box;
    wxTEST_DIALOG(click(dialog->ProcessButton), MessageBoxCapture(box));
    EXPECT_EQ(box.Count, 1);
    EXPECT_EQ(box.Message, wxString("All fields must be filled."));
}

TEST_F(DialogTest, InitCreatesModelAndTakesTheLockInHome)
{
    EXPECT_NE(dialog->Process, nullptr);
    EXPECT_EQ(dialog->LoadedGames, nullptr);
    ASSERT_NE(dialog->InstanceChecker, nullptr);
    EXPECT_FALSE(dialog->InstanceChecker->IsAnotherRunning());
    EXPECT_TRUE(PathExists(home.File("kestal")));
}

TEST_F(DialogTest, LayoutKeepsProcessButtonRightAndGridFullWidth)
{
    const wxSize client = dialog->GetClientSize();
    const wxRect button = dialog->ProcessButton->GetRect();
    // GetRight is the last pixel inside the button, so one is added to get its edge: in a client
    // area 723 wide the edge belongs at 713, give or take one.
    EXPECT_NEAR(button.GetRight() + 1, client.x - 10, 1);  // border 5 of the button and its row
    const wxRect grid = dialog->GamesGrid->GetRect();
    EXPECT_GT(grid.width, client.x - 40);  // wxEXPAND in its box and the box in the dialog
    // Media type and game name sit side by side in one box.
    EXPECT_LT(dialog->MediaTypeChoice->GetRect().GetRight(), dialog->GameNameLabel->GetRect().x);
    // Centres are compared because the two controls may differ in height: one 34 high at 100 and
    // one 30 high at 102 both centre on 117. The tolerance of 2 absorbs rounding.
    EXPECT_NEAR(dialog->MediaTypeChoice->GetRect().GetTop()
                    + dialog->MediaTypeChoice->GetRect().height / 2,
                dialog->GameNameText->GetRect().GetTop()
                    + dialog->GameNameText->GetRect().height / 2,
                2);
}

TEST(WxAssertGuard, AFailedWxAssertionFailsTheTest)
{
    // The macro passes only if the statement yields exactly one non-fatal failure containing
    // "probe". Were wxWidgets assertions not turned into failures, the other tests could pass in
    // spite of them.
    EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("probe"), "probe");
}
