#include "Commands.h"

#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include <wx/translation.h>

#include "DriveAccess.h"
#include "DriveFolder.h"
#include "GameCheck.h"
#include "GameExport.h"
#include "GameLookup.h"
#include "PartFiles.h"
#include "GameRecord.h"
#include "ImageFormat.h"
#include "RunConversion.h"
#include "Outcome.h"
#include "SystemError.h"
#include "Terminal.h"
#include "Text.h"

namespace {

wxString JsonText(const nlohmann::json& value)
{
    return wxString::FromUTF8(value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

// ExitSuccess when `result` is Done; otherwise reports why and returns ExitFailed.
int StoreExit(const Outcome& result, const wxString& typedName, const wxString& folder)
{
    switch (result.Result) {
    case Outcome::Kind::Done:
        return ExitSuccess;
    case Outcome::Kind::NotFound:
        ReportError(NoGameText(typedName, folder));
        return ExitFailed;
    case Outcome::Kind::Stopped:
    case Outcome::Kind::Refused:
    case Outcome::Kind::Failed:
        break;
    }
    ReportError(result.Error.empty() ? wxString(_("the operation failed")) : result.Error);
    return ExitFailed;
}

// The drive a command works on: the folder its first parameter names, and the process that
// loads the folder's list and changes it. Each look-up reports its own failure in one line.
struct CommandDrive {
    explicit CommandDrive(const wxCmdLineParser& arguments) : Folder(arguments.GetParam(0)) {}

    const GameList* List() { return OpenDrive(Process, Folder); }
    const GameEntry* Game(const wxString& typedName)
    {
        return OpenNamedGame(Process, Folder, typedName);
    }

    const wxString Folder;
    zandrelProcess Process;
};

// The drive folder held open for the command's work on its files, or nothing after the one line
// that says why it cannot be.
std::optional<DriveFolder> HoldFolder(const wxString& folder)
{
    DriveFolder drive(folder);
    if (drive.IsOpen())
        return drive;
    ReportError(wxString::Format(_("cannot use the folder %s: %s"), Quoted(folder),
                                 SystemReason(drive.OpenError())));
    return std::nullopt;
}

// list FOLDER [--json]: the games list as the desktop program's grid shows it.

nlohmann::json GameJson(const PartFolder& parts, const GameEntry& entry)
{
    const auto size = parts.GameSizeTotal(entry);
    return {
        {"name", Utf8(NameText(entry))},
        {"boot_id", Utf8(BootIdText(entry))},
        {"parts", entry.Parts},
        {"media", Utf8(MediaText(entry))},
        {"size", size ? nlohmann::json(*size) : nlohmann::json(nullptr)},
        {"status", size ? "ok" : "corrupted"},
    };
}

// Name, media, size, boot id and parts, separated by tabs.
wxString GameLine(const PartFolder& parts, const GameEntry& entry)
{
    return VisibleText(NameText(entry)) + wxT("\t") + MediaText(entry) + wxT("\t") +
           parts.GameSizeText(entry) + wxT("\t") + VisibleText(BootIdText(entry)) + wxT("\t") +
           wxString::Format(wxT("%u"), static_cast<unsigned>(entry.Parts));
}

int RunList(const wxCmdLineParser& arguments)
{
    CommandDrive drive(arguments);
    const GameList* list = drive.List();
    if (!list)
        return ExitFailed;

    const PartFolder parts(drive.Folder);
    if (arguments.Found(wxT("json"))) {
        nlohmann::json games = nlohmann::json::array();
        for (const GameEntry& entry : list->Entries)
            games.push_back(GameJson(parts, entry));
        PrintOutLine(JsonText(games));
        return ExitSuccess;
    }
    for (const GameEntry& entry : list->Entries)
        PrintOutLine(GameLine(parts, entry));
    return ExitSuccess;
}

// add FOLDER IMAGE --name NAME [--media DVD|CD]: the whole conversion, as the "Process ISO ..."
// button runs it, with the game registered in ul.cfg.

int RunAdd(const wxCmdLineParser& arguments)
{
    ConversionRequest request;
    request.FolderPath = arguments.GetParam(0);
    request.IsoPath = arguments.GetParam(1);
    if (!arguments.Found(wxT("name"), &request.GameName))
        return UsageError(_("add needs --name NAME"));
    // What the dialog's media choice starts with, and what it turns to for a CD dump.
    request.MediaType = IsCdImage(ImageFormatAt(request.IsoPath)) ? wxT("CD") : wxT("DVD");
    wxString media;
    if (arguments.Found(wxT("media"), &media)) {
        request.MediaType = media.Upper();
        if (request.MediaType != wxT("DVD") && request.MediaType != wxT("CD"))
            return UsageError(wxString::Format(_("--media is DVD or CD, not %s"), Quoted(media)));
    }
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

    InstallStopSignals();
    TerminalReport report(ProgressBar::ForStderr());
    if (RunConversion(request, report)) {
        PrintOutLine(_("Game added to the current list."));
        return ExitSuccess;
    }
    if (report.Failed())
        return ExitFailed;
    report.EndLine();
    ReportError(_("cancelled; the part files of this run were removed and no game was added"));
    return ExitForSignal(StopSignalNumber() != 0 ? StopSignalNumber() : 2);
}

// delete FOLDER NAME: the game's part files and its record go.

int RunDelete(const wxCmdLineParser& arguments)
{
    const wxString name = arguments.GetParam(1);
    CommandDrive drive(arguments);
    const GameEntry* entry = drive.Game(name);
    if (!entry)
        return ExitFailed;
    const wxString storeName = StoreName(*entry);
    const int status =
        StoreExit(drive.Process.DeleteGame(storeName, drive.Folder), name, drive.Folder);
    if (status == ExitSuccess)
        PrintOutLine(wxString::Format(_("Deleted %s."), Quoted(storeName)));
    return status;
}

// rename FOLDER OLD NEW: the record and the part files take the new name.

int RunRename(const wxCmdLineParser& arguments)
{
    const wxString oldName = arguments.GetParam(1);
    wxString newName = arguments.GetParam(2);
    if (newName.empty()) {
        ReportError(_("the new name is empty"));
        return ExitFailed;
    }
    newName.Truncate(MaxRenameBytes);  // as many characters as the rename question allows

    CommandDrive drive(arguments);
    const GameEntry* entry = drive.Game(oldName);
    if (!entry)
        return ExitFailed;
    const wxString storeName = StoreName(*entry);
    // The games list offers no rename for a game whose parts are not all there.
    if (!GameSizeTotal(drive.Folder, *entry)) {
        ReportError(wxString::Format(
            _("cannot rename %s: the game is Corrupted (a part file is missing or empty)"),
            Quoted(storeName)));
        return ExitFailed;
    }
    const int status = StoreExit(drive.Process.RenameGame(storeName, newName, drive.Folder),
                                 oldName, drive.Folder);
    if (status == ExitSuccess)
        PrintOutLine(wxString::Format(_("Renamed %s to %s."), Quoted(storeName),
                                      Quoted(wxString::FromAscii(TextToAscii(newName).c_str()))));
    return status;
}

// check FOLDER [--json]: is every game whole, correctly cut and lying in one piece?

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
    return {
        {"name", Utf8(game.Name)},
        {"boot_id", Utf8(game.BootId)},
        {"parts", game.Parts},
        {"sound", game.Sound()},
        {"layout_known", game.LayoutKnown},
        {"problems", problems},
        {"files", files},
    };
}

void PrintCheck(const GameCheck& game)
{
    wxString verdict = game.Sound() ? _("sound") : _("NOT SOUND");
    if (!game.LayoutKnown)
        verdict += _(" (the file system cannot tell whether each part is one run)");
    PrintOutLine(VisibleText(game.Name) + wxT(": ") + verdict);
    for (const wxString& problem : game.Problems)
        PrintOutLine(wxT("  ") + problem);
}

void PrintUnowned(const std::vector<wxString>& unowned, bool noGames)
{
    if (noGames)
        PrintOutLine(_("No games."));
    if (!unowned.empty())
        PrintOutLine(_("Part files of no game (an interrupted conversion leaves these):"));
    for (const wxString& name : unowned)
        PrintOutLine(wxT("  ") + VisibleText(name));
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

    const std::set<wxString> expected = ExpectedPartNames(list->Entries);
    PartFolder parts(drive.Folder);
    const bool json = arguments.Found(wxT("json"));
    nlohmann::json games = nlohmann::json::array();
    bool allSound = true;
    for (const GameEntry& entry : list->Entries) {
        const GameCheck game = CheckGame(*folder, parts, entry, expected);
        allSound = allSound && game.Sound();
        if (json)
            games.push_back(CheckJson(game));
        else
            PrintCheck(game);
    }
    const std::vector<wxString> unowned = UnownedPartFiles(parts, list->Entries);
    if (json) {
        nlohmann::json names = nlohmann::json::array();
        for (const wxString& name : unowned)
            names.push_back(Utf8(name));
        PrintOutLine(JsonText({{"games", games}, {"unowned_parts", names}}));
    } else {
        PrintUnowned(unowned, list->Entries.empty());
    }
    return allSound && unowned.empty() ? ExitSuccess : ExitFailed;
}

// export FOLDER NAME OUTPUT: the game's parts joined into one image file.

int RunExport(const wxCmdLineParser& arguments)
{
    const wxString output = arguments.GetParam(2);
    CommandDrive drive(arguments);
    const GameEntry* entry = drive.Game(arguments.GetParam(1));
    if (!entry)
        return ExitFailed;
    const std::optional<DriveFolder> folder = HoldFolder(drive.Folder);
    if (!folder)
        return ExitFailed;

    InstallStopSignals();
    const Outcome result = ExportGame(*folder, *entry, output, StopRequest());
    if (result.Ok()) {
        PrintOutLine(wxString::Format(_("Exported %s to %s."), Quoted(NameText(*entry)),
                                      Quoted(output)));
        return ExitSuccess;
    }
    if (result.Result == Outcome::Kind::Stopped) {
        ReportError(_("export cancelled; the partial output was removed"));
        return ExitForSignal(StopSignalNumber());
    }
    ReportError(result.Error);
    return ExitFailed;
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

constexpr wxCmdLineEntryDesc Folder = Param(wxTRANSLATE("FOLDER"));
constexpr wxCmdLineEntryDesc Json = Switch("json", wxTRANSLATE("print JSON"));

} // namespace

const std::vector<Command>& CommandTable()
{
    static const std::vector<Command> Table = {
        {wxT("list"), wxT("FOLDER [--json]"), {Json, Folder}, RunList},
        {wxT("add"),
         wxT("FOLDER IMAGE --name NAME [--media DVD|CD]"),
         {Option("name", wxTRANSLATE("the game's name")),
          Option("media", wxTRANSLATE("DVD or CD")), Folder, Param(wxTRANSLATE("IMAGE"))},
         RunAdd},
        {wxT("delete"), wxT("FOLDER NAME"), {Folder, Param(wxTRANSLATE("NAME"))}, RunDelete},
        {wxT("rename"),
         wxT("FOLDER OLD NEW"),
         {Folder, Param(wxTRANSLATE("OLD")), Param(wxTRANSLATE("NEW"))},
         RunRename},
        {wxT("check"), wxT("FOLDER [--json]"), {Json, Folder}, RunCheck},
        {wxT("export"),
         wxT("FOLDER NAME OUTPUT"),
         {Folder, Param(wxTRANSLATE("NAME")), Param(wxTRANSLATE("OUTPUT"))},
         RunExport},
    };
    return Table;
}
