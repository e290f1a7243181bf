// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChangeIntent.h"

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <map>
#include <sstream>

#include <wx/translation.h>

#include "FileIo.h"
#include "GameRecord.h"
#include "ListFile.h"
#include "SystemError.h"
#include "Text.h"

namespace {

// Builds, writes, reads and removes the small text file that describes a multi-step change while
// it runs. The builder functions fill a ChangeIntent, EncodeIntent turns it into lines, and
// PendingIntent puts the result in the drive folder and takes it away again when it ends. In the
// other direction ReadIntent loads the bytes and DecodeIntent feeds each body line to TakeLine,
// then checks the whole before handing out an intent. Encoder and decoder share the action table
// and the hex helpers, so a change to the format has to be made on both sides.
constexpr char Header[] = "zandrel-intent";
constexpr char Version[] = "1";
constexpr std::size_t IntentLimit = 1 << 20;  // far more than 255 parts' names take

// The one table for both directions: EncodeIntent looks a name up with at(), which throws for an
// action not listed, and DecodeIntent searches the names for the action. A new action therefore
// needs its row here.
const std::map<IntentAction, std::string>& ActionNames()
{
    static const std::map<IntentAction, std::string> names{
        {IntentAction::Rename, "rename"},
        {IntentAction::Add, "add"},
        {IntentAction::Delete, "delete"},
        {IntentAction::RenameFile, "rename-file"},
        {IntentAction::RewriteFile, "rewrite-file"},
        {IntentAction::MoveToFile, "move-to-file"},
        {IntentAction::MoveToParts, "move-to-parts"}};
    return names;
}

// Hex keeps spaces and line breaks inside a name from splitting the words and lines of the file:
// "a b" becomes "612062".
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // The byte must be unsigned: a name byte of 0x80 or above held in a signed char would give a
    // negative index into the digits.
    for (const unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// Strict inverse of Hex: an odd length, an uppercase digit or any other character gives nothing.
// Empty text gives an empty string, not a failure, so callers that need a name test for that
// themselves.
std::optional<std::string> FromHex(const std::string& text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto value = [](char c) -> int {
            return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        };
        const int high = value(text[i]), low = value(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // For "2e" high is 2 and low is 14, so the byte is 2 * 16 + 14 = 46, a dot.
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// Dumps the record's bytes as they lie in memory, so the layout of GameEntry is part of the file
// format. A change to that struct changes what older intent files mean.
std::string RecordHex(const GameEntry& entry)
{
    return Hex(std::string(reinterpret_cast<const char*>(&entry), sizeof entry));
}

// Accepts exactly one record's worth of bytes; a shorter or longer text is refused before the
// copy, so memcpy never reads past the decoded string.
std::optional<GameEntry> RecordFromHex(const std::string& text)
{
    const auto bytes = FromHex(text);
    if (!bytes || bytes->size() != sizeof(GameEntry))
        return std::nullopt;
    GameEntry entry{};
    std::memcpy(&entry, bytes->data(), sizeof entry);
    return entry;
}

std::optional<std::size_t> Number(const std::string& text)
{
    // Nine digits at most, so the largest value is 999999999, which fits even a 32-bit unsigned
    // long and stoul cannot throw. The digit test also refuses signs and spaces, which stoul would
    // take.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return static_cast<std::size_t>(std::stoul(text));
}

// Splits at any run of whitespace. A blank line gives an empty vector, which DecodeIntent has to
// catch before TakeLine looks at the first word.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

bool IsMove(IntentAction action)
{
    return action == IntentAction::MoveToFile || action == IntentAction::MoveToParts;
}

// A name of one entry of its folder: never one that leads up or further down.
bool PlainEntryName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// One line of an action's body read into the intent; false when it is not one of its lines.
bool TakeLine(ChangeIntent& intent, const std::vector<std::string>& words, bool& hasRecord)
{
    // Needs at least one word; DecodeIntent tests for that before the call. Each test below joins
    // the key with the actions it belongs to and its word count, so a line that is misplaced for
    // its action falls through to the final false.
    const std::string& key = words[0];
    const bool add = intent.Action == IntentAction::Add;
    const bool rename = intent.Action == IntentAction::Rename;
    const bool renameFile =
        intent.Action == IntentAction::RenameFile || intent.Action == IntentAction::RewriteFile;
    const bool move = IsMove(intent.Action);
    // An empty ImageFile doubles as "not seen yet", so a second file line is refused. Hex that
    // does not decode also ends as the empty string and is refused; the folder line below works
    // the same way.
    if (key == "file" && move && words.size() == 2 && intent.ImageFile.empty()) {
        intent.ImageFile = FromHex(words[1]).value_or(std::string());
        return !intent.ImageFile.empty();
    }
    if (key == "folder" && (renameFile || move) && words.size() == 2 &&
        intent.ImageFolder.empty()) {
        intent.ImageFolder = FromHex(words[1]).value_or(std::string());
        return !intent.ImageFolder.empty();
    }
    // hasRecord is kept by the caller because an all-default Record cannot be told from one that
    // was never read. It also makes a second record line fail.
    if (key == "record" && !renameFile && words.size() == 2 && !hasRecord) {
        const auto record = RecordFromHex(words[1]);
        hasRecord = record.has_value();
        intent.Record = record.value_or(GameEntry{});
        return hasRecord;
    }
    // The assignment's own result is tested: a record that does not decode leaves Replaces empty
    // and refuses the line.
    if (key == "replaces" && add && words.size() == 2 && !intent.Replaces)
        return (intent.Replaces = RecordFromHex(words[1])).has_value();
    if ((key == "index" || key == "count") && !add && !renameFile && !move && words.size() == 2) {
        const auto number = Number(words[1]);
        (key == "index" ? intent.Index : intent.Count) = number.value_or(0);
        return number.has_value();
    }
    if (key == "name" && rename && words.size() == 2) {
        const auto name = FromHex(words[1]);
        intent.NewName = name.value_or(std::string());
        return name.has_value();
    }
    // The moves are kept in the order of their lines, which carries meaning for an add, where part
    // 00 comes first.
    if (key == "move" && (rename || add || renameFile) && words.size() == 3) {
        const auto from = FromHex(words[1]), to = FromHex(words[2]);
        if (!from || !to || from->empty() || to->empty())
            return false;
        intent.Moves.push_back({*from, *to});
        return true;
    }
    if (key == "part" && !rename && !renameFile && words.size() == 2) {
        const auto name = FromHex(words[1]);
        if (!name || name->empty())
            return false;
        intent.Parts.push_back(*name);
        return true;
    }
    return false;
}

// A name the folder's checks have already found convertible; "" (which no intent file holds)
// otherwise.
std::string FileNameBytes(const wxString& name)
{
    return NativePath(name).value_or(std::string());
}

// A file rename stays inside one folder of the drive folder: none of its names leads elsewhere.
// A rewrite's folder may be the drive folder itself.
bool FileRenameNamesFit(const ChangeIntent& intent)
{
    const bool inDriveFolder = intent.Action == IntentAction::RewriteFile && intent.ImageFolder.empty();
    // Exactly one move is wanted, and its two names must differ. A rename-file without a folder
    // fails here because PlainEntryName refuses the empty string; only a rewrite may leave the
    // folder out.
    return intent.Moves.size() == 1 && (inDriveFolder || PlainEntryName(intent.ImageFolder)) &&
           PlainEntryName(intent.Moves[0].From) && PlainEntryName(intent.Moves[0].To) &&
           intent.Moves[0].From != intent.Moves[0].To;
}

bool MovesAFile(IntentAction action)
{
    return action == IntentAction::RenameFile || action == IntentAction::RewriteFile;
}

// A move's names stay in their folders; its parts are files of the drive folder.
bool MoveNamesFit(const ChangeIntent& intent)
{
    // Run on decoded intents only; MoveIntent does not check what it is given. A part named "a/b"
    // or ".." makes the whole intent unfit.
    return PlainEntryName(intent.ImageFolder) && PlainEntryName(intent.ImageFile) &&
           !intent.Parts.empty() &&
           std::all_of(intent.Parts.begin(), intent.Parts.end(), PlainEntryName);
}

wxString Damaged()
{
    return _("it is damaged");
}

} // namespace

ChangeIntent AddIntent(const GameEntry& record, const std::vector<GameEntry>& entries,
                       const std::vector<wxString>& written,
                       const std::vector<wxString>& finalNames,
                       const std::vector<wxString>& oldNames)
{
    ChangeIntent intent;
    intent.Action = IntentAction::Add;
    intent.Record = record;
    // The loop does not stop at the first match, so with several records of the same game the last
    // one is noted.
    for (const GameEntry& entry : entries)
        if (SameGame(entry, record))
            intent.Replaces = entry;
    // The two lists are paired by position, so they must be in the same order: written[0] goes to
    // finalNames[0]. Names beyond the shorter list are left out.
    for (std::size_t i = 0; i < written.size() && i < finalNames.size(); ++i)
        intent.Moves.push_back({FileNameBytes(written[i]), FileNameBytes(finalNames[i])});
    for (const wxString& old : oldNames)
        intent.Parts.push_back(FileNameBytes(old));
    return intent;
}

// Call it while the list still holds the record: Index and Count describe the list before the
// delete. An index past the end throws out_of_range from at().
ChangeIntent DeleteIntent(const std::vector<GameEntry>& entries, std::size_t index,
                          const std::vector<wxString>& parts)
{
    ChangeIntent intent;
    intent.Action = IntentAction::Delete;
    intent.Record = entries.at(index);
    intent.Index = index;
    intent.Count = entries.size();
    for (const wxString& part : parts)
        intent.Parts.push_back(FileNameBytes(part));
    return intent;
}

// The folder and file names arrive as raw bytes and are stored unchanged, while the part names are
// converted from wxString. The file name is the final one, without the suffix NewImageFileName
// adds.
ChangeIntent MoveIntent(IntentAction action, const GameEntry& record,
                        const std::string& imageFolder, const std::string& file,
                        const std::vector<wxString>& parts)
{
    ChangeIntent intent;
    intent.Action = action;
    intent.Record = record;
    intent.ImageFolder = imageFolder;
    intent.ImageFile = file;
    for (const wxString& part : parts)
        intent.Parts.push_back(FileNameBytes(part));
    return intent;
}

std::string NewImageFileName(const std::string& file)
{
    return file + ".new";
}

ChangeIntent FileRenameIntent(const std::string& imageFolder, const std::string& from,
                              const std::string& to)
{
    ChangeIntent intent;
    intent.Action = IntentAction::RenameFile;
    intent.ImageFolder = imageFolder;
    intent.Moves.push_back({from, to});
    return intent;
}

// Same shape as a file rename, with the copy as From and the name to be replaced as To; only the
// action differs, and with it the leave to have an empty folder.
ChangeIntent FileRewriteIntent(const std::string& folder, const std::string& copy,
                               const std::string& name)
{
    ChangeIntent intent = FileRenameIntent(folder, copy, name);
    intent.Action = IntentAction::RewriteFile;
    return intent;
}

// A rewrite is named by To, since From is just the copy beside it; a rename is named by From, the
// name the file had before the change. Everything else goes by the record.
wxString IntentSubject(const ChangeIntent& intent)
{
    if (intent.Action == IntentAction::RewriteFile && !intent.Moves.empty())
        return VisibleText(Utf8OrLatin1ToText(intent.Moves.front().To));
    if (intent.Action == IntentAction::RenameFile && !intent.Moves.empty())
        return VisibleText(Utf8OrLatin1ToText(intent.Moves.front().From));
    return VisibleText(NameText(intent.Record));
}

// Writes only lines that TakeLine accepts for the action. The closing "end" lets DecodeIntent tell
// a whole file from one that was cut off.
std::string EncodeIntent(const ChangeIntent& intent)
{
    std::string text = std::string(Header) + " " + Version + "\n";
    text += "action " + ActionNames().at(intent.Action) + "\n";
    if (MovesAFile(intent.Action)) {
        // An empty folder is left out, not written as empty hex: "folder " alone would read back
        // as a single word and be refused as damaged.
        if (!intent.ImageFolder.empty())
            text += "folder " + Hex(intent.ImageFolder) + "\n";
        text += "move " + Hex(intent.Moves.at(0).From) + " " + Hex(intent.Moves.at(0).To) + "\n";
        return text + "end\n";
    }
    text += "record " + RecordHex(intent.Record) + "\n";
    if (IsMove(intent.Action))
        text += "folder " + Hex(intent.ImageFolder) + "\n" + "file " + Hex(intent.ImageFile) + "\n";
    if (intent.Replaces)
        text += "replaces " + RecordHex(*intent.Replaces) + "\n";
    if (intent.Action != IntentAction::Add && !IsMove(intent.Action))
        text += "index " + std::to_string(intent.Index) + "\n";
    if (intent.Action == IntentAction::Delete)
        text += "count " + std::to_string(intent.Count) + "\n";
    if (intent.Action == IntentAction::Rename)
        text += "name " + Hex(intent.NewName) + "\n";
    for (const FileMove& move : intent.Moves)
        text += "move " + Hex(move.From) + " " + Hex(move.To) + "\n";
    for (const std::string& part : intent.Parts)
        text += "part " + Hex(part) + "\n";
    return text + "end\n";
}

// Header and version are judged before anything else, so a file in another version's format is
// reported as such and not as damaged. The problem text is set on each failure and left alone on
// success.
std::optional<ChangeIntent> DecodeIntent(const std::string& bytes, wxString& problem)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);)
        lines.push_back(Words(line));
    if (lines.empty() || lines[0].size() != 2 || lines[0][0] != Header) {
        problem = Damaged();
        return std::nullopt;
    }
    if (lines[0][1] != Version) {
        problem = _("it was written by another version of zandrel");
        return std::nullopt;
    }
    if (lines.size() < 2 || lines[1].size() != 2 || lines[1][0] != "action") {
        problem = Damaged();
        return std::nullopt;
    }
    ChangeIntent intent;
    bool known = false;
    for (const auto& [action, name] : ActionNames())
        if (name == lines[1][1]) {
            intent.Action = action;
            known = true;
        }
    if (!known) {
        problem = _("it describes a change this zandrel does not know");
        return std::nullopt;
    }
    bool hasRecord = false, ended = false;
    // "end" counts only as the very last line. In a file of header, action, record and end it
    // stands at i = 3 with 4 lines; with anything after it, it goes to TakeLine, which does not
    // know it, and the loop breaks with ended still false.
    for (std::size_t i = 2; i < lines.size() && !ended; ++i) {
        if (lines[i].size() == 1 && lines[i][0] == "end" && i + 1 == lines.size())
            ended = true;
        else if (lines[i].empty() || !TakeLine(intent, lines[i], hasRecord))
            break;
    }
    const bool fileRename = MovesAFile(intent.Action);
    // TakeLine judges one line at a time and cannot notice a line that is absent, so what the
    // action needs as a whole is asked here. A move, for example, needs its record, folder, file
    // and at least one part.
    const bool complete = intent.Action == IntentAction::Add ? !intent.Moves.empty()
                          : fileRename                       ? FileRenameNamesFit(intent)
                          : IsMove(intent.Action) ? hasRecord && MoveNamesFit(intent)
                                                  : hasRecord;
    if (!ended || !complete) {
        problem = Damaged();
        return std::nullopt;
    }
    return intent;
}

IntentRead ReadIntent(const DriveFolder& folder)
{
    IntentRead read;
    int error = 0;
    struct stat status {};
    const UniqueFd fd = folder.OpenRegular(std::string(IntentFileName), error, status);
    // No such file is the normal case and leaves the status at None. EILSEQ is counted the same
    // way.
    if (!fd.IsOpen() && (error == ENOENT || error == EILSEQ))
        return read;
    // Set ahead of the remaining checks so that each early return below reports Unusable; only a
    // successful decode turns it into Found.
    read.Result = IntentRead::Status::Unusable;
    if (!fd.IsOpen()) {
        read.Problem = error == 0 ? wxString(_("it is not a regular file"))
                                  : wxString::Format(_("it cannot be read: %s"), SystemReason(error));
        return read;
    }
    std::string bytes;
    // Reads up to one byte beyond the limit so that too long a file shows: 1048576 bytes pass,
    // 1048577 are refused as damaged.
    if (const int failed = ReadAll(fd.Get(), bytes, IntentLimit + 1)) {
        read.Problem = wxString::Format(_("it cannot be read: %s"), SystemReason(failed));
        return read;
    }
    if (bytes.size() > IntentLimit) {
        read.Problem = Damaged();
        return read;
    }
    const auto intent = DecodeIntent(bytes, read.Problem);
    if (intent) {
        read.Result = IntentRead::Status::Found;
        read.Intent = *intent;
    }
    return read;
}

bool PendingIntent::Write(const ChangeIntent& intent)
{
    const Outcome written = ReplaceFileAtomically(Folder_, wxString::FromAscii(IntentFileName),
                                                  EncodeIntent(intent), std::nullopt);
    // A failed flush of the folder still leaves the file in place: it goes again at the end.
    struct stat status {};
    // The return value says whether the write succeeded in full, while Written_ says whether a
    // file lies there to be removed. The two differ when the write fails but the file exists.
    Written_ = written.Ok() || Folder_.Stat(std::string(IntentFileName), status) == 0;
    return written.Ok();
}

void PendingIntent::Remove()
{
    if (Written_)
        (void)RemoveIntentFile(Folder_);
    // Cleared so that the destructor does nothing after an explicit Remove. A failed removal is
    // not reported and not tried again by this object.
    Written_ = false;
}

int RemoveIntentFile(const DriveFolder& folder)
{
    const int error = folder.Remove(std::string(IntentFileName));
    // A file already gone counts as removed, and the folder is still flushed, so a removal made
    // earlier but not yet on the drive is made lasting too.
    if (error != 0 && error != ENOENT)
        return error;
    return folder.Sync();
}
