// SPDX-License-Identifier: GPL-3.0-or-later
// The user's language for the texts of both programs: gettext catalogs read by wxTranslations
// alone. No C locale is set (no setlocale, no wxLocale): a locale that is not generated on the
// machine would warn with a modal box at start, and a set locale would change how numbers are
// written and how file names are converted, which the drive's files and scripts rely on.
#pragma once

#include <functional>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

// The value of an environment variable, empty when it is not set.
using EnvironmentLookup = std::function<wxString(const char* name)>;
wxString ProcessEnvironment(const char* name);

// The languages the user asks for, best first, as gettext reads them: LANGUAGE's colon-separated
// list, then the first of LC_ALL, LC_MESSAGES and LANG that is set. Each is named as a catalog
// folder is ("de", "pt_BR"): codeset and modifier dropped. LANGUAGE counts under a C locale too,
// since the machines often have no other (gettext would ignore it there).
std::vector<wxString> RequestedLanguages(const EnvironmentLookup& environment);

// The first requested language that has a catalog in `available` (or whose base language has
// one: "de" for "de_AT"), or empty for the English source texts: when English, C or POSIX comes
// first, or no requested language has a catalog.
wxString ChosenLanguage(const std::vector<wxString>& requested, const wxArrayString& available);

// Where the catalogs of an installed or built program are: <program folder>/../share/locale.
wxString ProgramLocaleFolder();

// Whether wxWidgets' own catalog (wx3.2-i18n) comes along: the command-line parser's complaints
// are wx's texts. The dialog leaves it out: its wx-made texts are GTK's stock button labels,
// which GTK draws in the C locale's English whatever wx's catalog says, and with wx's catalog
// loaded a button given its translated label explicitly would count as a stock one again.
enum class WxTexts { Include, Leave };

// From now on `_()` answers in the language chosen from `environment` among the catalogs of
// `localeFolder`. Returns the language, empty for English. A later call replaces the earlier
// choice.
wxString LoadTranslations(const wxString& localeFolder = ProgramLocaleFolder(),
                          const EnvironmentLookup& environment = ProcessEnvironment,
                          WxTexts wxTexts = WxTexts::Include);

// While one lives, every text is its English source: for the output that scripts read (the
// tab-separated and JSON lists), which must not change with the user's language. Its end loads
// the translations again; a translated text kept by reference across it would not survive.
class UntranslatedTexts {
public:
    UntranslatedTexts();
    ~UntranslatedTexts();
    UntranslatedTexts(const UntranslatedTexts&) = delete;
    UntranslatedTexts& operator=(const UntranslatedTexts&) = delete;
};
