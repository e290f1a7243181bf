// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageFileReading.h"

#include <fcntl.h>

#include "ImageChecks.h"
#include "ImageFile.h"
#include "ImageSource.h"
#include "OpenImageSource.h"
#include "VolumeLookup.h"

namespace {

// A PS2 disc boots through a BOOT2 line; a PS1 disc (or no console's) has none.
bool NamesPs2Boot(const std::vector<unsigned char>& block)
{
    // ISO-8859-1 gives each byte a character, so no byte can make the conversion fail. The
    // explicit length is needed because the block carries no guaranteed NUL. Upper() makes the
    // search below ignore case.
    const wxString text = wxString(reinterpret_cast<const char*>(block.data()), wxConvISO8859_1,
                                   block.size()).BeforeFirst(wxT('\0')).Upper();
    return text.Contains(wxT("BOOT2"));
}

void ReadDisc(ImageSource& source, ImageFileData& data)
{
    // Each step needs the one before it: the volume leads to the root's system.cnf, and that to
    // its first block. A break in the chain leaves the boot id and the PS2 flag untouched, though
    // the volume's size may already be recorded.
    const std::optional<VolumeFacts> volume = ReadPrimaryVolume(source);
    if (volume && volume->DeclaredBytes > 0)
        data.VolumeBytes = static_cast<std::uint64_t>(volume->DeclaredBytes);
    const std::optional<FileExtent> systemCnf =
        volume ? FindSystemCnf(source, *volume) : std::nullopt;
    const auto block = systemCnf ? ReadFirstBlock(source, *systemCnf) : std::nullopt;
    if (!block || !NamesPs2Boot(*block))
        return;
    data.BootId = ParseBootId(block->data(), block->size());
    // A BOOT2 line alone is not enough: a block from which no boot id can be parsed does not count
    // as a PS2 disc.
    data.Ps2 = !data.BootId.empty();
}

} // namespace

ImageFileData ReadImageFileData(int fd, const struct stat& status, const wxString& path,
                                bool readEnd)
{
    ImageFileData data;
    // The loader plays plain images and ZSO from these folders, whatever the name says.
    const ImageFormat format = DetectImageFormat(fd);
    // Other formats return before any source is opened, with Unreadable not set: they are not
    // reported as damaged.
    if (format != ImageFormat::PlainIso && format != ImageFormat::Zso)
        return data;
    HeldFile held;
    // UniqueFd closes what it holds, so it is given a duplicate and the caller's descriptor
    // outlives this call. CLOEXEC keeps the duplicate from passing to programs started meanwhile.
    held.Fd = UniqueFd(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    held.Name = path;
    held.Status = status;
    if (!held.Fd.IsOpen())
        return data;
    const ImageFile image(std::move(held), format);
    OpenedSource opened = OpenImageSource(image);
    if (!opened.Source) {
        data.Unreadable = opened.Problem;
        return data;
    }
    data.PlainBytes = static_cast<std::uint64_t>(opened.Source->DataBytes());
    ReadDisc(*opened.Source, data);
    // Guards the subtraction: an empty source would otherwise be asked for sector -1. With 1000
    // sectors, sector 999 is tried, which tells whether the file reaches its end.
    if (readEnd && opened.Source->Sectors() > 0) {
        const Outcome last = opened.Source->Check(opened.Source->Sectors() - 1, 1);
        if (!last.Ok())
            data.Unreadable = last.Error;
    }
    return data;
}

ImageFileData InspectImageFile(int fd, const struct stat& status, const wxString& path)
{
    return ReadImageFileData(fd, status, path, true);
}
