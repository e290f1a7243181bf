// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandHelp.h"

#include <algorithm>

#include <vector>

#include <wx/translation.h>

#include "Usage.h"

namespace {

// Pairs a command's name with its long help text. The tie to the command table is the name alone,
// so a command renamed there must be renamed here too, or its explanation is no longer found.
struct CommandExplanation {
    const wxChar* Name;
    // wxTRANSLATE only marks the text for the message catalogue and leaves it in English. That
    // suits a table built at program start, before a language need have been chosen.
    const char* Text;  // the English source, looked up when printed
};

// The man page says the same at more length.
const CommandExplanation Explanations[] = {
    {wxT("list"),
     wxTRANSLATE("Prints the games of FOLDER, one per line, separated by tabs: those of its\n"
                 "ul.cfg in file order, then the image files (*.iso, *.zso) in its CD and DVD\n"
                 "folders, each in name order. A line holds name, media, size (or \"Corrupted\"\n"
                 "when a part is missing, \"not a PS2 disc\"), boot id, number of parts (empty\n"
                 "for an image file) and layout, \"split\" or \"iso\"; an image file's line\n"
                 "ends in its file, such as DVD/SLUS_209.46.Title.iso. --json prints a JSON\n"
                 "array instead. Neither output is translated, so that scripts can read it.\n")},
    {wxT("add"),
     wxTRANSLATE("Converts IMAGE, a PS2 disc image, into part files of at most 1 GiB in\n"
                 "FOLDER and adds the game NAME to ul.cfg. IMAGE is a plain ISO, a CUE sheet\n"
                 "with its BIN files, a raw BIN alone, a CSO or a ZSO, told by its content.\n"
                 "The media is CD for a BIN/CUE or raw BIN and DVD otherwise, unless --media\n"
                 "says which. The progress goes to stderr. Ctrl-C cancels: the part files of\n"
                 "this run are removed and no game is added. A game already there (same name,\n"
                 "same disc) is replaced only once all its new parts are written.\n"
                 "--layout iso writes the image's plain data as one ISO file into the folder\n"
                 "DVD/ or CD/ of FOLDER instead, named SLUS_209.46.NAME.iso after the disc's\n"
                 "boot id, or NAME.iso with --naming title; ul.cfg is not changed. On FAT32 a\n"
                 "game of 4 GiB or more cannot be an ISO file. A file of that name already\n"
                 "there is replaced only once the new one is written whole.\n")},
    {wxT("delete"),
     wxTRANSLATE("Removes the part files and the record of the game NAME, matched as list shows\n"
                 "it. A NAME that several games have is refused, their boot ids listed;\n"
                 "--boot-id ID names one of them. The previous ul.cfg is kept as org.ul.cfg.\n"
                 "An image file of DVD/ or CD/ named NAME is removed, and that folder's\n"
                 "games.bin; where games of both layouts have the name, --layout split or\n"
                 "--layout iso picks one.\n")},
    {wxT("rename"),
     wxTRANSLATE("Gives the game OLD the name NEW: its record and its part files, whose names\n"
                 "hold the name's checksum. NEW is cut to what a record holds; a game shown as\n"
                 "\"Corrupted\" cannot be renamed, and NEW may not be another game's name.\n"
                 "--boot-id ID names one of several games called OLD. The previous ul.cfg is\n"
                 "kept as org.ul.cfg.\n"
                 "An image file of DVD/ or CD/ takes NEW as its title and keeps its naming\n"
                 "style and boot id prefix; where games of both layouts have the name OLD,\n"
                 "--layout split or --layout iso picks one.\n")},
    {wxT("check"),
     wxTRANSLATE("Looks at every game of FOLDER: all parts there, each but the last exactly\n"
                 "1 GiB, a boot id that can name a file, no stray files, and each part in one\n"
                 "run on the disk where the file system tells. It also names part files of no\n"
                 "game, and the leftovers of interrupted adds with the space they take.\n"
                 "--clean then removes the leftovers no running zandrel holds and the partial\n"
                 "lists of interrupted changes; it keeps parts of games and kept \".old\" parts.\n"
                 "Exits with 0 only when all is sound (after --clean: nothing is left in the\n"
                 "way). --json prints the findings as JSON, which is not translated.\n"
                 "The image files of CD/ and DVD/ are judged too (whole, of their volume's\n"
                 "size, the name's boot id the disc's, names of at most 64 bytes), and the\n"
                 "same disc kept twice is named on each copy.\n")},
    {wxT("export"),
     wxTRANSLATE("Joins the parts of the game NAME, in order, into the new file OUTPUT (an\n"
                 "existing file is never overwritten), checking each part's size: the result\n"
                 "is the original image. --boot-id ID names one of several games called NAME.\n"
                 "An image file of DVD/ or CD/ is copied as it is, a ZSO decoded; where games\n"
                 "of both layouts have the name, --layout split or --layout iso picks one.\n")},
};

// Searches the table by name and translates the text at the moment of printing. A command without
// an entry gives an empty string, and its help then consists of the usage line and the options.
wxString Explanation(const Command& command)
{
    // Both names are plain character pointers, so wxStrcmp compares their characters; == would
    // compare addresses.
    for (const CommandExplanation& explanation : Explanations)
        if (wxStrcmp(explanation.Name, command.Name) == 0)
            return wxGetTranslation(explanation.Text);
    return wxString();
}

// "--media DVD|CD" for an option that takes a value, "--json" for a switch; "-h, --help" when
// there is a short name too.
wxString OptionWords(const wxCmdLineEntryDesc& entry)
{
    wxString words;
    // Many entries have no short name, only a null pointer, which must not be made into text. With
    // one, as for help, the result is "-h, --help".
    if (entry.shortName)
        words = wxT("-") + wxString(entry.shortName) + wxT(", ");
    words += wxT("--") + wxString(entry.longName);
    // The value is shown as the long name in capitals: boot-id gives "--boot-id BOOT-ID". A switch
    // such as json stays "--json".
    if (entry.kind == wxCMD_LINE_OPTION)
        words += wxT(" ") + wxString(entry.longName).Upper();
    return words;
}

} // namespace

// Puts the text together in two passes over the same list of options: the first finds the width of
// the left column, the second writes the lines. The list is complete before the first pass, so
// that the help entry is measured as well.
wxString CommandHelpText(const Command& command)
{
    // Each explanation ends with a newline of its own, so the one added after it leaves an empty
    // line before the options.
    wxString text = CommandUsageLine(command) + wxT("\n") + Explanation(command) + wxT("\n") +
                    _("Options:") + wxT("\n");
    // A copy, because the help entry is added to it and the command's own table is const.
    std::vector<wxCmdLineEntryDesc> options;
    // Parameters are left out: they have no long name, which OptionWords needs.
    for (const wxCmdLineEntryDesc& entry : command.Options)
        if (entry.kind != wxCMD_LINE_PARAM)
            options.push_back(entry);
    // Commands do not list -h/--help among their options, so it is added here, last, to be printed
    // last. Its flags are 0 because this function reads only the kind, the names and the
    // description.
    options.push_back({wxCMD_LINE_SWITCH, "h", "help", wxTRANSLATE("show the usage"),
                       wxCMD_LINE_VAL_NONE, 0});
    // One column for the descriptions, past the longest option.
    std::size_t width = 16;
    // The 2 is the gap after the longest option. For export, "--boot-id BOOT-ID" has 17
    // characters, so the column becomes 19 wide; for list, "-h, --help" needs only 12 and the
    // minimum of 16 stands.
    for (const wxCmdLineEntryDesc& entry : options)
        width = std::max(width, OptionWords(entry).length() + 2);
    // Pads each option on the right up to the column. The subtraction works on unsigned numbers
    // and cannot wrap, since width is at least 2 more than each length. With a width of 19,
    // "--layout LAYOUT" (15 characters) gets 4 spaces and "-h, --help" (10) gets 9.
    for (const wxCmdLineEntryDesc& entry : options)
        text += wxT("  ") + OptionWords(entry).Pad(width - OptionWords(entry).length()) +
                wxGetTranslation(entry.description) + wxT("\n");
    return text;
}
