// SPDX-License-Identifier: GPL-3.0-or-later
#include "AddLayoutOptions.h"

#include <optional>

#include <wx/translation.h>

#include "Quoted.h"

// The comparison is exact and case-sensitive: "ISO" names no layout.
std::optional<GameLayout> LayoutNamed(const wxString& word)
{
    if (word == wxT("split"))
        return GameLayout::Split;
    if (word == wxT("iso"))
        return GameLayout::IsoFile;
    return std::nullopt;
}

wxString LayoutWordProblem(const wxString& word)
{
    return wxString::Format(_("--layout is split or iso, not %s"), Quoted(word));
}

// Layout is already written when a bad --naming is found, so a caller that gets a non-empty text
// back must not go on with the request.
wxString ReadLayoutOptions(const wxCmdLineParser& arguments, ConversionRequest& request)
{
    wxString word;
    if (arguments.Found(wxT("layout"), &word)) {
        const std::optional<GameLayout> layout = LayoutNamed(word);
        if (!layout)
            return LayoutWordProblem(word);
        // Stored before --naming is looked at, since that check depends on it; the order of the
        // two options on the command line therefore does not matter.
        request.Layout = *layout;
    }
    if (arguments.Found(wxT("naming"), &word)) {
        const std::optional<IsoNaming> naming = IsoNamingNamed(word);
        if (!naming)
            return wxString::Format(_("--naming is id or title, not %s"), Quoted(word));
        // Part files have one naming of their own: a style asked for them is a mistake.
        if (request.Layout != GameLayout::IsoFile)
            return _("--naming goes only with --layout iso");
        request.Naming = *naming;
    }
    return wxString();
}
