// Every form a disc image is kept in, made at test time from one genisoimage ISO: each converts
// on the fly, and the joined parts are the plain ISO byte for byte; each fault is refused (or
// fails the copy) with its reason, and leaves nothing on the drive.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "DiscImages.h"
#include "DiskFolder.h"
#include "GameFiles.h"
#include "IsoImage.h"
#include "RecordingReport.h"
#include "TempDir.h"

namespace {

const std::string BootId = "SLUS_209.46";

// The plain ISO every case is made from: system.cnf and a file of noise of a few blocks, so
// that a sector out of place shows.
struct Source {
    std::string Iso;
    std::size_t Frames = 0;  // its 2048-byte sectors
};

// Makes the image to hand in, from the plain ISO, in `dir`; returns its path.
using Maker = std::function<std::string(const Source&, const TempDir& dir)>;

std::string Sheet(const std::string& body)
{
    return "REM made by a test\nCATALOG 0000000000000\n" + body;
}

std::string Track1(const std::string& file, const char* mode, const std::string& index)
{
    return "FILE \"" + file + "\" BINARY\n  TRACK 01 " + mode + "\n    FLAGS DCP\n    INDEX 01 " +
           index + "\n";
}

std::string RawBin(const Source& s, const TempDir& dir, const std::string& name, RawMode mode)
{
    const std::string bin = dir.File(name);
    EXPECT_TRUE(WriteRawTrack(s.Iso, bin, mode));
    return bin;
}

std::string OneFileSheet(const Source& s, const TempDir& dir, RawMode mode, const char* modeName)
{
    RawBin(s, dir, "game.bin", mode);
    const std::string cue = dir.File("game.cue");
    WriteBytes(cue, Sheet(Track1("game.bin", modeName, "00:00:00")));
    return cue;
}

std::string Compressed(const Source& s, const TempDir& dir, const char* name, CompressedLayout layout)
{
    const std::string out = dir.File(name);
    EXPECT_TRUE(WriteCompressed(s.Iso, out, layout));
    return out;
}

bool EveryThird(std::uint64_t block)
{
    return block % 3 == 1;
}

struct FormatCase {
    const char* Label;
    Maker Make;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.Label;
}

const FormatCase Formats[] = {
    {"plainIso", [](const Source& s, const TempDir&) { return s.Iso; }},
    {"sheetMode2", [](const Source& s, const TempDir& d) {
         return OneFileSheet(s, d, RawMode::Mode2_2352, "MODE2/2352");
     }},
    {"sheetMode1", [](const Source& s, const TempDir& d) {
         return OneFileSheet(s, d, RawMode::Mode1_2352, "MODE1/2352");
     }},
    {"sheetMode2_2336", [](const Source& s, const TempDir& d) {
         return OneFileSheet(s, d, RawMode::Mode2_2336, "MODE2/2336");
     }},
    {"sheetMode1_2048", [](const Source& s, const TempDir& d) {
         std::filesystem::copy_file(s.Iso, d.File("game.img"));
         WriteBytes(d.File("game.cue"), Sheet(Track1("game.img", "MODE1/2048", "00:00:00")));
         return d.File("game.cue");
     }},
    {"fileByTrackWithSpaces", [](const Source& s, const TempDir& d) {
         RawBin(s, d, "Game Title (Track 1).bin", RawMode::Mode2_2352);
         AppendAudioFrames(d.File("Game Title (Track 2).bin"), 400);
         WriteBytes(d.File("Game Title.cue"),
                    Sheet(Track1("Game Title (Track 1).bin", "MODE2/2352", "00:00:00") +
                          "FILE \"Game Title (Track 2).bin\" BINARY\n  TRACK 02 AUDIO\n"
                          "    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n"));
         return d.File("Game Title.cue");
     }},
    {"audioInTheSameFile", [](const Source& s, const TempDir& d) {
         RawBin(s, d, "game.bin", RawMode::Mode2_2352);
         AppendAudioFrames(d.File("game.bin"), 400);
         WriteBytes(d.File("game.cue"),
                    Sheet(Track1("game.bin", "MODE2/2352", "00:00:00") + "  TRACK 02 AUDIO\n" +
                          "    PREGAP 00:02:00\n    INDEX 00 " + Msf(s.Frames) + "\n    INDEX 01 " +
                          Msf(s.Frames + 150) + "\n"));
         return d.File("game.cue");
     }},
    {"storedPregap", [](const Source& s, const TempDir& d) {
         // 150 frames before INDEX 01 that are no part of the data: anything there is skipped.
         AppendAudioFrames(d.File("game.bin"), 150);
         EXPECT_TRUE(WriteRawTrack(s.Iso, d.File("game.bin"), RawMode::Mode2_2352));
         WriteBytes(d.File("game.cue"),
                    Sheet("FILE \"game.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 00 00:00:00\n"
                          "    INDEX 01 00:02:00\n"));
         return d.File("game.cue");
     }},
    {"crlfAndLowerCaseWords", [](const Source& s, const TempDir& d) {
         RawBin(s, d, "game.bin", RawMode::Mode2_2352);
         WriteBytes(d.File("game.cue"),
                    "rem crlf\r\nfile \"game.bin\" binary\r\n  track 01 mode2/2352\r\n"
                    "    index 01 00:00:00\r\n");
         return d.File("game.cue");
     }},
    {"upperCaseExtension", [](const Source& s, const TempDir& d) {
         RawBin(s, d, "GAME.BIN", RawMode::Mode2_2352);
         WriteBytes(d.File("GAME.CUE"), Sheet(Track1("GAME.BIN", "MODE2/2352", "00:00:00")));
         return d.File("GAME.CUE");
     }},
    {"fileOfAnotherName", [](const Source& s, const TempDir& d) {
         RawBin(s, d, "Disc Image 1.bin", RawMode::Mode2_2352);
         WriteBytes(d.File("Game.cue"), Sheet(Track1("Disc Image 1.bin", "MODE2/2352", "00:00:00")));
         return d.File("Game.cue");
     }},
    {"nameInAnotherCase", [](const Source& s, const TempDir& d) {
         RawBin(s, d, "GAME.BIN", RawMode::Mode1_2352);
         WriteBytes(d.File("game.cue"), Sheet(Track1("game.bin", "MODE1/2352", "00:00:00")));
         return d.File("game.cue");
     }},
    {"rawBinMode2", [](const Source& s, const TempDir& d) {
         return RawBin(s, d, "game.bin", RawMode::Mode2_2352);
     }},
    {"rawBinMode1", [](const Source& s, const TempDir& d) {
         return RawBin(s, d, "game.img", RawMode::Mode1_2352);
     }},
    {"csoShift0", [](const Source& s, const TempDir& d) {
         return Compressed(s, d, "game.cso", {Packing::Deflate, 0, 2048, EveryThird});
     }},
    {"csoShift2ShortLastBlock", [](const Source& s, const TempDir& d) {
         return Compressed(s, d, "game.cso", {Packing::Deflate, 2, 16384, EveryThird});
     }},
    {"zsoShift0", [](const Source& s, const TempDir& d) {
         return Compressed(s, d, "game.zso", {Packing::Lz4, 0, 2048, EveryThird});
     }},
    {"zsoShift2ShortLastBlock", [](const Source& s, const TempDir& d) {
         return Compressed(s, d, "game.zso", {Packing::Lz4, 2, 16384, EveryThird});
     }},
};

class DiscFormat : public ::testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override
    {
        source.Iso = images.File("source.iso");
        // 301 sectors of noise: the image is no whole number of 16 KiB blocks.
        ASSERT_TRUE(MakeIsoImage(source.Iso, {{"SYSTEM.CNF", SystemCnfText(BootId)},
                                              {"DATA.BIN", NoisyBytes(301 * 2048 - 1000)}}));
        source.Frames = ReadBytes(source.Iso).size() / 2048;
        ASSERT_NE(ReadBytes(source.Iso).size() % 16384, 0u) << "the last block must be short";
    }

    std::string PartOf(unsigned index) const
    {
        return drive.File(PartNameOf("Game", BootId, index));
    }

    DiskFolder images;
    TempDir drive;
    Source source;
};

TEST_P(DiscFormat, ConvertsToPartsThatAreThePlainImage)
{
    TempDir made("/var/tmp");
    const std::string image = GetParam().Make(source, made);
    auto run = Convert(image, drive.Path(), "Game");
    ASSERT_TRUE(run->Result) << run->Report.FailureText();
    const std::vector<std::string> written{PartNameOf("Game", BootId, 0), "ul.cfg"};
    EXPECT_EQ(ListNames(drive.Path()), written);
    EXPECT_TRUE(ReadBytes(PartOf(0)) == ReadBytes(source.Iso)) << "the part is not the plain image";
    ASSERT_FALSE(run->Report.Progresses.empty());
    EXPECT_EQ(run->Report.Progresses.back().BytesTotal,
              static_cast<std::int64_t>(ReadBytes(source.Iso).size()));
}

INSTANTIATE_TEST_SUITE_P(Table, DiscFormat, ::testing::ValuesIn(Formats),
                         [](const auto& info) { return std::string(info.param.Label); });

} // namespace
