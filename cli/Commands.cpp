// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"

#include <cerrno>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include <wx/translation.h>

#include "DriveAccess.h"
#include "DriveFolder.h"
#include "DriveGames.h"
#include "FolderLock.h"
#include "AddLayoutOptions.h"
#include "CopyExit.h"
#include "DriveKind.h"
#include "DriveSurvey.h"
#include "MemoryCards.h"
#include "MoveCommand.h"
#include "PartLayout.h"
#include "DriveGamesCheck.h"
#include "FragmentFix.h"
#include "GameCheck.h"
#include "IntentRecovery.h"
#include "GameExport.h"
#include "GameLookup.h"
#include "DriveGameLookup.h"
#include "ImageFileDelete.h"
#include "ImageFileRename.h"
#include "IsoFileExport.h"
#include "JsonOutput.h"
#include "LeftoverClean.h"
#include "PartFiles.h"
#include "GameRecord.h"
#include "ImageDiscFacts.h"
#include "ImageFileReading.h"
#include "ImageFormat.h"
#include "RunConversion.h"
#include "Outcome.h"
#include "SystemError.h"
#include "Terminal.h"
#include "TerminalReport.h"
#include "Text.h"
#include "Translations.h"

namespace {

// ExitSuccess when `result` is Done (after its warning, if any); otherwise reports why and
// returns ExitFailed, or the signal's status when a stop ended the wait for the drive.
// Never translated: an option's name on the command line.
const wxString BootIdOption = wxT("boot-id");

int StoreExit(const Outcome& result, const wxString& typedName, const wxString& folder)
{
    switch (result.Result) {
    case Outcome::Kind::Done:
        if (!result.Warning.empty())
            ReportError(_("warning: ") + result.Warning);
        return ExitSuccess;
    case Outcome::Kind::NotFound:
        ReportError(NoGameText(typedName, folder));
        return ExitFailed;
    case Outcome::Kind::Stopped:
        ReportError(_("cancelled while waiting for the drive; nothing was changed"));
        return ExitForSignal(StopSignalNumber() != 0 ? StopSignalNumber() : 2);
    case Outcome::Kind::Refused:
    case Outcome::Kind::Failed:
        break;
    }
    ReportError(result.Error.empty() ? wxString(_("the operation failed")) : result.Error);
    return ExitFailed;
}

// A change of the list waits for another zandrel's change of the same drive, and says so once
// the wait lasts. Ctrl-C ends the wait; once the change has begun, it only asks to stop, which
// the change does not heed: it ends whole, and its temporary file goes with it.
FolderLockWait TerminalLockWait()
{
    InstallStopSignals();
    FolderLockWait wait;
    wait.Stop = &StopRequest();
    wait.Waiting = [] {
        PrintErr(_("Waiting for another zandrel on this drive ...") + wxT("\n"));
    };
    return wait;
}

void WaitForTheDrive(zandrelProcess& process)
{
    process.LockWait = TerminalLockWait();
}

// The drive a command works on: the folder its first parameter names, and the process that
// loads the folder's list and changes it. Each look-up reports its own failure in one line.
struct CommandDrive {
    explicit CommandDrive(const wxCmdLineParser& arguments) : Folder(arguments.GetParam(0)) {}
    // A command that takes --boot-id: a typed name must also have that boot id.
    CommandDrive(const wxCmdLineParser& arguments, const wxString& bootIdOption)
        : CommandDrive(arguments)
    {
        arguments.Found(bootIdOption, &BootId);
    }

    const GameList* List() { return OpenDrive(Process, Folder); }
    const GameEntry* Game(const wxString& typedName)
    {
        return OpenNamedGame(Process, Folder, Pick(typedName));
    }
    // The game a typed name means, made exact by --boot-id when given.
    RecordPick Pick(const wxString& typedName) const
    {
        return RecordPick::Named(typedName, BootId);
    }

    const wxString Folder;
    wxString BootId;
    zandrelProcess Process;
};

// The drive folder held open for the command's work on its files, or nothing after the one line
// that says why it cannot be.
std::optional<DriveFolder> HoldFolder(const wxString& folder)
{
    DriveFolder drive(folder);
    if (drive.IsOpen())
        return drive;
    ReportError(FolderFailure(folder, drive.OpenError()));
    return std::nullopt;
}

// list FOLDER [--json]: the games list as the desktop program's grid shows it.

wxString MediaNameOf(const DriveGame& game)
{
    return game.Media ? MediaName(*game.Media) : wxString();
}

nlohmann::json GameJson(const DriveGames& games, std::size_t index)
{
    const DriveGame& game = games.Games()[index];
    const bool split = game.Layout == GameLayout::Split;
    nlohmann::json json = {
        {"name", Utf8(GameName(game))},
        {"boot_id", Utf8(games.BootId(index))},
        {"parts", split ? nlohmann::json(game.Record.Parts) : nlohmann::json(nullptr)},
        {"media", Utf8(MediaNameOf(game))},
        {"size", game.Size ? nlohmann::json(*game.Size) : nlohmann::json(nullptr)},
        {"status", GameStatusWord(games.Status(index))},
        {"layout", split ? "split" : "iso"},
    };
    if (!split)
        json["file"] = Utf8(GameFileText(game));
    return json;
}

// Name, media, size, boot id, parts and layout, separated by tabs; an image file's game has
// no parts and its file after the layout.
wxString GameLine(const DriveGames& games, std::size_t index)
{
    const DriveGame& game = games.Games()[index];
    const wxString start = VisibleText(GameName(game)) + wxT("\t") + MediaNameOf(game) + wxT("\t") +
                           games.SizeText(index) + wxT("\t") +
                           VisibleText(games.BootId(index)) + wxT("\t");
    if (game.Layout == GameLayout::Split)
        return start + wxString::Format(wxT("%u\tsplit"), static_cast<unsigned>(game.Record.Parts));
    return start + wxT("\tiso\t") + VisibleText(GameFileText(game));
}

int RunList(const wxCmdLineParser& arguments)
{
    CommandDrive drive(arguments);
    const GameList* list = drive.List();
    if (!list)
        return ExitFailed;

    // Scripts read this output: it stays in English whatever the user's language.
    const UntranslatedTexts english;
    const DriveGames games(drive.Folder, *list, ReadImageDiscFacts);
    const std::size_t count = games.Games().size();
    if (arguments.Found(wxT("json"))) {
        // One game at a time: a long list is never held whole as JSON.
        JsonArrayOutput output;
        for (std::size_t index = 0; index < count; ++index)
            output.Add(GameJson(games, index));
        output.Finish();
        return ExitSuccess;
    }
    for (std::size_t index = 0; index < count; ++index)
        PrintOutLine(GameLine(games, index));
    return ExitSuccess;
}

// add FOLDER IMAGE --name NAME [--media DVD|CD] [--layout split|iso] [--naming id|title]: the
// whole conversion, as the "Process ISO ..." button runs it, with the game registered in ul.cfg
// or written as one image file in DVD/ or CD/.

int RunAdd(const wxCmdLineParser& arguments)
{
    ConversionRequest request = AddRequest();
    request.FolderPath = arguments.GetParam(0);
    request.IsoPath = arguments.GetParam(1);
    if (!arguments.Found(wxT("name"), &request.GameName))
        return UsageError(_("add needs --name NAME"));
    // What the dialog's media choice starts with, and what it turns to for a CD dump.
    request.Media = IsCdImage(ImageFormatAt(request.IsoPath)) ? GameMedia::Cd : GameMedia::Dvd;
    wxString mediaName;
    if (arguments.Found(wxT("media"), &mediaName)) {
        const std::optional<GameMedia> media = MediaNamed(mediaName);
        if (!media)
            return UsageError(wxString::Format(_("--media is DVD or CD, not %s"), Quoted(mediaName)));
        request.Media = *media;
    }
    const wxString layoutProblem = ReadLayoutOptions(arguments, request);
    if (!layoutProblem.empty())
        return UsageError(layoutProblem);
    // The dialog refuses to start with an empty field; so does this.
    if (request.GameName.empty()) {
        ReportError(_("All fields must be filled."));
        return ExitFailed;
    }
    const wxString problem = FolderProblem(request.FolderPath);
    if (!problem.empty()) {
        ReportError(problem);
        return ExitFailed;
    }

    // Said once, before the work, which goes on all the same.
    const DriveFolder target(request.FolderPath);
    if (target.IsOpen()) {
        const wxString note = LoaderDriveNote(DriveKindOf(target.Fd()));
        if (!note.empty())
            PrintErr(note + wxT("\n"));
    }

    InstallStopSignals();
    TerminalReport report(ProgressBar::ForStderr());
    const bool imageFile = request.Layout == GameLayout::IsoFile;
    if (RunConversion(request, report)) {
        PrintOutLine(imageFile ? _("Game added as an image file.")
                               : _("Game added to the current list."));
        const wxString warning =
            report.Record() ? FragmentedGameWarning(target, *report.Record()) : wxString();
        if (!warning.empty())
            PrintErr(warning + wxT("\n"));
        return ExitSuccess;
    }
    if (report.Failed())
        return ExitFailed;
    report.EndLine();
    ReportError(imageFile
                    ? _("cancelled; the image file of this run was removed and no game was added")
                    : _("cancelled; the part files of this run were removed and no game was added"));
    return ExitForSignal(StopSignalNumber() != 0 ? StopSignalNumber() : 2);
}

// delete FOLDER NAME: the game's part files and its record go.

// The image file of a game named on the command line, or the status to end with: a usage
// error, a failed look-up, or 0 with no file when the name is a split game's.
struct ImageFilePick {
    std::shared_ptr<const ImageFileEntry> Image;
    std::optional<int> Status;
};

ImageFilePick PickImageFile(const wxCmdLineParser& arguments, CommandDrive& drive,
                            const wxString& name)
{
    std::optional<GameLayout> layout;
    const wxString problem = ReadPickLayout(arguments, layout);
    if (!problem.empty())
        return {nullptr, UsageError(problem)};
    const std::optional<NamedGame> game =
        FindNamedGame(drive.Process, drive.Folder, name, drive.BootId, layout);
    if (!game)
        return {nullptr, ExitFailed};
    return {game->Image, std::nullopt};
}

int DeleteImageFileGame(const wxString& folder, const ImageFileEntry& image, const wxString& name)
{
    const int status = StoreExit(DeleteImageFile(folder, image.Folder, image.FileName,
                                                 TerminalLockWait()),
                                 name, folder);
    if (status == ExitSuccess)
        PrintOutLine(wxString::Format(_("Deleted %s."),
                                      Quoted(Utf8OrLatin1ToText(image.Parsed.Title))));
    return status;
}

int RunDelete(const wxCmdLineParser& arguments)
{
    const wxString name = arguments.GetParam(1);
    CommandDrive drive(arguments, BootIdOption);
    const ImageFilePick picked = PickImageFile(arguments, drive, name);
    if (picked.Status)
        return *picked.Status;
    if (picked.Image)
        return DeleteImageFileGame(drive.Folder, *picked.Image, name);
    const GameEntry* entry = drive.Game(name);
    if (!entry)
        return ExitFailed;
    // The store finds the record by the same lookup in the same list.
    const wxString shownName = NameText(*entry);
    WaitForTheDrive(drive.Process);
    const int status = StoreExit(drive.Process.DeleteGame(drive.Pick(name), drive.Folder), name, drive.Folder);
    if (status == ExitSuccess)
        PrintOutLine(wxString::Format(_("Deleted %s."), Quoted(shownName)));
    return status;
}

// rename FOLDER OLD NEW: the record and the part files take the new name; an image file
// takes it as its title, keeping its naming style and boot id prefix.

int RenameImageFileGame(const wxString& folder, const ImageFileEntry& image,
                        const wxString& oldName, const wxString& newName)
{
    std::string renamedTo;
    const int status = StoreExit(RenameImageFile(folder, image.Folder, image.FileName, newName,
                                                 TerminalLockWait(), &renamedTo),
                                 oldName, folder);
    if (status != ExitSuccess)
        return status;
    const std::string title = RenamedTitleBytes(newName);
    PrintOutLine(wxString::Format(_("Renamed %s to %s."),
                                  Quoted(Utf8OrLatin1ToText(image.Parsed.Title)),
                                  Quoted(TextFromNative(image.Folder + "/" + renamedTo))));
    // A name is cut as a record's is, so that the game can move to the list as it is.
    if (title != TextToUtf8(newName))
        PrintErr(wxString::Format(_("note: the name was cut to %s, the %d bytes a game's name "
                                    "can have"),
                                  Quoted(Utf8OrLatin1ToText(title)),
                                  static_cast<int>(MaxRenameBytes)) +
                 wxT("\n"));
    return ExitSuccess;
}

int RunRename(const wxCmdLineParser& arguments)
{
    const wxString oldName = arguments.GetParam(1);
    wxString newName = arguments.GetParam(2);
    if (newName.empty()) {
        ReportError(_("the new name is empty"));
        return ExitFailed;
    }

    CommandDrive drive(arguments, BootIdOption);
    const ImageFilePick picked = PickImageFile(arguments, drive, oldName);
    if (picked.Status)
        return *picked.Status;
    if (picked.Image)
        return RenameImageFileGame(drive.Folder, *picked.Image, oldName, newName);
    const GameEntry* entry = drive.Game(oldName);
    if (!entry)
        return ExitFailed;
    const wxString shownName = NameText(*entry);
    // The games list offers no rename for a game whose parts are not all there.
    if (!GameSizeTotal(drive.Folder, *entry)) {
        ReportError(wxString::Format(
            _("cannot rename %s: the game is Corrupted (a part file is missing or empty)"),
            Quoted(shownName)));
        return ExitFailed;
    }
    WaitForTheDrive(drive.Process);
    const int status = StoreExit(drive.Process.RenameGame(drive.Pick(oldName), newName, drive.Folder),
                                 oldName, drive.Folder);
    if (status == ExitSuccess)
        PrintOutLine(wxString::Format(_("Renamed %s to %s."), Quoted(shownName),
                                      Quoted(Utf8OrLatin1ToText(RenamedNameBytes(newName)))));
    return status;
}

// check FOLDER [--json] [--clean] [--fix] [--device PATH]: does the drive suit the loader, and is
// every game whole, correctly cut and lying in one piece? --clean removes what interrupted runs
// left, once it is listed; --fix first rewrites the fragmented files where the free space
// allows; --device names the drive's device or image where the system does not.

template <typename T>
nlohmann::json OrNull(const std::optional<T>& value)
{
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

nlohmann::json TextOrNull(const std::string& text)
{
    return text.empty() ? nlohmann::json(nullptr) : nlohmann::json(text);
}

nlohmann::json DriveJson(const DriveSurvey& survey)
{
    nlohmann::json problems = nlohmann::json::array();
    for (const wxString& problem : survey.Problems)
        problems.push_back(Utf8(problem));
    return {
        {"device", TextOrNull(survey.Device)},
        {"disk", TextOrNull(survey.Disk)},
        {"partition_table", OrNull(survey.PartitionTable)},
        {"partition", OrNull(survey.PartitionNumber)},
        {"type_id", OrNull(survey.TypeId)},
        {"active", OrNull(survey.Active)},
        {"alignment", OrNull(survey.Alignment)},
        {"file_system", TextOrNull(survey.FileSystem)},
        {"cluster_bytes", OrNull(survey.ClusterBytes)},
        {"sector_bytes", OrNull(survey.SectorBytes)},
        {"size", OrNull(survey.Size)},
        {"free", OrNull(survey.Free)},
        {"sync", OrNull(survey.Sync)},
        {"flush", OrNull(survey.Flush)},
        {"removable", OrNull(survey.Removable)},
        {"not_read", survey.Unread.empty() ? nlohmann::json(nullptr) : nlohmann::json(Utf8(survey.Unread))},
        {"problems", problems},
    };
}

const char* LayoutName(LayoutJudgement judgement)
{
    switch (judgement) {
    case LayoutJudgement::Judged:
        return "judged";
    case LayoutJudgement::NotReported:
        return "not reported";
    case LayoutJudgement::NotJudged:
        break;
    }
    return "not judged";
}

nlohmann::json CheckJson(const GameCheck& game)
{
    nlohmann::json files = nlohmann::json::array();
    for (const PartCheck& part : game.Files)
        files.push_back({
            {"name", Utf8(part.Name)},
            {"present", part.Present},
            {"size", part.Size},
            {"runs", part.Layout ? nlohmann::json(part.Layout->Runs) : nlohmann::json(nullptr)},
            {"holes", part.Layout ? nlohmann::json(part.Layout->Holes) : nlohmann::json(nullptr)},
        });
    nlohmann::json problems = nlohmann::json::array();
    for (const wxString& problem : game.Problems)
        problems.push_back(Utf8(problem));
    nlohmann::json notes = nlohmann::json::array();
    for (const wxString& note : game.Notes)
        notes.push_back(Utf8(note));
    nlohmann::json json = {
        {"name", Utf8(game.Name)},
        {"boot_id", Utf8(game.BootId)},
        {"parts", game.Parts},
        {"game_layout", game.Storage == GameLayout::Split ? "split" : "iso"},
        {"sound", game.Sound()},
        {"layout_known", game.LayoutKnown},
        {"layout", LayoutName(game.Layout)},
        {"pieces", game.Pieces ? nlohmann::json(*game.Pieces) : nlohmann::json(nullptr)},
        {"notes", notes},
        {"problems", problems},
        {"files", files},
    };
    if (game.Storage == GameLayout::IsoFile)
        json["file"] = Utf8(game.File);
    return json;
}

void PrintCheck(const GameCheck& game)
{
    wxString verdict = game.Sound() ? _("sound") : _("NOT SOUND");
    if (game.Layout == LayoutJudgement::NotReported)
        verdict += _("; layout not judged (the drive does not report it)");
    else if (!game.LayoutKnown)
        verdict += _(" (the file system cannot tell whether each part is one run)");
    // Elsewhere the runs are not judged, and not worth a word: the loader never reads there, and
    // the drive's own note says so on every add.
    const wxString file =
        game.File.empty() ? wxString() : wxT(" (") + VisibleText(game.File) + wxT(")");
    PrintOutLine(VisibleText(game.Name) + file + wxT(": ") + verdict);
    for (const wxString& problem : game.Problems)
        PrintOutLine(wxT("  ") + problem);
    for (const wxString& note : game.Notes)
        PrintOutLine(wxT("  ") + note);
}

void PrintStray(const StrayFiles& files, bool noGames)
{
    if (noGames)
        PrintOutLine(_("No games."));
    PrintOut(StrayFilesText(files));
}

nlohmann::json NamesJson(const std::vector<wxString>& names)
{
    nlohmann::json list = nlohmann::json::array();
    for (const wxString& name : names)
        list.push_back(Utf8(name));
    return list;
}

// The drive's lock, waited for as a change waits for it: a look at the temporary lists must not
// take a change under way for a leftover, and a clean must not race an add. Nothing after Ctrl-C
// ended the wait; `error` says why a lock was not taken.
std::optional<FolderLock> LockForTheLook(const DriveFolder& folder, int& error)
{
    const FolderLockWait wait = TerminalLockWait();
    FolderLock lock = FolderLock::Take(folder, wait.Stop, wait.Waiting, error);
    if (error == ECANCELED) {
        ReportError(_("cancelled while waiting for the drive"));
        return std::nullopt;
    }
    return lock;
}

nlohmann::json CleanJson(const LeftoverClean& clean)
{
    return {
        {"removed", NamesJson(clean.Removed)},
        {"removed_bytes", clean.RemovedBytes},
        {"in_use", NamesJson(clean.InUse)},
        {"failed", NamesJson(clean.Failed)},
    };
}

// --clean: the leftovers listed removed under the lock the look took. A drive that could not be
// locked is not cleaned: an add may be under way.
std::optional<LeftoverClean> CleanListed(const DriveFolder& folder, const FolderLock& lock,
                                         int lockError, const StrayFiles& stray)
{
    if (!lock.Held()) {
        ReportError(wxString::Format(_("cannot lock the drive, so nothing was removed: %s"),
                                     SystemReason(lockError)));
        return std::nullopt;
    }
    return CleanLeftovers(folder, lock, stray);
}

// null where the drive was not read: whether its cards are whole is not known.
nlohmann::json CardsJson(const DriveSurvey& survey, const std::vector<MemoryCard>& cards)
{
    if (!survey.Reader)
        return nullptr;
    nlohmann::json list = nlohmann::json::array();
    for (const MemoryCard& card : cards)
        list.push_back({{"name", card.Name},
                        {"runs", card.Runs},
                        {"problem", card.Problem.empty() ? nlohmann::json(nullptr) : nlohmann::json(Utf8(card.Problem))}});
    return list;
}

nlohmann::json FixJson(const FragmentFix& fix)
{
    nlohmann::json files = nlohmann::json::array();
    for (const FileFix& file : fix.Files)
        files.push_back({{"name", Utf8(file.Name)},
                         {"before", file.Before},
                         {"after", OrNull(file.After)},
                         {"replaced", file.Replaced},
                         {"no_room", file.NoRoom},
                         {"problem", file.Problem.empty() ? nlohmann::json(nullptr) : nlohmann::json(Utf8(file.Problem))}});
    return {{"refused", fix.Refusal.empty() ? nlohmann::json(nullptr) : nlohmann::json(Utf8(fix.Refusal))},
            {"files", files}};
}

int RunCheck(const wxCmdLineParser& arguments)
{
    CommandDrive drive(arguments);
    const GameList* list = drive.List();
    if (!list)
        return ExitFailed;
    const std::optional<DriveFolder> folder = HoldFolder(drive.Folder);
    if (!folder)
        return ExitFailed;

    const DriveKind kind = DriveKindOf(folder->Fd());
    PartFolder parts(drive.Folder);
    const bool json = arguments.Found(wxT("json"));
    const bool clean = arguments.Found(wxT("clean"));
    wxString devicePath;
    std::optional<std::string> device;
    if (arguments.Found(wxT("device"), &devicePath))
        device = NativePath(devicePath).value_or(TextToUtf8(devicePath));
    // Scripts read the JSON: its problem texts stay in English whatever the user's language.
    std::optional<UntranslatedTexts> english;
    if (json)
        english.emplace();
    std::optional<FragmentFix> fixed;
    if (arguments.Found(wxT("fix"))) {
        fixed = FixFragments(*folder, device, TerminalLockWait());
        if (!json)
            PrintOut(FragmentFixText(*fixed));
        if (StopSignalNumber() != 0)
            return ExitForSignal(StopSignalNumber());
    }
    const DriveSurvey survey = SurveyDrive(*folder, device);
    if (!json)
        PrintOut(DriveSurveyText(survey));
    nlohmann::json games = nlohmann::json::array();
    std::vector<GameCheck> fragmented;
    // The drive's verdicts are said, not counted: the exit status is the games' and the leftovers'.
    bool allSound = true;
    const DriveGames driveGames(drive.Folder, *list, ReadImageDiscFacts);
    for (GameCheck& game :
         CheckDriveGames(*folder, parts, driveGames, InspectImageFile, kind, survey.Reader.get())) {
        allSound = allSound && game.Sound();
        if (json)
            games.push_back(CheckJson(game));
        else
            PrintCheck(game);
        if (game.WorstPart > 1)
            fragmented.push_back(std::move(game));
    }
    const std::vector<MemoryCard> cards =
        survey.Reader ? CheckMemoryCards(*survey.Reader) : std::vector<MemoryCard>();
    for (const MemoryCard& card : cards)
        allSound = allSound && card.Problem.empty();
    if (!json) {
        std::vector<const GameCheck*> shown;
        for (const GameCheck& game : fragmented)
            shown.push_back(&game);
        PrintOut(FragmentedGamesText(shown));
        PrintOut(MemoryCardsText(cards));
    }
    int lockError = 0;
    std::optional<FolderLock> lock = LockForTheLook(*folder, lockError);
    if (!lock)
        return ExitForSignal(StopSignalNumber() != 0 ? StopSignalNumber() : 2);
    // A drive that cannot be locked is looked at all the same: the look changes nothing.
    const StrayFiles stray =
        FindStrayFiles(*folder, parts, list->Entries, LeftoverTemporaryFiles(*folder));
    std::optional<LeftoverClean> cleaned;
    if (clean)
        cleaned = CleanListed(*folder, *lock, lockError, stray);
    lock->Release();
    if (json) {
        nlohmann::json report = {{"drive", DriveJson(survey)},
                                 {"games", games},
                                 {"memory_cards", CardsJson(survey, cards)},
                                 {"unowned_parts", NamesJson(stray.Unowned)},
                                 {"leftovers", NamesJson(stray.Leftovers)},
                                 {"leftover_bytes", stray.LeftoverBytes},
                                 {"temporary_files", NamesJson(stray.Temporary)},
                                 {"unfinished_change", NamesJson(stray.Unfinished)}};
        if (cleaned)
            report["cleaned"] = CleanJson(*cleaned);
        if (fixed)
            report["fix"] = FixJson(*fixed);
        PrintOutLine(JsonText(report));
    } else {
        PrintStray(stray, driveGames.Games().empty());
        if (cleaned)
            PrintOut(LeftoverCleanText(*cleaned));
    }
    if ((clean && !cleaned) || (fixed && !fixed->Refusal.empty()))
        return ExitFailed;
    // After a clean, what it removed is no longer in the way; what it left still is.
    const std::size_t listed =
        stray.Unowned.size() + stray.Leftovers.size() + stray.Temporary.size() +
        stray.Unfinished.size();
    const bool strayLeft =
        cleaned ? listed > cleaned->Removed.size() + cleaned->Gone.size() : !stray.Empty();
    return allSound && !strayLeft ? ExitSuccess : ExitFailed;
}

// export FOLDER NAME OUTPUT: the game's parts joined into one image file; an image file copied,
// a ZSO decoded.

int ExportImageFileGame(const wxString& folder, const ImageFileEntry& image,
                        const wxString& typedName, const wxString& output);
// The end of an export: its line, or why it failed, and the status.
int ExportExit(const Outcome& result, const wxString& shownName, const wxString& typedName,
               const wxString& folder, const wxString& output);

int RunExport(const wxCmdLineParser& arguments)
{
    const wxString output = arguments.GetParam(2);
    CommandDrive drive(arguments, BootIdOption);
    const wxString typedName = arguments.GetParam(1);
    const ImageFilePick picked = PickImageFile(arguments, drive, typedName);
    if (picked.Status)
        return *picked.Status;
    if (picked.Image)
        return ExportImageFileGame(drive.Folder, *picked.Image, typedName, output);
    const GameEntry* entry = drive.Game(typedName);
    if (!entry)
        return ExitFailed;

    // The game is found again, and its parts opened, under the drive's lock: the export is of
    // the list's record as it is then, even should another zandrel change it meanwhile.
    const Outcome result = ExportGame(drive.Folder, drive.Pick(typedName), output,
                                      TerminalLockWait(), StopRequest());
    return ExportExit(result, NameText(*entry), typedName, drive.Folder, output);
}

int ExportImageFileGame(const wxString& folder, const ImageFileEntry& image,
                        const wxString& typedName, const wxString& output)
{
    const Outcome result = ExportIsoFile(folder, image.Folder, image.FileName, output,
                                         ExportTargetRule::RefuseExisting, TerminalLockWait(),
                                         StopRequest());
    return ExportExit(result, Utf8OrLatin1ToText(image.Parsed.Title), typedName, folder, output);
}

int ExportExit(const Outcome& result, const wxString& shownName, const wxString& typedName,
               const wxString& folder, const wxString& output)
{
    return CopyExit(result,
                    wxString::Format(_("Exported %s to %s."), Quoted(shownName), Quoted(output)),
                    _("export cancelled; the partial output was removed"), typedName, folder);
}

// The entries a command's options are made of; the descriptions are what the parser's
// complaints name.
constexpr wxCmdLineEntryDesc Param(const char* name)
{
    return {wxCMD_LINE_PARAM, nullptr, nullptr, name, wxCMD_LINE_VAL_STRING, 0};
}

constexpr wxCmdLineEntryDesc Switch(const char* name, const char* description)
{
    return {wxCMD_LINE_SWITCH, nullptr, name, description, wxCMD_LINE_VAL_NONE, 0};
}

constexpr wxCmdLineEntryDesc Option(const char* name, const char* description)
{
    return {wxCMD_LINE_OPTION, nullptr, name, description, wxCMD_LINE_VAL_STRING, 0};
}

// The parameters, named as the usage lines name them: the parser's complaints must say the same.
// Never translated: a parameter's name in the usage.
constexpr wxCmdLineEntryDesc Folder = Param(wxTRANSLATE("FOLDER"));
// Never translated: a parameter's name in the usage.
constexpr wxCmdLineEntryDesc Image = Param(wxTRANSLATE("IMAGE"));
// Never translated: a parameter's name in the usage.
constexpr wxCmdLineEntryDesc Name = Param(wxTRANSLATE("NAME"));
// Never translated: a parameter's name in the usage.
constexpr wxCmdLineEntryDesc OldName = Param(wxTRANSLATE("OLD"));
// Never translated: a parameter's name in the usage.
constexpr wxCmdLineEntryDesc NewName = Param(wxTRANSLATE("NEW"));
// Never translated: a parameter's name in the usage.
constexpr wxCmdLineEntryDesc Output = Param(wxTRANSLATE("OUTPUT"));
constexpr wxCmdLineEntryDesc Json = Switch("json", wxTRANSLATE("print JSON"));
constexpr wxCmdLineEntryDesc BootId =
    Option("boot-id", wxTRANSLATE("the game's boot id, when several games have the name"));
constexpr wxCmdLineEntryDesc PickLayout =
    Option("layout", wxTRANSLATE("split or iso, when games of both layouts have the name"));

} // namespace

const std::vector<Command>& CommandTable()
{
    static const std::vector<Command> Table = {
        {wxT("list"), wxT("FOLDER [--json]"), {Json, Folder}, RunList},
        {wxT("add"),
         wxT("FOLDER IMAGE --name NAME [--media DVD|CD] [--layout split|iso] [--naming id|title]"),
         {Option("name", wxTRANSLATE("the game's name")),
          Option("media", wxTRANSLATE("DVD or CD (CD by default for a BIN/CUE or raw BIN)")),
          Option("layout", wxTRANSLATE("split or iso (split by default)")),
          Option("naming", wxTRANSLATE("id or title, with --layout iso (id by default)")),
          Folder, Image},
         RunAdd},
        {wxT("delete"),
         wxT("FOLDER NAME [--boot-id ID] [--layout split|iso]"),
         {BootId, PickLayout, Folder, Name},
         RunDelete},
        {wxT("rename"),
         wxT("FOLDER OLD NEW [--boot-id ID] [--layout split|iso]"),
         {BootId, PickLayout, Folder, OldName, NewName},
         RunRename},
        {wxT("check"),
         wxT("FOLDER [--json] [--clean] [--fix] [--device PATH]"),
         {Json, Switch("clean", wxTRANSLATE("remove the leftovers no running zandrel holds")),
          Switch("fix", wxTRANSLATE("rewrite each fragmented file in fewer pieces where the free space allows")),
          Option("device", wxTRANSLATE("the drive's device or image file, where the system does not tell it")),
          Folder},
         RunCheck},
        {wxT("export"),
         wxT("FOLDER NAME OUTPUT [--boot-id ID] [--layout split|iso]"),
         {BootId, PickLayout, Folder, Name, Output},
         RunExport},
        {wxT("move"),
         wxT("FOLDER NAME --to iso|split [--naming id|title] [--boot-id ID] [--layout split|iso]"),
         {Option("to", wxTRANSLATE("iso or split: the layout the game moves to")),
          Option("naming", wxTRANSLATE("id or title, with --to iso (id by default)")),
          BootId, Option("layout", wxTRANSLATE("the layout the game is in now")), Folder, Name},
         RunMove},
    };
    return Table;
}

ConversionRequest AddRequest()
{
    ConversionRequest request;
    request.TextPause = std::chrono::milliseconds(0);
    return request;
}
