// SPDX-License-Identifier: GPL-3.0-or-later
#include "Translations.h"

#include <cstdlib>
#include <memory>
#include <optional>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/tokenzr.h>
#include <wx/translation.h>

namespace {

// The catalog's name: zandrel.mo in <folder>/<language>/LC_MESSAGES.
const char Domain[] = "zandrel";

// What the last LoadTranslations was given, so that UntranslatedTexts can load the same again
// once the English output is written (wxWidgets owns the translations it is given and deletes
// them when they are replaced).
struct LoadedFrom {
    wxString LocaleFolder;
    EnvironmentLookup Environment;
    WxTexts Wx;
};

// Stays empty until LoadTranslations has run; until then the end of an UntranslatedTexts loads
// nothing.
std::optional<LoadedFrom>& LastLoad()
{
    static std::optional<LoadedFrom> last;
    return last;
}

// "de_DE.UTF-8@euro" -> "de_DE".
wxString CatalogName(const wxString& language)
{
    return language.BeforeFirst(wxT('.')).BeforeFirst(wxT('@'));
}

bool IsSourceLanguage(const wxString& language)
{
    // The underscore is part of the test, so "en_GB" is English but a longer code that merely
    // starts with "en" is not.
    return language == wxT("C") || language == wxT("POSIX") || language == wxT("en") ||
           language.StartsWith(wxT("en_"));
}

} // namespace

wxString ProcessEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? wxString::FromUTF8(value) : wxString();
}

std::vector<wxString> RequestedLanguages(const EnvironmentLookup& environment)
{
    std::vector<wxString> languages;
    // wxTOKEN_STRTOK skips empty fields: ":de::fr" gives "de" and "fr".
    wxStringTokenizer list(environment("LANGUAGE"), wxT(":"), wxTOKEN_STRTOK);
    while (list.HasMoreTokens())
        languages.push_back(CatalogName(list.GetNextToken()));
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const wxString value = CatalogName(environment(name));
        // Only the first variable with a name left counts: LC_ALL=de_DE.UTF-8 hides LANG=fr_FR.
        if (!value.empty()) {
            languages.push_back(value);
            break;
        }
    }
    return languages;
}

wxString ChosenLanguage(const std::vector<wxString>& requested, const wxArrayString& available)
{
    for (const wxString& language : requested) {
        // Tested inside the loop, because the order of the requests decides: "fr:en:de" with only
        // a German catalog ends at "en" and stays English.
        if (IsSourceLanguage(language))
            return wxString();
        if (available.Index(language) != wxNOT_FOUND)
            return language;
        // The full name was tried first, so a "pt_BR" catalog wins over "pt" for a user who asks
        // for "pt_BR".
        const wxString base = language.BeforeFirst(wxT('_'));
        if (available.Index(base) != wxNOT_FOUND)
            return base;
    }
    return wxString();
}

wxString ProgramLocaleFolder()
{
    wxFileName folder(wxStandardPaths::Get().GetExecutablePath());
    // Without the file name, /usr/bin/zandrel becomes /usr/bin, then /usr, and in the end
    // /usr/share/locale.
    folder.SetFullName(wxEmptyString);
    folder.RemoveLastDir();
    folder.AppendDir(wxT("share"));
    folder.AppendDir(wxT("locale"));
    return folder.GetPath();
}

wxString LoadTranslations(const wxString& localeFolder, const EnvironmentLookup& environment,
                          WxTexts wxTexts)
{
    // The braces copy the arguments before the stored value is replaced. This matters when
    // ~UntranslatedTexts calls, since it passes references into that same stored value.
    LastLoad() = LoadedFrom{localeFolder, environment, wxTexts};
    // A catalog that cannot be read leaves the texts in English; it never reaches the user as a
    // log box.
    wxLogNull quiet;
    // Must come before GetAvailableTranslations, which searches the registered folders for
    // catalogs.
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(localeFolder);
    auto translations = std::make_unique<wxTranslations>();
    const wxString language = ChosenLanguage(RequestedLanguages(environment),
                                             translations->GetAvailableTranslations(Domain));
    if (language.empty()) {
        wxTranslations::Set(nullptr);
        return language;
    }
    translations->SetLanguage(language);
    translations->AddCatalog(Domain);
    if (wxTexts == WxTexts::Include)
        translations->AddStdCatalog();
    // wxTranslations takes ownership here and deletes the object it held before, hence release()
    // and not get().
    wxTranslations::Set(translations.release());
    return language;
}

UntranslatedTexts::UntranslatedTexts()
{
    wxTranslations::Set(nullptr);
}

UntranslatedTexts::~UntranslatedTexts()
{
    // The language is chosen anew from the stored lookup, so a change in the environment or the
    // catalogs since the last load takes effect here.
    if (LastLoad())
        LoadTranslations(LastLoad()->LocaleFolder, LastLoad()->Environment, LastLoad()->Wx);
}
