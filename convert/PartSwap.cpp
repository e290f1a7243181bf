// SPDX-License-Identifier: GPL-3.0-or-later
#include "PartSwap.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

#include <wx/translation.h>

#include "GameRecord.h"
#include "PartFiles.h"
#include "SystemError.h"

// Sized by the shorter list, so an index into it is valid in both the written and the final names.
PartSwap::PartSwap(const DriveFolder& drive, std::vector<wxString> written,
                   std::vector<wxString> finalNames, std::vector<wxString> oldNames)
    : Drive_(drive),
      Written_(std::move(written)),
      Final_(std::move(finalNames)),
      Old_(std::move(oldNames)),
      NewMoved_(std::min(Written_.size(), Final_.size()), false)
{
}

// Takes back whatever was not committed; after Commit there is nothing left to undo.
PartSwap::~PartSwap()
{
    Undo();
}

Outcome PartSwap::Renamed(const wxString& from, const wxString& to, int error) const
{
    return Outcome::Failure(wxString::Format(_("Could not rename the part file \"%s\" to \"%s\": %s"),
                                             Drive_.PathOf(from), Drive_.PathOf(to),
                                             SystemReason(error)));
}

// Sets the old parts aside under their kept names, which frees the final names, then moves in
// every new part but the first. Part 0 waits for Complete. A failure at either stage takes back
// all that was done.
Outcome PartSwap::Prepare()
{
    for (; OldKept_ < Old_.size(); ++OldKept_) {
        const wxString& old = Old_[OldKept_];
        if (const int error = Drive_.Rename(old, KeptPartName(old))) {
            const Outcome failed = Renamed(old, KeptPartName(old), error);
            Undo();
            return failed;
        }
    }
    const Outcome moved = MoveNewDownTo(1);
    Drive_.Sync();
    return moved;
}

Outcome PartSwap::Complete()
{
    const Outcome moved = MoveNewDownTo(0);
    Drive_.Sync();
    return moved;
}

Outcome PartSwap::MoveNewDownTo(std::size_t lowest)
{
    // Goes from the last part down: with 3 parts, Prepare moves 2 and then 1, and Complete moves
    // 0, passing over those already marked.
    for (std::size_t i = NewMoved_.size(); i-- > lowest;) {
        if (NewMoved_[i])
            continue;
        if (const int error = Drive_.Rename(Written_[i], Final_[i])) {
            const Outcome failed = Renamed(Written_[i], Final_[i], error);
            Undo();
            return failed;
        }
        NewMoved_[i] = true;
    }
    return Outcome::Success();
}

void PartSwap::Undo()
{
    // Each step is taken back in the opposite order; a step that cannot be taken back leaves
    // its file under the name it has, where `check` names it.
    for (std::size_t i = 0; i < NewMoved_.size(); ++i)
        if (NewMoved_[i] && Drive_.Rename(Final_[i], Written_[i]) == 0)
            NewMoved_[i] = false;
    // Runs after the new parts have left the final names, since the old ones return to those same
    // names. OldKept_ counts the renames done, so only these are reversed, last first.
    for (; OldKept_ > 0; --OldKept_)
        Drive_.Rename(KeptPartName(Old_[OldKept_ - 1]), Old_[OldKept_ - 1]);
}

// From here there is no way back: the old parts are deleted, and the state is cleared so that the
// destructor does not rename the new parts away.
void PartSwap::Commit()
{
    for (std::size_t i = 0; i < OldKept_; ++i)
        Drive_.Remove(KeptPartName(Old_[i]));
    OldKept_ = 0;
    NewMoved_.assign(NewMoved_.size(), false);
    Drive_.Sync();
}

// Tries every index up to MaxParts instead of stopping at the first gap, so parts 0 and 2 are both
// found when 1 is absent.
std::vector<wxString> ExistingPartNames(const DriveFolder& drive, const wxString& stem)
{
    std::vector<wxString> names;
    for (unsigned index = 0; index < MaxParts; ++index) {
        const wxString name = PartFileName(stem, index);
        struct stat info {};
        if (drive.Stat(name, info, AT_SYMLINK_NOFOLLOW) == 0)
            names.push_back(name);
    }
    return names;
}
