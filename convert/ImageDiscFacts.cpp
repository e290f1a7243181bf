// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageDiscFacts.h"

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
    const wxString text = wxString(reinterpret_cast<const char*>(block.data()), wxConvISO8859_1,
                                   block.size()).BeforeFirst(wxT('\0')).Upper();
    return text.Contains(wxT("BOOT2"));
}

} // namespace

DiscFacts ReadImageDiscFacts(int fd, const struct stat& status, const wxString& path)
{
    DiscFacts facts;
    // The loader plays plain images and ZSO from these folders, whatever the name says.
    const ImageFormat format = DetectImageFormat(fd);
    if (format != ImageFormat::PlainIso && format != ImageFormat::Zso)
        return facts;
    HeldFile held;
    held.Fd = UniqueFd(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    held.Name = path;
    held.Status = status;
    if (!held.Fd.IsOpen())
        return facts;
    const ImageFile image(std::move(held), format);
    OpenedSource opened = OpenImageSource(image);
    if (!opened.Source)
        return facts;
    const std::optional<VolumeFacts> volume = ReadPrimaryVolume(*opened.Source);
    const std::optional<FileExtent> systemCnf =
        volume ? FindSystemCnf(*opened.Source, *volume) : std::nullopt;
    const auto block = systemCnf ? ReadFirstBlock(*opened.Source, *systemCnf) : std::nullopt;
    if (!block || !NamesPs2Boot(*block))
        return facts;
    facts.BootId = ParseBootId(block->data(), block->size());
    facts.Ps2 = !facts.BootId.empty();
    return facts;
}
