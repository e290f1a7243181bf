// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog in the user's language: German labels under LANGUAGE=de with only the C locale,
// the English of the dialog's own texts under LANGUAGE=C.
#include <map>

#include <dlfcn.h>

#include <wx/msgdlg.h>
#include <wx/progdlg.h>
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
    // A conversion of an image that is not there: the progress dialog's abort button, then the
    // error box's caption and text.
    std::vector<const char*> FailedRun;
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
        // As the desktop program loads them.
        LoadTranslations(BuiltCatalogs, LookupIn(GetParam().Environment), WxTexts::Leave);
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

// The text GTK draws on a button: a stock button draws GTK's own label, whatever wx holds.
// GTK's functions are looked up in the running process (wx has loaded GTK), so that the
// tests need no GTK headers.
std::string ShownLabel(wxWindow& button)
{
    using GetUseStock = int (*)(void*);
    using GetLabel = const char* (*)(void*);
    const auto useStock = reinterpret_cast<GetUseStock>(dlsym(RTLD_DEFAULT, "gtk_button_get_use_stock"));
    const auto label = reinterpret_cast<GetLabel>(dlsym(RTLD_DEFAULT, "gtk_button_get_label"));
    if (!useStock || !label)
        return "GTK's button functions are not in the process";
    void* widget = button.GetHandle();
    const char* text = label(widget);
    return std::string(useStock(widget) ? "stock " : "") + (text ? text : "");
}

// Answers the error box of a failed run and notes its texts and the abort button's label of
// the progress dialog, which is hidden but still there when the box is up.
class FailedRunBox : public wxExpectModalBase<wxMessageDialog, FailedRunBox> {
public:
    explicit FailedRunBox(std::vector<std::string>& seen) : Seen_(&seen) {}

protected:
    int OnInvoked(wxMessageDialog* box) const override
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* progress = dynamic_cast<wxProgressDialog*>(window))
                if (wxWindow* abort = progress->FindWindow(wxID_CANCEL))
                    Seen_->push_back(ShownLabel(*abort));
        Seen_->push_back(box->GetTitle().utf8_string());
        Seen_->push_back(box->GetMessage().utf8_string());
        return wxID_OK;
    }

private:
    std::vector<std::string>* Seen_;
};

TEST_P(DialogLanguage, AConversionSpeaksTheUsersLanguage)
{
    std::vector<std::string> seen;
    wxTEST_DIALOG(EXPECT_FALSE(dialog->Process->ConvertIso(dialog, wxT("/nonexistent/game.iso"),
                                                           wxString::FromUTF8(home.Path()),
                                                           wxT("Game"), wxT("DVD"))),
                  FailedRunBox(seen));
    EXPECT_EQ(seen, std::vector<std::string>(GetParam().FailedRun.begin(),
                                             GetParam().FailedRun.end()));
}

const LanguageCase LanguageCases[] = {
    {"GermanUnderTheCLocale",
     {{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}},
     {"ISO-Datei :", "Durchsuchen ...", "Ort der cfg-Datei :", "Medientyp :", "Spielname :",
      "ISO verarbeiten ...", "Spielname", "Medientyp", "Gr\xC3\xB6\xC3\x9F" "e"},
     {"Abbrechen", "Fehler", "Die Datei existiert nicht.\n/nonexistent/game.iso"}},
    {"EnglishForC",
     {{"LANGUAGE", "C"}, {"LANG", "de_DE.UTF-8"}},
     {"ISO File :", "Browse ...", "cfg File Location :", "Media type :", "Game Name :",
      "Process ISO ...", "Game Name", "Media Type", "Size"},
     // In English the label is the stock one, which GTK draws in English.
     {"stock gtk-cancel", "Error", "File does'nt exist.\n/nonexistent/game.iso"}},
    {"FrenchFromLang",
     {{"LANG", "fr_FR.UTF-8"}},
     {"Fichier ISO :", "Parcourir ...", "Dossier du cfg :", "Type de support :", "Nom du jeu :",
      "Traiter l'ISO ...", "Nom du jeu", "Type de support", "Taille"},
     {"Annuler", "Erreur", "Le fichier n'existe pas.\n/nonexistent/game.iso"}},
    {"SpanishFromLcAll",
     {{"LC_ALL", "es_ES.UTF-8"}},
     {"Archivo ISO :", "Examinar ...", "Carpeta del cfg :", "Tipo de medio :",
      "Nombre del juego :", "Procesar ISO ...", "Nombre del juego", "Tipo de medio",
      "Tama\xC3\xB1o"},
     {"Cancelar", "Error", "El archivo no existe.\n/nonexistent/game.iso"}},
    {"ItalianFromLanguageList",
     {{"LANGUAGE", "ja:it"}},
     {"File ISO :", "Sfoglia ...", "Cartella del cfg :", "Tipo di supporto :", "Nome del gioco :",
      "Elabora ISO ...", "Nome del gioco", "Tipo di supporto", "Dimensione"},
     {"Annulla", "Errore", "Il file non esiste.\n/nonexistent/game.iso"}},
    {"BrazilianPortuguese",
     {{"LANGUAGE", "pt_BR"}},
     {"Arquivo ISO :", "Procurar ...", "Pasta do cfg :", "Tipo de m\xC3\xAD" "dia :",
      "Nome do jogo :", "Processar ISO ...", "Nome do jogo", "Tipo de m\xC3\xAD" "dia",
      "Tamanho"},
     {"Cancelar", "Erro", "O arquivo n\xC3\xA3o existe.\n/nonexistent/game.iso"}},
};

INSTANTIATE_TEST_SUITE_P(Languages, DialogLanguage, ::testing::ValuesIn(LanguageCases),
                         [](const auto& info) { return std::string(info.param.Title); });

} // namespace
