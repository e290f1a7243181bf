#include "DiscChecks.h"

#include <wx/translation.h>

#include "ImageSource.h"
#include "VolumeLookup.h"

DiscCheck CheckDiscImage(const wxString& path, ImageFormat format,
                         const std::function<void(const wxString&)>& stage)
{
    DiscCheck check;
    OpenedSource opened = OpenImageSource(path, format);
    if (!opened.Source) {
        check.Problem = opened.Problem;
        return check;
    }
    ImageSource& source = *opened.Source;
    wxString damage;
    const std::optional<VolumeFacts> volume = ReadPrimaryVolume(source, &damage);
    if (!volume) {
        check.Problem = damage.empty() ? wxString(_("This is not a valid iso file.")) : damage;
        return check;
    }
    check.IsImage = true;
    if (volume->DeclaredBytes > source.DataBytes()) {
        check.Problem = wxString::Format(
            _("The image \"%s\" holds %lld bytes of data, fewer than the %lld bytes its volume "
              "declares: the dump is cut short."),
            path, static_cast<long long>(source.DataBytes()),
            static_cast<long long>(volume->DeclaredBytes));
        return check;
    }
    stage(_("Check if input file is a PS2 ISO..."));
    const std::optional<FileExtent> systemCnf = FindSystemCnf(source, *volume, &damage);
    if (systemCnf)
        check.SystemCnfBlock = ReadFirstBlock(source, *systemCnf, &damage);
    if (!check.SystemCnfBlock) {
        check.Problem = damage.empty() ? wxString(_("This is not a valid PS2 iso file.")) : damage;
        return check;
    }
    check.DataBytes = source.DataBytes();
    check.Notices = std::move(opened.Notices);
    return check;
}

wxString TrimmedImageNotice(const wxString& path)
{
    OpenedSource opened = OpenImageSource(path, ImageFormat::PlainIso);
    if (!opened.Source)
        return wxString();
    const std::optional<VolumeFacts> volume = ReadPrimaryVolume(*opened.Source);
    if (!volume || volume->DeclaredBytes <= opened.Source->DataBytes())
        return wxString();
    return wxString::Format(_("The image \"%s\" holds %lld bytes, fewer than the %lld bytes its "
                              "volume declares; it may have been trimmed. It is converted as it "
                              "is."),
                            path, static_cast<long long>(opened.Source->DataBytes()),
                            static_cast<long long>(volume->DeclaredBytes));
}
