// SPDX-License-Identifier: GPL-3.0-or-later
// The main dialog: its widgets, layout, popup menu, file dialogs and event bindings.
#include "zandrelDialog.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/tooltip.h>

#include "GameRecord.h"
#include "LayoutChoice.h"
#include "MediaChoice.h"
#include "Utf8ByteValidator.h"

const long zandrelDialog::ID_STATICTEXT1 = wxNewId();
const long zandrelDialog::ID_TEXTCTRL1 = wxNewId();
const long zandrelDialog::ID_BUTTON1 = wxNewId();
const long zandrelDialog::ID_STATICTEXT2 = wxNewId();
const long zandrelDialog::ID_TEXTCTRL3 = wxNewId();
const long zandrelDialog::ID_BUTTON2 = wxNewId();
const long zandrelDialog::ID_STATICTEXT3 = wxNewId();
const long zandrelDialog::ID_CHOICE2 = wxNewId();
const long zandrelDialog::ID_STATICTEXT4 = wxNewId();
const long zandrelDialog::ID_TEXTCTRL2 = wxNewId();
const long zandrelDialog::ID_GRID1 = wxNewId();
const long zandrelDialog::ID_BUTTON3 = wxNewId();
const long zandrelDialog::ID_MENU_DELETE = wxNewId();
const long zandrelDialog::ID_MENU_RENAME = wxNewId();
const long zandrelDialog::ID_MENU_EXPORT = wxNewId();
const long zandrelDialog::ID_MENU_CHECK = wxNewId();
const long zandrelDialog::ID_MENU_MOVE = wxNewId();

wxBEGIN_EVENT_TABLE(zandrelDialog, wxDialog)
wxEND_EVENT_TABLE()

namespace {

// Every image form first, then the plain ISO entry as it always was. GTK matches patterns with
// regard to case (a "*.iso" hides GAME.ISO), so the first entry spells each letter both ways.
wxString IsoWildcard()
{
    return _("PS2 disc images (*.iso;*.cue;*.bin;*.cso;*.zso)|"
             "*.[iI][sS][oO];*.[cC][uU][eE];*.[bB][iI][nN];*.[cC][sS][oO];*.[zZ][sS][oO]|"
             "PS2 ISO file (*.iso)|*.iso");
}


constexpr int LayoutColumnWidth = 80;

// The grid starts with one placeholder row and cell selection; OnDialogInit finishes it.
void SetUpGamesGrid(wxGrid* grid)
{
    grid->CreateGrid(1, 4, wxGrid::wxGridSelectCells);
    grid->EnableEditing(false);
    grid->EnableGridLines(true);
    grid->SetDefaultColSize(200, true);
    grid->SetColLabelValue(0, _("Game Name"));
    grid->SetColLabelValue(1, _("Media Type"));
    grid->SetColLabelValue(2, _("Size"));
    grid->SetColLabelValue(3, _("Layout"));
    // "Split" or "ISO": a short word.
    grid->SetColSize(3, LayoutColumnWidth);
    grid->SetDefaultCellFont(grid->GetFont());
    grid->SetDefaultCellTextColour(grid->GetForegroundColour());
}

// What the grid keeps on the smallest screen: its labels and a row or two of the three columns.
constexpr int MinGridWidth = 400;
constexpr int MinGridHeight = 60;
// A text field keeps room for this many characters however narrow the screen: a whole game
// name, a path's last folders.
constexpr int MinFieldCharacters = 24;

// Keeps `field` wide enough to be of use when the dialog is squeezed.
void KeepUsableWidth(wxTextCtrl& field)
{
    const int width = field.GetTextExtent(wxString(wxT('n'), MinFieldCharacters)).x;
    field.SetMinSize(wxSize(std::max(field.GetMinSize().x, width), field.GetMinSize().y));
}

} // namespace

zandrelDialog::zandrelDialog(wxWindow* parent, wxWindowID id)
{
    (void)id;  // always created with wxID_ANY
    // Never translated: the program's name.
    Create(parent, wxID_ANY, _("ZANDREL"), wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE | wxMINIMIZE_BOX | wxRESIZE_BORDER | wxMAXIMIZE_BOX,
           wxT("wxID_ANY"));

    // Sizer flags that wx 3.2 ignores, and asserts on, are left out: alignment along a box
    // sizer's own direction, and any alignment next to wxEXPAND. The layout is the same.
    wxBoxSizer* topSizer = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* isoBox = new wxStaticBoxSizer(wxHORIZONTAL, this, wxEmptyString);
    wxBoxSizer* isoRow = new wxBoxSizer(wxHORIZONTAL);
    IsoPathLabel = new wxStaticText(this, ID_STATICTEXT1, _("ISO File :"), wxDefaultPosition,
                                    wxDefaultSize, 0, wxT("ID_STATICTEXT1"));
    isoRow->Add(IsoPathLabel, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    IsoPathText = new wxTextCtrl(this, ID_TEXTCTRL1, wxEmptyString, wxDefaultPosition,
                                 wxDefaultSize, wxTE_READONLY, wxDefaultValidator,
                                 wxT("ID_TEXTCTRL1"));
    isoRow->Add(IsoPathText, 4, wxALL | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, 5);
    BrowseIsoButton = new wxButton(this, ID_BUTTON1, _("Browse ..."), wxDefaultPosition,
                                   wxDefaultSize, 0, wxDefaultValidator, wxT("ID_BUTTON1"));
    BrowseIsoButton->SetToolTip(_("Browse for Game ISO ..."));
    isoRow->Add(BrowseIsoButton, 2, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    isoBox->Add(isoRow, 1, wxEXPAND, 5);
    topSizer->Add(isoBox, 0, wxALL | wxEXPAND, 5);

    wxStaticBoxSizer* folderBox = new wxStaticBoxSizer(wxHORIZONTAL, this, wxEmptyString);
    wxBoxSizer* folderRow = new wxBoxSizer(wxHORIZONTAL);
    FolderLabel = new wxStaticText(this, ID_STATICTEXT2, _("cfg File Location :"),
                                   wxDefaultPosition, wxDefaultSize, 0, wxT("ID_STATICTEXT2"));
    folderRow->Add(FolderLabel, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    FolderPathText = new wxTextCtrl(this, ID_TEXTCTRL3, wxEmptyString, wxDefaultPosition,
                                    wxDefaultSize, wxTE_READONLY, wxDefaultValidator,
                                    wxT("ID_TEXTCTRL3"));
    folderRow->Add(FolderPathText, 4, wxALL | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, 5);
    BrowseFolderButton = new wxButton(this, ID_BUTTON2, _("Browse ..."), wxDefaultPosition,
                                      wxDefaultSize, 0, wxDefaultValidator, wxT("ID_BUTTON2"));
    folderRow->Add(BrowseFolderButton, 2, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    folderBox->Add(folderRow, 1, wxALIGN_BOTTOM, 5);
    topSizer->Add(folderBox, 0, wxALL | wxEXPAND, 5);

    wxStaticBoxSizer* gameBox = new wxStaticBoxSizer(wxHORIZONTAL, this, wxEmptyString);
    wxBoxSizer* mediaRow = new wxBoxSizer(wxHORIZONTAL);
    MediaTypeLabel = new wxStaticText(this, ID_STATICTEXT3, _("Media type :"),
                                      wxDefaultPosition, wxDefaultSize, 0, wxT("ID_STATICTEXT3"));
    mediaRow->Add(MediaTypeLabel, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    MediaTypeChoice = new wxChoice(this, ID_CHOICE2, wxDefaultPosition, wxDefaultSize, 0,
                                   nullptr, 0, wxDefaultValidator, wxT("ID_CHOICE2"));
    FillMediaChoice(*MediaTypeChoice);
    mediaRow->Add(MediaTypeChoice, 3, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    gameBox->Add(mediaRow, 1, wxEXPAND, 5);
    wxBoxSizer* nameRow = new wxBoxSizer(wxHORIZONTAL);
    GameNameLabel = new wxStaticText(this, ID_STATICTEXT4, _("Game Name :"), wxDefaultPosition,
                                     wxDefaultSize, 0, wxT("ID_STATICTEXT4"));
    nameRow->Add(GameNameLabel, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // A record's Name counts bytes: a letter with an accent takes two, a Japanese one three.
    GameNameText = new wxTextCtrl(this, ID_TEXTCTRL2, wxEmptyString, wxDefaultPosition,
                                  wxDefaultSize, 0, Utf8ByteValidator(MaxNameBytes),
                                  wxT("ID_TEXTCTRL2"));
    nameRow->Add(GameNameText, 3, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    gameBox->Add(nameRow, 1, wxEXPAND, 5);
    topSizer->Add(gameBox, 0, wxALL | wxEXPAND, 5);
    topSizer->Add(MakeLayoutBox(*this, LayoutLabel, LayoutChoice), 0, wxALL | wxEXPAND, 5);
    // Where the game goes belongs with its media: Tab goes from one to the other, then to the name.
    LayoutChoice->MoveAfterInTabOrder(MediaTypeChoice);

    wxStaticBoxSizer* gridBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Games in drive :"));
    GamesGrid = new wxGrid(this, ID_GRID1, wxDefaultPosition, wxSize(703, 226),
                           wxVSCROLL | wxSIMPLE_BORDER, wxT("ID_GRID1"));
    SetUpGamesGrid(GamesGrid);
    gridBox->Add(GamesGrid, 1, wxALL | wxEXPAND, 5);
    topSizer->Add(gridBox, 1, wxALL | wxEXPAND, 5);

    wxBoxSizer* processRow = new wxBoxSizer(wxHORIZONTAL);
    ProcessButton = new wxButton(this, ID_BUTTON3, _("Process ISO ..."), wxDefaultPosition,
                                 wxDefaultSize, 0, wxDefaultValidator, wxT("ID_BUTTON3"));
    processRow->Add(ProcessButton, 1, wxALL | wxEXPAND, 5);
    topSizer->Add(processRow, 0, wxALL | wxALIGN_RIGHT, 5);
    DriveNoteBar = new wxInfoBar(this, wxID_ANY);
    topSizer->Add(DriveNoteBar, 0, wxEXPAND);

    for (wxTextCtrl* field : {IsoPathText, FolderPathText, GameNameText})
        KeepUsableWidth(*field);
    SetSizer(topSizer);

    IsoFileDialog = new wxFileDialog(this, _("Select Game ISO"), wxEmptyString, wxEmptyString,
                                     IsoWildcard(),
                                     wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition,
                                     wxDefaultSize, wxT("wxFileDialog"));
    FolderDialog = new wxDirDialog(this, _("Select directory"), wxEmptyString,
                                   wxDD_DEFAULT_STYLE, wxDefaultPosition, wxDefaultSize,
                                   wxT("wxDirDialog"));

    DeleteMenuItem = new wxMenuItem(&GridPopupMenu, ID_MENU_DELETE, _("Delete"), wxEmptyString,
                                    wxITEM_NORMAL, nullptr);
    DeleteMenuItem->SetBitmap(wxArtProvider::GetBitmap(wxART_DELETE, wxART_MENU, wxDefaultSize));
    GridPopupMenu.Append(DeleteMenuItem);
    RenameMenuItem = new wxMenuItem(&GridPopupMenu, ID_MENU_RENAME, _("Rename ..."),
                                    wxEmptyString, wxITEM_NORMAL, nullptr);
    GridPopupMenu.Append(RenameMenuItem);

    topSizer->Fit(this);
    topSizer->SetSizeHints(this);
    FitToDisplay();
    Center(wxBOTH);

    Connect(ID_BUTTON1, wxEVT_COMMAND_BUTTON_CLICKED,
            wxCommandEventHandler(zandrelDialog::OnBrowseIsoClick));
    Connect(ID_BUTTON2, wxEVT_COMMAND_BUTTON_CLICKED,
            wxCommandEventHandler(zandrelDialog::OnBrowseFolderClick));
    Connect(ID_GRID1, wxEVT_GRID_CELL_RIGHT_CLICK,
            wxGridEventHandler(zandrelDialog::OnGridCellRightClick));
    Connect(ID_BUTTON3, wxEVT_COMMAND_BUTTON_CLICKED,
            wxCommandEventHandler(zandrelDialog::OnProcessClick));
    Connect(ID_MENU_DELETE, wxEVT_COMMAND_MENU_SELECTED,
            wxCommandEventHandler(zandrelDialog::OnDeleteSelected));
    Connect(ID_MENU_RENAME, wxEVT_COMMAND_MENU_SELECTED,
            wxCommandEventHandler(zandrelDialog::OnRenameSelected));
    Connect(wxID_ANY, wxEVT_INIT_DIALOG, wxInitDialogEventHandler(zandrelDialog::OnDialogInit));
    Connect(wxID_ANY, wxEVT_CLOSE_WINDOW, wxCloseEventHandler(zandrelDialog::OnClose));
    SetUpAddedCommands();
}

void zandrelDialog::FitOnceFramed(wxTimerEvent& event)
{
    (void)event;
    // The manager tells the frame's size a moment after the window is shown, later on a busy
    // system; without a manager it never comes.
    const bool framed = GetSize() != GetClientSize();
    if (!framed && ++FrameChecks_ < FrameChecksAtMost)
        return;
    FrameWait_.Stop();
    if (framed)
        FitToDisplay();
}

zandrelDialog::~zandrelDialog()
{
    // Ending its watches, the watcher reports them to the dialog: to one that ignores them.
    WatchedFolder_.clear();
    DriveWatcher_.reset();
}

void zandrelDialog::FitToDisplay()
{
    // The dialog grows from its laid-out size, the grid taking the extra height; on a screen
    // smaller than that size it starts as large as the screen allows, the grid giving way.
    // The window manager's frame counts too, known only once the dialog is shown, when this
    // runs again (a size that fits in the first place is left alone then).
    const wxSize fitted = GetSize();
    const wxRect area = wxDisplay(this).GetClientArea();
    const wxSize allowed(std::min(fitted.x, area.width), std::min(fitted.y, area.height));
    const wxSize shortfall = fitted - allowed;
    const wxSize grid = GamesGrid->GetMinSize();
    if (shortfall.x > 0 || shortfall.y > 0)
        GamesGrid->SetMinSize(wxSize(std::max(grid.x - shortfall.x, MinGridWidth),
                                     std::max(grid.y - shortfall.y, MinGridHeight)));
    if (IsShown() && shortfall == wxSize(0, 0))
        return;
    SetMinSize(allowed);
    SetSize(allowed);
    if (IsShown())
        Center(wxBOTH);
}
