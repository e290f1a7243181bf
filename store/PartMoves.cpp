// SPDX-License-Identifier: GPL-3.0-or-later
#include "PartMoves.h"

#include <cerrno>

#include <wx/translation.h>

#include "SystemError.h"

namespace {

// Errors of a file system that has no second names for a file, or will not give one here (a
// name already taken by the same file): the parts are renamed instead.
bool NoSecondNames(int error)
{
    // ENOTSUP and EOPNOTSUPP are one number on Linux, but POSIX lets them differ. An error outside
    // this set makes Make() give up without trying renames.
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EXDEV ||
           error == EMLINK || error == ENOSYS || error == EEXIST;
}

// Callers use this only after TakeBack() reported no problem, as the text promises that every part
// has its old name.
wxString KeptNames(const std::vector<PartMove>& moves)
{
    wxString names;
    for (const PartMove& move : moves)
        names += (names.empty() ? wxT("") : wxT(", ")) + move.From;
    return moves.empty()
               ? wxString(_("Nothing was renamed."))
               : wxString::Format(_("Nothing was renamed; its part files keep their names: %s"),
                                  names);
}

void AddLine(wxString& text, const wxString& line)
{
    text += (text.empty() ? wxT("") : wxT("\n")) + line;
}

} // namespace

PartMoves::PartMoves(const DriveFolder& folder, std::vector<PartMove> moves)
    : Folder_(folder), Moves_(std::move(moves))
{
}

Outcome PartMoves::Make()
{
    std::size_t made = 0;
    int error = 0;
    for (; made < Moves_.size(); ++made)
        if (Moves_[made].From != Moves_[made].To &&
            (error = Folder_.Link(Moves_[made].From, Moves_[made].To)) != 0)
            break;
    if (error == 0) {
        Linked_ = true;
        return Outcome::Success();
    }
    // `made` is the index of the move that failed, and so also the number of moves before it that
    // TakeBack() has to reverse.
    const wxString failure =
        FileFailure(_("Could not rename"), Folder_.PathOf(Moves_[made].From), error);
    const wxString problems = TakeBack(made, true);
    if (!problems.empty())
        return Outcome::Failure(failure + wxT("\n") + problems);
    if (!NoSecondNames(error))
        return Outcome::Failure(failure + wxT("\n") + KeptNames(Moves_));
    return RenameAll();
}

Outcome PartMoves::RenameAll()
{
    for (std::size_t done = 0; done < Moves_.size(); ++done) {
        if (const int error = Folder_.Rename(Moves_[done].From, Moves_[done].To)) {
            // The failed move changed nothing, so only the `done` moves before it are renamed
            // back.
            const wxString problems = TakeBack(done, false);
            return Outcome::Failure(
                FileFailure(_("Could not rename"), Folder_.PathOf(Moves_[done].From), error) +
                wxT("\n") + (problems.empty() ? KeptNames(Moves_) : problems));
        }
    }
    return Outcome::Success();
}

// For use after a successful Make() and before Finish(): with links it removes the new names,
// which after Finish() are the only ones left. The leading newline lets the result be appended to
// the caller's own message.
wxString PartMoves::Undo()
{
    const wxString problems = TakeBack(Moves_.size(), Linked_);
    return wxT("\n") + (problems.empty() ? KeptNames(Moves_) : problems);
}

// The first `count` moves taken back, last first: the second names removed, or the renames
// undone. Empty, or what could not be taken back.
wxString PartMoves::TakeBack(std::size_t count, bool linked) const
{
    wxString problems;
    // Last first matters when one move frees a name that a later one takes: after C to D and B to
    // C, C must go back to B before D can return to C. A failure is noted and the rest are still
    // tried.
    while (count-- > 0) {
        const PartMove& move = Moves_[count];
        if (move.From == move.To)
            continue;
        const int error = linked ? Folder_.Remove(move.To) : Folder_.Rename(move.To, move.From);
        if (error)
            AddLine(problems,
                    FileFailure(_("Could not rename back"), Folder_.PathOf(move.To), error));
    }
    return problems;
}

// Drops the old names once the new ones are to stay. After plain renames there are none, so the
// result is empty. A name that cannot be removed adds a line and does not stop the others.
wxString PartMoves::Finish()
{
    wxString left;
    if (!Linked_)
        return left;
    for (const PartMove& move : Moves_)
        if (move.From != move.To)
            if (const int error = Folder_.Remove(move.From))
                AddLine(left, FileFailure(_("The game is renamed, but a part keeps its old name "
                                            "too (a part file of no game)"),
                                          Folder_.PathOf(move.From), error));
    return left;
}
