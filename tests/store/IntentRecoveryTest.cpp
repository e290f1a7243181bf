// SPDX-License-Identifier: GPL-3.0-or-later
// The intent file of a change in several steps: written, read back, and acted on by the next
// holder of the drive's lock from every state a change (or a recovery) can be cut short in.
#include <ostream>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <random>
#include <sys/stat.h>
#include <tuple>
#include <sys/wait.h>
#include <unistd.h>

#include "ChangeIntent.h"
#include "FolderLock.h"
#include "GameRecord.h"
#include "IntentRecovery.h"
#include "StoreFixtures.h"
#include "TempDir.h"
#include "zandrelProcess.h"

namespace {

const std::string Boot = "SLUS_209.46";
const GameEntry Alpha = MakeEntry("Alpha", "ul." + Boot, 3, MediaDVD, 0x10);
const GameEntry Beta = MakeEntry("Beta", "ul.SCES_500.01", 1, MediaCD, 0x20);

GameEntry Renamed(GameEntry entry, const std::string& name)
{
    SetNameBytes(entry, name);
    return entry;
}

class IntentRecovery : public ::testing::Test {
protected:
    wxString Folder() const { return wxString::FromUTF8(dir.Path()); }
    std::string Part(const std::string& name, unsigned index) const
    {
        return PartNameOf(name, Boot, index);
    }
    std::string At(const std::string& name) const { return dir.File(name); }
    void Move(const std::string& from, const std::string& to)
    {
        ASSERT_EQ(std::rename(At(from).c_str(), At(to).c_str()), 0) << from;
    }
    void Intend(const ChangeIntent& intent) { WriteBytes(At(IntentFileName), EncodeIntent(intent)); }
    RecoveryReport Recover()
    {
        const DriveFolder drive(Folder());
        return RecoverChange(drive);
    }
    // The folder's names with each regular file's bytes: what "nothing changed" compares.
    std::vector<std::string> Snapshot() const
    {
        std::vector<std::string> files;
        for (const std::string& name : ListNames(dir.Path())) {
            struct stat info {};
            ::lstat(At(name).c_str(), &info);
            files.push_back(name + "=" + (S_ISREG(info.st_mode) ? ReadBytes(At(name)) : "?"));
        }
        return files;
    }

    TempDir dir;
};

// Alpha's three parts renamed to Gamma.
ChangeIntent RenameToGamma()
{
    ChangeIntent intent;
    intent.Action = IntentAction::Rename;
    intent.Record = Alpha;
    intent.Index = 0;
    intent.NewName = "Gamma";
    for (unsigned i = 0; i < 3; ++i)
        intent.Moves.push_back({PartNameOf("Alpha", Boot, i), PartNameOf("Gamma", Boot, i)});
    return intent;
}

} // namespace

TEST(ChangeIntentFormat, EveryFieldReadsBackWhateverItsBytes)
{
    ChangeIntent intent;
    intent.Action = IntentAction::Add;
    intent.Record = MakeEntry(std::string("a\nb end\xff", 8), "ul.X", 2);
    intent.Replaces = Beta;
    intent.Moves = {{"x y\n.new", "x y\n"}, {"\x01\xfe", "z"}};
    intent.Parts = {"end", "part 00"};
    wxString problem;
    const auto read = DecodeIntent(EncodeIntent(intent), problem);
    ASSERT_TRUE(read) << problem;
    EXPECT_EQ(RecordBytes({read->Record}), RecordBytes({intent.Record}));
    ASSERT_TRUE(read->Replaces);
    EXPECT_EQ(RecordBytes({*read->Replaces}), RecordBytes({Beta}));
    ASSERT_EQ(read->Moves.size(), 2u);
    EXPECT_EQ(read->Moves[0].From, "x y\n.new");
    EXPECT_EQ(read->Moves[1].From, "\x01\xfe");
    EXPECT_EQ(read->Parts, intent.Parts);

    ChangeIntent rename = RenameToGamma();
    rename.NewName = std::string("\0\n", 2);
    rename.Index = 7;
    const auto back = DecodeIntent(EncodeIntent(rename), problem);
    ASSERT_TRUE(back) << problem;
    EXPECT_EQ(back->Action, IntentAction::Rename);
    EXPECT_EQ(back->NewName, rename.NewName);
    EXPECT_EQ(back->Index, 7u);
}

namespace {

struct UnusableCase {
    const char* Label;
    std::string Bytes;     // the file's content; empty: a folder of that name
    const char* Why;
};

void PrintTo(const UnusableCase& c, std::ostream* out)
{
    *out << c.Label;
}

std::string ValidRename()
{
    return EncodeIntent(RenameToGamma());
}

std::string Edited(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

class UnusableIntent : public IntentRecovery, public ::testing::WithParamInterface<UnusableCase> {};

} // namespace

// A file that is not a whole intent of this version is never acted on: the drive stays as it
// is, `check` names the file and why, and a change of the list refuses to begin.
TEST_P(UnusableIntent, IsNeverActedOnAndIsNamed)
{
    WriteList(dir.Path(), {Alpha, Beta});
    WriteParts(dir.Path(), "Alpha", Boot, 3, 100, 'a');
    Move(Part("Alpha", 0), Part("Gamma", 0));  // a rename cut short, after its first part
    if (GetParam().Bytes.empty()) {
        ASSERT_EQ(::mkdir(At(IntentFileName).c_str(), 0755), 0);
    } else {
        WriteBytes(At(IntentFileName), GetParam().Bytes);
    }
    const auto before = Snapshot();

    const RecoveryReport report = Recover();
    EXPECT_EQ(report.Notice, wxString());
    EXPECT_EQ(report.Problem, wxString::FromUTF8(GetParam().Why));
    EXPECT_EQ(Snapshot(), before);

    const DriveFolder drive(Folder());
    EXPECT_EQ(IntentFileProblem(drive), wxT("zandrel.intent: ") + wxString::FromUTF8(GetParam().Why));

    zandrelProcess process;
    process.LoadGameList(Folder());
    const Outcome deleted = process.DeleteGame(wxT("Beta"), Folder());
    EXPECT_EQ(deleted.Result, Outcome::Kind::Failed);
    EXPECT_NE(deleted.Error.Find(wxT("could not be acted on")), wxNOT_FOUND) << deleted.Error;
    EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableIntent,
    ::testing::Values(
        UnusableCase{"garbage", "not an intent\n", "it is damaged"},
        UnusableCase{"newer", Edited(ValidRename(), "zandrel-intent 1", "zandrel-intent 2"),
                     "it was written by another version of zandrel"},
        UnusableCase{"unknown", "zandrel-intent 1\naction move-image\nfrom 41\nend\n",
                     "it describes a change this zandrel does not know"},
        UnusableCase{"no_end", Edited(ValidRename(), "end\n", ""), "it is damaged"},
        UnusableCase{"bad_hex", Edited(ValidRename(), "name ", "name 4g"), "it is damaged"},
        UnusableCase{"short_record", Edited(ValidRename(), "record 41", "record "), "it is damaged"},
        UnusableCase{"unknown_line", Edited(ValidRename(), "end\n", "size 5\nend\n"),
                     "it is damaged"},
        UnusableCase{"folder", "", "it is not a regular file"}),
    [](const auto& info) { return std::string(info.param.Label); });

namespace {

struct RenameState {
    const char* Label;
    unsigned Moved;      // parts already under the new name
    bool Linked;         // moved as second names (the old ones still there)
    bool RecordWritten;
};

void PrintTo(const RenameState& c, std::ostream* out)
{
    *out << c.Label;
}

class RenameCutShort : public IntentRecovery, public ::testing::WithParamInterface<RenameState> {};

} // namespace

// Wherever a rename stopped, the next holder of the lock finishes it: every part under the
// new name with its own bytes, the record renamed, nothing under the old name, the file gone.
TEST_P(RenameCutShort, IsFinished)
{
    WriteList(dir.Path(), {Alpha, Beta});
    for (unsigned i = 0; i < 3; ++i)
        WriteBytes(At(Part("Alpha", i)), std::string(100 + i, char('a' + i)));
    Intend(RenameToGamma());
    for (unsigned i = 0; i < GetParam().Moved; ++i) {
        if (GetParam().Linked) {
            ASSERT_EQ(::link(At(Part("Alpha", i)).c_str(), At(Part("Gamma", i)).c_str()), 0);
        } else {
            Move(Part("Alpha", i), Part("Gamma", i));
        }
    }
    if (GetParam().RecordWritten)
        WriteList(dir.Path(), {Renamed(Alpha, "Gamma"), Beta});

    const RecoveryReport report = Recover();

    EXPECT_EQ(report.Problem, wxString());
    EXPECT_EQ(report.Notice, wxT("An interrupted rename of \"Alpha\" was finished."));
    EXPECT_EQ(ReadBytes(At("ul.cfg")), RecordBytes({Renamed(Alpha, "Gamma"), Beta}));
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_FALSE(PathExists(At(Part("Alpha", i))));
        EXPECT_EQ(ReadBytes(At(Part("Gamma", i))), std::string(100 + i, char('a' + i)));
    }
    EXPECT_FALSE(PathExists(At(IntentFileName)));
    EXPECT_EQ(Recover().Notice, wxString()) << "said a second time";
}

INSTANTIATE_TEST_SUITE_P(States, RenameCutShort,
                         ::testing::Values(RenameState{"none_moved", 0, false, false},
                                           RenameState{"one_moved", 1, false, false},
                                           RenameState{"all_moved", 3, false, false},
                                           RenameState{"record_written", 3, false, true},
                                           RenameState{"two_linked", 2, true, false},
                                           RenameState{"linked_record_written", 3, true, true}),
                         [](const auto& info) { return std::string(info.param.Label); });

namespace {

// Alpha of two old parts ('o') added again from an image of three ('n'), in the order PartSwap
// takes its steps: every old part kept as ".old", the new parts but 00 moved into place from
// the highest down, the record, new part 00, the kept parts removed.
class AddCutShort : public IntentRecovery {
protected:
    const GameEntry Old = MakeEntry("Alpha", "ul." + Boot, 2, MediaDVD, 0x10);
    GameEntry New() const
    {
        GameEntry entry = Old;
        entry.Parts = 3;
        return entry;
    }

    void SetUp() override
    {
        WriteList(dir.Path(), {Beta, Old});
        for (unsigned i = 0; i < 2; ++i)
            WriteBytes(At(Part("Alpha", i)), std::string(50 + i, 'o'));
        for (unsigned i = 0; i < 3; ++i)
            WriteBytes(At(Part("Alpha", i) + ".new"), std::string(70 + i, 'n'));
        ChangeIntent intent;
        intent.Action = IntentAction::Add;
        intent.Record = MakeGameRecord("Alpha", wxString::FromUTF8(Boot), 3, MediaDVD);
        intent.Replaces = Old;
        for (unsigned i = 0; i < 3; ++i)
            intent.Moves.push_back({Part("Alpha", i) + ".new", Part("Alpha", i)});
        intent.Parts = {Part("Alpha", 0), Part("Alpha", 1)};
        Intend(intent);
    }

    static constexpr unsigned Steps = 8;
    void TakeSteps(unsigned count)
    {
        const auto step = [this](unsigned n) {
            switch (n) {
            case 0: return Move(Part("Alpha", 0), Part("Alpha", 0) + ".old");
            case 1: return Move(Part("Alpha", 1), Part("Alpha", 1) + ".old");
            case 2: return Move(Part("Alpha", 2) + ".new", Part("Alpha", 2));
            case 3: return Move(Part("Alpha", 1) + ".new", Part("Alpha", 1));
            case 4: return WriteList(dir.Path(), {Beta, New()});
            case 5: return Move(Part("Alpha", 0) + ".new", Part("Alpha", 0));
            case 6: return void(std::remove(At(Part("Alpha", 0) + ".old").c_str()));
            default: return void(std::remove(At(Part("Alpha", 1) + ".old").c_str()));
            }
        };
        for (unsigned n = 0; n < count; ++n)
            step(n);
    }

    // The game whole as the new image, or as the old one; nothing beside either way.
    void ExpectWhole(bool asNew)
    {
        EXPECT_EQ(ReadBytes(At("ul.cfg")), RecordBytes({Beta, asNew ? New() : Old}));
        for (unsigned i = 0; i < 3; ++i) {
            const std::string part = At(Part("Alpha", i));
            if (asNew || i < 2) {
                EXPECT_EQ(ReadBytes(part), std::string((asNew ? 70 : 50) + i, asNew ? 'n' : 'o'));
            } else {
                EXPECT_FALSE(PathExists(part));
            }
            EXPECT_FALSE(PathExists(part + ".old"));
            EXPECT_FALSE(asNew && PathExists(part + ".new"));
        }
        EXPECT_FALSE(PathExists(At(IntentFileName)));
    }
};

} // namespace

// With every new part there, beside or in place, the add is finished from any of its steps.
TEST_F(AddCutShort, IsFinishedFromEveryStepWhileTheNewPartsAreThere)
{
    const TempDir start;
    for (const std::string& name : ListNames(dir.Path()))
        WriteBytes(start.File(name), ReadBytes(At(name)));
    for (unsigned taken = 0; taken < Steps; ++taken) {
        SCOPED_TRACE("after " + std::to_string(taken) + " steps");
        for (const std::string& name : ListNames(dir.Path()))
            std::remove(At(name).c_str());
        for (const std::string& name : ListNames(start.Path()))
            WriteBytes(At(name), ReadBytes(start.File(name)));
        TakeSteps(taken);
        const RecoveryReport report = Recover();
        EXPECT_EQ(report.Problem, wxString());
        EXPECT_EQ(report.Notice, wxT("An interrupted add of \"Alpha\" was finished."));
        ExpectWhole(true);
    }
}

// A new part gone before part 00 took its name: the old game comes back whole, its record too.
TEST_F(AddCutShort, IsUndoneWhenANewPartIsMissing)
{
    TakeSteps(5);  // as far as the new record
    ASSERT_EQ(std::remove(At(Part("Alpha", 1)).c_str()), 0);  // new part 01, in place
    const RecoveryReport report = Recover();
    EXPECT_EQ(report.Problem, wxString());
    EXPECT_EQ(report.Notice, wxT("An interrupted add of \"Alpha\" was undone."));
    ExpectWhole(false);
    EXPECT_TRUE(PathExists(At(Part("Alpha", 2) + ".new"))) << "the new part goes back beside";
}

// A recovery killed at a random moment (SIGKILL, in a child process) is taken up by the next:
// the game ends whole as the new image every time.
TEST_F(AddCutShort, RecoveryKilledAtAnyMomentIsTakenUpAgain)
{
    const TempDir start;
    for (const std::string& name : ListNames(dir.Path()))
        WriteBytes(start.File(name), ReadBytes(At(name)));
    std::mt19937 random(7);
    int killed = 0;
    for (int run = 0; run < 40 && !HasFailure(); ++run) {
        for (const std::string& name : ListNames(dir.Path()))
            std::remove(At(name).c_str());
        for (const std::string& name : ListNames(start.Path()))
            WriteBytes(At(name), ReadBytes(start.File(name)));
        TakeSteps(random() % 3);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const DriveFolder drive(Folder());
            (void)RecoverChange(drive);
            ::_exit(0);
        }
        ::usleep(random() % 20000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        killed += WIFSIGNALED(status) && PathExists(At(IntentFileName)) ? 1 : 0;
        const RecoveryReport report = Recover();
        EXPECT_EQ(report.Problem, wxString());
        ExpectWhole(true);
    }
    std::printf("[ figures  ] 40 recoveries, %d killed before their end\n", killed);
    EXPECT_GT(killed, 0) << "no recovery was cut short";
}

TEST_F(IntentRecovery, DeleteCutShortAfterTheRecordIsFinished)
{
    WriteList(dir.Path(), {Alpha, Beta});
    WriteParts(dir.Path(), "Alpha", Boot, 3, 10, 'a');
    const DriveFolder drive(Folder());
    std::vector<wxString> parts;
    for (unsigned i = 0; i < 3; ++i)
        parts.push_back(wxString::FromUTF8(Part("Alpha", i)));
    for (unsigned cut = 0; cut < 3; ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut));
        WriteList(dir.Path(), {Alpha, Beta});
        WriteParts(dir.Path(), "Alpha", Boot, 3, 10, 'a');
        Intend(DeleteIntent({Alpha, Beta}, 0, parts));
        if (cut > 0)
            WriteList(dir.Path(), {Beta});
        if (cut > 1)
            std::remove(At(Part("Alpha", 0)).c_str());
        const RecoveryReport report = Recover();
        EXPECT_EQ(report.Notice, wxT("An interrupted delete of \"Alpha\" was finished."));
        EXPECT_EQ(ReadBytes(At("ul.cfg")), RecordBytes({Beta}));
        EXPECT_EQ(ListNames(dir.Path()), (std::vector<std::string>{"org.ul.cfg", "ul.cfg"}))
            << "the parts and the intent file go";
    }
}

// The dialog's and list's recovery never waits and never writes where it must not: with the
// lock held by another it leaves the file alone, and acts once the lock is free.
TEST_F(IntentRecovery, LoadLeavesTheFileAloneWhileAnotherHoldsTheLock)
{
    WriteList(dir.Path(), {Alpha, Beta});
    WriteParts(dir.Path(), "Alpha", Boot, 3, 10, 'a');
    Intend(RenameToGamma());
    const DriveFolder drive(Folder());
    const auto before = Snapshot();
    {
        int error = 0;
        const FolderLock other = FolderLock::TryTake(drive, error);
        ASSERT_TRUE(other.Held());
        const RecoveryReport report = RecoverIfFree(drive);
        EXPECT_EQ(report.Notice, wxString());
        EXPECT_EQ(report.Problem, wxString());
        EXPECT_EQ(Snapshot(), before);
    }
    EXPECT_EQ(RecoverIfFree(drive).Notice, wxT("An interrupted rename of \"Alpha\" was finished."));
    EXPECT_EQ(ReadBytes(At("ul.cfg")), RecordBytes({Renamed(Alpha, "Gamma"), Beta}));
}

TEST(IntentRecoveryReadOnly, LoadLeavesTheFileAloneOnAReadOnlyDrive)
{
    Tmpfs fs("4m");
    REQUIRE_TMPFS(fs);
    WriteList(fs.Path(), {Alpha, Beta});
    WriteParts(fs.Path(), "Alpha", Boot, 3, 10, 'a');
    WriteBytes(fs.File(IntentFileName), EncodeIntent(RenameToGamma()));
    ASSERT_TRUE(fs.RemountReadOnly());
    const std::vector<std::string> before = ListNames(fs.Path());
    const DriveFolder drive(wxString::FromUTF8(fs.Path()));
    const RecoveryReport report = RecoverIfFree(drive);
    EXPECT_EQ(report.Notice, wxString());
    EXPECT_EQ(report.Problem, wxString()) << "a read-only drive is not even tried";
    EXPECT_EQ(ListNames(fs.Path()), before);
    EXPECT_EQ(IntentFileProblem(drive),
              wxT("zandrel.intent: an unfinished change of \"Alpha\", which the next change of "
                  "the drive finishes"));
    ASSERT_TRUE(fs.RemountReadWrite());
}

// A change through the list's writer finishes the other zandrel's change first and says so.
TEST_F(IntentRecovery, AChangeOfTheListFinishesTheCutShortOneFirst)
{
    WriteList(dir.Path(), {Alpha, Beta});
    WriteParts(dir.Path(), "Alpha", Boot, 3, 10, 'a');
    WriteParts(dir.Path(), "Beta", "SCES_500.01", 1);
    zandrelProcess process;
    process.LoadGameList(Folder());
    Intend(RenameToGamma());
    Move(Part("Alpha", 0), Part("Gamma", 0));
    const Outcome deleted = process.DeleteGame(wxT("Beta"), Folder());
    EXPECT_TRUE(deleted.Ok()) << deleted.Error;
    EXPECT_EQ(deleted.Warning, wxT("An interrupted rename of \"Alpha\" was finished."));
    EXPECT_EQ(ReadBytes(At("ul.cfg")), RecordBytes({Renamed(Alpha, "Gamma")}));
    EXPECT_EQ(ReadBytes(At(Part("Gamma", 1))), std::string(10, 'a'));
}

namespace {

struct RewriteState {
    const char* Label;
    const char* Folder;  // the file's folder in the drive folder; "" for the drive folder
    const char* Named;   // what is under the file's name: nullptr when nothing is
    const char* Copy;    // the new copy beside it: nullptr when not (yet, or any more) there
    bool Undone;
    const char* Whole;   // what must be under the name then
};

void PrintTo(const RewriteState& c, std::ostream* out)
{
    *out << c.Label;
}

class RewriteCutShort : public IntentRecovery, public ::testing::WithParamInterface<RewriteState> {};

} // namespace

// A rewrite of a fragmented file cut short at any step leaves the file whole under its name:
// the old bytes while the old file is there (a copy beside it, whole or not, goes), else the
// copy's, which only ever took the name once whole.
TEST_P(RewriteCutShort, LeavesTheFileWholeUnderItsName)
{
    const std::string folder = GetParam().Folder;
    if (!folder.empty()) {
        ASSERT_EQ(::mkdir(At(folder).c_str(), 0755), 0);
    }
    const std::string inside = folder.empty() ? "" : folder + "/";
    const std::string name = folder.empty() ? Part("Alpha", 0) : "card.bin";
    if (GetParam().Named)
        WriteBytes(At(inside + name), GetParam().Named);
    if (GetParam().Copy)
        WriteBytes(At(inside + name + ".new"), GetParam().Copy);
    Intend(FileRewriteIntent(folder, name + ".new", name));

    const RecoveryReport report = Recover();

    EXPECT_EQ(report.Problem, wxString());
    const wxString ending = GetParam().Undone ? wxT("undone") : wxT("finished");
    EXPECT_EQ(report.Notice, wxT("An interrupted rewrite of \"") + wxString::FromUTF8(name) +
                                 wxT("\" was ") + ending + wxT("."));
    EXPECT_EQ(ReadBytes(At(inside + name)), GetParam().Whole);
    EXPECT_FALSE(PathExists(At(inside + name + ".new")));
    EXPECT_FALSE(PathExists(At(IntentFileName)));
}

INSTANTIATE_TEST_SUITE_P(
    States, RewriteCutShort,
    ::testing::Values(RewriteState{"before_the_copy", "", "old", nullptr, false, "old"},
                      RewriteState{"copy_half_written", "", "old", "o", true, "old"},
                      RewriteState{"copy_whole_not_renamed", "", "old", "new", true, "old"},
                      RewriteState{"copy_renamed", "", "new", nullptr, false, "new"},
                      RewriteState{"old_gone_copy_there", "", nullptr, "new", false, "new"},
                      RewriteState{"card_copy_half_written", "VMC", "old", "o", true, "old"},
                      RewriteState{"card_old_gone_copy_there", "VMC", nullptr, "new", false, "new"}),
    [](const ::testing::TestParamInfo<RewriteState>& info) { return std::string(info.param.Label); });

TEST(FileRewriteIntent, ReadsBackAndRefusesNamesLeadingOutOfItsFolder)
{
    wxString problem;
    for (const std::string folder : {"", "VMC"}) {
        const auto read = DecodeIntent(EncodeIntent(FileRewriteIntent(folder, "a.new", "a")), problem);
        ASSERT_TRUE(read) << problem;
        EXPECT_EQ(read->Action, IntentAction::RewriteFile);
        EXPECT_EQ(read->ImageFolder, folder);
        ASSERT_EQ(read->Moves.size(), 1u);
        EXPECT_EQ(read->Moves[0].From, "a.new");
        EXPECT_EQ(read->Moves[0].To, "a");
    }
    for (const auto& [folder, from, to] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {"..", "a.new", "a"}, {"", "../a.new", "a"}, {"", "a.new", "x/a"}, {"", "a", "a"}}) {
        EXPECT_FALSE(DecodeIntent(EncodeIntent(FileRewriteIntent(folder, from, to)), problem))
            << folder << " " << from << " " << to;
    }
}
