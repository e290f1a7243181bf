// export: a game's parts joined, in order, into a new file; never over an existing one.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "CliDrive.h"
#include "CliRunner.h"
#include "TempDir.h"

namespace {

std::uint64_t FileSize(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

// A game of two parts: part 00 of exactly 2^30 bytes (a marker, then a hole read as zeros),
// part 01 of 1000 bytes.
class CliExportTwoParts : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteListFile(drive.Path(), {game});
        WritePart(drive.Path(), game, 0, FullPart, head);
        WriteBytes(drive.File(PartName(game, 1)), tail);
    }

    TempDir drive;
    GameEntry game = Record("Two Parts", "SLUS_203.12", 2);
    std::string head = "start of part 00";
    std::string tail = std::string(500, 'a') + std::string(500, 'b');
};

TEST_F(CliExportTwoParts, JoinsThePartsInOrder)
{
    const std::string output = drive.File("joined.iso");
    const CliResult result = RunCli({"export", drive.Path(), "Two Parts", output});
    ASSERT_TRUE(result.Exited);
    ASSERT_EQ(result.Status, 0) << result.Err;
    ASSERT_EQ(FileSize(output), FullPart + tail.size());

    std::ifstream in(output, std::ios::binary);
    std::vector<char> block(4 << 20);
    std::uint64_t offset = 0;
    std::uint64_t mismatches = 0;
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i, ++offset) {
            char expected = 0;
            if (offset < head.size())
                expected = head[offset];
            else if (offset >= FullPart)
                expected = tail[offset - FullPart];
            mismatches += block[static_cast<std::size_t>(i)] != expected;
        }
    }
    EXPECT_EQ(offset, FullPart + tail.size());
    EXPECT_EQ(mismatches, 0u);
}

TEST_F(CliExportTwoParts, CtrlCRemovesThePartialOutput)
{
    const std::string output = drive.File("joined.iso");
    CliChild child({"export", drive.Path(), "Two Parts", output});
    ASSERT_TRUE(child.Started());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (child.Running() && FileSize(output) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    child.Signal(SIGINT);
    const CliResult result = child.Wait();
    ASSERT_TRUE(result.Exited);
    if (result.Status == 0)
        GTEST_SKIP() << "the export ended before the signal arrived";
    EXPECT_EQ(result.Status, 130) << result.Err;
    EXPECT_FALSE(PathExists(output));
}

TEST_F(CliExportTwoParts, RefusesAPartOfTheWrongSizeAndLeavesNoOutput)
{
    WritePart(drive.Path(), game, 0, FullPart - 1, head);
    const std::string output = drive.File("joined.iso");
    const CliResult result = RunCli({"export", drive.Path(), "Two Parts", output});
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find("holds 1073741823 bytes"), std::string::npos) << result.Err;
    EXPECT_FALSE(PathExists(output));
}

TEST_F(CliExportTwoParts, RefusesAMissingPartAndLeavesNoOutput)
{
    ::unlink(drive.File(PartName(game, 1)).c_str());
    const std::string output = drive.File("joined.iso");
    const CliResult result = RunCli({"export", drive.Path(), "Two Parts", output});
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find(PartName(game, 1)), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("No such file or directory"), std::string::npos) << result.Err;
    EXPECT_FALSE(PathExists(output));
}

TEST_F(CliExportTwoParts, NeverOverwritesAnExistingFile)
{
    const std::string output = drive.File("precious.iso");
    WriteBytes(output, "keep me");
    const CliResult result = RunCli({"export", drive.Path(), "Two Parts", output});
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find("already exists"), std::string::npos) << result.Err;
    EXPECT_EQ(ReadBytes(output), "keep me");
}

} // namespace
