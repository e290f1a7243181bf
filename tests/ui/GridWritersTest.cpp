// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog's delete and rename against another zandrel changing the same drive: the change
// waits for the drive's lock, applies to the list as it is then, and the grid shows that list.
#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "FolderLock.h"
#include "GameEntry.h"
#include "GameFiles.h"
#include "IsoImage.h"
#include "UiTestSupport.h"

// Runs the dialog's delete command while something else writes the same drive's ul.cfg, then
// compares the file and the grid with what both writers should leave. One test starts zandrel-cli
// as a child process and deletes at random moments during its add. The other holds the folder lock
// in this process and rewrites the list from a thread before letting go. The list is read back
// straight from its records, so the file is checked apart from what the grid shows.
extern char** environ;

using namespace std::chrono_literals;

namespace {

// `zandrel-cli add` running beside the dialog, its output in `outDir`.
class CliAdd {
public:
    // Starts the child and returns at once; the add then runs alongside the test until Wait()
    // collects it.
    CliAdd(const std::string& folder, const std::string& image, const std::string& name,
           const std::string& outDir)
    {
        const std::string program = std::string(ZANDREL_BINARY_DIR) + "/cli/zandrel-cli";
        std::vector<std::string> args{program, "add", folder, image, "--name", name};
        // argv holds pointers into the strings of args, so args must stay alive and unchanged
        // until the spawn call. The array has to end with a null pointer.
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(&arg[0]);
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        // Truncated at each start, so "err" holds the messages of the latest add only.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (outDir + "/err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A failed spawn leaves the pid unspecified; -1 makes Wait() and the destructor skip it.
        if (posix_spawn(&Pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            Pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // Collects the child when a failed ASSERT leaves the test before its own Wait().
    ~CliAdd()
    {
        if (Pid_ > 0)
            Wait();
    }
    // Two copies would both wait for the same pid.
    CliAdd(const CliAdd&) = delete;
    CliAdd& operator=(const CliAdd&) = delete;

    // The exit status, -1 when it did not start or did not exit.
    int Wait()
    {
        int status = 0;
        if (Pid_ <= 0 || ::waitpid(Pid_, &status, 0) != Pid_)
            return -1;
        // Once collected, the pid may be given to another process, so it is forgotten; a second
        // Wait() returns -1.
        Pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t Pid_ = -1;
};

// Steps through the file one GameEntry at a time and takes the name from the first 32 bytes of
// each. strnlen stops at 32 because a name that fills the field has no terminator. An incomplete
// record at the end is ignored.
std::vector<std::string> ListedNames(const std::string& listPath)
{
    const std::string bytes = ReadBytes(listPath);
    std::vector<std::string> names;
    for (std::size_t at = 0; at + sizeof(GameEntry) <= bytes.size(); at += sizeof(GameEntry))
        names.push_back(std::string(bytes.c_str() + at, strnlen(bytes.c_str() + at, 32)));
    return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

class GridWritersTest : public DialogTest {
protected:
    void Choose(const std::string& path)
    {
        wxCommandEvent click(wxEVT_BUTTON, zandrelDialog::ID_BUTTON2);
        wxTEST_DIALOG(dialog->OnBrowseFolderClick(click),
                      wxExpectModal<wxDirDialog>(wxString::FromUTF8(path)));
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < dialog->GamesGrid->GetNumberRows(); ++row)
            names.push_back(std::string(dialog->GamesGrid->GetCellValue(row, 0).utf8_str()));
        return names;
    }

    // Looks the row up by name each time, since rows move up after a delete. Passing false
    // replaces the current selection instead of adding to it; the result is false when the grid
    // has no such name.
    bool SelectNamed(const std::string& name)
    {
        const std::vector<std::string> names = Names();
        const auto at = std::find(names.begin(), names.end(), name);
        if (at == names.end())
            return false;
        dialog->GamesGrid->SelectRow(static_cast<int>(at - names.begin()), false);
        return true;
    }

    // ProcessEvent runs the handler before returning, so the command is over when this returns.
    void Command(long id)
    {
        wxCommandEvent choose(wxEVT_MENU, id);
        dialog->GetEventHandler()->ProcessEvent(choose);
    }

    // "Delete" chosen, and its question answered Yes.
    void DeleteAnsweringYes()
    {
        wxTEST_DIALOG(Command(zandrelDialog::ID_MENU_DELETE), wxExpectModal<wxMessageDialog>(wxID_YES));
    }

    TempDir drive, work;
};

TEST_F(GridWritersTest, DeleteWhileTheCliAddsKeepsTheAddedGame)
{
    const int rounds = 20;
    std::vector<GameEntry> games;
    for (int i = 0; i < rounds; ++i) {
        // Gives SLUS_110.00 to SLUS_129.00: starting at 10 keeps the number two digits wide for
        // all 20 rounds.
        const std::string boot = "SLUS_1" + std::to_string(10 + i) + ".00";
        games.push_back(EntryOf("Game " + std::to_string(i), "ul." + boot, 1, MediaDVD));
        WriteParts(drive.Path(), "Game " + std::to_string(i), boot, 1, 1024);
    }
    WriteBytes(drive.File("ul.cfg"), RecordBytes(games));
    const std::string image = work.File("game.iso");
    ASSERT_TRUE(MakeIsoImage(image, {{"SYSTEM.CNF", SystemCnfText("SLUS_777.77")},
                                     {"DATA.BIN", std::string(300000, 'd')}}));
    // How long an add takes here, so that the deletes fall anywhere within one.
    TempDir elsewhere;
    // Timed on a separate folder, so the drive under test gains no extra game. The span includes
    // starting the process and waiting for its exit.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(CliAdd(elsewhere.Path(), image, "Timing", work.Path()).Wait(), 0)
        << ReadBytes(work.File("err"));
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);

    // The folder is chosen once: each delete acts on a drive the grid showed before the add.
    Choose(drive.Path());
    // The fixed seed repeats the same random numbers on each run, though the delays still scale
    // with the measured span.
    std::mt19937 random(7);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string added = "Added " + std::to_string(round);
        const std::string deleted = "Game " + std::to_string(round);
        CliAdd add(drive.Path(), image, added, work.Path());
        // Waits from 0 to one and a half spans: with a span of 100000 microseconds the remainder
        // is taken by 150001, giving 0 to 150000. Some deletes therefore come after the add is
        // expected to have ended. The + 1 keeps the divisor above zero.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (span.count() * 3 / 2 + 1)));
        ASSERT_TRUE(SelectNamed(deleted));
        DeleteAnsweringYes();
        // The list is read only after the child has exited, when both writers are done.
        ASSERT_EQ(add.Wait(), 0) << ReadBytes(work.File("err"));

        const std::vector<std::string> listed = ListedNames(drive.File("ul.cfg"));
        EXPECT_FALSE(Has(listed, deleted));
        // Checks the adds of earlier rounds too, as a later write from an outdated list could drop
        // any of them.
        for (int earlier = 0; earlier <= round; ++earlier)
            EXPECT_TRUE(Has(listed, "Added " + std::to_string(earlier)))
                << "the record of the add in round " << earlier << " is lost";
        EXPECT_FALSE(Has(Names(), deleted));
        if (HasFailure())
            break;
    }
    EXPECT_FALSE(wxIsBusy()) << "the busy cursor stayed";
}

// A delete that finds the drive locked waits, with the dialog's busy cursor, and deletes from
// the list its holder wrote; the lock is not held once the command is done.
TEST_F(GridWritersTest, DeleteWaitsForTheLockAndShowsTheListItsHolderWrote)
{
    const GameEntry one = EntryOf("One", "ul.SLUS_100.01", 1, MediaDVD);
    const GameEntry two = EntryOf("Two", "ul.SLUS_100.02", 1, MediaDVD);
    const GameEntry added = EntryOf("Added Meanwhile", "ul.SLUS_100.03", 1, MediaDVD);
    WriteBytes(drive.File("ul.cfg"), RecordBytes({one, two}));
    WriteParts(drive.Path(), "One", "SLUS_100.01", 1, 1024);
    Choose(drive.Path());

    const DriveFolder folder(wxString::FromUTF8(drive.Path()));
    int error = 0;
    // Taken before the thread starts and before the delete, so the delete is sure to find the
    // drive locked.
    FolderLock lock = FolderLock::TryTake(folder, error);
    ASSERT_TRUE(lock.Held()) << error;
    std::atomic<bool> untouched{false};
    // The order matters: look at the list while the lock still keeps the delete out, write the
    // third record, and release last, so that the waiting delete reads all three.
    std::thread holder([&] {
        std::this_thread::sleep_for(1500ms);  // past the second after which the cursor shows
        untouched = ReadBytes(drive.File("ul.cfg")) == RecordBytes({one, two});
        WriteBytes(drive.File("ul.cfg"), RecordBytes({one, two, added}));
        lock.Release();
    });
    ASSERT_TRUE(SelectNamed("One"));
    DeleteAnsweringYes();
    // Both untouched and the list are final only after the thread has ended.
    holder.join();

    EXPECT_TRUE(untouched) << "the delete did not wait for the lock";
    // A delete working from the list the dialog loaded earlier, One and Two, would leave only Two
    // and lose the added record.
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), RecordBytes({two, added}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Two", "Added Meanwhile"}));
    EXPECT_FALSE(wxIsBusy()) << "the busy cursor stayed";
    EXPECT_TRUE(FolderLock::TryTake(folder, error).Held()) << "the dialog kept the lock";
}

} // namespace
