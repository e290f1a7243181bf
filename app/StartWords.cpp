// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartWords.h"

#include <cstdio>
#include <string>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/translation.h>

#include "Translations.h"
#include "VersionText.h"

namespace {

// Sorts the command line in two steps. AnswerInformationRequest looks at the raw words first and
// stops at the first option: a known one is answered on stdout with status 0, an unknown one on
// stderr with status 2. Without an option it returns nothing and the program starts.
// ImagesFromArguments then relies on that check and takes every word but the first "--" as an
// image.
wxString UsageText()
{
    return _("Usage: zandrel [IMAGE...]\n"
             "\n"
             "Prepares PlayStation 2 disc images for a USB game loader.\n"
             "One IMAGE opens the dialog with it filled in; several are added one after the\n"
             "other, as a drop of them on the dialog does. While zandrel runs, a new start\n"
             "with images hands them to the open window.\n"
             "\n"
             "  -h, --help     show this usage\n"
             "  --version      show the version and the licence\n");
}

void Print(std::FILE* stream, const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    std::fwrite(bytes.data(), 1, bytes.length(), stream);
}

} // namespace

std::optional<int> AnswerInformationRequest(int argc, char** argv)
{
    std::optional<std::string> request;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--")
            break;
        // A lone "-" is no option and counts as an image name.
        if (word.size() > 1 && word[0] == '-') {
            request = word;
            break;
        }
    }
    if (!request)
        return std::nullopt;
    // The console's application, not the dialog's: the catalogs only, no display opened.
    wxAppConsole::SetInitializerFunction(nullptr);
    // Made only when there is something to print; an ordinary start has returned above and leaves
    // the set-up to wxEntry. It must outlive the translated output below.
    wxInitializer base;
    LoadTranslations();
    if (*request == "--version") {
        Print(stdout, VersionText(wxT("zandrel")));
        return 0;
    }
    if (*request == "--help" || *request == "-h") {
        Print(stdout, UsageText());
        return 0;
    }
    Print(stderr, wxString::Format(_("zandrel: unknown option %s"),
                                   wxString::FromUTF8(request->c_str())) + wxT("\n\n")
                      + UsageText());
    return 2;
}

wxArrayString ImagesFromArguments(int argc, const wxArrayString& argv)
{
    wxArrayString images;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        // Only the first "--" is dropped: "-- -x.iso --" gives two images, "-x.iso" and "--".
        if (argv[i] == wxT("--") && !optionsEnded) {
            optionsEnded = true;
            continue;
        }
        wxFileName path(argv[i]);
        path.MakeAbsolute();
        images.Add(path.GetFullPath());
    }
    return images;
}
