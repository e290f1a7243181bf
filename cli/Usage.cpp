// SPDX-License-Identifier: GPL-3.0-or-later
#include "Usage.h"

#include <wx/translation.h>

#include "Commands.h"

wxString CommandUsageLine(const Command& command)
{
    // Only the label is looked up in the translations; the program's name and the arguments are
    // joined on as they are, so they read the same in every language.
    return _("Usage:") + wxT(" zandrel-cli ") + wxString(command.Name) + wxT(" ") +
           command.Usage + wxT("\n");
}

wxString CommandUsageText(const Command& command)
{
    return CommandUsageLine(command) +
           wxString::Format(_("See \"zandrel-cli help %s\" for more.\n"), command.Name);
}

wxString UsageText()
{
    wxString text = _("Usage:\n");
    // The list follows the command table, so a command added there shows up here by itself; the
    // explanations further down are fixed text and have to be changed by hand.
    for (const Command& command : CommandTable())
        text += wxT("  zandrel-cli ") + wxString(command.Name) + wxT(" ") + command.Usage +
                wxT("\n");
    text += wxT("  zandrel-cli --help | --version\n");
    text += wxT("  zandrel-cli help COMMAND\n\n");
    // The literals join into one string, and that whole string is the key of its translation:
    // after a change to a single word, a catalog's entry for the old text no longer matches.
    text += _(
        "FOLDER is the drive folder that holds ul.cfg and the part files.\n"
        "A NAME or OLD is matched as the games list shows it (--boot-id ID picks one of\n"
        "several games of that name); NEW is cut to 31 bytes\n"
        "(UTF-8, never inside a character); an added NAME holds at most 32 bytes.\n"
        "add converts IMAGE (a plain ISO, a CUE sheet with its BIN files, a raw BIN, a CSO\n"
        "or a ZSO) into part files and adds the game to ul.cfg; the media is CD for a\n"
        "BIN/CUE or raw BIN and DVD otherwise, unless --media says which; --layout iso\n"
        "writes it as one ISO file into DVD/ or CD/ instead. Ctrl-C cancels it and\n"
        "removes what it wrote.\n"
        "check looks at every game's parts; export joins a game's parts into OUTPUT.\n"
        "Put -- before an argument that starts with a dash.\n"
        "\n"
        "Exit status: 0 success, 1 the operation failed, 2 a usage error.\n");
    return text;
}
