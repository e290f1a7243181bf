// SPDX-License-Identifier: GPL-3.0-or-later
// The media chosen in the dialog is what the record says, whatever the dialog's language: a
// catalog that translates the media's names changes neither the choice's items nor the codes
// written, for one game and for a drop of several.
#include <cstdlib>

#include <sys/stat.h>

#include <wx/dnd.h>
#include <wx/translation.h>

#include "AddedCommandsSupport.h"
#include "GameEntry.h"
#include "Translations.h"
#include "zandrelProcess.h"

namespace {

const wxString BuiltCatalogs = wxT(ZANDREL_BINARY_DIR "/share/locale");

EnvironmentLookup Language(const char* language)
{
    return [language](const char* name) {
        return wxString(name) == wxT("LANGUAGE") ? wxString(language) : wxString();
    };
}

// A language whose catalog translates the media's names, as a translator might who took them
// for words.
class TranslatedMediaNames : public AddedCommandsTest {
protected:
    void SetUp() override
    {
        const std::string messages = catalogs.Path() + "/nl/LC_MESSAGES";
        CatalogMade = ::mkdir((catalogs.Path() + "/nl").c_str(), 0755) == 0 &&
                      ::mkdir(messages.c_str(), 0755) == 0;
        WriteBytes(messages + "/zandrel.po",
                   "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                   "msgid \"CD\"\nmsgstr \"Compact Disc\"\n\n"
                   "msgid \"DVD\"\nmsgstr \"Digitale Disc\"\n");
        const std::string compile =
            "msgfmt -o '" + messages + "/zandrel.mo' '" + messages + "/zandrel.po'";
        CatalogMade = CatalogMade && std::system(compile.c_str()) == 0;
        Chosen = LoadTranslations(wxString::FromUTF8(catalogs.Path()), Language("nl"),
                                  WxTexts::Leave);
        AddedCommandsTest::SetUp();
        ASSERT_TRUE(CatalogMade);
        // The catalog is in force: a name taken from it would not be the media's.
        ASSERT_EQ(Chosen, wxT("nl"));
        ASSERT_EQ(wxGetTranslation(wxT("CD")), wxT("Compact Disc"));
    }
    void TearDown() override
    {
        AddedCommandsTest::TearDown();
        LoadTranslations(BuiltCatalogs, Language("C"));
    }

    // The user picks an item of the media choice.
    void ChooseItem(int index)
    {
        dialog->MediaTypeChoice->SetSelection(index);
        wxCommandEvent chosen(wxEVT_CHOICE, dialog->MediaTypeChoice->GetId());
        chosen.SetEventObject(dialog->MediaTypeChoice);
        chosen.SetInt(index);
        dialog->MediaTypeChoice->GetEventHandler()->ProcessEvent(chosen);
    }

    // Each game's media code, in list order.
    std::vector<int> MediaOnDrive()
    {
        zandrelProcess reader;
        const GameList* list = reader.LoadGameList(wxString::FromUTF8(drive.Path()));
        std::vector<int> codes;
        if (list)
            for (const GameEntry& entry : list->Entries)
                codes.push_back(entry.Media);
        return codes;
    }

    TempDir catalogs;
    bool CatalogMade = false;
    wxString Chosen;
};

TEST_F(TranslatedMediaNames, TheChoiceShowsTheMediasOwnNames)
{
    ASSERT_EQ(dialog->MediaTypeChoice->GetCount(), 2u);
    EXPECT_EQ(dialog->MediaTypeChoice->GetString(0), wxT("DVD"));
    EXPECT_EQ(dialog->MediaTypeChoice->GetString(1), wxT("CD"));
}

TEST_F(TranslatedMediaNames, ProcessWritesTheChosenMedia)
{
    ChooseFolder(drive.Path());
    dialog->IsoPathText->SetValue(wxString::FromUTF8(MakeImage("game.iso", "SLUS_209.46")));
    dialog->GameNameText->SetValue(wxT("Disc Game"));
    ChooseItem(1);
    wxCommandEvent click(wxEVT_BUTTON, zandrelDialog::ID_BUTTON3);
    ShownMessage box;
    wxTEST_DIALOG(dialog->OnProcessClick(click), MessageBoxCapture(box));
    ASSERT_EQ(box.Caption, wxT("success")) << box.Message;
    EXPECT_EQ(MediaOnDrive(), std::vector<int>{MediaCD});
    ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 1);
    EXPECT_EQ(dialog->GamesGrid->GetCellValue(0, 1), wxT("CD"));
}

TEST_F(TranslatedMediaNames, DroppedImagesTakeTheChosenMedia)
{
    ChooseFolder(drive.Path());
    ChooseItem(1);
    const ShownMessage end = DropAndConfirm(
        {MakeImage("Apple.iso", "SLUS_201.02"), MakeImage("Banana.iso", "SLUS_201.03")});
    ASSERT_EQ(end.Caption, wxT("success")) << end.Message;
    EXPECT_EQ(MediaOnDrive(), (std::vector<int>{MediaCD, MediaCD}));
}

// The run takes only a media's name: any other text starts nothing rather than a DVD.
TEST_F(AddedCommandsTest, AnyOtherMediaTextStartsNoRun)
{
    const std::string image = MakeImage("game.iso", "SLUS_209.46");
    ShownMessage box;
    wxTEST_DIALOG(EXPECT_FALSE(dialog->Process->ConvertIso(dialog, wxString::FromUTF8(image),
                                                           wxString::FromUTF8(drive.Path()),
                                                           wxT("Game"), wxT("Compact Disc"))),
                  MessageBoxCapture(box));
    EXPECT_EQ(box.Message, wxT("The conversion could not be started."));
    EXPECT_TRUE(ListNames(drive.Path()).empty());
}

} // namespace
