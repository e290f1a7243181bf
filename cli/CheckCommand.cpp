// zandrel-cli check FOLDER [--json]: is every game whole, correctly cut and lying in one piece?
#include <nlohmann/json.hpp>

#include <wx/translation.h>

#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"
#include "DriveAccess.h"
#include "ExitStatus.h"
#include "GameCheck.h"

namespace {

const wxCmdLineEntryDesc CheckOptions[] = {
    {wxCMD_LINE_SWITCH, "h", "help", wxTRANSLATE("show the usage"), wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, nullptr, "json", wxTRANSLATE("print JSON"), wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_PARAM, nullptr, nullptr, wxTRANSLATE("FOLDER"), wxCMD_LINE_VAL_STRING, 0},
    wxCMD_LINE_DESC_END};

nlohmann::json CheckJson(const GameCheck& game)
{
    // Made an array from the start, because a default json value is null: a game with no files
    // then gives [] and not null.
    nlohmann::json files = nlohmann::json::array();
    // When the layout of a part is not known, runs and holes are null, so a reader can tell "not
    // known" from a count of 0.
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
    // Doubt about the layout is added to the verdict and does not replace it: a game can be
    // reported as sound and still carry the remark that its runs could not be told.
    wxString verdict = game.Sound() ? _("sound") : _("NOT SOUND");
    if (!game.LayoutKnown)
        verdict += _(" (the file system cannot tell whether each part is one run)");
    PrintOutLine(VisibleText(game.Name) + wxT(": ") + verdict);
    for (const wxString& problem : game.Problems)
        PrintOutLine(wxT("  ") + problem);
}

} // namespace

int RunCheckCommand(const CommandWords& words)
{
    wxCmdLineParser parser;
    const ParseOutcome outcome = ParseCommand(parser, CheckOptions, words);
    if (outcome != ParseOutcome::Parsed)
        return UsageExit(outcome);
    const wxString folder = parser.GetParam(0);

    zandrelProcess process;
    const GameList* list = OpenDrive(process, folder);
    if (!list)
        return ExitFailed;

    // The part names of the whole list are gathered before the loop, because the check of each
    // single game is given the names of all of them.
    const std::set<wxString> expected = ExpectedPartNames(list->Entries);
    // One PartFolder serves the check of each game and, after the loop, the search for part files
    // that belong to none.
    PartFolder parts(folder);
    const bool json = parser.Found(wxT("json"));
    // JSON is collected here and printed as one document at the end, while the plain text is
    // printed game by game as the checks finish.
    nlohmann::json games = nlohmann::json::array();
    bool allSound = true;
    for (const GameEntry& entry : list->Entries) {
        const GameCheck game = CheckGame(folder, parts, entry, expected);
        // CheckGame runs on a line of its own, so one unsound game does not keep the later ones
        // from being checked and shown.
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
        // Both keys are present even when their arrays are empty, so scripts need not test for
        // them.
        const nlohmann::json report = {{"games", games}, {"unowned_parts", names}};
        // The dump is indented by 2 and keeps non-ASCII characters as they are. With the replace
        // handler, bytes that are not valid UTF-8 become U+FFFD; the default handler would throw.
        PrintOutLine(wxString::FromUTF8(
            report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)));
    } else {
        if (list->Entries.empty())
            PrintOutLine(_("No games."));
        if (!unowned.empty())
            PrintOutLine(_("Part files of no game (an interrupted conversion leaves these):"));
        for (const wxString& name : unowned)
            PrintOutLine(wxT("  ") + VisibleText(name));
    }
    // Part files without a game fail the check even if each game is sound. An empty list with no
    // such files succeeds, as allSound starts out true.
    return allSound && unowned.empty() ? ExitSuccess : ExitFailed;
}
