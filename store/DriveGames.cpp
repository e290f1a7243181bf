// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriveGames.h"

#include <algorithm>

#include <wx/filename.h>
#include <wx/translation.h>

#include "DriveKind.h"
#include "ImageFolder.h"
#include "PartFiles.h"
#include "Text.h"

namespace {

// Builds one list of the drive's games and answers questions about them by index. The constructor
// adds the split games first, in record order, then the image files of the CD folder and those of
// the DVD folder, each sorted by name. Split games are answered from their record and size alone.
// For an image file, Disc opens the file when its facts are first needed and keeps them in Discs_,
// which has the same indexes as Games_.
std::optional<GameMedia> RecordMedia(const GameEntry& entry)
{
    if (entry.Media == MediaCode(GameMedia::Cd))
        return GameMedia::Cd;
    if (entry.Media == MediaCode(GameMedia::Dvd))
        return GameMedia::Dvd;
    return std::nullopt;
}

DriveGame SplitGame(const PartFolder& parts, const GameEntry& entry, std::size_t index)
{
    DriveGame game;
    game.Layout = GameLayout::Split;
    game.Media = RecordMedia(entry);
    game.Size = parts.GameSizeTotal(entry);
    game.RecordIndex = index;
    game.Record = entry;
    return game;
}

std::size_t Slot(GameMedia media)
{
    return media == GameMedia::Cd ? 1 : 0;
}

// FAT and exFAT drives match names without regard to case, and so does the loader on them.
bool MatchesAnyCase(const DriveFolder& drive)
{
    const DriveKind kind = DriveKindOf(drive.Fd());
    return kind.IsFat() || kind.System == DriveSystem::ExFat;
}

} // namespace

DriveGames::DriveGames(const wxString& folder, const GameList& list, DiscReader reader)
    : Reader_(std::move(reader))
{
    if (list.Valid) {
        const PartFolder parts(folder, list.Entries);
        Games_.reserve(list.Entries.size());
        for (std::size_t index = 0; index < list.Entries.size(); ++index)
            Games_.push_back(SplitGame(parts, list.Entries[index], index));
    }
    const DriveFolder drive(folder);
    // Without the folder there are only split games, and BootId and Status do not call Disc for
    // those, so Discs_ can stay empty.
    if (!drive.IsOpen())
        return;
    // Only a drive that matches in any case needs its names read: elsewhere the exact name is
    // the only one, and a drive of thousands of parts is not listed for it.
    std::vector<std::string> names;
    const bool anyCase = MatchesAnyCase(drive) && drive.ReadNames(names) == 0;
    AddImageFiles(drive, anyCase ? &names : nullptr, GameMedia::Cd);
    AddImageFiles(drive, anyCase ? &names : nullptr, GameMedia::Dvd);
    // Comes after both folders are added, so that each game has a slot; Disc indexes Discs_
    // without a range check.
    Discs_.resize(Games_.size());
}

void DriveGames::AddImageFiles(const DriveFolder& drive, const std::vector<std::string>* driveNames,
                               GameMedia media)
{
    std::string spelled = ImageFolderName(media);
    if (driveNames) {
        const auto found = FindImageFolderName(*driveNames, media, true);
        if (!found)
            return;
        // The drive's own spelling is also stored in each entry, so GameFiles gives the path as it
        // stands on the drive.
        spelled = *found;
    }
    DriveFolder images(drive, TextFromNative(spelled));
    std::vector<std::string> names;
    if (!images.IsOpen() || images.ReadNames(names) != 0)
        return;
    // The file system gives names in no fixed order; sorting by bytes makes the list repeatable.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::optional<IsoFileName> parsed = ParseIsoFileName(name);
        struct stat status {};
        // Looked at, never opened: a pipe named "x.iso" must not hold the listing up, and a
        // link leads out of the drive.
        if (!parsed || images.Stat(name, status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode))
            continue;
        DriveGame game;
        game.Layout = GameLayout::IsoFile;
        game.Media = media;
        game.Size = static_cast<std::uint64_t>(status.st_size);
        game.Image = std::make_shared<const ImageFileEntry>(ImageFileEntry{spelled, name, *parsed});
        Games_.push_back(std::move(game));
    }
    // Moved only now, because the loop still looks files up through it. Disc later opens files
    // through this kept descriptor. The early returns leave the slot unset, but then they have
    // added no game that would need it.
    ImageFolders_[Slot(media)] = std::move(images);
}

// The index must be that of an image file: a split game has no Image, and its Media may be unset.
const DiscFacts& DriveGames::Disc(std::size_t index) const
{
    std::optional<DiscFacts>& disc = Discs_[index];
    if (disc)
        return *disc;
    // Filled before the file is opened, so a file that cannot be read keeps the default facts and
    // is not tried again on each call.
    disc.emplace();
    const DriveGame& game = Games_[index];
    const std::optional<DriveFolder>& folder = ImageFolders_[Slot(*game.Media)];
    int error = 0;
    struct stat status {};
    // Opened as a regular file only, checked on the descriptor: what took the listed file's
    // place since is read only if it is one too.
    const UniqueFd fd = folder->OpenRegular(game.Image->FileName, error, status);
    if (fd.IsOpen() && Reader_)
        *disc = Reader_(fd.Get(), status, folder->PathOf(TextFromNative(game.Image->FileName)));
    return *disc;
}

wxString DriveGames::BootId(std::size_t index) const
{
    const DriveGame& game = Games_[index];
    if (game.Layout == GameLayout::Split)
        return BootIdText(game.Record);
    // Only this naming style supplies the boot id from the name itself; for the others the disc is
    // read, which costs a file access the first time.
    if (game.Image->Parsed.Naming == IsoNaming::Id)
        return wxString::FromAscii(game.Image->Parsed.BootId.c_str());
    return Disc(index).BootId;
}

GameStatus DriveGames::Status(std::size_t index) const
{
    const DriveGame& game = Games_[index];
    // A split game without a total size counts as corrupted. The image branch below may have to
    // read the disc.
    if (game.Layout == GameLayout::Split)
        return game.Size ? GameStatus::Ok : GameStatus::Corrupted;
    return Disc(index).Ps2 ? GameStatus::Ok : GameStatus::NotPs2;
}

wxString DriveGames::SizeText(std::size_t index) const
{
    if (Status(index) == GameStatus::NotPs2)
        return _("not a PS2 disc");
    // A corrupted split game has no size and becomes 0, for which wxWidgets returns the text
    // passed as the second argument.
    const std::uint64_t size = Games_[index].Size.value_or(0);
    return wxFileName::GetHumanReadableSize(wxULongLong(size), _("Corrupted"), 2);
}

wxString GameName(const DriveGame& game)
{
    // Image is set for image files only, so it also tells the two layouts apart here.
    return game.Image ? Utf8OrLatin1ToText(game.Image->Parsed.Title) : NameText(game.Record);
}

const char* GameStatusWord(GameStatus status)
{
    switch (status) {
    case GameStatus::Corrupted:
        return "corrupted";
    case GameStatus::NotPs2:
        return "not-ps2";
    // Ok leaves the switch for the shared return, as would a value outside the enum.
    case GameStatus::Ok:
        break;
    }
    return "ok";
}

// Names come from the record, not from a look at the drive, so a missing part is still listed: 3
// parts give the names for indexes 0, 1 and 2. A record without a stem gives an empty list, an
// image file a single path such as DVD/x.iso.
std::vector<wxString> GameFiles(const DriveGame& game)
{
    std::vector<wxString> names;
    if (game.Layout == GameLayout::IsoFile)
        names.push_back(TextFromNative(game.Image->Folder) + wxT("/") +
                        TextFromNative(game.Image->FileName));
    else if (const auto stem = RecordPartStem(game.Record))
        for (unsigned index = 0; index < game.Record.Parts; ++index)
            names.push_back(PartFileName(*stem, index));
    return names;
}

// Stands for the whole game by its first file; empty when the record has no stem or no parts.
wxString GameFileText(const DriveGame& game)
{
    const std::vector<wxString> files = GameFiles(game);
    return files.empty() ? wxString() : files.front();
}
