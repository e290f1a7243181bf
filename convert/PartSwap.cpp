#include "PartSwap.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <wx/translation.h>

#include "GameRecord.h"
#include "PartFiles.h"
#include "SystemError.h"

PartSwap::PartSwap(const DriveFolder& drive, std::vector<wxString> written,
                   std::vector<wxString> finalNames, std::vector<wxString> oldNames)
    : Drive_(drive),
      Written_(std::move(written)),
      Final_(std::move(finalNames)),
      Old_(std::move(oldNames))
{
}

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

Outcome PartSwap::Apply()
{
    for (; OldKept_ < Old_.size(); ++OldKept_) {
        const wxString& old = Old_[OldKept_];
        if (const int error = Drive_.Rename(old, KeptPartName(old))) {
            const Outcome failed = Renamed(old, KeptPartName(old), error);
            Undo();
            return failed;
        }
    }
    for (; NewMoved_ < Written_.size() && NewMoved_ < Final_.size(); ++NewMoved_) {
        const wxString& from = Written_[NewMoved_];
        if (const int error = Drive_.Rename(from, Final_[NewMoved_])) {
            const Outcome failed = Renamed(from, Final_[NewMoved_], error);
            Undo();
            return failed;
        }
    }
    Drive_.Sync();
    return Outcome::Success();
}

void PartSwap::Undo()
{
    // Each step is taken back in the opposite order; a step that cannot be taken back leaves
    // its file under the name it has, where `check` names it.
    for (; NewMoved_ > 0; --NewMoved_)
        Drive_.Rename(Final_[NewMoved_ - 1], Written_[NewMoved_ - 1]);
    for (; OldKept_ > 0; --OldKept_)
        Drive_.Rename(KeptPartName(Old_[OldKept_ - 1]), Old_[OldKept_ - 1]);
}

void PartSwap::Commit()
{
    for (std::size_t i = 0; i < OldKept_; ++i)
        Drive_.Remove(KeptPartName(Old_[i]));
    OldKept_ = 0;
    NewMoved_ = 0;
    Drive_.Sync();
}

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
