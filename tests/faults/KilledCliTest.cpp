// SPDX-License-Identifier: GPL-3.0-or-later
// zandrel-cli killed with SIGKILL at random moments during a few hundred adds, deletes and
// renames on one drive. After every run ul.cfg (and org.ul.cfg) must be a whole list of records
// that were there before or were being written, no part file of another game may be gone, and
// `check` must name the part files an interrupted add left behind. No listed game ever reads as
// a mix: each part it has is its own, and once the next command has finished what a killed one
// left cut short, no record is short of a part, whether a delete (the list goes first) or a
// rename (new names beside the old until the record changes) was cut short.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "FaultSupport.h"
#include "GameRecord.h"
#include "IsoImage.h"

namespace {

struct Figures {
    int Adds = 0, Deletes = 0, Renames = 0, Killed = 0, Finished = 0, GamesShort = 0;
    int LeftoverParts = 0, LeftoverTemps = 0, FilesLost = 0, ListsChecked = 0;
};

std::string BootIdOf(const GameEntry& entry)
{
    std::string image = ImageBytes(entry);
    return image.rfind("ul.", 0) == 0 ? image.substr(3) : image;
}

// Part file names the records expect (indexes 00 .. Parts-1).
std::set<std::string> ExpectedParts(const std::vector<GameEntry>& entries)
{
    std::set<std::string> names;
    for (const GameEntry& entry : entries)
        for (unsigned i = 0; i < entry.Parts; ++i)
            names.insert(PartNameOf(NameBytes(entry), BootIdOf(entry), i));
    return names;
}

std::map<ino_t, std::string> PartInodes(const std::string& folder)
{
    std::map<ino_t, std::string> inodes;
    for (const auto& [name, stamp] : StampFolder(folder))
        if (name.rfind("ul.", 0) == 0 && name != "ul.cfg")
            inodes[stamp.Inode] = name;
    return inodes;
}

class KilledCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i) {
            const std::string bootId = "SLUS_50" + std::to_string(i) + ".0" + std::to_string(i);
            bootIds.push_back(bootId);
            images.push_back(imageDir.File("game" + std::to_string(i) + ".iso"));
            MakeGameImage(images.back(), SystemCnfText(bootId), 150000 + 50000 * i, 100 + i);
        }
        // Two games of three parts (sparse, marked at their start), so that a rename cut short
        // could leave a game of parts under two names.
        std::vector<GameEntry> big;
        for (int k = 0; k < 2; ++k) {
            const std::string bootId = "SLUS_60" + std::to_string(k) + ".00";
            big.push_back(Record("Big " + std::to_string(k), "ul." + bootId, 3, MediaDVD));
            for (unsigned part = 0; part < 3; ++part) {
                const std::string path = drive.File(PartNameOf(big.back(), part));
                WriteBytes(path, Marker(bootId, part));
                EXPECT_EQ(::truncate(path.c_str(), 1 << 30), 0) << path;
            }
        }
        WriteBytes(drive.File("ul.cfg"), RecordBytes(big));
        Remember(big);
    }

    static std::string ReadStart(const std::string& path, std::size_t length)
    {
        std::string bytes(length, '\0');
        std::ifstream file(path, std::ios::binary);
        file.read(&bytes[0], static_cast<std::streamsize>(length));
        bytes.resize(static_cast<std::size_t>(file.gcount()));
        return bytes;
    }

    static std::string Marker(const std::string& bootId, unsigned part)
    {
        return "part " + std::to_string(part) + " of " + bootId;
    }

    // Every listed game's parts are its own: under its own name, and (for the marked games)
    // its own content at its own index. Returns the records that lack a part.
    std::vector<GameEntry> CheckNoMix(const std::vector<GameEntry>& entries)
    {
        std::vector<GameEntry> lacking;
        for (const GameEntry& entry : entries) {
            bool whole = true;
            for (unsigned part = 0; part < entry.Parts; ++part) {
                const std::string path = drive.File(PartNameOf(entry, part));
                if (!PathExists(path)) {
                    whole = false;
                    continue;
                }
                const std::string bootId = BootIdOf(entry);
                if (bootId.rfind("SLUS_60", 0) == 0) {
                    const std::string marker = Marker(bootId, part);
                    EXPECT_EQ(ReadStart(path, marker.size()), marker)
                        << NameBytes(entry) << " reads as a mix";
                }
            }
            if (!whole)
                lacking.push_back(entry);
        }
        return lacking;
    }

    std::vector<GameEntry> List(const char* file = "ul.cfg")
    {
        const std::string bytes = ReadBytes(drive.File(file));
        const auto entries = WholeRecords(bytes);
        EXPECT_TRUE(entries) << file << " is " << bytes.size() << " bytes, not whole records";
        for (const GameEntry& entry : entries.value_or(std::vector<GameEntry>()))
            EXPECT_TRUE(known.count(RecordKey(entry)))
                << file << " holds a record never there nor being written: " << NameBytes(entry);
        ++figures.ListsChecked;
        return entries.value_or(std::vector<GameEntry>());
    }

    void Remember(const std::vector<GameEntry>& entries)
    {
        for (const GameEntry& entry : entries)
            known.insert(RecordKey(entry));
    }

    // What an interrupted run left: temporary files go; part files that no record expects must
    // be named by `check`, and then go; a rename cut short is finished by hand, so that the
    // next run starts from a drive whose every game is whole.
    void Tidy(const std::vector<GameEntry>& entries)
    {
        const std::set<std::string> expected = ExpectedParts(entries);
        std::vector<std::string> leftovers;
        for (const std::string& name : ListNames(drive.Path())) {
            if (name.rfind("zandrel-", 0) == 0) {
                ++figures.LeftoverTemps;
                std::remove(drive.File(name).c_str());
            } else if (name.rfind("ul.", 0) == 0 && name != "ul.cfg" && !expected.count(name)) {
                leftovers.push_back(name);
            }
        }
        if (!leftovers.empty()) {
            const CliRun check = RunCli({"check", drive.Path()});
            EXPECT_EQ(check.Status, 1) << "check calls a drive with left-over parts sound";
            for (const std::string& name : leftovers)
                EXPECT_NE(check.Out.find(name), std::string::npos)
                    << "check does not name the left-over part " << name << ":\n" << check.Out;
            figures.LeftoverParts += static_cast<int>(leftovers.size());
            for (const std::string& name : leftovers)
                std::remove(drive.File(name).c_str());
        }
        // A game whose parts are no longer all there (a delete cut short) goes for good.
        for (const GameEntry& entry : entries)
            for (const std::string& part : ExpectedParts({entry}))
                if (!PathExists(drive.File(part))) {
                    const CliRun again = RunCli({"delete", drive.Path(), NameBytes(entry)});
                    EXPECT_EQ(again.Status, 0) << again.Err;
                    Remember(List());
                    break;
                }
    }

    TempDir drive, imageDir;
    std::vector<std::string> images, bootIds;
    std::set<std::string> known;
    Figures figures;
    // How long the runs of each command that were not killed took: kills land inside the
    // window a command needs on this machine, however fast or slow it is today. The median,
    // so that one run slowed by a busy machine does not widen the window for the rest.
    std::map<std::string, std::vector<std::chrono::microseconds>> finishedTimes;

    std::chrono::microseconds KillDelay(const std::string& command,
                                        std::chrono::microseconds guess, std::mt19937& random)
    {
        std::vector<std::chrono::microseconds> times = finishedTimes[command];
        std::chrono::microseconds window = guess;
        if (!times.empty()) {
            std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
            window = times[times.size() / 2] * 3 / 2;
        }
        return std::chrono::microseconds(random() % std::max<long long>(1, window.count()));
    }
};

} // namespace

TEST_F(KilledCli, ListStaysWholeNoFileIsLostAndCheckNamesLeftovers)
{
    const unsigned seed = std::getenv("ZANDREL_KILL_SEED") ? std::atoi(std::getenv("ZANDREL_KILL_SEED")) : 2024;
    std::mt19937 random(seed);
    const int runs = 300;
    for (int op = 0; op < runs; ++op) {
        const std::vector<GameEntry> before = List();
        const std::map<ino_t, std::string> partsBefore = PartInodes(drive.Path());
        const int choice = before.size() < 3 ? 0 : before.size() > 8 ? 1 + op % 2 : random() % 3;
        std::vector<std::string> args;
        std::chrono::microseconds delay(0);
        std::string deletedStem;
        if (choice == 0) {
            const int which = random() % images.size();
            const std::string name = "Game " + std::to_string(op);
            known.insert(RecordKey(MakeGameRecord(name, wxString::FromUTF8(bootIds[which]), 1, MediaDVD)));
            args = {"add", drive.Path(), images[which], "--name", name};
            delay = KillDelay("add", std::chrono::microseconds(400000), random);
            ++figures.Adds;
        } else {
            const GameEntry& target = before[random() % before.size()];
            const std::string name = NameBytes(target);
            if (choice == 1) {
                args = {"delete", drive.Path(), name};
                deletedStem = PartStemOf(name, BootIdOf(target));
                ++figures.Deletes;
            } else {
                const std::string newName = "Renamed " + std::to_string(op);
                GameEntry renamed = target;
                SetNameBytes(renamed, newName);
                known.insert(RecordKey(renamed));
                args = {"rename", drive.Path(), name, newName};
                ++figures.Renames;
            }
            delay = KillDelay(args[0], std::chrono::microseconds(25000), random);
        }

        const CliRun run = RunCli(args, delay);
        if (!run.Killed)
            finishedTimes[args[0]].push_back(run.Ran);
        SCOPED_TRACE("run " + std::to_string(op) + ": " + args[0] + " " + args.back());
        run.Killed ? ++figures.Killed : ++figures.Finished;
        if (!run.Killed) {
            EXPECT_EQ(run.Status, 0) << run.Err;
        } else {
            // The next command finishes a change cut short, as its intent file describes.
            const CliRun next = RunCli({"list", drive.Path()});
            EXPECT_EQ(next.Status, 0) << next.Err;
        }

        const std::vector<GameEntry> after = List();
        if (PathExists(drive.File("org.ul.cfg")))
            List("org.ul.cfg");
        Remember(after);
        // Every part file that was there is still there, under some name, unless its game was
        // the one being deleted.
        std::map<ino_t, std::string> partsAfter = PartInodes(drive.Path());
        for (const auto& [inode, name] : partsBefore)
            if (!partsAfter.count(inode) && (deletedStem.empty() || name.rfind(deletedStem, 0) != 0)) {
                ++figures.FilesLost;
                ADD_FAILURE() << "lost " << name;
            }
        // The drive's file system gives files second names: a rename cut short leaves the
        // game whole under its old name or its new one, never short of a part.
        for (const GameEntry& entry : CheckNoMix(after)) {
            ADD_FAILURE() << NameBytes(entry) << " lacks a part after " << args[0] << " "
                          << args[2] << (run.Killed ? " (killed)" : "");
            ++figures.GamesShort;
        }
        // A rename cut short between its part moves and its list rewrite: move the parts back.
        if (args[0] == "rename" && run.Killed) {
            for (const GameEntry& entry : after)
                if (NameBytes(entry) == args[2]) {
                    const std::string from = PartStemOf(args[3], BootIdOf(entry));
                    const std::string to = PartStemOf(args[2], BootIdOf(entry));
                    for (const std::string& name : ListNames(drive.Path()))
                        if (name.rfind(from, 0) == 0)
                            std::rename(drive.File(name).c_str(),
                                        drive.File(to + name.substr(from.size())).c_str());
                }
        }
        Tidy(after);
        if (HasFailure())
            break;
    }
    std::printf("[ figures  ] %d runs (seed %u): %d adds, %d deletes, %d renames; %d killed, %d "
                "finished; %d lists checked; left behind: %d part files, %d temporary files; "
                "games short of a part: %d; files lost: %d\n",
                runs, seed, figures.Adds, figures.Deletes, figures.Renames, figures.Killed,
                figures.Finished, figures.ListsChecked, figures.LeftoverParts,
                figures.LeftoverTemps, figures.GamesShort, figures.FilesLost);
    EXPECT_EQ(figures.FilesLost, 0);
    EXPECT_GT(figures.Killed, runs / 4) << "the kills should hit a good share of the runs";
}

namespace {

constexpr std::int64_t G = std::int64_t(1) << 30;
constexpr std::size_t Probe = 64 << 10;  // bytes compared at each end of a part

std::string BytesAt(const std::string& path, std::int64_t offset, std::size_t count)
{
    std::ifstream file(path, std::ios::binary);
    file.seekg(offset);
    std::string bytes(count, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

void Poke(const std::string& path, std::int64_t offset, const std::string& bytes)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Noise(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// Whether part `index` of `image` is the file `part`: its length, and its bytes at both ends
// (a part is renamed into place only whole, so a part from another image differs there).
bool PartOf(const std::string& image, unsigned index, const std::string& part)
{
    struct stat info {};
    if (::stat(image.c_str(), &info) != 0)
        return false;
    const std::int64_t offset = index * G;
    const std::int64_t length = std::min<std::int64_t>(G, info.st_size - offset);
    struct stat partInfo {};
    if (length <= 0 || ::lstat(part.c_str(), &partInfo) != 0 || !S_ISREG(partInfo.st_mode) ||
        partInfo.st_size != length)
        return false;
    const std::size_t probe = static_cast<std::size_t>(std::min<std::int64_t>(Probe, length));
    return BytesAt(part, 0, probe) == BytesAt(image, offset, probe) &&
           BytesAt(part, length - probe, probe) == BytesAt(image, offset + length - probe, probe);
}

} // namespace

// A game added again and again from two images of one boot id, one of two parts and one of
// one, each run killed at a random moment, most of them near the end, where the new parts take
// the old ones' place. After every run and the next command, which finishes or undoes the swap
// a kill cut short, the game's record finds every part it names, all of one image and as many
// as that image has.
TEST(KilledReAdds, NoGameEverReadsAsAMixOfTwoImages)
{
    TempDir imageDir;
    TempDir drive("/dev/shm");
    const std::string bootId = "SLUS_777.77";
    const std::string two = imageDir.File("two.iso");
    const std::string one = imageDir.File("one.iso");
    ASSERT_TRUE(MakeIsoImage(two, {{"SYSTEM.CNF", SystemCnfText(bootId)}}, IsoTool::Genisoimage,
                             G + 300000));
    // Bytes of its own at the ends of its parts, past the image's files.
    Poke(two, G - Probe, Noise(Probe * 2, 2));
    Poke(two, G + 300000 - Probe, Noise(Probe, 3));
    MakeGameImage(one, SystemCnfText(bootId), 400000, 4);
    const std::vector<std::string> images{two, one};
    const std::vector<unsigned> partsOf{2, 1};

    // How long an uncut run of each takes, to kill some runs at any moment of theirs.
    std::vector<std::chrono::microseconds> spans;
    for (const std::string& image : images) {
        const auto start = std::chrono::steady_clock::now();
        const CliRun run = RunCli({"add", drive.Path(), image, "--name", "Game"});
        ASSERT_EQ(run.Status, 0) << run.Err;
        spans.push_back(std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start));
    }
    const std::vector<std::string> partNames{drive.File(PartNameOf("Game", bootId, 0)),
                                             drive.File(PartNameOf("Game", bootId, 1))};

    const unsigned seed = std::getenv("ZANDREL_KILL_SEED") ? std::atoi(std::getenv("ZANDREL_KILL_SEED")) : 2024;
    std::mt19937 random(seed);
    const int rounds = 24;
    int killed = 0, whole = 0, lacking = 0, mixed = 0;
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        const std::size_t which = random() % images.size();
        const std::vector<std::string> args{"add", drive.Path(), images[which], "--name", "Game"};
        CliRun run;
        if (round % 3 == 0) {
            run = RunCli(args, std::chrono::microseconds(spans[which].count() * (random() % 1000) / 1000));
        } else {
            // Most runs die while the game's parts change hands: slowed down from the moment
            // every new part beside is whole, and killed a little later.
            struct stat image {};
            ASSERT_EQ(::stat(images[which].c_str(), &image), 0);
            const auto copied = [&] {
                for (unsigned i = 0; i < partsOf[which]; ++i) {
                    struct stat info {};
                    if (::lstat((partNames[i] + ".new").c_str(), &info) != 0 ||
                        info.st_size != std::min<std::int64_t>(G, image.st_size - i * G))
                        return false;
                }
                return true;
            };
            std::vector<ino_t> before;
            for (const std::string& name : partNames) {
                struct stat info {};
                before.push_back(::lstat(name.c_str(), &info) == 0 ? info.st_ino : 0);
            }
            const auto changing = [&] {
                for (std::size_t i = 0; i < partNames.size(); ++i) {
                    struct stat info {};
                    if ((::lstat(partNames[i].c_str(), &info) == 0 ? info.st_ino : 0) != before[i])
                        return true;
                }
                return false;
            };
            run = RunCliKilledAfter(args, copied, changing, std::chrono::microseconds(random() % 3000));
        }
        SCOPED_TRACE("round " + std::to_string(round) + ", image " + images[which]);
        run.Killed ? ++killed : 0;
        if (!run.Killed) {
            EXPECT_EQ(run.Status, 0) << run.Err;
        } else {
            // The next command finishes or undoes the swap the intent file describes.
            const CliRun next = RunCli({"list", drive.Path()});
            EXPECT_EQ(next.Status, 0) << next.Err;
        }

        const std::optional<std::vector<GameEntry>> list = WholeRecords(ReadBytes(drive.File("ul.cfg")));
        ASSERT_TRUE(list && list->size() == 1) << "the game's record is gone or doubled";
        const GameEntry& record = list->front();
        bool complete = true;
        for (unsigned i = 0; i < record.Parts; ++i)
            complete = complete && PathExists(drive.File(PartNameOf("Game", bootId, i)));
        if (!complete) {
            ++lacking;
            const CliRun check = RunCli({"check", drive.Path()});
            EXPECT_EQ(check.Status, 1) << "check calls a game that lacks a part sound";
            // Added again, uncut, the game is whole once more.
            const CliRun again = RunCli({"add", drive.Path(), images[which], "--name", "Game"});
            ASSERT_EQ(again.Status, 0) << again.Err;
            continue;
        }
        // Every part the record names, and no more, comes from the one image it must be.
        bool fromOne = false;
        for (std::size_t image = 0; image < images.size(); ++image) {
            bool all = record.Parts == partsOf[image];
            for (unsigned i = 0; all && i < record.Parts; ++i)
                all = PartOf(images[image], i, drive.File(PartNameOf("Game", bootId, i)));
            fromOne = fromOne || all;
        }
        fromOne ? ++whole : ++mixed;
        EXPECT_TRUE(fromOne) << "the game reads as a mix of two images (" << int(record.Parts)
                             << " parts)";
    }
    std::printf("[ figures  ] %d re-adds (seed %u): %d killed; afterwards %d whole of one image, "
                "%d lacking a part, %d mixed\n",
                rounds, seed, killed, whole, lacking, mixed);
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(lacking, 0) << "a swap cut short was left for `check` instead of finished";
    EXPECT_GT(killed, rounds / 3) << "the kills should hit a good share of the runs";
}
