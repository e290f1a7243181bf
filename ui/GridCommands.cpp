// The games grid: filling it from a folder's list and its right-click menu.
#include "zandrelDialog.h"

void zandrelDialog::OnBrowseFolderClick(wxCommandEvent& event)
{
    (void)event;
}

void zandrelDialog::OnGridCellRightClick(wxGridEvent& event)
{
    (void)event;
}

void zandrelDialog::OnDeleteSelected(wxCommandEvent& event)
{
    (void)event;
}

void zandrelDialog::OnRenameSelected(wxCommandEvent& event)
{
    (void)event;
}
