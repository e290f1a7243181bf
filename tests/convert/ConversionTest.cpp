// SPDX-License-Identifier: GPL-3.0-or-later
// Whole conversions on real images into real folders: parts, record, failures, cancel.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "GameFiles.h"
#include "PartFiles.h"
#include "IsoImage.h"
#include "RecordingReport.h"
#include "Tmpfs.h"
#include "TempDir.h"

namespace {

// Converts generated ISO images into temporary drive folders and checks what each run leaves
// behind: the part files, the list ul.cfg, its backup org.ul.cfg, and the failures, records and
// progress gathered in a RecordingReport. The Conversion fixture supplies the image and drive
// folders, and the parameterized fixtures derive from it. A test seeds the drive, runs the
// conversion to its end, then compares file names and bytes with what it expects. Two tests run in
// a child process, because they lower the address-space limit for the whole process.
constexpr std::int64_t G = std::int64_t(1) << 30;

// The 64 bytes the loader expects of a record the conversion writes, its marker included.
std::string Record(const std::string& name, const std::string& bootId, int parts, int media,
                   int marker = 0x08)
{
    return RecordBytes({EntryOf(name, "ul." + bootId, static_cast<std::uint8_t>(parts),
                                static_cast<std::uint8_t>(media), static_cast<std::uint8_t>(marker))});
}

// Opening for reading and writing keeps the bytes already there, where writing alone would empty
// the file. The file must exist, as this mode does not create it.
void Poke(const std::string& path, std::int64_t offset, const std::string& bytes)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Byte i is seed + 31 * i, cut to eight bits: from 'a' (97) come 97, 128, 159. As 31 is odd, the
// values repeat only after 256 bytes, so a copy shifted by fewer bytes than that does not compare
// equal.
std::string Marker(std::size_t size, char seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + i * 31);
    return bytes;
}

// Counts the blocks an unprivileged process may use (f_bavail), not the larger count that can
// include blocks kept for root. The cast comes before the multiplication so that the product is
// formed in 64 bits.
std::int64_t FreeBytes(const std::string& folder)
{
    struct statvfs info {};
    statvfs(folder.c_str(), &info);
    return static_cast<std::int64_t>(info.f_bavail) * info.f_frsize;
}

std::string Repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Set when the compiler's own macros announce the address or thread sanitizer. The two helpers
// below are then left out of the build, and the tests that would call them skip themselves.
#define ZANDREL_UNDER_SANITIZER 1
#endif

#ifndef ZANDREL_UNDER_SANITIZER
// Runs a conversion while no further thread can be created; exits 0 when it was reported.
[[noreturn]] void ConvertWithoutRoomForThreads(const std::string& iso, const std::string& folder)
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    statm >> pages;
    // The first field of statm is the process's whole virtual size in pages. The limit lies 2 MiB
    // above it, which leaves no room to map a new thread's stack of the usual size, while small
    // allocations can still succeed.
    const rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (2 << 20);
    const struct rlimit rl {limit, limit};
    setrlimit(RLIMIT_AS, &rl);
    RecordingReport report;
    const bool result = RunConversion(Request(iso, folder, "Game"), report);
    const bool reported = report.Failures.size() == 1 &&
                          report.Failures[0] == wxT("The conversion could not be started.");
    // The exit code is all the parent test sees, so each condition goes into it: the run returned
    // false, reported exactly the one expected failure, and left the folder empty.
    std::exit(!result && reported && ListNames(folder).empty() ? 0 : 1);
}

// Runs a conversion with too little memory left to read the folder's list file, which then
// throws; exits 0 when the run reported a failure, ended and left no part. A run that never
// ends is ended by the alarm.
[[noreturn]] void ConvertWithoutRoomForTheList(const std::string& iso, const std::string& folder)
{
    ::alarm(20);
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    statm >> pages;
    // Room for the run's threads, not for the 60 MiB list.
    const rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (48 << 20);
    const struct rlimit rl {limit, limit};
    setrlimit(RLIMIT_AS, &rl);
    RecordingReport report;
    const bool result = RunConversion(Request(iso, folder, "Game"), report);
    // The child's stderr is shown by the parent when the death test fails, so the reason the run
    // gave is not lost with the process.
    std::fprintf(stderr, "%s\n", report.FailureText().c_str());
    // The list must be the only name left: a part, a backup or a temporary file beside it turns
    // the exit code to 1.
    std::exit(!result && report.Failures.size() == 1 &&
                      ListNames(folder) == std::vector<std::string>{"ul.cfg"}
                  ? 0
                  : 1);
}
#endif

class Conversion : public ::testing::Test {
protected:
    // Builds an image whose SYSTEM.CNF names the boot id, and returns its path. A test that needs
    // a second image must pass another file name, or the first one is overwritten. The check
    // inside is an EXPECT because ASSERT macros work only in functions that return void.
    std::string SmallImage(const std::string& bootId = "SLUS_123.45", std::int64_t size = 0,
                           const std::string& file = "game.iso")
    {
        const std::string iso = images.File(file);
        EXPECT_TRUE(MakeIsoImage(iso, {{"SYSTEM.CNF", SystemCnfText(bootId)}}, IsoTool::Genisoimage,
                                 size));
        return iso;
    }

    // Images and drive are kept in separate folders, so a listing of the drive shows only what the
    // test seeded and what the run wrote.
    TempDir images;
    TempDir drive;
    // The 64-byte record of an unrelated game. Tests put it into ul.cfg first and then look for it
    // unchanged, which shows that a run adds or alters its own record only.
    const std::string other = Record("Other Game", "SLES_500.01", 3, 0x12, 0x08);
};

TEST_F(Conversion, ImageJustOverOneGibibyteBecomesTwoExactPartsAndOneRecord)
{
    // 1,073,741,824 + 1,000,123 bytes: the first part is exactly 1 GiB and the second holds the
    // remaining 1,000,123.
    const std::int64_t size = G + 1000123;
    const std::string iso = SmallImage("SLUS_123.45", size);
    // Marks across the part boundary and at the very end show every byte in its place.
    Poke(iso, G - 3000, Marker(6000, 'a'));
    // The last 777 bytes of the image lie in the second part, so a tail that was cut short or left
    // as zeros would show in the comparison below.
    Poke(iso, size - 777, Marker(777, 'z'));
    WriteBytes(drive.File("ul.cfg"), other);

    auto run = Convert(iso, drive.Path(), "Big Game", GameMedia::Dvd);
    ASSERT_TRUE(run->Result) << run->Report.FailureText();
    EXPECT_TRUE(run->Report.Failures.empty());

    const std::string part0 = drive.File(PartNameOf("Big Game", "SLUS_123.45", 0));
    const std::string part1 = drive.File(PartNameOf("Big Game", "SLUS_123.45", 1));
    const std::vector<std::string> names{"org.ul.cfg", PartNameOf("Big Game", "SLUS_123.45", 0),
                                         PartNameOf("Big Game", "SLUS_123.45", 1), "ul.cfg"};
    EXPECT_EQ(ListNames(drive.Path()), names);
    // The limit -n stops cmp after 1 GiB, the whole first part, since the image goes on beyond it.
    // Extra bytes at the end of the part would go unnoticed here, which is why the file sizes are
    // checked as well.
    EXPECT_EQ(RunCommand("cmp -s -n " + std::to_string(G) + " " + ShellQuote(iso) + " " +
                         ShellQuote(part0)), 0);
    // Skips 1 GiB of the image and nothing of the part, then compares to the end of both, so a
    // second part of the wrong length fails too.
    EXPECT_EQ(RunCommand("cmp -s -i " + std::to_string(G) + ":0 " + ShellQuote(iso) + " " +
                         ShellQuote(part1)), 0);
    EXPECT_EQ(std::filesystem::file_size(part0), static_cast<std::uintmax_t>(G));
    EXPECT_EQ(std::filesystem::file_size(part1), 1000123u);

    const std::string record = Record("Big Game", "SLUS_123.45", 2, 0x14);
    // The new record goes behind the one already there, and the backup holds the list as it was
    // before the run. Comparing inside EXPECT_TRUE keeps the binary records out of the failure
    // output.
    EXPECT_TRUE(ReadBytes(drive.File("ul.cfg")) == other + record);
    EXPECT_TRUE(ReadBytes(drive.File("org.ul.cfg")) == other);
    ASSERT_EQ(run->Report.Records.size(), 1u);
    EXPECT_EQ(std::memcmp(&run->Report.Records[0], record.data(), 64), 0);

    const auto& shown = run->Report.Shown;
    // Must be an ASSERT: shown[4] and back() below would read outside the vector if the run had
    // shown too little.
    ASSERT_GE(shown.size(), 6u);
    EXPECT_EQ(shown[4], wxT("Creating game parts."));
    EXPECT_EQ(shown.back(), wxT("Writing game parts ->  0 / 2   100.00 %"));
    const auto& progress = run->Report.Progresses;
    ASSERT_FALSE(progress.empty());
    // Neighbouring reports are compared, starting at the second. Equal values are allowed, since a
    // report may come without new bytes, but the byte count must not fall and the number of parts
    // left must not rise.
    for (std::size_t i = 1; i < progress.size(); ++i) {
        EXPECT_GE(progress[i].BytesDone, progress[i - 1].BytesDone);
        EXPECT_LE(progress[i].PartsLeft, progress[i - 1].PartsLeft);
    }
    EXPECT_EQ(progress.back().BytesDone, size);
    EXPECT_EQ(progress.back().BytesTotal, size);
    EXPECT_EQ(progress.back().PartsLeft, 0);
    EXPECT_EQ(progress.back().PartsTotal, 2);
}

TEST_F(Conversion, SameNameAndImageIsUpdatedInPlace)
{
    const std::string iso = SmallImage();
    WriteBytes(drive.File("ul.cfg"), other);
    ASSERT_TRUE(Convert(iso, drive.Path(), "Game", GameMedia::Dvd)->Result);
    std::string list = ReadBytes(drive.File("ul.cfg"));
    // Also guards the next write: the list is now known to hold two records, 128 bytes, so index
    // 64 + 60 = 124 lies inside it, at byte 60 of the second record.
    ASSERT_TRUE(list == other + Record("Game", "SLUS_123.45", 1, 0x14));
    // A byte the loader keeps for itself must survive the update.
    list[64 + 60] = 0x55;
    WriteBytes(drive.File("ul.cfg"), list);

    // Only the media differs from the first run. The record's media byte has to change from 0x14
    // to 0x12, which proves it was rewritten, while its place in the list and byte 60 stay.
    ASSERT_TRUE(Convert(iso, drive.Path(), "Game", GameMedia::Cd)->Result);
    std::string updated = Record("Game", "SLUS_123.45", 1, 0x12);
    updated[60] = 0x55;
    EXPECT_TRUE(ReadBytes(drive.File("ul.cfg")) == other + updated);

    // The same name from another disc would be a second game of one name: refused, nothing
    // written.
    const std::string second = SmallImage("SLUS_999.99", 0, "second.iso");
    // Taken after two successful runs, so it already holds the part, the list and the backup. The
    // refused run must not add a part for SLUS_999.99 to them.
    const std::vector<std::string> before = ListNames(drive.Path());
    const auto refused = Convert(second, drive.Path(), "Game", GameMedia::Cd);
    EXPECT_FALSE(refused->Result);
    EXPECT_EQ(refused->Report.FailureText(), "A game named \"Game\" is already on the drive.");
    EXPECT_TRUE(ReadBytes(drive.File("ul.cfg")) == other + updated);
    EXPECT_EQ(ListNames(drive.Path()), before);
}

// A request for an image file writes no part file and leaves the list as it was: the game goes
// to the media's image folder only.
TEST_F(Conversion, ARequestForTheImageFileLayoutLeavesTheListAlone)
{
    WriteBytes(drive.File("ul.cfg"), other);
    ConversionRequest request = Request(SmallImage(), drive.Path(), "Game");
    // The layout is the only thing changed in the request; with the one Request sets, the same
    // call writes parts and a record.
    request.Layout = GameLayout::IsoFile;
    RecordingReport report;
    EXPECT_TRUE(RunConversion(request, report)) << report.FailureText();
    EXPECT_TRUE(report.Records.empty());
    EXPECT_TRUE(ReadBytes(drive.File("ul.cfg")) == other);
    // There is no org.ul.cfg here: the backup appears when the list is rewritten, and this run
    // does not touch the list.
    EXPECT_EQ(ListNames(drive.Path()), (std::vector<std::string>{"DVD", "ul.cfg"}));
    EXPECT_EQ(ListNames(drive.File("DVD")), std::vector<std::string>{"SLUS_123.45.Game.iso"});
}

// The folder "keep" makes org.ul.cfg a directory that is not empty, so neither a rename over it
// nor an rmdir can clear it away. The game itself is complete by then, so the run counts as a
// success and the lost backup is only a warning.
TEST_F(Conversion, GameStaysWhenOnlyTheBackupCannotBeWritten)
{
    const std::string iso = SmallImage();
    WriteBytes(drive.File("ul.cfg"), other);
    // A folder in the backup's place: the list is still rewritten, the backup is not.
    ASSERT_EQ(RunCommand("mkdir -p " + ShellQuote(drive.File("org.ul.cfg/keep"))), 0);
    auto run = Convert(iso, drive.Path(), "Game");
    EXPECT_TRUE(run->Result) << run->Report.FailureText();
    EXPECT_TRUE(ReadBytes(drive.File("ul.cfg")) == other + Record("Game", "SLUS_123.45", 1, 0x14));
    EXPECT_TRUE(PathExists(drive.File(PartNameOf("Game", "SLUS_123.45", 0))));
    // ... and the run says the former list was not kept.
    ASSERT_EQ(run->Report.Warnings.size(), 1u);
    EXPECT_NE(run->Report.Warnings[0].Find(wxT("org.ul.cfg")), wxNOT_FOUND) << run->Report.Warnings[0];
}

struct NameCase {
    const char* Label;
    std::string Name;  // UTF-8
    bool Accepted;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.Label << ": " << c.Name.size() << " bytes, " << (c.Accepted ? "accepted" : "refused");
}

// Joins the fixture's folders and SmallImage with GetParam, so each name case runs on an empty
// drive of its own.
class GameNames : public Conversion, public ::testing::WithParamInterface<NameCase> {};

TEST_P(GameNames, RecordHoldsTheChecksummedBytesOrTheNameIsRefusedFirst)
{
    const NameCase& c = GetParam();
    auto run = Convert(SmallImage(), drive.Path(), c.Name);
    if (!c.Accepted) {
        EXPECT_FALSE(run->Result);
        EXPECT_NE(run->Report.FailureText().find("is too long"), std::string::npos)
            << run->Report.FailureText();
        // An empty folder shows that the length is checked before the first write: neither a part
        // nor a list was begun.
        EXPECT_TRUE(ListNames(drive.Path()).empty());
        return;
    }
    ASSERT_TRUE(run->Result) << run->Report.FailureText();
    EXPECT_TRUE(PathExists(drive.File(PartNameOf(c.Name, "SLUS_123.45", 0))));
    EXPECT_TRUE(ReadBytes(drive.File("ul.cfg")) == Record(c.Name, "SLUS_123.45", 1, 0x14));
    // The record leads back to its parts, as the grid finds them.
    ASSERT_EQ(run->Report.Records.size(), 1u);
    EXPECT_TRUE(GameSizeTotal(wxString::FromUTF8(drive.Path()), run->Report.Records[0]).has_value());
}

// The limit is 32 bytes of UTF-8, not 32 characters. An accented letter here takes two bytes: 16
// of them make 32 and pass, while 15 of them, an "a" and one more make 30 + 1 + 2 = 33 and are
// refused, although that is only 17 characters. The last letter of that case also straddles the
// limit, with one byte on either side. A name of blanks alone is accepted.
INSTANTIATE_TEST_SUITE_P(
    Lengths, GameNames,
    ::testing::Values(NameCase{"ascii31", std::string(31, 'n'), true},
                      NameCase{"ascii32", std::string(32, 'n'), true},
                      NameCase{"ascii33", std::string(33, 'n'), false},
                      NameCase{"utf8_32", Repeat("\xC3\xA9", 16), true},
                      NameCase{"utf8_33", Repeat("\xC3\xA9", 15) + "a\xC3\xA9", false},
                      NameCase{"blanks", "   ", true}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.Label; });

// A name pasted by mistake (a whole text) is named by its start in the refusal.
TEST_F(Conversion, ALongNameIsCutInTheRefusal)
{
    // Of the 3000 bytes the message quotes the first 64 and then "...", so its length does not
    // grow with the name.
    auto run = Convert(SmallImage(), drive.Path(), std::string(3000, 'n'));
    EXPECT_FALSE(run->Result);
    EXPECT_EQ(run->Report.FailureText(), "The game name \"" + std::string(64, 'n') +
                                             "...\" is too long: a name may hold at most 32 "
                                             "bytes in UTF-8.");
}

// A drive folder the run cannot open: the path leads nowhere, names a file, or passes through
// one. Each says what fails, for which path, and leaves nothing behind.
struct UnusableFolder {
    const char* Label;
    std::string Folder;    // under the test's drive, which also holds a regular file "file"
    std::string Failure;   // with "<drive>" for the drive's path
};

void PrintTo(const UnusableFolder& c, std::ostream* os)
{
    *os << c.Label;
}

class UnusableFolders : public Conversion, public ::testing::WithParamInterface<UnusableFolder> {};

TEST_P(UnusableFolders, FailBeforeWritingAndNameThePath)
{
    const UnusableFolder& c = GetParam();
    // The one file serves two cases: "file" takes it for the drive folder, and "file/sub" tries to
    // pass through it. Nothing creates "gone".
    WriteBytes(drive.File("file"), "not a folder");
    auto run = Convert(SmallImage(), drive.File(c.Folder), "Game");
    EXPECT_FALSE(run->Result);
    std::string expected = c.Failure;
    // The drive's path is known only once the fixture exists, after the parameters were built, so
    // the text carries a placeholder of 7 characters. Every Failure must contain it: if it is not
    // found, replace throws std::out_of_range.
    expected.replace(expected.find("<drive>"), 7, drive.Path());
    EXPECT_EQ(run->Report.FailureText(), expected);
    EXPECT_EQ(ListNames(drive.Path()), std::vector<std::string>{"file"});
}

// The cases fail at different steps. A missing path and one that leads through a file are refused
// as folders, while a regular file is noticed only when a part is to be created in it, so that
// message names the part.
INSTANTIATE_TEST_SUITE_P(
    Paths, UnusableFolders,
    ::testing::Values(
        UnusableFolder{"missing", "gone",
                       "Could not use the folder \"<drive>/gone\": No such file or directory"},
        UnusableFolder{"regularFile", "file",
                       "Could not create the part file \"<drive>/file/" +
                           PartNameOf("Game", "SLUS_123.45", 0) + "\": Not a directory"},
        UnusableFolder{"throughAFile", "file/sub",
                       "Could not use the folder \"<drive>/file/sub\": Not a directory"}),
    [](const ::testing::TestParamInfo<UnusableFolder>& info) { return std::string(info.param.Label); });

// An empty path is no folder, not the root that "" + "/" + name would reach.
TEST_F(Conversion, EmptyFolderPathIsNoFolder)
{
    auto run = Convert(SmallImage(), "", "Game");
    EXPECT_FALSE(run->Result);
    EXPECT_EQ(run->Report.FailureText(), "Could not use the folder \"\": No such file or directory");
    EXPECT_FALSE(PathExists("/" + PartNameOf("Game", "SLUS_123.45", 0)));
}

TEST_F(Conversion, ImageThatIsItsOwnPartIsRefused)
{
    const std::string iso = SmallImage();
    // The image gets the very name the conversion would give its first part. Writing that part
    // would overwrite the bytes still to be read, so the run has to refuse and leave the file and
    // the drive alone.
    const std::string inDrive = drive.File(PartNameOf("Game", "SLUS_123.45", 0));
    ASSERT_EQ(RunCommand("cp " + ShellQuote(iso) + " " + ShellQuote(inDrive)), 0);
    const std::string before = ReadBytes(inDrive);
    auto run = Convert(inDrive, drive.Path(), "Game");
    EXPECT_FALSE(run->Result);
    EXPECT_NE(run->Report.FailureText().find("is itself one of the part files"), std::string::npos);
    EXPECT_TRUE(ReadBytes(inDrive) == before);
    EXPECT_FALSE(PathExists(drive.File("ul.cfg")));
}

TEST_F(Conversion, CancelInTheMiddleLeavesNoPartAndNoRecord)
{
    // More than 1 GiB, so that two parts are planned and the copy still has much to do when the
    // stop request arrives.
    const std::string iso = SmallImage("SLUS_123.45", G + 5000000);
    RecordingReport report;
    std::chrono::steady_clock::time_point asked;
    report.OnStatus = [&](const wxString& text) {
        // Testing Stop as well keeps the time of the first request: the text could be shown again,
        // and a later time would make the run seem to end sooner than it did.
        if (text == wxT("Creating game parts.") && !report.Stop) {
            report.Stop = true;
            asked = std::chrono::steady_clock::now();
        }
    };
    const bool result = RunConversion(Request(iso, drive.Path(), "Game"), report);
    const auto stopped = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - asked);
    // Without a request, "asked" would still be the clock's zero point and the printed figure
    // would mean nothing.
    ASSERT_TRUE(report.Stop) << "the copy never began";
    EXPECT_FALSE(result);
    // A cancelled run returns false like a failed one; the empty list of failures is what tells
    // the two apart.
    EXPECT_TRUE(report.Failures.empty());
    EXPECT_TRUE(report.Records.empty());
    EXPECT_TRUE(ListNames(drive.Path()).empty());
    std::printf("[ figure ] stop request to end of run: %lld ms\n",
                static_cast<long long>(stopped.count()));
}

TEST_F(Conversion, CancelDuringTheChecksWritesNothing)
{
    const std::string iso = SmallImage();
    WriteBytes(drive.File("ul.cfg"), other);
    RecordingReport report;
    report.Stop = true;  // asked for while the first check is still on screen
    const bool result = RunConversion(Request(iso, drive.Path(), "Game"), report);
    EXPECT_FALSE(result);
    EXPECT_TRUE(report.Failures.empty()) << report.FailureText();
    EXPECT_TRUE(report.Records.empty());
    // The status that opens the copy must not appear at all, so the run ended during the checks
    // and not by undoing a copy.
    EXPECT_EQ(std::count(report.Statuses.begin(), report.Statuses.end(), wxT("Creating game parts.")),
              0);
    EXPECT_EQ(ListNames(drive.Path()), std::vector<std::string>{"ul.cfg"});
    EXPECT_TRUE(ReadBytes(drive.File("ul.cfg")) == other);
}

TEST_F(Conversion, ImageLargerThanTheFreeSpaceIsRefusedBeforeWriting)
{
    // 2 MiB are 2,097,152 bytes, fewer than the image's 3,000,000 even on an empty drive.
    Tmpfs small("2m");
    REQUIRE_TMPFS(small);
    auto run = Convert(SmallImage("SLUS_123.45", 3000000), small.Path(), "Game");
    EXPECT_FALSE(run->Result);
    EXPECT_NE(run->Report.FailureText().find("does not fit into \"" + small.Path() + "\""),
              std::string::npos)
        << run->Report.FailureText();
    EXPECT_TRUE(ListNames(small.Path()).empty());
}

TEST_F(Conversion, PartsAboutToBeOverwrittenCountAsFreeSpace)
{
    // 4 MiB are 4,194,304 bytes. The first run takes 2,500,000 of them, so at most 1,694,304 stay
    // free, and the second run fits only if the old part's bytes are counted as free. The
    // ASSERT_LT below confirms that the drive really is that tight.
    Tmpfs small("4m");
    REQUIRE_TMPFS(small);
    const std::string iso = SmallImage("SLUS_123.45", 2500000);
    ASSERT_TRUE(Convert(iso, small.Path(), "Game")->Result);
    ASSERT_LT(FreeBytes(small.Path()), 2500000);
    auto again = Convert(iso, small.Path(), "Game");
    EXPECT_TRUE(again->Result) << again->Report.FailureText();
    // No room for the new parts beside the old: they were written in place.
    EXPECT_EQ(ListNames(small.Path()), (std::vector<std::string>{
                                           "org.ul.cfg", PartNameOf("Game", "SLUS_123.45", 0),
                                           "ul.cfg"}));
}

// Converting a game that is already on the drive: the new parts go beside the old ones and
// replace them only once all are written.
TEST_F(Conversion, ReconversionReplacesTheOldPartsWithTheNewImage)
{
    ASSERT_TRUE(Convert(SmallImage(), drive.Path(), "Game")->Result);
    const std::string second = images.File("second.iso");
    // The same boot id and name lead to the same part name, while the extra file makes the image's
    // content differ. Otherwise the comparison below would also pass if the old part had stayed.
    ASSERT_TRUE(MakeIsoImage(second, {{"SYSTEM.CNF", SystemCnfText("SLUS_123.45")},
                                      {"EXTRA.BIN", Marker(70000, 'q')}}));
    ASSERT_TRUE(Convert(second, drive.Path(), "Game")->Result);
    const std::string part = PartNameOf("Game", "SLUS_123.45", 0);
    EXPECT_TRUE(ReadBytes(drive.File(part)) == ReadBytes(second));
    // The list names every file on the drive, so a new part left under its temporary name would
    // fail here.
    EXPECT_EQ(ListNames(drive.Path()), (std::vector<std::string>{"org.ul.cfg", part, "ul.cfg"}));
}

struct EarlyEnd {
    const char* Name;
    bool Cancel;  // else the new part cannot be created
};

void PrintTo(const EarlyEnd& end, std::ostream* os)
{
    *os << end.Name;
}

class Reconversion : public Conversion, public ::testing::WithParamInterface<EarlyEnd> {};

TEST_P(Reconversion, ThatEndsEarlyLeavesTheOldGameAsItWas)
{
    // The first conversion puts a complete game beside the unrelated record. Its part, list and
    // file names are then kept as the state that the second run must leave behind.
    WriteBytes(drive.File("ul.cfg"), other);
    ASSERT_TRUE(Convert(SmallImage(), drive.Path(), "Game")->Result);
    const std::string part = drive.File(PartNameOf("Game", "SLUS_123.45", 0));
    const std::string oldPart = ReadBytes(part);
    const std::string oldList = ReadBytes(drive.File("ul.cfg"));
    const std::vector<std::string> oldNames = ListNames(drive.Path());

    // Large enough for two parts, where the old game has one. The early end must therefore also
    // leave no second part, which the old list of names would expose.
    const std::string second = SmallImage("SLUS_123.45", G + 5000000, "second.iso");
    RecordingReport report;
    // Sets up one of the two early ends. Cancelling raises the stop request when the copy begins.
    // Otherwise a folder takes the name with ".new" under which the new part is first written, so
    // that file cannot be created.
    if (GetParam().Cancel)
        report.OnStatus = [&](const wxString& text) {
            // Once raised, the request stays raised: a later status with another text must not
            // take it back.
            report.Stop = report.Stop || text == wxT("Creating game parts.");
        };
    else
        ASSERT_EQ(::mkdir((part + ".new").c_str(), 0755), 0);
    // The media is Cd, while the first run used the default, which the record shows as Dvd. A
    // record written too early would therefore change the list's bytes.
    EXPECT_FALSE(RunConversion(Request(second, drive.Path(), "Game", GameMedia::Cd), report));
    EXPECT_EQ(report.Failures.size(), GetParam().Cancel ? 0u : 1u) << report.FailureText();
    EXPECT_TRUE(report.Records.empty());
    EXPECT_TRUE(ReadBytes(part) == oldPart) << "the old part was overwritten";
    EXPECT_TRUE(ReadBytes(drive.File("ul.cfg")) == oldList);
    ::rmdir((part + ".new").c_str());
    // The blocking folder was made by the test, so it is removed before the names are compared.
    // After a cancelled run the rmdir has no folder to remove and, as it cannot delete a file,
    // would not hide a leftover ".new" part.
    EXPECT_EQ(ListNames(drive.Path()), oldNames);
}

INSTANTIATE_TEST_SUITE_P(Ways, Reconversion,
                         ::testing::Values(EarlyEnd{"cancelled", true},
                                           EarlyEnd{"newPartCannotBeCreated", false}),
                         [](const ::testing::TestParamInfo<EarlyEnd>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(Conversion, FullDriveNamesTheReasonAndLeavesTheDriveAsItWas)
{
    Tmpfs small("8m");
    REQUIRE_TMPFS(small);
    // Written before the free space is measured, so the room the list takes is already off the
    // figure and an image of that size fills what is left.
    WriteBytes(small.File("ul.cfg"), other);
    // The parts fill the drive to its last byte; the list file then finds no room.
    const std::string iso = SmallImage("SLUS_123.45", FreeBytes(small.Path()));
    auto run = Convert(iso, small.Path(), "Game");
    EXPECT_FALSE(run->Result);
    EXPECT_NE(run->Report.FailureText().find("No space left on device"), std::string::npos)
        << run->Report.FailureText();
    // Neither the part, which was written in full, nor a backup or a half-written list may stay
    // once the record could not be saved.
    EXPECT_EQ(ListNames(small.Path()), std::vector<std::string>{"ul.cfg"});
    EXPECT_TRUE(ReadBytes(small.File("ul.cfg")) == other);
}

TEST_F(Conversion, WorkerThatCannotStartIsReportedAndNeverWaitedFor)
{
#ifdef ZANDREL_UNDER_SANITIZER
    GTEST_SKIP() << "an address-space limit cannot be combined with a sanitizer's shadow memory";
#else
    const std::string iso = SmallImage();
    // In this style the child starts the test program afresh and runs this test up to EXPECT_EXIT,
    // instead of forking a process that may already have threads. The lowered limit ends with the
    // child and does not reach the other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ConvertWithoutRoomForThreads(iso, drive.Path()), ::testing::ExitedWithCode(0), "");
#endif
}

TEST_F(Conversion, ListThatCannotBeReadIntoMemoryFailsTheRunAndEndsIt)
{
#ifdef ZANDREL_UNDER_SANITIZER
    GTEST_SKIP() << "an address-space limit cannot be combined with a sanitizer's shadow memory";
#else
    const std::string iso = SmallImage();
    // Longer than the memory left, shorter than any limit a list is refused by.
    WriteBytes(drive.File("ul.cfg"), other);
    // Extends the file with zeros from 64 bytes to 60 MiB, or 62,914,560 bytes. That is a whole
    // number of 64-byte records, so the length alone does not make the list malformed.
    ASSERT_EQ(::truncate(drive.File("ul.cfg").c_str(), 60 << 20), 0);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A run that hangs is killed by the alarm's signal, which is not an exit with code 0, so the
    // test fails instead of waiting for ever. The empty pattern matches whatever the child prints.
    EXPECT_EXIT(ConvertWithoutRoomForTheList(iso, drive.Path()), ::testing::ExitedWithCode(0), "");
#endif
}

} // namespace
