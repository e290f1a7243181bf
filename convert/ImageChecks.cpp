#include "ImageChecks.h"

#include <mutex>
#include <sys/stat.h>

#include <cdio/logging.h>

#include "BootIdParser.h"
#include "RootDirectory.h"
#include "FileSystemPath.h"
#include "SystemError.h"

namespace {

void DiscardMessage(cdio_log_level_t, const char*) {}

IsoStatHandle FileInRoot(iso9660_t* image, const char* name, bool translate)
{
    IsoStatHandle stat(translate ? iso9660_ifs_stat_translate(image, name)
                                 : iso9660_ifs_stat(image, name));
    if (stat && stat->type != iso9660_stat_s::_STAT_FILE)
        stat.reset();
    return stat;
}

} // namespace

void SilenceIsoLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler(DiscardMessage); });
}

ImageFileKind ImageFileAt(const wxString& path)
{
    const std::string bytes = FileSystemPath(path);
    struct stat info {};
    if (bytes.empty() || ::stat(bytes.c_str(), &info) != 0)
        return ImageFileKind::Missing;
    return S_ISREG(info.st_mode) ? ImageFileKind::Regular : ImageFileKind::Other;
}

IsoImageHandle OpenIsoImage(const wxString& path)
{
    SilenceIsoLibrary();
    const std::string bytes = FileSystemPath(path);
    if (bytes.empty())
        return IsoImageHandle();
    return IsoImageHandle(iso9660_open_ext(bytes.c_str(), ISO_EXTENSION_NONE));
}

IsoStatHandle FindSystemCnf(iso9660_t* image)
{
    if (!RootDirectoryIsSound(image))
        return IsoStatHandle();
    // The reader's translation lowers recorded names only when they carry ";1"; images
    // rebuilt without version suffixes keep the upper-case name as recorded.
    if (IsoStatHandle stat = FileInRoot(image, "system.cnf", true))
        return stat;
    if (IsoStatHandle stat = FileInRoot(image, "SYSTEM.CNF", false))
        return stat;
    return FileInRoot(image, "SYSTEM.CNF;1", false);
}

std::optional<std::vector<unsigned char>> ReadFirstBlock(iso9660_t* image, const iso9660_stat_t& file)
{
    std::vector<unsigned char> block(SystemCnfBlockSize);
    const long got = iso9660_iso_seek_read(image, block.data(), file.lsn, 1);
    if (got != static_cast<long>(SystemCnfBlockSize))
        return std::nullopt;
    return block;
}
