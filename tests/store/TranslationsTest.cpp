// SPDX-License-Identifier: GPL-3.0-or-later
// The user's language: which catalog the environment picks, and the texts it gives.
#include <gtest/gtest.h>

#include <map>

#include <wx/translation.h>

#include "TempDir.h"
#include "Translations.h"

namespace {

using Environment = std::map<std::string, std::string>;

// The lambda holds its own copy of the map, so callers may pass a temporary and keep the lookup
// after it is gone.
EnvironmentLookup LookupIn(const Environment& environment)
{
    return [environment](const char* name) {
        const auto found = environment.find(name);
        // An unset variable gives an empty string, the same answer as one set to "", so the code
        // under test cannot tell the two apart.
        return found == environment.end() ? wxString() : wxString::FromUTF8(found->second);
    };
}

const wxString BuiltCatalogs = wxT(ZANDREL_BINARY_DIR "/share/locale");

struct RequestCase {
    // Ends the generated test's name, so it must be unique within its table and hold only letters,
    // digits and underscores.
    const char* Title;
    Environment Variables;
    std::vector<const char*> Languages;
};

// GoogleTest finds this by argument-dependent lookup, so a failure shows the title instead of a
// dump of the struct's bytes.
void PrintTo(const RequestCase& c, std::ostream* os)
{
    *os << c.Title;
}

class Requested : public ::testing::TestWithParam<RequestCase> {};

TEST_P(Requested, ReadsTheVariablesAsGettextDoes)
{
    std::vector<wxString> expected(GetParam().Languages.begin(), GetParam().Languages.end());
    EXPECT_EQ(RequestedLanguages(LookupIn(GetParam().Variables)), expected);
}

// LANGUAGE's entries come first, then the locale's own language: "de" with LANG=C.UTF-8 gives de,
// C. The empty item in "fr_CA:pt_BR::it" is dropped, and codeset and modifier are cut off, so
// de_DE.UTF-8@euro becomes de_DE.
const RequestCase RequestCases[] = {
    {"Nothing", {}, {}},
    {"LanguageUnderTheCLocale", {{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}}, {"de", "C"}},
    {"LanguageList", {{"LANGUAGE", "fr_CA:pt_BR::it"}}, {"fr_CA", "pt_BR", "it"}},
    {"LangWithCodesetAndModifier", {{"LANG", "de_DE.UTF-8@euro"}}, {"de_DE"}},
    {"LcAllBeforeLcMessagesBeforeLang",
     {{"LC_ALL", "es_ES.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "it_IT"}}, {"es_ES"}},
    {"LcMessagesBeforeLang", {{"LC_MESSAGES", "fr_FR"}, {"LANG", "it_IT"}}, {"fr_FR"}},
    {"EmptyCountsAsUnset", {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "pt_BR.UTF-8"}}, {"pt_BR"}},
};

INSTANTIATE_TEST_SUITE_P(Environments, Requested, ::testing::ValuesIn(RequestCases),
                         [](const auto& info) { return std::string(info.param.Title); });

struct ChoiceCase {
    const char* Title;
    std::vector<const char*> Requested;
    const char* Chosen;
};

void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.Title;
}

class Chosen : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(Chosen, IsTheFirstLanguageWithACatalog)
{
    // A fixed list, so the choice is tested without reading any catalog from disk.
    wxArrayString available;
    for (const char* language : {"de", "es", "fr", "it", "pt_BR"})
        available.Add(language);
    const std::vector<wxString> requested(GetParam().Requested.begin(), GetParam().Requested.end());
    EXPECT_EQ(ChosenLanguage(requested, available), wxString(GetParam().Chosen));
}

// An empty result means English. de_AT has no catalog and falls back to de, but pt_PT does not
// borrow pt_BR. C or en_GB ends the search at once, even when a later language has a catalog.
const ChoiceCase ChoiceCases[] = {
    {"Exact", {"pt_BR"}, "pt_BR"},
    {"BaseOfARegion", {"de_AT"}, "de"},
    {"NoCatalogThenOne", {"ja", "ko_KR", "it"}, "it"},
    {"CFirstMeansEnglish", {"C", "de"}, ""},
    {"EnglishFirstMeansEnglish", {"en_GB", "fr"}, ""},
    {"NoCatalogAtAll", {"ja"}, ""},
    {"PortugueseIsNotBrazilian", {"pt_PT"}, ""},
    {"NothingAsked", {}, ""},
};

INSTANTIATE_TEST_SUITE_P(Catalogs, Chosen, ::testing::ValuesIn(ChoiceCases),
                         [](const auto& info) { return std::string(info.param.Title); });

class LoadedTranslations : public ::testing::Test {
protected:
    // The loaded catalog is what _() reads throughout the program, so it outlives a test. Asking
    // for C puts English back, also after a failed assertion.
    void TearDown() override { LoadTranslations(BuiltCatalogs, LookupIn({{"LANGUAGE", "C"}})); }
};

TEST_F(LoadedTranslations, GermanUnderTheCLocaleAndEnglishForC)
{
    EXPECT_EQ(LoadTranslations(BuiltCatalogs, LookupIn({{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}})),
              wxString("de"));
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the d
    // of "digt" would become part of \xA4.
    EXPECT_EQ(wxString(_("Corrupted")), wxString::FromUTF8("Besch\xC3\xA4" "digt"));
    EXPECT_EQ(wxString(_("Game added to the current list.")),
              wxString::FromUTF8("Spiel zur aktuellen Liste hinzugef\xC3\xBCgt."));
    // A text no catalog has stays as it is.
    EXPECT_EQ(wxString(_("no such text in any catalog")), wxString("no such text in any catalog"));

    // C comes before de_DE here, so the German loaded above must be dropped again, not just left
    // unreplaced.
    EXPECT_EQ(LoadTranslations(BuiltCatalogs, LookupIn({{"LANGUAGE", "C"}, {"LANG", "de_DE"}})),
              wxString());
    EXPECT_EQ(wxString(_("Corrupted")), wxString("Corrupted"));
}

TEST_F(LoadedTranslations, WxWidgetsOwnTextsComeAlongWhereTheSystemHasThem)
{
    // These texts come from the system's wxWidgets catalog, not from BuiltCatalogs, so the test
    // can only run where that file is installed.
    if (!PathExists("/usr/share/locale/de/LC_MESSAGES/wxstd-3.2.mo"))
        GTEST_SKIP() << "wx3.2-i18n is not installed (./scripts/install-deps.sh installs it)";
    LoadTranslations(BuiltCatalogs, LookupIn({{"LANGUAGE", "de"}}));
    // The progress dialog's labels and buttons are wxWidgets' own.
    EXPECT_EQ(wxString(_("Remaining time:")), wxString("Verbleibende Zeit:"));
    EXPECT_EQ(wxString(_("Cancel")), wxString("Abbrechen"));
}

TEST_F(LoadedTranslations, BrazilianPortugueseFromLang)
{
    EXPECT_EQ(LoadTranslations(BuiltCatalogs, LookupIn({{"LANG", "pt_BR.UTF-8"}})),
              wxString("pt_BR"));
    EXPECT_EQ(wxString(_("Corrupted")), wxString("Corrompido"));
}

TEST_F(LoadedTranslations, UntranslatedWhileTheScopeLastsThenTranslatedAgain)
{
    LoadTranslations(BuiltCatalogs, LookupIn({{"LANGUAGE", "fr"}}));
    // Stops here if French did not load; otherwise the English check below would pass without the
    // scope doing anything.
    ASSERT_EQ(wxString(_("Corrupted")), wxString("Corrompu"));
    {
        // It needs a name: an unnamed temporary would be destroyed at the end of this line, before
        // the check. The closing brace ends its effect.
        const UntranslatedTexts english;
        EXPECT_EQ(wxString(_("Corrupted")), wxString("Corrupted"));
    }
    EXPECT_EQ(wxString(_("Corrupted")), wxString("Corrompu"));
}

TEST_F(LoadedTranslations, AFolderWithoutCatalogsLeavesEnglish)
{
    EXPECT_EQ(LoadTranslations(wxT("/nonexistent/share/locale"), LookupIn({{"LANGUAGE", "xx"}})),
              wxString());
    EXPECT_EQ(wxString(_("Corrupted")), wxString("Corrupted"));
}

} // namespace
