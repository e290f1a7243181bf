// The dialog in the user's language: German labels under LANGUAGE=de with only the C locale,
// the English of the dialog's own texts under LANGUAGE=C.
#include <map>

#include <wx/sizer.h>
#include <wx/translation.h>

#include "Translations.h"
#include "UiTestSupport.h"

namespace {

struct LanguageCase {
    const char* Title;
    std::map<std::string, std::string> Environment;
    // ISO label, its Browse button, folder label, media label, name label, Process button,
    // the grid's three column labels.
    std::vector<const char*> Labels;
};

void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << c.Title;
}

EnvironmentLookup LookupIn(const std::map<std::string, std::string>& environment)
{
    return [environment](const char* name) {
        const auto found = environment.find(name);
        return found == environment.end() ? wxString() : wxString::FromUTF8(found->second);
    };
}

const wxString BuiltCatalogs = wxT(ZANDREL_BINARY_DIR "/share/locale");

class DialogLanguage : public DialogTest, public ::testing::WithParamInterface<LanguageCase> {
protected:
    void SetUp() override
    {
        LoadTranslations(BuiltCatalogs, LookupIn(GetParam().Environment));
        DialogTest::SetUp();
    }
    void TearDown() override
    {
        DialogTest::TearDown();
        LoadTranslations(BuiltCatalogs, LookupIn({{"LANGUAGE", "C"}}));
    }
};

TEST_P(DialogLanguage, LabelsAreInTheUsersLanguage)
{
    const std::vector<wxString> shownTexts = {
        dialog->IsoPathLabel->GetLabel(),    dialog->BrowseIsoButton->GetLabel(),
        dialog->FolderLabel->GetLabel(),     dialog->MediaTypeLabel->GetLabel(),
        dialog->GameNameLabel->GetLabel(),   dialog->ProcessButton->GetLabel(),
        dialog->GamesGrid->GetColLabelValue(0), dialog->GamesGrid->GetColLabelValue(1),
        dialog->GamesGrid->GetColLabelValue(2)};
    std::vector<std::string> shown;
    for (const wxString& text : shownTexts)
        shown.push_back(text.utf8_string());
    EXPECT_EQ(shown, std::vector<std::string>(GetParam().Labels.begin(), GetParam().Labels.end()));
    // Never translated: the title and the media codes the conversion reads back.
    EXPECT_EQ(dialog->GetTitle(), wxString("ZANDREL 1.0.278.286 Alpha"));
    ASSERT_EQ(dialog->MediaTypeChoice->GetCount(), 2u);
    EXPECT_EQ(dialog->MediaTypeChoice->GetString(0), wxString("DVD"));
    EXPECT_EQ(dialog->MediaTypeChoice->GetString(1), wxString("CD"));
}

TEST_P(DialogLanguage, EveryLabelHasTheRoomItNeeds)
{
    for (wxWindow* label : {static_cast<wxWindow*>(dialog->IsoPathLabel),
                            static_cast<wxWindow*>(dialog->FolderLabel),
                            static_cast<wxWindow*>(dialog->MediaTypeLabel),
                            static_cast<wxWindow*>(dialog->GameNameLabel),
                            static_cast<wxWindow*>(dialog->BrowseIsoButton),
                            static_cast<wxWindow*>(dialog->ProcessButton)}) {
        EXPECT_GE(label->GetSize().GetWidth(), label->GetBestSize().GetWidth())
            << label->GetLabel();
    }
    // The whole layout fits a screen of 1280 pixels (a larger window would be cut to the
    // screen, squeezing the labels).
    EXPECT_LT(dialog->GetSizer()->GetMinSize().GetWidth(), 1280)
        << dialog->GetSizer()->GetMinSize().GetWidth();
}

const LanguageCase LanguageCases[] = {
    {"GermanUnderTheCLocale",
     {{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}},
     {"ISO-Datei :", "Durchsuchen ...", "Ort der cfg-Datei :", "Medientyp :", "Spielname :",
      "ISO verarbeiten ...", "Spielname", "Medientyp", "Gr\xC3\xB6\xC3\x9F" "e"}},
    {"EnglishForC",
     {{"LANGUAGE", "C"}, {"LANG", "de_DE.UTF-8"}},
     {"ISO File :", "Browse ...", "cfg File Location :", "Media type :", "Game Name :",
      "Process ISO ...", "Game Name", "Media Type", "Size"}},
    {"FrenchFromLang",
     {{"LANG", "fr_FR.UTF-8"}},
     {"Fichier ISO :", "Parcourir ...", "Dossier du cfg :", "Type de support :", "Nom du jeu :",
      "Traiter l'ISO ...", "Nom du jeu", "Type de support", "Taille"}},
    {"SpanishFromLcAll",
     {{"LC_ALL", "es_ES.UTF-8"}},
     {"Archivo ISO :", "Examinar ...", "Carpeta del cfg :", "Tipo de medio :",
      "Nombre del juego :", "Procesar ISO ...", "Nombre del juego", "Tipo de medio",
      "Tama\xC3\xB1o"}},
    {"ItalianFromLanguageList",
     {{"LANGUAGE", "ja:it"}},
     {"File ISO :", "Sfoglia ...", "Cartella del cfg :", "Tipo di supporto :", "Nome del gioco :",
      "Elabora ISO ...", "Nome del gioco", "Tipo di supporto", "Dimensione"}},
    {"BrazilianPortuguese",
     {{"LANGUAGE", "pt_BR"}},
     {"Arquivo ISO :", "Procurar ...", "Pasta do cfg :", "Tipo de m\xC3\xAD" "dia :",
      "Nome do jogo :", "Processar ISO ...", "Nome do jogo", "Tipo de m\xC3\xAD" "dia",
      "Tamanho"}},
};

INSTANTIATE_TEST_SUITE_P(Languages, DialogLanguage, ::testing::ValuesIn(LanguageCases),
                         [](const auto& info) { return std::string(info.param.Title); });

} // namespace
