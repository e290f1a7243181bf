// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageFormat.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

#include "FileIo.h"
#include "RawTrackSource.h"
#include "Text.h"
#include "UniqueFd.h"

namespace {

// A sheet is a few hundred bytes; its head is enough to tell one, and a data image is binary
// well before this.
constexpr std::size_t SheetHeadBytes = 64 * 1024;
// 16 * 2352 = 37632, well inside the 65536 bytes of the head.
constexpr std::size_t RawVolumeAt = 16 * RawFrameBytes;  // the frame of sector 16

bool Holds(const std::string& head, std::size_t at, const char* text)
{
    // The size is tested first because compare throws when `at` lies past the end; a head that is
    // too short simply does not match.
    const std::size_t length = std::strlen(text);
    return head.size() >= at + length && head.compare(at, length, text) == 0;
}

// Whether some line's first word is `keyword`, in any case.
bool HasKeywordLine(const std::string& text, const std::string& keyword)
{
    std::size_t line = 0;
    while (line < text.size()) {
        // Either character ends a line, so CR, LF and CRLF files all work; CRLF merely adds an
        // empty line between two others.
        std::size_t end = text.find_first_of("\r\n", line);
        if (end == std::string::npos)
            end = text.size();
        std::size_t word = text.find_first_not_of(" \t", line);
        // The first test drops blank lines, where the next word lies beyond `end` or is npos. The
        // second makes sure that a character follows the keyword on this line, and isspace that
        // the word ends there: "FILE x" matches, "FILENAME x" and a lone "FILE" do not.
        if (word < end && end - word > keyword.size() &&
            std::isspace(static_cast<unsigned char>(text[word + keyword.size()]))) {
            std::string first = text.substr(word, keyword.size());
            std::transform(first.begin(), first.end(), first.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            if (first == keyword)
                return true;
        }
        line = end + 1;
    }
    return false;
}

bool LooksLikeSheet(const std::string& head)
{
    // A NUL byte marks the head as binary, whatever words it may contain.
    if (head.find('\0') != std::string::npos)
        return false;
    return HasKeywordLine(head, "FILE") && HasKeywordLine(head, "TRACK");
}

} // namespace

ImageFormat DetectImageFormat(int fd)
{
    std::string head(SheetHeadBytes, '\0');
    std::size_t got = 0;
    while (got < head.size()) {
        // Loops because one read may return less than asked. End of file and an error both end the
        // loop, and what was read up to then is judged.
        const ssize_t n = ReadSomeAt(fd, &head[got], head.size() - got, static_cast<off_t>(got));
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    // Cuts off the zero bytes the buffer was filled with; left in, they would make LooksLikeSheet
    // reject each sheet shorter than the buffer.
    head.resize(got);
    // 0x8001 is 16 * 2048 + 1: the identifier starts at the second byte of sector 16.
    if (Holds(head, 0x8001, "CD001"))
        return ImageFormat::PlainIso;
    if (Holds(head, 0, "CISO"))
        return ImageFormat::Cso;
    if (Holds(head, 0, "ZISO"))
        return ImageFormat::Zso;
    // A raw frame opens with 12 sync and 4 header bytes, so the identifier's second-byte position
    // is 16 + 1 = 17; a mode 2 frame adds an 8-byte subheader, giving 25. In the file that is byte
    // 37649 or 37657.
    if (HasFrameSync(reinterpret_cast<const unsigned char*>(head.data()), head.size()) &&
        (Holds(head, RawVolumeAt + 25, "CD001") || Holds(head, RawVolumeAt + 17, "CD001")))
        return ImageFormat::RawBin;
    if (LooksLikeSheet(head))
        return ImageFormat::CueSheet;
    return ImageFormat::Unknown;
}

ImageFormat ImageFormatAt(const wxString& path)
{
    const std::optional<std::string> bytes = NativePath(path);
    if (!bytes)
        return ImageFormat::Unknown;
    // Non-blocking: a FIFO must never hold the caller; it is no image anyway.
    UniqueFd fd(::open(bytes->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    // The kind is taken from the opened descriptor, so a name exchanged after the open cannot
    // mislead it.
    if (!fd.IsOpen() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return ImageFormat::Unknown;
    return DetectImageFormat(fd.Get());
}

bool IsCdImage(ImageFormat format)
{
    return format == ImageFormat::CueSheet || format == ImageFormat::RawBin;
}
