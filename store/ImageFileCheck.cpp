// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageFileCheck.h"

#include <wx/translation.h>

#include "DriveKind.h"
#include "DriveReader.h"
#include "ImageFolder.h"
#include "IsoFileName.h"
#include "PartLayout.h"
#include "Quoted.h"
#include "SystemError.h"
#include "Text.h"

namespace {

// Checks one image file: opens it in its folder, has the caller's reader say what the data holds,
// then runs the judges, each of which appends what it finds to game.Problems. Findings add up
// rather than stop the check; only a file that cannot be opened ends it early. The layout is read
// and judged last, and one that cannot be learned clears LayoutKnown.
constexpr std::uint64_t SectorBytes = 2048;

wxString Bytes(std::uint64_t count)
{
    // The cast makes the argument match %llu where std::uint64_t is another type, such as unsigned
    // long.
    return wxString::Format(wxT("%llu"), static_cast<unsigned long long>(count));
}

// The file's runs: from the drive's own tables where they were read, else from the file
// system, where it tells.
void ReadLayout(PartCheck& file, const DriveFolder& images, const ImageFileEntry& image,
                DriveReader* reader)
{
    if (!reader) {
        file.Layout = FileLayout(images, TextFromNative(image.FileName));
        return;
    }
    // The tables are searched by a path from the drive folder, so the image folder is joined on,
    // as in "DVD/Game.iso"; FileLayout above gets the opened folder and the bare name.
    ReadRuns(file, *reader, TextFromNative(image.Folder + "/" + image.FileName));
}

void JudgeLayout(GameCheck& game, const PartCheck& file)
{
    if (!file.Damage.empty())
        game.Problems.push_back(wxString::Format(_("the drive's tables of %s are damaged: %s"),
                                                 Quoted(game.File), file.Damage));
    // An unknown layout is no problem of the file: it is only marked, and neither holes nor pieces
    // are judged.
    if (!file.Layout) {
        game.LayoutKnown = false;
        return;
    }
    if (file.Layout->Holes)
        game.Problems.push_back(wxString::Format(
            _("%s has holes: some of its bytes are not on the disk"), Quoted(game.File)));
    JudgePieces(game);
}

// The data's size against its sectors and its volume, and its end read.
void JudgeData(GameCheck& game, const ImageFileData& data)
{
    if (!data.Unreadable.empty())
        game.Problems.push_back(
            wxString::Format(_("it cannot be read to its end: %s"), data.Unreadable));
    // Without a plain size there is nothing to compare, so both size checks are skipped.
    if (!data.PlainBytes)
        return;
    const std::uint64_t plain = *data.PlainBytes;
    // 5000 bytes leave 904 over after two sectors and are reported; 4096 bytes leave none.
    if (plain % SectorBytes != 0)
        game.Problems.push_back(wxString::Format(
            _("its data holds %s bytes, not a whole number of 2048-byte sectors"), Bytes(plain)));
    // This test is separate from the sector test, so one file can fail both: 5000 bytes against a
    // declared 6144 are no whole number of sectors and also cut short.
    if (!data.VolumeBytes || *data.VolumeBytes == plain)
        return;
    game.Problems.push_back(
        plain < *data.VolumeBytes
            ? wxString::Format(_("its data holds %s bytes, fewer than the %s its volume "
                                 "declares: the image is cut short"),
                               Bytes(plain), Bytes(*data.VolumeBytes))
            : wxString::Format(_("its data holds %s bytes, more than the %s its volume declares"),
                               Bytes(plain), Bytes(*data.VolumeBytes)));
}

void JudgeName(GameCheck& game, const ImageFileEntry& image, const ImageFileData& data)
{
    const IsoFileName& parsed = image.Parsed;
    const wxString named = wxString::FromAscii(parsed.BootId.c_str());
    // Only a name in the Id style carries an id to compare, and only a PS2 disc has one to compare
    // it with: for other discs BootId is empty and would differ from every name.
    if (parsed.Naming == IsoNaming::Id && data.Ps2 && named != data.BootId)
        game.Problems.push_back(wxString::Format(
            _("its name says the boot id %s, its disc says %s: the loader keys a game's "
              "settings and art by the name's"),
            Quoted(named), Quoted(data.BootId)));
    // The limit counts bytes, not characters, so a letter that takes two bytes in UTF-8 counts
    // twice. A name of exactly the limit passes.
    if (image.FileName.size() > IsoFileNameLimit)
        game.Problems.push_back(wxString::Format(
            _("its file name is %u bytes long: some loader versions list no file name over %u "
              "bytes (nor any after it); rename it shorter"),
            static_cast<unsigned>(image.FileName.size()), static_cast<unsigned>(IsoFileNameLimit)));
}

} // namespace

GameCheck CheckImageFile(const DriveFolder& drive, const DriveGames& games, std::size_t index,
                         const ImageFileReader& read, const DriveKind& kind, DriveReader* reader)
{
    // The caller must pass an index within the list, of an entry that has an Image; neither is
    // tested here.
    const DriveGame& entry = games.Games()[index];
    const ImageFileEntry& image = *entry.Image;
    GameCheck game;
    game.Storage = GameLayout::IsoFile;
    game.File = GameFileText(entry);
    game.Name = GameName(entry);
    game.Layout = JudgementOn(kind, reader);
    game.Files.emplace_back();
    // A reference into the result: what is filled in through it below is what JudgePieces finds in
    // game. Adding another file to the list could leave it dangling.
    PartCheck& file = game.Files.back();
    file.Name = game.File;

    const DriveFolder images(drive, TextFromNative(image.Folder));
    int error = 0;
    struct stat status {};
    // Opened as a regular file only, never through a link, checked on the descriptor.
    const UniqueFd fd = images.IsOpen() ? images.OpenRegular(image.FileName, error, status)
                                        : UniqueFd();
    // The reason comes from the folder when that did not open, else from the file's own open.
    // Everything below needs the descriptor, so the check ends here.
    if (!fd.IsOpen()) {
        game.Problems.push_back(wxString::Format(
            _("%s cannot be opened: %s"), Quoted(game.File),
            SystemReason(images.IsOpen() ? error : images.OpenError())));
        game.LayoutKnown = false;
        return game;
    }
    file.Present = true;
    file.Size = static_cast<std::uint64_t>(status.st_size);
    const ImageFileData data =
        read ? read(fd.Get(), status, images.PathOf(TextFromNative(image.FileName)))
             : ImageFileData();
    // The id in the name goes first, since the loader keys settings and art by it; JudgeName
    // reports a disc that says otherwise.
    game.BootId = image.Parsed.Naming == IsoNaming::Id ? wxString::FromAscii(image.Parsed.BootId.c_str())
                                                       : data.BootId;
    if (!data.Ps2)
        game.Problems.push_back(_("not a PS2 disc"));
    JudgeData(game, data);
    JudgeName(game, image, data);
    // This compares the stored size, not the plain data's, because the stored file is what FAT32
    // must hold. Exactly 4294967295 bytes still pass.
    if (kind.System == DriveSystem::Fat32 && file.Size > Fat32FileLimit)
        game.Problems.push_back(wxString::Format(
            _("it holds %s bytes: a FAT32 file holds at most %s"), Bytes(file.Size),
            Bytes(Fat32FileLimit)));
    ReadLayout(file, images, image, reader);
    JudgeLayout(game, file);
    return game;
}
