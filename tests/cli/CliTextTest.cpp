// SPDX-License-Identifier: GPL-3.0-or-later
// Paths and names as the user gave them: a folder or an image whose name is not UTF-8 reaches
// the system byte for byte, and a name is shown as UTF-8 when it is, one character per byte
// when another tool wrote it otherwise.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "CliDrive.h"
#include "CliRunner.h"
#include "IsoImage.h"
#include "TempDir.h"

namespace {

const std::string Cafe = "Caf\xC3\xA9";        // "Café" as a terminal sends it
const std::string Pokemon = "Pok\xC3\xA9mon";  // "Pokémon"

// The record's Name field: the name's bytes, then zeros.
std::string NameField(const std::string& name)
{
    std::string field(32, '\0');
    field.replace(0, name.size(), name);
    return field;
}

TEST(CliPaths, AnImageAndAFolderNamedInLatin1WorkForEveryCommand)
{
    TempDir work;
    const std::string image = work.File("Jeu \xE9t\xE9.iso");
    ASSERT_TRUE(MakeIsoImage(image, {{"SYSTEM.CNF", SystemCnfText("SLUS_203.12")},
                                     {"DATA.BIN", std::string(200000, 'd')}}));
    const std::string drive = work.File("Cl\xE9");
    ASSERT_EQ(::mkdir(drive.c_str(), 0755), 0);

    const CliResult added = RunCli({"add", drive, image, "--name", "Game"});
    ASSERT_EQ(added.Status, 0) << added.Err;
    const GameEntry game = Record("Game", "SLUS_203.12", 1);
    EXPECT_EQ(ReadBytes(drive + "/" + PartName(game, 0)), ReadBytes(image));

    const CliResult listed = RunCli({"list", drive});
    EXPECT_EQ(listed.Status, 0) << listed.Err;
    EXPECT_EQ(listed.Out.substr(0, 5), "Game\t") << listed.Out;
    EXPECT_EQ(nlohmann::json::parse(RunCli({"list", drive, "--json"}).Out)[0]["name"], "Game");
    const CliResult checked = RunCli({"check", drive});
    EXPECT_EQ(checked.Status, 0) << checked.Out << checked.Err;

    const std::string output = work.File("Copie \xE9.iso");
    const CliResult exported = RunCli({"export", drive, "Game", output});
    EXPECT_EQ(exported.Status, 0) << exported.Err;
    EXPECT_TRUE(ReadBytes(output) == ReadBytes(image)) << "the exported image differs";
    EXPECT_NE(exported.Out.find("Copie \\xE9.iso"), std::string::npos) << exported.Out;

    const CliResult renamed = RunCli({"rename", drive, "Game", "Other"});
    EXPECT_EQ(renamed.Status, 0) << renamed.Err;
    EXPECT_TRUE(PathExists(drive + "/" + PartName(Record("Other", "SLUS_203.12", 1), 0)));

    const CliResult deleted = RunCli({"delete", drive, "Other"});
    EXPECT_EQ(deleted.Status, 0) << deleted.Err;
    EXPECT_EQ(ReadBytes(drive + "/ul.cfg"), "");
    EXPECT_EQ(ListNames(drive), (std::vector<std::string>{"org.ul.cfg", "ul.cfg"}));
}

// A path is shown with the byte that is not UTF-8 escaped, never as a broken character.
TEST(CliPaths, AMissingFolderIsNamedWithItsByteEscaped)
{
    TempDir work;
    const CliResult result = RunCli({"list", work.File("Cl\xE9")});
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find("Cl\\xE9"), std::string::npos) << result.Err;
    EXPECT_EQ(result.Err.find('\xE9'), std::string::npos) << "no raw byte";
    EXPECT_EQ(result.Err.find("\xF4\x80"), std::string::npos) << "no private-use character";
}

// The conversion's own message for a missing image stays as it is, whatever the path holds.
TEST(CliPaths, AMissingImageNamedInLatin1IsTheUsualMessage)
{
    TempDir work;
    const CliResult result = RunCli({"add", work.Path(), work.File("Jeu \xE9t\xE9.iso"), "--name", "G"});
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find("File does'nt exist."), std::string::npos) << result.Err;
}

TEST(CliNames, AnAddedNameShowsAsItWasTyped)
{
    TempDir work;
    const std::string image = work.File("game.iso");
    ASSERT_TRUE(MakeIsoImage(image, {{"SYSTEM.CNF", SystemCnfText("SLUS_203.12")}}));
    ASSERT_EQ(RunCli({"add", work.Path(), image, "--name", Cafe}).Status, 0);

    EXPECT_EQ(ReadBytes(work.File("ul.cfg")).substr(0, 32), NameField(Cafe));
    const CliResult listed = RunCli({"list", work.Path()});
    EXPECT_EQ(listed.Out.substr(0, Cafe.size() + 1), Cafe + "\t") << listed.Out;
    const auto games = nlohmann::json::parse(RunCli({"list", work.Path(), "--json"}).Out);
    EXPECT_EQ(games[0]["name"], Cafe);
    const CliResult checked = RunCli({"check", work.Path()});
    EXPECT_EQ(AfterDriveSection(checked.Out).substr(0, Cafe.size() + 2), Cafe + ": ") << checked.Out;
}

TEST(CliNames, ARenameStoresTheNewNameInUtf8)
{
    TempDir drive;
    const GameEntry game = Record(Cafe, "SLPM_123.45", 1);
    WriteListFile(drive.Path(), {game});
    WriteSmallGame(drive.Path(), game, 10);

    const CliResult result = RunCli({"rename", drive.Path(), Cafe, Pokemon});

    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out, "Renamed \"" + Cafe + "\" to \"" + Pokemon + "\".\n");
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")).substr(0, 32), NameField(Pokemon));
    EXPECT_TRUE(PathExists(drive.File(PartName(Record(Pokemon, "SLPM_123.45", 1), 0))));
    EXPECT_EQ(RunCli({"list", drive.Path()}).Out.substr(0, Pokemon.size()), Pokemon);
}

TEST(CliNames, ALongNewNameIsCutAtACharacter)
{
    TempDir drive;
    const GameEntry game = Record("Game", "SLPM_123.45", 1);
    WriteListFile(drive.Path(), {game});
    WriteSmallGame(drive.Path(), game, 10);
    const std::string typed = std::string(30, 'x') + "\xC3\xA9" + "tail";

    EXPECT_EQ(RunCli({"rename", drive.Path(), "Game", typed}).Status, 0);

    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")).substr(0, 32), NameField(std::string(30, 'x')));
    EXPECT_TRUE(PathExists(drive.File(PartName(Record(std::string(30, 'x'), "SLPM_123.45", 1), 0))));
}

// Another tool wrote the name in Latin-1: it shows as "Café" and is renamed by that name.
TEST(CliNames, ALatin1NameShowsAndIsRenamedAsShown)
{
    TempDir drive;
    const GameEntry foreign = Record("Caf\xE9", "SLPM_123.45", 1);
    WriteListFile(drive.Path(), {foreign});
    WriteSmallGame(drive.Path(), foreign, 10);

    EXPECT_EQ(RunCli({"list", drive.Path()}).Out, Cafe + "\tDVD\t10 B\tSLPM_123.45\t1\tsplit\n");
    EXPECT_EQ(nlohmann::json::parse(RunCli({"list", drive.Path(), "--json"}).Out)[0]["name"], Cafe);

    const CliResult result = RunCli({"rename", drive.Path(), Cafe, "Tea"});
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out, "Renamed \"" + Cafe + "\" to \"Tea\".\n");
    EXPECT_FALSE(PathExists(drive.File(PartName(foreign, 0))));
    EXPECT_TRUE(PathExists(drive.File(PartName(Record("Tea", "SLPM_123.45", 1), 0))));
}

// A UTF-8 record and a Latin-1 one that both show as "Café": the name typed in UTF-8 names
// the first, the very bytes of the second (a word that is not UTF-8) name the second.
TEST(CliNames, LookAlikeNamesAreEachReachedByTheirBytes)
{
    TempDir drive;
    const GameEntry utf8 = Record(Cafe, "SLPM_123.45", 1);
    const GameEntry latin1 = Record("Caf\xE9", "SLPM_123.45", 1);
    WriteListFile(drive.Path(), {latin1, utf8});
    WriteSmallGame(drive.Path(), utf8, 10);
    WriteSmallGame(drive.Path(), latin1, 20);

    EXPECT_EQ(RunCli({"delete", drive.Path(), "Caf\xE9"}).Status, 0);
    EXPECT_FALSE(PathExists(drive.File(PartName(latin1, 0))));
    EXPECT_TRUE(PathExists(drive.File(PartName(utf8, 0))));
    EXPECT_EQ(RunCli({"list", drive.Path()}).Out, Cafe + "\tDVD\t10 B\tSLPM_123.45\t1\tsplit\n");

    WriteListFile(drive.Path(), {latin1, utf8});
    WriteSmallGame(drive.Path(), latin1, 20);
    EXPECT_EQ(RunCli({"delete", drive.Path(), Cafe}).Status, 0);
    EXPECT_FALSE(PathExists(drive.File(PartName(utf8, 0))));
    EXPECT_EQ(RunCli({"list", drive.Path()}).Out, Cafe + "\tDVD\t20 B\tSLPM_123.45\t1\tsplit\n");
}

// Control bytes of the upper half (0x80 to 0x9F, C1) are escaped like those below 0x20.
TEST(CliNames, C1ControlBytesAreEscaped)
{
    TempDir drive;
    WriteListFile(drive.Path(), {Record("A\xC2\x9B" "2J", "SLUS_203.12", 1),
                                 Record("B\x85", "SLUS_203.13", 1)});
    const CliResult result = RunCli({"list", drive.Path()});
    EXPECT_EQ(result.Out, "A\\x9B2J\tDVD\tCorrupted\tSLUS_203.12\t1\tsplit\n"
                          "B\\x85\tDVD\tCorrupted\tSLUS_203.13\t1\tsplit\n");
}

} // namespace
