// SPDX-License-Identifier: GPL-3.0-or-later
// A move between the layouts cut short at each of its steps: the next holder of the drive's
// lock leaves the game whole in one layout, and listed once.
#include <algorithm>
#include <ostream>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "ChangeIntent.h"
#include "GameFiles.h"
#include "IntentRecovery.h"
#include "StoreFixtures.h"
#include "TempDir.h"

namespace {

const std::string Boot = "SLUS_209.46";
const std::string File = "SLUS_209.46.Alpha.iso";
const GameEntry Alpha = MakeEntry("Alpha", "ul." + Boot, 3, MediaDVD, 0x10);
const GameEntry Beta = MakeEntry("Beta", "ul.SCES_500.01", 1, MediaCD, 0x20);

// How far the move got before the kill.
struct CutState {
    const char* Case;
    bool ToFile;          // the direction
    bool NewFile;         // to file: "<file>.new" there
    bool FileInPlace;     // the image file under its name
    bool PartsThere;      // the split parts
    bool Listed;          // the list holds Alpha
    bool Finished;        // what recovery must do
};

std::ostream& operator<<(std::ostream& out, const CutState& state) { return out << state.Case; }

class MoveCutShort : public testing::TestWithParam<CutState> {
protected:
    std::string At(const std::string& name) const { return dir.File(name); }
    std::vector<std::string> PartNames() const
    {
        return {PartNameOf("Alpha", Boot, 0), PartNameOf("Alpha", Boot, 1),
                PartNameOf("Alpha", Boot, 2)};
    }
    ChangeIntent Intent() const
    {
        std::vector<wxString> parts;
        for (const std::string& part : PartNames())
            parts.push_back(wxString::FromUTF8(part));
        return MoveIntent(GetParam().ToFile ? IntentAction::MoveToFile : IntentAction::MoveToParts,
                          Alpha, "DVD", File, parts);
    }
    void Arrange()
    {
        const CutState& state = GetParam();
        ASSERT_EQ(::mkdir(At("DVD").c_str(), 0755), 0);
        WriteList(dir.Path(), state.Listed ? std::vector<GameEntry>{Alpha, Beta}
                                           : std::vector<GameEntry>{Beta});
        if (state.PartsThere)
            WriteParts(dir.Path(), "Alpha", Boot, 3, 10, 'a');
        if (state.NewFile)
            WriteBytes(At("DVD/" + File + ".new"), "half");
        if (state.FileInPlace)
            WriteBytes(At("DVD/" + File), "whole");
        WriteBytes(At("DVD/games.bin"), "cache");
        WriteBytes(At(IntentFileName), EncodeIntent(Intent()));
    }

    TempDir dir;
};

TEST_P(MoveCutShort, LeavesTheGameWholeInOneLayout)
{
    Arrange();
    const DriveFolder drive(wxString::FromUTF8(dir.Path()));
    const RecoveryReport report = RecoverChange(drive);

    EXPECT_TRUE(report.Problem.empty()) << report.Problem;
    EXPECT_EQ(report.Notice, GetParam().Finished
                                 ? wxT("An interrupted move of \"Alpha\" was finished.")
                                 : wxT("An interrupted move of \"Alpha\" was undone."));
    // Finished: the game is where it moved to; undone: where it was. Never both, never none.
    const bool asFile = GetParam().ToFile == GetParam().Finished;
    std::vector<std::string> dvd = ListNames(At("DVD"));
    dvd.erase(std::remove(dvd.begin(), dvd.end(), std::string("games.bin")), dvd.end());
    if (asFile) {
        EXPECT_EQ(ReadBytes(At("ul.cfg")), RecordBytes({Beta}));
        EXPECT_EQ(dvd, std::vector<std::string>{File});
        for (const std::string& part : PartNames())
            EXPECT_NE(::access(At(part).c_str(), F_OK), 0) << part << " stays";
    } else {
        EXPECT_EQ(ReadBytes(At("ul.cfg")), RecordBytes({Alpha, Beta}));
        EXPECT_TRUE(dvd.empty()) << testing::PrintToString(dvd);
        for (const std::string& part : PartNames())
            EXPECT_EQ(::access(At(part).c_str(), F_OK), 0) << part << " is gone";
    }
    EXPECT_NE(::access(At(IntentFileName).c_str(), F_OK), 0);
}

INSTANTIATE_TEST_SUITE_P(
    States, MoveCutShort,
    testing::Values(
        // To file: the image file takes its name only once whole and checked.
        CutState{"ToFileBeforeTheCopy", true, false, false, true, true, false},
        CutState{"ToFileDuringTheCopy", true, true, false, true, true, false},
        CutState{"ToFileOnceInPlace", true, false, true, true, true, true},
        CutState{"ToFileOnceTheRecordWent", true, false, true, true, false, true},
        // To parts: the record goes in only once every part is whole and checked.
        CutState{"ToPartsBeforeTheCopy", false, false, true, false, false, false},
        CutState{"ToPartsOnceThePartsAreWritten", false, false, true, true, false, false},
        CutState{"ToPartsOnceListed", false, false, true, true, true, true},
        CutState{"ToPartsOnceTheFileWent", false, false, false, true, true, true}),
    [](const testing::TestParamInfo<CutState>& info) { return std::string(info.param.Case); });

TEST(MoveIntentFormat, ReadsBackWithItsFolderFileAndParts)
{
    const ChangeIntent intent =
        MoveIntent(IntentAction::MoveToParts, Alpha, "dvd", "x y.zso", {wxT("ul.a.00")});
    wxString problem;
    const std::optional<ChangeIntent> back = DecodeIntent(EncodeIntent(intent), problem);
    ASSERT_TRUE(back) << problem;
    EXPECT_EQ(back->Action, IntentAction::MoveToParts);
    EXPECT_EQ(back->ImageFolder, "dvd");
    EXPECT_EQ(back->ImageFile, "x y.zso");
    EXPECT_EQ(back->Parts, std::vector<std::string>{"ul.a.00"});
    EXPECT_EQ(RecordBytes({back->Record}), RecordBytes({Alpha}));
}

} // namespace
