// SPDX-License-Identifier: GPL-3.0-or-later
#include "CueSheet.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <wx/translation.h>

namespace {

constexpr int FramesPerSecond = 75;

std::string Upper(std::string text)
{
    // The lambda takes an unsigned char because toupper is undefined for negative values, which
    // bytes of UTF-8 text can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The words of a line; a word in double quotes keeps its blanks (and loses its quotes).
std::optional<std::vector<std::string>> WordsOf(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t", at);
        // A blank line ends here with no words, which is not a fault: nullopt is kept for an
        // unclosed quote.
        if (at == std::string::npos)
            return words;
        // A quote counts only at the start of a word; inside one, as in ab"c, it is an ordinary
        // character. There is no escape, so the next quote closes the word, and "" gives an empty
        // word.
        if (line[at] == '"') {
            const std::size_t end = line.find('"', at + 1);
            if (end == std::string::npos)
                return std::nullopt;
            words.push_back(line.substr(at + 1, end - at - 1));
            at = end + 1;
            continue;
        }
        // The last word has no blank after it; min turns the npos of that search into the end of
        // the line.
        const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
}

std::optional<int> SmallNumber(const std::string& text, int max)
{
    // At most three characters, digits only: signs and blanks are refused, and stoi can neither
    // throw nor overflow. Leading zeros count towards the length, so "007" passes and "0007" does
    // not.
    if (text.empty() || text.size() > 3 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    const int value = std::stoi(text);
    return value <= max ? std::optional<int>(value) : std::nullopt;
}

// mm:ss:ff, 75 frames a second.
std::optional<std::int64_t> FrameOf(const std::string& text)
{
    const std::size_t first = text.find(':');
    // A missing first colon is carried over as npos, so the one test below covers both colons.
    const std::size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos)
        return std::nullopt;
    const auto minutes = SmallNumber(text.substr(0, first), 999);
    const auto seconds = SmallNumber(text.substr(first + 1, second - first - 1), 59);
    // The rest of the text after the second colon is taken, so a third colon fails the digit check
    // here.
    const auto frames = SmallNumber(text.substr(second + 1), FramesPerSecond - 1);
    if (!minutes || !seconds || !frames)
        return std::nullopt;
    // 01:02:03 is (1 * 60 + 2) * 75 + 3 = 4653 frames.
    return (std::int64_t(*minutes) * 60 + *seconds) * FramesPerSecond + *frames;
}

// The set holds upper-case words, so the keyword must have gone through Upper first.
bool Ignored(const std::string& keyword)
{
    static const std::set<std::string> Words = {"REM",   "CATALOG",    "FLAGS", "PREGAP",
                                                "POSTGAP", "PERFORMER", "TITLE", "SONGWRITER",
                                                "ISRC",  "CDTEXTFILE"};
    return Words.count(keyword) != 0;
}

// Builds the sheet line by line. A TRACK belongs to the last FILE before it and an INDEX to the
// last TRACK, so lines must be fed in the order of the sheet. Each handler returns an empty string
// when it accepts its line, and the problem otherwise.
class SheetReader {
public:
    wxString Line(const std::vector<std::string>& words, int number)
    {
        // Needs at least one word; ParseCueSheet passes over blank lines for this reason.
        const std::string keyword = Upper(words[0]);
        if (Ignored(keyword))
            return wxString();
        if (keyword == "FILE")
            return File(words, number);
        if (keyword == "TRACK")
            return Track(words, number);
        if (keyword == "INDEX")
            return Index(words, number);
        return Fault(number, wxString::Format(_("holds the unknown word \"%s\""),
                                              wxString::FromUTF8(words[0])));
    }

    CueSheet Sheet;

private:
    // "Line 3 of the sheet " + what + ".": `what` says what is wrong with the line.
    static wxString Fault(int number, const wxString& what)
    {
        return wxString::Format(_("Line %d of the sheet "), number) + what + wxT(".");
    }

    wxString File(const std::vector<std::string>& words, int number)
    {
        if (words.size() != 3 || words[1].empty())
            return Fault(number, _("is no FILE \"name\" TYPE line"));
        // The name keeps its case, since it names a file; the type is put in upper case for the
        // comparison with BINARY in DataTrackOf.
        Sheet.Files.push_back({words[1], Upper(words[2])});
        return wxString();
    }

    wxString Track(const std::vector<std::string>& words, int number)
    {
        if (Sheet.Files.empty())
            return Fault(number, _("starts a track before any FILE line"));
        const auto track = words.size() == 3 ? SmallNumber(words[1], 99) : std::nullopt;
        if (!track || *track == 0)
            return Fault(number, _("is no TRACK nn MODE line"));
        // The file is kept as its place in Files, which stays valid when a later FILE line makes
        // the vector grow. Both indexes start out unset.
        Sheet.Tracks.push_back({*track, Upper(words[2]), Sheet.Files.size() - 1, {}, {}});
        return wxString();
    }

    wxString Index(const std::vector<std::string>& words, int number)
    {
        if (Sheet.Tracks.empty())
            return Fault(number, _("gives an index before any TRACK line"));
        const auto index = words.size() == 3 ? SmallNumber(words[1], 99) : std::nullopt;
        const auto frame = words.size() == 3 ? FrameOf(words[2]) : std::nullopt;
        if (!index || !frame)
            return Fault(number, _("is no INDEX nn mm:ss:ff line"));
        // A second INDEX 00 or 01 for the same track replaces the first.
        CueTrack& track = Sheet.Tracks.back();
        if (*index == 0)
            track.Index0 = *frame;
        else if (*index == 1)
            track.Index1 = *frame;
        return wxString();  // later indexes mark places inside the track
    }
};

} // namespace

CueParse ParseCueSheet(const std::string& text)
{
    SheetReader reader;
    std::size_t at = 0;
    int number = 0;
    // A byte-order mark, which some editors put first.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        at = 3;
    while (at < text.size()) {
        // A line may end in LF, CR or CR LF.
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        ++number;
        const auto words = WordsOf(text.substr(at, end - at));
        if (!words)
            return {std::nullopt, wxString::Format(_("Line %d of the sheet has an unclosed quote."),
                                                   number)};
        if (!words->empty()) {
            const wxString problem = reader.Line(*words, number);
            if (!problem.empty())
                return {std::nullopt, problem};
        }
        // CR LF is skipped as one ending, or the line numbers in messages would count double.
        // After a last line without an ending, `end` is the size of the text, where compare is
        // still allowed, and `at` moves past it and ends the loop.
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    // DataTrackOf takes the first track without a check, so a sheet without tracks must not get
    // through.
    if (reader.Sheet.Tracks.empty())
        return {std::nullopt, _("The sheet names no track.")};
    return {reader.Sheet, wxString()};
}

CueDataTrackResult DataTrackOf(const CueSheet& sheet)
{
    const CueTrack& first = sheet.Tracks.front();
    const auto mode = TrackModeNamed(first.Mode);
    if (!mode)
        return {std::nullopt,
                wxString::Format(_("The sheet's first track is %s, not a data track of mode "
                                   "MODE1/2048, MODE1/2352, MODE2/2352 or MODE2/2336."),
                                 wxString::FromUTF8(first.Mode))};
    const CueFile& file = sheet.Files[first.File];
    if (file.Type != "BINARY")
        return {std::nullopt,
                wxString::Format(_("The sheet's first track lies in a file of type %s, not BINARY."),
                                 wxString::FromUTF8(file.Type))};
    // Looks at all tracks, not just the first, because Index1 of the first two is dereferenced
    // below. A track without INDEX 00 passes as long as it has INDEX 01.
    for (const CueTrack& track : sheet.Tracks)
        if (!track.Index1 || (track.Index0 && *track.Index0 > *track.Index1))
            return {std::nullopt, wxString::Format(_("Track %d of the sheet has no INDEX 01 after "
                                                     "its INDEX 00."),
                                                   track.Number)};

    CueDataTrack data;
    data.FileName = file.Name;
    data.Mode = *mode;
    data.StartFrame = *first.Index1;
    data.LaterTracks = static_cast<int>(sheet.Tracks.size()) - 1;
    // Frames count from the start of a file, so the second track can bound the first only when
    // both lie in the same one. Otherwise EndFrame stays unset.
    if (sheet.Tracks.size() > 1 && sheet.Tracks[1].File == first.File) {
        const CueTrack& next = sheet.Tracks[1];
        // The data stops where the next track's INDEX 00 begins, if it has one: with INDEX 00 at
        // 10:00:00 and INDEX 01 at 10:02:00 the end is frame 45000, not 45150.
        const std::int64_t end = next.Index0 ? *next.Index0 : *next.Index1;
        // Equal frames are refused too, so an end that is set leaves at least one frame of data.
        if (end <= data.StartFrame)
            return {std::nullopt, wxString::Format(_("Track %d of the sheet begins before track %d "
                                                     "has any data."),
                                                   next.Number, first.Number)};
        data.EndFrame = end;
    }
    return {data, wxString()};
}
