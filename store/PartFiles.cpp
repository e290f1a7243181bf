// SPDX-License-Identifier: GPL-3.0-or-later
#include "PartFiles.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include <wx/filename.h>
#include <wx/translation.h>

#include "FileSizes.h"
#include "GameNameCrc.h"
#include "GameRecord.h"
#include "Text.h"

namespace {

const wxChar ReplacementSuffix[] = wxT(".new");
const wxChar KeptSuffix[] = wxT(".old");

// Upper-case hexadecimal, at least `width` digits. By hand: a listing names every part of every
// game, and going through printf for it was a sixth of the listing's work.
std::string HexDigits(std::uint32_t value, std::size_t width)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string digits;
    do {
        digits.insert(digits.begin(), Hex[value % 16]);
        value /= 16;
    } while (value != 0);
    if (digits.size() < width)
        digits.insert(digits.begin(), width - digits.size(), '0');
    return digits;
}

// The stem as file-name bytes. The index digits are ASCII, the same bytes in every file name
// encoding the system has, so each part's name is these bytes and its digits.
std::optional<std::string> NativePartStem(const GameEntry& entry)
{
    const auto stem = RecordPartStem(entry);
    return stem ? NativePath(*stem) : std::nullopt;
}

// The total of parts 0 .. parts-1, each size from sizeOf(index); nothing when one is missing or
// the total is 0.
template <typename SizeOf>
std::optional<std::uint64_t> PartsTotal(unsigned parts, SizeOf sizeOf)
{
    std::uint64_t total = 0;
    for (unsigned index = 0; index < parts; ++index) {
        const std::optional<std::uint64_t> size = sizeOf(index);
        if (!size)
            return std::nullopt;
        total += *size;
    }
    if (total == 0)
        return std::nullopt;
    return total;
}

} // namespace

wxString ListFilePath(const wxString& folder)
{
    return JoinPath(folder, wxString::FromAscii(ListFileName));
}

wxString BackupFilePath(const wxString& folder)
{
    return JoinPath(folder, wxString::FromAscii(BackupFileName));
}

wxString PartStem(std::uint32_t nameCrc, const wxString& bootId)
{
    return wxT("ul.") + wxString::FromAscii(HexDigits(nameCrc, 8).c_str()) + wxT(".") + bootId +
           wxT(".");
}

wxString PartFileName(const wxString& stem, unsigned index)
{
    return stem + wxString::FromAscii(PartIndexDigits(index).c_str());
}

wxString ReplacementPartName(const wxString& partName)
{
    return partName + ReplacementSuffix;
}

wxString KeptPartName(const wxString& partName)
{
    return partName + KeptSuffix;
}

wxString ReplacedPartName(const wxString& replacementName)
{
    wxString partName;
    if (replacementName.EndsWith(ReplacementSuffix, &partName) ||
        replacementName.EndsWith(KeptSuffix, &partName))
        return partName;
    return replacementName;
}

std::string PartIndexDigits(unsigned index)
{
    return HexDigits(index, 2);
}

bool IsPartIndex(const wxString& tail)
{
    return tail.length() >= 2 && std::all_of(tail.begin(), tail.end(), [](wxUniChar c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
           });
}

std::optional<wxString> RecordPartStem(const GameEntry& entry)
{
    const wxString bootId = BootIdText(entry);
    if (!BootIdCanNameFile(bootId))
        return std::nullopt;
    return PartStem(::GameNameCrc(NameBytes(entry)), bootId);
}

// The separator is kept: "" names the root, as "" + "/" + part does.
PartFolder::PartFolder(const wxString& folder) : Folder_(folder) {}

PartFolder::StemKey PartFolder::StemKeyOf(const GameEntry& entry)
{
    StemKey key {};
    const std::string name = NameBytes(entry);
    const std::string image = ImageBytes(entry);
    std::copy(name.begin(), name.end(), key.begin());
    std::copy(image.begin(), image.end(), key.begin() + NameFieldSize);
    return key;
}

// Records of one key share their parts: each part is looked up once, up to the most any of them
// counts. A record whose stem names no file keeps no parts (Count 0).
std::vector<std::string> PartFolder::KnownPartNames(const std::vector<GameEntry>& games)
{
    std::vector<std::pair<KnownParts, const GameEntry*>> keyed;
    keyed.reserve(games.size());
    for (const GameEntry& entry : games)
        if (entry.Parts > 0)
            keyed.push_back({KnownParts{StemKeyOf(entry), 0, entry.Parts}, &entry});
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return a.first.Key != b.first.Key ? a.first.Key < b.first.Key : a.first.Count > b.first.Count;
    });
    std::vector<std::string> names;
    KnownParts_.reserve(keyed.size());
    for (const auto& [item, entry] : keyed) {
        if (!KnownParts_.empty() && KnownParts_.back().Key == item.Key)
            continue;  // fewer parts of a key already taken
        KnownParts known = item;
        known.First = static_cast<std::uint32_t>(names.size());
        const auto stem = NativePartStem(*entry);
        if (!stem)
            known.Count = 0;
        for (unsigned index = 0; index < known.Count; ++index)
            names.push_back(*stem + PartIndexDigits(index));
        KnownParts_.push_back(known);
    }
    return names;
}

PartFolder::PartFolder(const wxString& folder, const std::vector<GameEntry>& games)
    : Folder_(folder)
{
    if (!Folder_.IsOpen())
        return;
    std::vector<std::string> names = KnownPartNames(games);
    KnownSizes_ = RegularFileSizes(Folder_, names);
}

// Symbolic links are not followed: a part is a plain file of the folder itself.
std::optional<std::uint64_t> PartFolder::RegularFileSize(const std::string& name) const
{
    struct stat status {};
    if (Folder_.Stat(name, status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

std::optional<std::uint64_t> PartFolder::GameSizeTotal(const GameEntry& entry) const
{
    if (!Folder_.IsOpen() || entry.Parts == 0)
        return std::nullopt;
    if (!KnownParts_.empty()) {
        const StemKey key = StemKeyOf(entry);
        const auto known = std::lower_bound(
            KnownParts_.begin(), KnownParts_.end(), key,
            [](const KnownParts& item, const StemKey& wanted) { return item.Key < wanted; });
        if (known != KnownParts_.end() && known->Key == key && entry.Parts <= known->Count)
            return KnownTotal(*known, entry.Parts);
    }
    const auto nativeStem = NativePartStem(entry);
    if (!nativeStem)
        return std::nullopt;
    std::string name = *nativeStem;
    return PartsTotal(entry.Parts, [&](unsigned index) {
        name.resize(nativeStem->size());
        name += PartIndexDigits(index);
        return RegularFileSize(name);
    });
}

std::optional<std::uint64_t> PartFolder::KnownTotal(const KnownParts& known, unsigned parts) const
{
    return PartsTotal(parts, [&](unsigned index) { return KnownSizes_[known.First + index]; });
}

wxString PartFolder::GameSizeText(const GameEntry& entry) const
{
    const std::uint64_t total = GameSizeTotal(entry).value_or(0);
    return wxFileName::GetHumanReadableSize(wxULongLong(total), _("Corrupted"), 2);
}

const PartFolder::Names& PartFolder::FolderNames()
{
    if (!Names_) {
        Names_ = Names{};  // not emplace(): clang takes the nested struct for not default-constructible
        Names_->Error = Folder_.ReadNames(Names_->Sorted);
        std::sort(Names_->Sorted.begin(), Names_->Sorted.end());
    }
    return *Names_;
}

std::vector<PartFile> PartFolder::GameParts(const GameEntry& entry, int* listError)
{
    std::vector<PartFile> parts = GameFiles(entry, listError);
    const auto stem = RecordPartStem(entry);
    const std::size_t stemLength = stem ? stem->length() : 0;
    parts.erase(std::remove_if(parts.begin(), parts.end(),
                               [stemLength](const PartFile& part) {
                                   return !IsPartIndex(part.Name.Mid(stemLength));
                               }),
                parts.end());
    return parts;
}

std::vector<PartFile> PartFolder::GameFiles(const GameEntry& entry, int* listError)
{
    if (listError)
        *listError = 0;
    const auto nativeStem = NativePartStem(entry);
    if (!nativeStem)
        return {};
    return FilesStartingWith(*nativeStem, listError);
}

std::vector<PartFile> PartFolder::FilesStartingWith(const std::string& prefix, int* listError)
{
    std::vector<PartFile> parts;
    if (listError)
        *listError = 0;
    // A folder name with no file-name bytes is no folder at all, not one that failed to open.
    if (!Folder_.IsOpen() && Folder_.OpenError() == EILSEQ)
        return parts;
    const Names& names = FolderNames();
    if (listError)
        *listError = names.Error;
    // A literal prefix, never a wildcard: the names that start with it follow one another.
    for (auto item = std::lower_bound(names.Sorted.begin(), names.Sorted.end(), prefix);
         item != names.Sorted.end() && item->compare(0, prefix.size(), prefix) == 0; ++item) {
        if (const auto size = RegularFileSize(*item)) {
            const wxString name = TextFromNative(*item);
            parts.push_back(PartFile{name, Folder_.PathOf(name), *size});
        }
    }
    std::sort(parts.begin(), parts.end(),
              [](const PartFile& a, const PartFile& b) { return a.Name < b.Name; });
    return parts;
}

std::vector<PartFile> FindGameParts(const wxString& folder, const GameEntry& entry, int* listError)
{
    return PartFolder(folder).GameParts(entry, listError);
}

std::optional<std::uint64_t> GameSizeTotal(const wxString& folder, const GameEntry& entry)
{
    return PartFolder(folder).GameSizeTotal(entry);
}

wxString GameSizeText(const wxString& folder, const GameEntry& entry)
{
    return PartFolder(folder).GameSizeText(entry);
}
