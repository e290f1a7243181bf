// SPDX-License-Identifier: GPL-3.0-or-later
// The drive's games on real folders: the split games of ul.cfg, then the image files directly
// in CD/ and DVD/, in both naming styles, their boot ids from the name or the disc, what is not
// a PS2 disc listed as such, and everything else in those folders (links, pipes, folders,
// games.bin, "*.new") left out without the listing ever waiting. The image folders are found
// in any case on FAT32 and exactly elsewhere.
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "DiscImages.h"
#include "DriveGames.h"
#include "Fat32Image.h"
#include "GameFiles.h"
#include "ImageDiscFacts.h"
#include "IsoImage.h"
#include "TempDir.h"
#include "Tmpfs.h"
#include "zandrelProcess.h"

namespace {

GameList ListOfFolder(const wxString& path)
{
    zandrelProcess process;
    return *process.LoadGameList(path);
}

// One line per game: layout, file (or the name of a split game), name, boot id, status, size.
std::string Listing(const std::string& folder)
{
    const wxString path = wxString::FromUTF8(folder);
    const GameList list = ListOfFolder(path);
    const DriveGames games(path, list, ReadImageDiscFacts);
    std::ostringstream out;
    for (std::size_t i = 0; i < games.Games().size(); ++i) {
        const DriveGame& game = games.Games()[i];
        const bool split = game.Layout == GameLayout::Split;
        out << (split ? "split " : "iso ")
            << (split ? std::string() : GameFileText(game).utf8_string() + " ")
            << GameName(game).utf8_string() << " " << games.BootId(i).utf8_string() << " "
            << GameStatusWord(games.Status(i)) << " " << (game.Size ? std::to_string(*game.Size) : "-")
            << "\n";
    }
    return out.str();
}

void MakeGameDisc(const std::string& path, const std::string& bootId)
{
    ASSERT_TRUE(MakeIsoImage(path, {{"SYSTEM.CNF", SystemCnfText(bootId)}}));
}

std::string SizeOf(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? std::to_string(status.st_size) : "?";
}

struct ListingCase {
    const char* Label;
    // Fills the drive folder; returns the listing expected of it.
    std::function<std::string(const std::string& drive)> Fill;
};

std::string Folder(const std::string& drive, const std::string& name)
{
    const std::string folder = drive + "/" + name;
    ::mkdir(folder.c_str(), 0777);
    return folder;
}

const ListingCase ListingCases[] = {
    {"BothNamingStyles",
     [](const std::string& drive) {
         const std::string dvd = Folder(drive, "DVD");
         MakeGameDisc(dvd + "/SLUS_209.46.Alpha Game.iso", "SLUS_209.46");
         MakeGameDisc(dvd + "/Beta Game.iso", "SCES_500.01");
         return "iso DVD/Beta Game.iso Beta Game SCES_500.01 ok " + SizeOf(dvd + "/Beta Game.iso") +
                "\niso DVD/SLUS_209.46.Alpha Game.iso Alpha Game SLUS_209.46 ok " +
                SizeOf(dvd + "/SLUS_209.46.Alpha Game.iso") + "\n";
     }},
    {"ExtensionInAnyCaseAndZso",
     [](const std::string& drive) {
         const std::string cd = Folder(drive, "CD");
         MakeGameDisc(cd + "/Upper.ISO", "SLPM_123.45");
         MakeGameDisc(cd + "/plain.iso", "SLPM_123.46");
         EXPECT_TRUE(WriteCompressed(cd + "/plain.iso", cd + "/Packed.ZsO", {Packing::Lz4, 0, 2048}));
         ::unlink((cd + "/plain.iso").c_str());
         return "iso CD/Packed.ZsO Packed SLPM_123.46 ok " + SizeOf(cd + "/Packed.ZsO") +
                "\niso CD/Upper.ISO Upper SLPM_123.45 ok " + SizeOf(cd + "/Upper.ISO") + "\n";
     }},
    {"OnlyRegularImageFilesDirectlyInTheFolder",
     [](const std::string& drive) {
         const std::string dvd = Folder(drive, "DVD");
         MakeGameDisc(dvd + "/Real.iso", "SLUS_209.46");
         EXPECT_EQ(::symlink("Real.iso", (dvd + "/Link.iso").c_str()), 0);
         EXPECT_EQ(::mkfifo((dvd + "/Pipe.iso").c_str(), 0666), 0);
         Folder(dvd, "Folder.iso");
         MakeGameDisc(dvd + "/Folder.iso/Inner.iso", "SLUS_209.47");
         WriteBytes(dvd + "/games.bin", "cache");
         WriteBytes(dvd + "/Half.iso.new", "leftover");
         WriteBytes(dvd + "/notes.txt", "text");
         WriteBytes(dvd + "/.iso", "only the extension");
         return "iso DVD/Real.iso Real SLUS_209.46 ok " + SizeOf(dvd + "/Real.iso") + "\n";
     }},
    {"NotAPs2DiscIsListedAsSuch",
     [](const std::string& drive) {
         const std::string cd = Folder(drive, "CD");
         WriteBytes(cd + "/Noise.iso", std::string(40000, 'x'));
         EXPECT_TRUE(MakeIsoImage(cd + "/Ps1.iso",
                                  {{"SYSTEM.CNF", "BOOT = cdrom:\\SLUS_007.01;1\r\n"}}));
         EXPECT_TRUE(MakeIsoImage(cd + "/NoCnf.iso", {{"README.TXT", "no system.cnf"}}));
         return "iso CD/NoCnf.iso NoCnf  not-ps2 " + SizeOf(cd + "/NoCnf.iso") +
                "\niso CD/Noise.iso Noise  not-ps2 40000\niso CD/Ps1.iso Ps1  not-ps2 " +
                SizeOf(cd + "/Ps1.iso") + "\n";
     }},
    {"SplitFirstThenCdThenDvdEachInByteOrder",
     [](const std::string& drive) {
         WriteBytes(drive + "/ul.cfg",
                    RecordBytes({EntryOf("Zed", "ul.SLUS_203.12", 1, 0x14),
                                 EntryOf("Abe", "ul.SLES_500.01", 1, 0x12)}));
         WriteParts(drive, "Zed", "SLUS_203.12", 1, 100);
         const std::string cd = Folder(drive, "CD");
         const std::string dvd = Folder(drive, "DVD");
         MakeGameDisc(dvd + "/b.iso", "SLUS_209.46");
         MakeGameDisc(dvd + "/B.iso", "SLUS_209.47");
         MakeGameDisc(cd + "/Z.iso", "SLUS_209.48");
         const std::string size = SizeOf(dvd + "/b.iso");
         return "split Zed SLUS_203.12 ok 100\nsplit Abe SLES_500.01 corrupted -\n"
                "iso CD/Z.iso Z SLUS_209.48 ok " + size + "\niso DVD/B.iso B SLUS_209.47 ok " +
                size + "\niso DVD/b.iso b SLUS_209.46 ok " + size + "\n";
     }},
    {"LowerCaseFolderIsNotTheLoadersOnACaseSensitiveDrive",
     [](const std::string& drive) {
         MakeGameDisc(Folder(drive, "dvd") + "/Game.iso", "SLUS_209.46");
         return std::string();
     }},
};

void PrintTo(const ListingCase& listing, std::ostream* out)
{
    *out << listing.Label;
}

class DriveGamesListing : public ::testing::TestWithParam<ListingCase> {};

TEST_P(DriveGamesListing, ListsWhatTheLoaderLists)
{
    TempDir drive;
    const std::string expected = GetParam().Fill(drive.Path());
    EXPECT_EQ(Listing(drive.Path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Folders, DriveGamesListing, ::testing::ValuesIn(ListingCases),
                         [](const ::testing::TestParamInfo<ListingCase>& info) {
                             return std::string(info.param.Label);
                         });

// The boot id of a title-style file is read from its disc once, when first asked for: the
// disc changed afterwards does not change the listing.
TEST(DriveGamesDisc, IsReadOnceWhenFirstAskedFor)
{
    TempDir drive;
    const std::string dvd = Folder(drive.Path(), "DVD");
    MakeGameDisc(dvd + "/Game.iso", "SLUS_209.46");
    const wxString path = wxString::FromUTF8(drive.Path());
    int reads = 0;
    const DriveGames games(path, ListOfFolder(path),
                           [&](int fd, const struct stat& status, const wxString& name) {
                               ++reads;
                               return ReadImageDiscFacts(fd, status, name);
                           });
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(games.BootId(0), wxT("SLUS_209.46"));
    EXPECT_EQ(games.Status(0), GameStatus::Ok);
    EXPECT_EQ(reads, 1);
}

// A split game's files are the parts its record names, whether they are there or not; an
// image file's is its path in the drive folder.
TEST(DriveGamesFiles, AreTheRecordsPartsOrTheImageFile)
{
    TempDir drive;
    WriteBytes(drive.File("ul.cfg"), RecordBytes({EntryOf("Two", "ul.SLUS_203.12", 2, 0x14)}));
    MakeGameDisc(Folder(drive.Path(), "CD") + "/Disc.iso", "SLUS_209.47");
    const wxString path = wxString::FromUTF8(drive.Path());
    const DriveGames games(path, ListOfFolder(path), ReadImageDiscFacts);
    ASSERT_EQ(games.Games().size(), 2u);
    EXPECT_EQ(GameFiles(games.Games()[0]),
              (std::vector<wxString>{wxString::FromUTF8(PartNameOf("Two", "SLUS_203.12", 0)),
                                     wxString::FromUTF8(PartNameOf("Two", "SLUS_203.12", 1))}));
    EXPECT_EQ(GameFiles(games.Games()[1]), std::vector<wxString>{wxT("CD/Disc.iso")});
    EXPECT_EQ(games.Games()[0].RecordIndex, 0u);
    EXPECT_EQ(games.Games()[1].Image->Parsed.Naming, IsoNaming::Title);
}

// tmpfs tells names apart by case: a "dvd" there is none of the loader's folders.
TEST(DriveGamesCase, TmpfsMatchesTheFolderNameExactly)
{
    Tmpfs drive("8m");
    REQUIRE_TMPFS(drive);
    MakeGameDisc(Folder(drive.Path(), "dvd") + "/Game.iso", "SLUS_209.46");
    MakeGameDisc(Folder(drive.Path(), "CD") + "/Disc.iso", "SLUS_209.47");
    EXPECT_EQ(Listing(drive.Path()),
              "iso CD/Disc.iso Disc SLUS_209.47 ok " + SizeOf(drive.File("CD/Disc.iso")) + "\n");
}

// A FAT32 drive, as the loader, finds "dvd" for DVD/; the file is spelled as the drive holds it.
TEST(DriveGamesCase, Fat32FindsTheFolderInAnyCase)
{
    Fat32Image fat(40);
    REQUIRE_FAT32(fat);
    ASSERT_TRUE(fat.Mount());
    TempDir work;
    MakeGameDisc(work.File("game.iso"), "SLUS_209.46");
    const std::string dvd = Folder(fat.MountPoint(), "dvd");
    WriteBytes(dvd + "/Game.iso", ReadBytes(work.File("game.iso")));
    EXPECT_EQ(Listing(fat.MountPoint()),
              "iso dvd/Game.iso Game SLUS_209.46 ok " + SizeOf(work.File("game.iso")) + "\n");
    EXPECT_TRUE(fat.Unmount());
}

} // namespace
