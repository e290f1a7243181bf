#include "GameCheck.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

#include <wx/translation.h>

#include "DriveFolder.h"
#include "GameRecord.h"
#include "PartFiles.h"
#include "Quoted.h"

namespace {

constexpr auto FullPart = static_cast<std::uint64_t>(PartSize);

wxString BootIdDefect(const wxString& bootId)
{
    switch (BootIdFaultOf(bootId)) {
    case BootIdFault::None:
        break;
    case BootIdFault::Empty:
        return _("the boot id is empty");
    case BootIdFault::TooLong:
        return wxString::Format(_("the boot id %s is longer than %d characters"), Quoted(bootId),
                                static_cast<int>(MaxBootIdLength));
    case BootIdFault::UnnamableCharacter:
        return wxString::Format(_("the boot id %s holds a character a file name cannot hold"),
                                Quoted(bootId));
    }
    return wxString();
}

wxString Bytes(std::uint64_t count)
{
    return wxString::Format(wxT("%llu"), static_cast<unsigned long long>(count));
}

PartCheck LookAtPart(const DriveFolder& drive, const wxString& name)
{
    PartCheck part;
    part.Name = name;
    struct stat info {};
    if (drive.Stat(name, info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
        return part;
    part.Present = true;
    part.Size = static_cast<std::uint64_t>(info.st_size);
    part.Layout = FileLayout(drive, name);
    return part;
}

void CheckPart(GameCheck& game, const PartCheck& part, bool last)
{
    if (!part.Present) {
        game.Problems.push_back(wxString::Format(_("part %s is missing"), Quoted(part.Name)));
        return;
    }
    if (!PartSizeFits(part.Size, last))
        game.Problems.push_back(
            last ? wxString::Format(_("the last part %s holds %s bytes, not 1 to %s"),
                                    Quoted(part.Name), Bytes(part.Size), Bytes(FullPart))
                 : wxString::Format(_("part %s holds %s bytes, not %s"), Quoted(part.Name),
                                    Bytes(part.Size), Bytes(FullPart)));
    if (!part.Layout) {
        game.LayoutKnown = false;
        return;
    }
    if (part.Layout->Runs > 1)
        game.Problems.push_back(wxString::Format(_("part %s is fragmented: %u runs on the disk"),
                                                 Quoted(part.Name), part.Layout->Runs));
    if (part.Layout->Holes)
        game.Problems.push_back(
            wxString::Format(_("part %s has holes: some of its bytes are not on the disk"),
                             Quoted(part.Name)));
}

bool IsHex(const wxString& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](wxUniChar c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    });
}

// "ul." + 8 hexadecimal digits + "." + a boot id + "." + an index of two or more hex digits.
bool LooksLikePartFile(const wxString& name)
{
    if (!name.StartsWith(wxT("ul.")) || name.length() < 3 + 8 + 1 + 1 + 1 + 2)
        return false;
    if (!IsHex(name.Mid(3, 8)) || name[11] != '.')
        return false;
    const size_t lastDot = name.rfind('.');
    return lastDot > 12 && name.length() - lastDot - 1 >= 2 && IsHex(name.Mid(lastDot + 1));
}

} // namespace

bool PartSizeFits(std::uint64_t size, bool last)
{
    return last ? size != 0 && size <= FullPart : size == FullPart;
}

std::vector<wxString> UnownedPartFiles(PartFolder& parts, const std::vector<GameEntry>& entries)
{
    std::set<wxString> owned;
    for (const GameEntry& entry : entries)
        for (const PartFile& file : parts.GameParts(entry))
            owned.insert(file.Name);
    std::vector<wxString> unowned;
    for (const PartFile& file : parts.FilesStartingWith("ul."))
        // A new part an interrupted add wrote beside an old one is a leftover just the same.
        if (LooksLikePartFile(ReplacedPartName(file.Name)) && owned.count(file.Name) == 0)
            unowned.push_back(file.Name);
    return unowned;
}

std::set<wxString> ExpectedPartNames(const std::vector<GameEntry>& entries)
{
    std::set<wxString> names;
    for (const GameEntry& entry : entries) {
        const auto stem = RecordPartStem(entry);
        if (!stem)
            continue;
        for (unsigned i = 0; i < entry.Parts; ++i)
            names.insert(PartFileName(*stem, i));
    }
    return names;
}

GameCheck CheckGame(const DriveFolder& drive, PartFolder& parts, const GameEntry& entry,
                    const std::set<wxString>& expectedNames)
{
    GameCheck game;
    game.Name = NameText(entry);
    game.BootId = BootIdText(entry);
    game.Parts = entry.Parts;

    const wxString defect = BootIdDefect(game.BootId);
    const auto stem = RecordPartStem(entry);
    if (!defect.empty() || !stem) {
        game.Problems.push_back(defect.empty() ? wxString(_("the boot id cannot name a file"))
                                               : defect);
        return game;  // no part name can be formed from it
    }
    if (entry.Parts == 0)
        game.Problems.push_back(_("the record has no parts"));
    for (unsigned i = 0; i < entry.Parts; ++i) {
        game.Files.push_back(LookAtPart(drive, PartFileName(*stem, i)));
        CheckPart(game, game.Files.back(), i + 1 == entry.Parts);
    }
    for (const PartFile& file : parts.GameParts(entry))
        if (expectedNames.count(file.Name) == 0)
            game.Problems.push_back(wxString::Format(_("stray file %s beyond the game's parts"),
                                                     Quoted(file.Name)));
    return game;
}
