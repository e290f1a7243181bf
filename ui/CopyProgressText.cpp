// SPDX-License-Identifier: GPL-3.0-or-later
#include "CopyProgressText.h"

wxString CopyProgressText::Of(const ConversionProgress& progress)
{
    const double now = SteadySeconds();
    if (Rate_)
        Rate_->Note(now, progress.BytesDone);
    else
        Rate_.emplace(now, progress.BytesDone);
    // While the drive catches up the rate says nothing of the time left.
    if (progress.Flushing)
        return progress.Text;
    wxString rate = Rate_->Text(progress.BytesTotal);
    return progress.Text + wxT("\n") + rate.Trim(false);
}
