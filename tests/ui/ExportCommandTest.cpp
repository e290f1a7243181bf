// SPDX-License-Identifier: GPL-3.0-or-later
// "Export ..." in the grid's popup: the game joined back into its image, a stop that leaves
// nothing new, a target that is one of the game's own parts refused.
#include <algorithm>
#include <set>
#include <unistd.h>

#include <wx/filedlg.h>
#include <wx/gauge.h>

#include "AddedCommandsSupport.h"
#include "GameFiles.h"

namespace {

class ExportCommand : public AddedCommandsTest {
protected:
    void SetUp() override
    {
        AddedCommandsTest::SetUp();
        image = MakeImage("alpha.iso", "SLUS_209.46");
        AddGame(image, "Alpha");
        ChooseFolder(drive.Path());
        ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 1);
    }

    std::string image;
    TempDir out;
};

TEST_F(ExportCommand, WritesTheImageByteForByteAndSaysWhere)
{
    const std::string target = out.File("alpha.iso");
    ShownMessage box;
    ProgressSeen progress;
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_EXPORT, 0),
                  PickFile(wxString::FromUTF8(target)), MessageBoxCapture(box));
    EXPECT_TRUE(ReadBytes(target) == ReadBytes(image));
    EXPECT_EQ(ListNames(out.Path()), std::vector<std::string>{"alpha.iso"});
    EXPECT_EQ(box.Caption, wxT("success"));
    EXPECT_EQ(box.Message, wxString::FromUTF8("\"Alpha\" was written to \"" + target + "\"."));
    EXPECT_TRUE(progress.Shown);
    EXPECT_EQ(progress.Title, wxT("Exporting game"));
}

TEST_F(ExportCommand, AnAgreedOverwriteReplacesTheOldFile)
{
    const std::string target = out.File("old.iso");
    WriteBytes(target, "an older image");
    ShownMessage box;
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_EXPORT, 0),
                  PickFile(wxString::FromUTF8(target)), MessageBoxCapture(box));
    EXPECT_TRUE(ReadBytes(target) == ReadBytes(image));
    EXPECT_EQ(ListNames(out.Path()), std::vector<std::string>{"old.iso"});
}

TEST_F(ExportCommand, TheSaveDialogOffersTheGameNameBesideTheLastImage)
{
    wxString name, folder;
    class Look : public wxExpectModalBase<wxFileDialog, Look> {
    public:
        Look(wxString& name, wxString& folder) : Name_(name), Folder_(folder) {}

    protected:
        int OnInvoked(wxFileDialog* dlg) const override
        {
            Name_ = dlg->GetFilename();
            Folder_ = dlg->GetDirectory();
            return wxID_CANCEL;
        }

    private:
        wxString& Name_;
        wxString& Folder_;
    };
    wxCommandEvent browse(wxEVT_BUTTON, zandrelDialog::ID_BUTTON1);
    wxTEST_DIALOG(dialog->OnBrowseIsoClick(browse), PickFile(wxString::FromUTF8(image)));
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_EXPORT, 0), Look(name, folder));
    EXPECT_EQ(name, wxT("Alpha.iso"));
    EXPECT_EQ(folder, wxString::FromUTF8(images.Path()));
    EXPECT_TRUE(ListNames(out.Path()).empty());
}

TEST_F(ExportCommand, ASlashInTheNameIsNotOfferedAsAFolder)
{
    WriteBytes(drive.File("ul.cfg"), RecordBytes({EntryOf("AC/DC", "ul.SLES_111.11", 1, MediaCD)}));
    WriteParts(drive.Path(), "AC/DC", "SLES_111.11", 1, 1000);
    ChooseFolder(drive.Path());
    wxString name;
    class Look : public wxExpectModalBase<wxFileDialog, Look> {
    public:
        explicit Look(wxString& name) : Name_(name) {}

    protected:
        int OnInvoked(wxFileDialog* dlg) const override
        {
            Name_ = dlg->GetFilename();
            return wxID_CANCEL;
        }

    private:
        wxString& Name_;
    };
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_EXPORT, 0), Look(name));
    EXPECT_EQ(name, wxT("AC_DC.iso"));
}

// A game of two parts, the first a whole GiB (sparse, so quick to make): its copy takes long
// enough to be seen under way.
GameEntry MakeBigGame(const std::string& drive)
{
    const GameEntry big = EntryOf("Big", "ul.SLES_111.11", 2, MediaDVD);
    WriteBytes(drive + "/ul.cfg", RecordBytes({big}));
    WriteParts(drive, "Big", "SLES_111.11", 2, 1000);
    EXPECT_EQ(::truncate((drive + "/" + PartNameOf(big, 0)).c_str(), off_t(1) << 30), 0);
    return big;
}

TEST_F(ExportCommand, TheGaugeShowsTheCopiedShare)
{
    MakeBigGame(drive.Path());
    ChooseFolder(drive.Path());
    std::set<int> values;
    std::set<wxString> messages;
    ProgressSeen progress([&](wxProgressDialog& shown) {
        messages.insert(shown.GetMessage());
        for (wxWindow* child : shown.GetChildren())
            if (auto* gauge = dynamic_cast<wxGauge*>(child))
                values.insert(gauge->GetValue());
    });
    ShownMessage box;
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_EXPORT, 0),
                  PickFile(wxString::FromUTF8(out.File("big.iso"))), MessageBoxCapture(box));
    EXPECT_EQ(box.Caption, wxT("success"));
    EXPECT_TRUE(std::any_of(values.begin(), values.end(),
                            [](int value) { return value > 0 && value < 100; }))
        << "the gauge only pulsed";
    // The share in figures too, as a conversion shows it.
    const wxString writing = wxString::Format(wxT("Writing \"%s\" "), out.File("big.iso"));
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const wxString& message) {
        return message.StartsWith(writing) && message.EndsWith(wxT(" %"));
    })) << "no share in percent";
}

// A stopped export, into a new file or over an old one: nothing new is left and the old file
// is as it was.
class StoppedExport : public ExportCommand, public ::testing::WithParamInterface<bool> {};

TEST_P(StoppedExport, LeavesNothingNew)
{
    // The copy is still running when the abort button is pressed.
    MakeBigGame(drive.Path());
    ChooseFolder(drive.Path());

    const bool overwrite = GetParam();
    const std::string target = out.File("big.iso");
    if (overwrite)
        WriteBytes(target, "an older image");
    bool pressed = false;
    ProgressSeen progress([&](wxProgressDialog& shown) {
        if (!pressed && shown.IsShown()) {
            pressed = true;
            PressAbort(shown);
        }
    });
    ShownMessage box;
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_EXPORT, 0),
                  PickFile(wxString::FromUTF8(target)),
                  MessageBoxCapture(box).Optional());
    ASSERT_TRUE(pressed);
    EXPECT_EQ(box.Count, 0) << box.Message;
    if (overwrite) {
        EXPECT_EQ(ListNames(out.Path()), std::vector<std::string>{"big.iso"});
        EXPECT_EQ(ReadBytes(target), "an older image");
    } else {
        EXPECT_TRUE(ListNames(out.Path()).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, StoppedExport, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "overOldFile" : "newFile"; });

// A target in the drive folder that is one of the game's parts, or a name the list would take.
class RefusedInTheDrive : public ExportCommand,
                          public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedInTheDrive, IsNotWritten)
{
    const GameEntry alpha = EntryOf("Alpha", "ul.SLUS_209.46", 1, MediaDVD);
    const std::string part = drive.File(PartNameOf(alpha, 0));
    const std::string target = GetParam()[0] ? drive.File(GetParam()) : part;
    const std::string before = ReadBytes(part);
    ShownMessage box;
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_EXPORT, 0),
                  PickFile(wxString::FromUTF8(target)), MessageBoxCapture(box));
    EXPECT_EQ(box.Caption, wxT("Error"));
    EXPECT_TRUE(box.Message.Contains(wxT("is inside the drive folder"))) << box.Message;
    EXPECT_TRUE(ReadBytes(part) == before);
    EXPECT_EQ(ListNames(drive.Path()).size(), 2u);  // the part and ul.cfg, nothing beside them
}

INSTANTIATE_TEST_SUITE_P(Targets, RefusedInTheDrive, ::testing::Values("", "org.ul.cfg"),
                         [](const auto& info) {
                             return info.param[0] ? "theBackupList" : "oneOfTheGamesParts";
                         });

// Another zandrel re-added the game, now of two parts, after the grid was filled: the row's
// record is no longer the list's, and its old part count would cut the new image short.
TEST_F(ExportCommand, ARowWhoseRecordChangedSinceIsNotExported)
{
    const GameEntry reAdded = EntryOf("Alpha", "ul.SLUS_209.46", 2, MediaDVD);
    WriteBytes(drive.File("ul.cfg"), RecordBytes({reAdded}));
    WriteBytes(drive.File(PartNameOf(reAdded, 0)), "");
    ASSERT_EQ(::truncate(drive.File(PartNameOf(reAdded, 0)).c_str(), off_t(1) << 30), 0);
    WriteBytes(drive.File(PartNameOf(reAdded, 1)), std::string(1000, 'z'));
    const std::string target = out.File("alpha.iso");
    ShownMessage box;
    wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_EXPORT, 0),
                  PickFile(wxString::FromUTF8(target)), MessageBoxCapture(box));
    EXPECT_EQ(box.Caption, wxT("Error"));
    EXPECT_EQ(box.Message, wxT("\"Alpha\" is no longer on the drive's list; nothing was exported."));
    EXPECT_TRUE(ListNames(out.Path()).empty());
    ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 1);
    EXPECT_EQ(dialog->GamesGrid->GetCellValue(0, 2), wxT("1.00 GB"));  // the list as it is now
}

} // namespace
