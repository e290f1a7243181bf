// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiscChecks.h"

#include <algorithm>

#include <wx/translation.h>

#include "OpenImageSource.h"
#include "VolumeLookup.h"

namespace {

// A whole run is handed to one Check call, so this number also sets how much is read between two
// looks at the stop token.
constexpr std::size_t SectorsPerScan = 2048;  // 4.6 MB of frames

// Every frame of the track, read (and so checked) in runs; the first fault's text, or empty.
wxString FrameProblem(ImageSource& source, const StopToken& stop, bool& stopped)
{
    // The last run is cut to what is left: 5000 sectors are checked as 2048, 2048 and 904.
    for (std::int64_t first = 0; first < source.Sectors(); first += SectorsPerScan) {
        // The empty text returned here also stands for a track without a fault, so `stopped` is
        // what tells the caller that the frames were not all read.
        if (stop.Raised()) {
            stopped = true;
            return wxString();
        }
        const auto count =
            static_cast<std::size_t>(std::min<std::int64_t>(SectorsPerScan, source.Sectors() - first));
        const Outcome read = source.Check(first, count);
        if (!read.Ok())
            return read.Error;
    }
    return wxString();
}

} // namespace

// A refusal is an early return with Problem set and no SystemCnfBlock; IsImage is already true if
// the volume had been found by then. The short lookups come before the scan of a CD track, which
// goes through all of its frames.
DiscCheck CheckDiscImage(const ImageFile& image, const std::function<void(const wxString&)>& stage,
                         const StopToken& stop)
{
    DiscCheck check;
    const wxString& path = image.Path();
    OpenedSource opened = OpenImageSource(image);
    if (!opened.Source) {
        check.Problem = opened.Problem;
        return check;
    }
    ImageSource& source = *opened.Source;
    wxString damage;
    // The lookups share `damage`: text left there replaces the general message, so that a read
    // fault is not reported as the wrong kind of image.
    const std::optional<VolumeFacts> volume = ReadPrimaryVolume(source, &damage);
    if (!volume) {
        check.Problem = damage.empty() ? wxString(_("This is not a valid iso file.")) : damage;
        return check;
    }
    check.IsImage = true;
    // Only a shortfall refuses; data as long as the declared size, or longer, goes on.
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
    if (IsCdImage(image.Format())) {
        const wxString damaged = FrameProblem(source, stop, check.Stopped);
        if (!damaged.empty() || check.Stopped) {
            // The block was filled before the scan and has to go again, since a filled block
            // stands for an accepted image. After a stop, Problem stays empty.
            check.SystemCnfBlock.reset();
            check.Problem = damaged;
            return check;
        }
    }
    check.DataBytes = source.DataBytes();
    check.Notices = std::move(opened.Notices);
    return check;
}

wxString TrimmedImageNotice(const ImageFile& image)
{
    OpenedSource opened = OpenImageSource(image, ImageFormat::PlainIso);
    if (!opened.Source)
        return wxString();
    // No damage text is asked for: an image that cannot be read gives no notice.
    const std::optional<VolumeFacts> volume = ReadPrimaryVolume(*opened.Source);
    if (!volume || volume->DeclaredBytes <= opened.Source->DataBytes())
        return wxString();
    return wxString::Format(_("The image \"%s\" holds %lld bytes, fewer than the %lld bytes its "
                              "volume declares; it may have been trimmed. It is converted as it "
                              "is."),
                            image.Path(), static_cast<long long>(opened.Source->DataBytes()),
                            static_cast<long long>(volume->DeclaredBytes));
}
