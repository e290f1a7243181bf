// SPDX-License-Identifier: GPL-3.0-or-later
// Delete and rename change the drive's list as it is when they run, under the drive's lock:
// another zandrel's change made since the list was shown, or made while they wait, stays.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "FolderLock.h"
#include "StoreFixtures.h"
#include "TempDir.h"
#include "zandrelProcess.h"

using namespace std::chrono_literals;

namespace {

// Runs delete and rename against a ul.cfg that another holder may rewrite after the process has
// loaded it. The fixture stores and loads Alpha and Beta; a test then rewrites the file or holds
// the folder lock, runs the change and compares the file byte for byte with the expected records.
// One table of changes feeds the parameterised tests, so a new row is run through all of them.
const std::string Boot = "SLUS_200.01";
// Constants here are initialised from top to bottom, so Boot has to stand above its use.
const GameEntry Alpha = MakeEntry("Alpha", "ul." + Boot, 1, MediaDVD, 0x10);
const GameEntry Beta = MakeEntry("Beta", "ul.SLES_501.23", 1, MediaCD, 0x20);
const GameEntry Added = MakeEntry("Added", "ul.SCES_300.00", 1, MediaDVD, 0x30);
// Copies Alpha and replaces only the name, so the comparison also proves that a rename leaves the
// other fields of the record alone.
GameEntry Omega()
{
    GameEntry renamed = Alpha;
    SetNameBytes(renamed, "Omega");
    return renamed;
}

// Each change and what ul.cfg holds after it, when Added came after the list was shown.
struct ChangeCase {
    const char* Label;
    std::function<Outcome(zandrelProcess&, const wxString&)> Change;
    // Order counts, since the records are compared as bytes: a renamed game keeps its place in the
    // list.
    std::vector<GameEntry> After;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.Label; }

class ListChangeTest : public ::testing::TestWithParam<ChangeCase> {
protected:
    // The files must be written before the load. Only Alpha gets part files, being the game that
    // both changes act on.
    void SetUp() override
    {
        WriteList(dir.Path(), {Alpha, Beta});
        WriteParts(dir.Path(), "Alpha", Boot, 1);
        process.LoadGameList(Folder());
    }
    wxString Folder() const { return wxString::FromUTF8(dir.Path()); }

    TempDir dir;
    zandrelProcess process;
};

TEST_P(ListChangeTest, AppliesToTheListAsItIsNowNotAsItWasShown)
{
    // The process still holds just Alpha and Beta, so a change that saved its loaded list would
    // lose Added.
    WriteList(dir.Path(), {Alpha, Beta, Added});  // another zandrel's add, after the load

    const Outcome result = GetParam().Change(process, Folder());

    ASSERT_TRUE(result.Ok()) << result.Error;
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), RecordBytes(GetParam().After));
    EXPECT_EQ(RecordBytes(process.CurrentList->Entries), RecordBytes(GetParam().After))
        << "the loaded list is the list as changed";
    // The backup holds the list as found when the change ran, Added included, and not the list as
    // loaded.
    EXPECT_EQ(ReadBytes(dir.File("org.ul.cfg")), RecordBytes({Alpha, Beta, Added}));
}

TEST_P(ListChangeTest, WaitsForTheLockAndThenSeesWhatItsHolderWrote)
{
    const DriveFolder drive(Folder());
    int error = 0;
    FolderLock other = FolderLock::TryTake(drive, error);
    ASSERT_TRUE(other.Held()) << error;
    // Atomic because the holder thread polls it while the change may be raising it.
    std::atomic<int> waitingCalls{0};
    process.LockWait.Waiting = [&] { ++waitingCalls; };
    std::atomic<bool> listUntouched{false};
    // The holder adds a game and lets go once the change has waited past its patience.
    std::thread holder([&] {
        while (waitingCalls.load() == 0)
            std::this_thread::sleep_for(10ms);
        // Read before the holder's own write, which would hide an early change. The result is kept
        // in a flag and judged on the test thread after the join.
        listUntouched = ReadBytes(dir.File("ul.cfg")) == RecordBytes({Alpha, Beta});
        // Written while the lock is still held, so the change finds Added as soon as it gets the
        // lock.
        WriteList(dir.Path(), {Alpha, Beta, Added});
        other.Release();
    });

    const Outcome result = GetParam().Change(process, Folder());
    holder.join();

    ASSERT_TRUE(result.Ok()) << result.Error;
    EXPECT_TRUE(listUntouched) << "the change did not wait for the lock";
    // The callback reports a wait once, not once for each try.
    EXPECT_EQ(waitingCalls.load(), 1);
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), RecordBytes(GetParam().After));
    EXPECT_TRUE(FolderLock::TryTake(drive, error).Held()) << "the change kept the lock";
}

TEST_P(ListChangeTest, StoppedWhileWaitingChangesNothing)
{
    const DriveFolder drive(Folder());
    int error = 0;
    const FolderLock other = FolderLock::TryTake(drive, error);
    ASSERT_TRUE(other.Held()) << error;
    StopToken stop;
    process.LockWait.Stop = &stop;
    // Raising the stop from the callback makes it arrive when the change is already waiting,
    // without a second thread. The lock stays held throughout, so stopping is the only way out.
    process.LockWait.Waiting = [&] { stop.Raise(); };
    // Listed after the lock is taken, so anything that taking it may have created is in both
    // lists.
    const std::vector<std::string> before = ListNames(dir.Path());

    const Outcome result = GetParam().Change(process, Folder());

    EXPECT_EQ(result.Result, Outcome::Kind::Stopped);
    EXPECT_EQ(ListNames(dir.Path()), before);
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), RecordBytes({Alpha, Beta}));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ListChangeTest,
    ::testing::Values(
        ChangeCase{"Delete",
                   [](zandrelProcess& p, const wxString& f) { return p.DeleteGame(wxT("Alpha"), f); },
                   {Beta, Added}},
        ChangeCase{"Rename",
                   [](zandrelProcess& p, const wxString& f) {
                       return p.RenameGame(wxT("Alpha"), wxT("Omega"), f);
                   },
                   {Omega(), Beta, Added}}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(ListChange, GameDeletedByAnotherSinceTheListWasShownIsNoMatch)
{
    TempDir dir;
    WriteList(dir.Path(), {Alpha, Beta});
    zandrelProcess process;
    const wxString folder = wxString::FromUTF8(dir.Path());
    process.LoadGameList(folder);
    WriteList(dir.Path(), {Beta});

    EXPECT_EQ(process.RenameGame(wxT("Alpha"), wxT("Omega"), folder).Result,
              Outcome::Kind::NotFound);
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), RecordBytes({Beta}));
    // Even a change that finds no match leaves the loaded list brought up to date with the file.
    EXPECT_EQ(RecordBytes(process.CurrentList->Entries), RecordBytes({Beta}));
}

} // namespace
