// Adding a game: choosing the ISO image and running the conversion.
#include "zandrelDialog.h"

void zandrelDialog::OnBrowseIsoClick(wxCommandEvent& event)
{
    (void)event;
}

void zandrelDialog::OnProcessClick(wxCommandEvent& event)
{
    (void)event;
}
