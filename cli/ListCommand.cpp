// zandrel-cli list FOLDER [--json]: the games list as the desktop program's grid shows it.
#include <nlohmann/json.hpp>

#include <wx/translation.h>

#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"
#include "DriveAccess.h"
#include "ExitStatus.h"
#include "PartFiles.h"

namespace {

const wxCmdLineEntryDesc ListOptions[] = {
    {wxCMD_LINE_SWITCH, "h", "help", wxTRANSLATE("show the usage"), wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, nullptr, "json", wxTRANSLATE("print JSON"), wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_PARAM, nullptr, nullptr, wxTRANSLATE("FOLDER"), wxCMD_LINE_VAL_STRING, 0},
    wxCMD_LINE_DESC_END};

// The size is present only when the part folder can give a total for the game. Without one, size
// is null and status is "corrupted", so a script can test either. Names go in unaltered, because
// JSON escapes control characters itself.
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
    // Name and boot id are made visible because they come from the record and could otherwise
    // disturb the terminal or the line's layout.
    return VisibleText(NameText(entry)) + wxT("\t") + MediaText(entry) + wxT("\t") +
           parts.GameSizeText(entry) + wxT("\t") + VisibleText(BootIdText(entry)) + wxT("\t") +
           wxString::Format(wxT("%u"), static_cast<unsigned>(entry.Parts));
}

} // namespace

int RunListCommand(const CommandWords& words)
{
    wxCmdLineParser parser;
    const ParseOutcome outcome = ParseCommand(parser, ListOptions, words);
    if (outcome != ParseOutcome::Parsed)
        return UsageExit(outcome);
    const wxString folder = parser.GetParam(0);

    zandrelProcess process;
    const GameList* list = OpenDrive(process, folder);
    if (!list)
        return ExitFailed;

    // One PartFolder serves every entry, in both output forms.
    const PartFolder parts(folder);
    if (parser.Found(wxT("json"))) {
        // Starting from an explicit array makes a drive without games print [] rather than null.
        nlohmann::json games = nlohmann::json::array();
        for (const GameEntry& entry : list->Entries)
            games.push_back(GameJson(parts, entry));
        // The dump uses a two-space indent and leaves non-ASCII text unescaped. Bytes that are not
        // valid UTF-8 are replaced; the library's default handler would throw on them instead.
        PrintOutLine(wxString::FromUTF8(
            games.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)));
        return ExitSuccess;
    }
    // Without --json an empty list prints nothing and still succeeds.
    for (const GameEntry& entry : list->Entries)
        PrintOutLine(GameLine(parts, entry));
    return ExitSuccess;
}
