// SPDX-License-Identifier: GPL-3.0-or-later
// Every form a disc image is kept in, made at test time from one genisoimage ISO: each converts
// on the fly, and the joined parts are the plain ISO byte for byte; each fault is refused (or
// fails the copy) with its reason, and leaves nothing on the drive.
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>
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


// Overwrites bytes of a file in place.
void Poke(const std::string& path, std::int64_t offset, const std::string& bytes)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Le32(std::uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

std::uint32_t Le32At(const std::string& path, std::int64_t offset)
{
    const std::string bytes = ReadBytes(path).substr(static_cast<std::size_t>(offset), 4);
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

std::string PlayStationIso(const TempDir& dir)
{
    const std::string iso = dir.File("ps1.iso");
    EXPECT_TRUE(MakeIsoImage(iso, {{"SYSTEM.CNF", "BOOT = cdrom:\\SLUS_000.67;1\r\nTCB = 4\r\n"
                                                  "EVENT = 10\r\nSTACK = 801FFFF0\r\n"}}));
    return iso;
}

// The plain image without its last `sectors` sectors.
std::string CutIso(const Source& s, const TempDir& dir, std::size_t sectors)
{
    const std::string cut = dir.File("cut.iso");
    const std::string bytes = ReadBytes(s.Iso);
    WriteBytes(cut, bytes.substr(0, bytes.size() - sectors * 2048));
    return cut;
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

class DiscImages : public ::testing::Test {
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

class DiscFormat : public DiscImages, public ::testing::WithParamInterface<FormatCase> {};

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


bool Noticed(const RecordingReport& report, const std::string& piece)
{
    for (const wxString& text : report.Notices)
        if (std::string(text.utf8_str()).find(piece) != std::string::npos)
            return true;
    return false;
}

TEST_F(DiscImages, AudioTracksAreLeftOutWithANotice)
{
    TempDir made("/var/tmp");
    const std::string cue = Formats[5].Make(source, made);
    ASSERT_EQ(std::string(Formats[5].Label), "fileByTrackWithSpaces");
    auto run = Convert(cue, drive.Path(), "Game");
    ASSERT_TRUE(run->Result) << run->Report.FailureText();
    EXPECT_TRUE(Noticed(run->Report, "The sheet's second track is not part of the game"));
}

// Trimmed plain images exist and may play; a raw or compressed one that is short is a cut-short
// dump and refused (see the table below).
TEST_F(DiscImages, PlainImageShorterThanItsVolumeConvertsWithAWarning)
{
    const std::string cut = CutIso(source, images, 20);
    auto run = Convert(cut, drive.Path(), "Game");
    ASSERT_TRUE(run->Result) << run->Report.FailureText();
    EXPECT_TRUE(Noticed(run->Report, "its volume declares; it may have been trimmed."));
    EXPECT_TRUE(ReadBytes(PartOf(0)) == ReadBytes(cut));
}

TEST_F(DiscImages, WholePlainImageHasNoWarning)
{
    auto run = Convert(source.Iso, drive.Path(), "Game");
    ASSERT_TRUE(run->Result) << run->Report.FailureText();
    EXPECT_TRUE(run->Report.Notices.empty());
}

// A compressed image of more than 1 GiB of data (zeros past the volume, which compress to
// little) becomes a full first part and a second part, decompressed on the way.
TEST_F(DiscImages, CompressedImageOverOneGibibyteBecomesAFullPartAndASecond)
{
    constexpr std::int64_t G = std::int64_t(1) << 30;
    const std::string big = images.File("big.iso");
    ASSERT_TRUE(MakeIsoImage(big, {{"SYSTEM.CNF", SystemCnfText(BootId)}}, IsoTool::Genisoimage,
                             G + 5 * 2048));
    Poke(big, G - 2048, NoisyBytes(4096));  // across the parts' boundary
    const std::string zso = images.File("big.zso");
    ASSERT_TRUE(WriteCompressed(big, zso, {Packing::Lz4, 0, 65536}));
    ASSERT_LT(std::filesystem::file_size(zso), std::uintmax_t(64) << 20);

    auto run = Convert(zso, drive.Path(), "Game");
    ASSERT_TRUE(run->Result) << run->Report.FailureText();
    EXPECT_EQ(std::filesystem::file_size(PartOf(0)), static_cast<std::uintmax_t>(G));
    EXPECT_EQ(std::filesystem::file_size(PartOf(1)), 5u * 2048);
    EXPECT_EQ(RunCommand("cmp -s -n " + std::to_string(G) + " " + ShellQuote(big) + " " +
                         ShellQuote(PartOf(0))), 0);
    EXPECT_EQ(RunCommand("cmp -s -i " + std::to_string(G) + ":0 " + ShellQuote(big) + " " +
                         ShellQuote(PartOf(1))), 0);
    ASSERT_FALSE(run->Report.Progresses.empty());
    EXPECT_EQ(run->Report.Progresses.back().BytesTotal, G + 5 * 2048);
    EXPECT_EQ(run->Report.Progresses.back().PartsTotal, 2);
}

// An index of more blocks than a reader holds at a time: read stretch by stretch, and checked
// whole before anything is written.
TEST_F(DiscImages, IndexLongerThanOneStretchIsReadAndCheckedWhole)
{
    const std::string iso = images.File("long.iso");
    ASSERT_TRUE(MakeIsoImage(iso, {{"SYSTEM.CNF", SystemCnfText(BootId)}}, IsoTool::Genisoimage,
                             std::int64_t(150000) * 2048));
    Poke(iso, std::int64_t(140000) * 2048, NoisyBytes(3 * 2048));
    const std::string zso = images.File("long.zso");
    ASSERT_TRUE(WriteCompressed(iso, zso, {Packing::Lz4, 0, 2048, EveryThird}));
    auto run = Convert(zso, drive.Path(), "Game");
    ASSERT_TRUE(run->Result) << run->Report.FailureText();
    EXPECT_EQ(RunCommand("cmp -s " + ShellQuote(iso) + " " + ShellQuote(PartOf(0))), 0);

    TempDir again;
    Poke(zso, 24 + 4 * 140001, Le32(Le32At(zso, 24 + 4 * 140000) - 1));
    auto refused = Convert(zso, again.Path(), "Game");
    EXPECT_FALSE(refused->Result);
    EXPECT_NE(refused->Report.FailureText().find("its index goes back at block 140000"),
              std::string::npos) << refused->Report.FailureText();
    EXPECT_TRUE(ListNames(again.Path()).empty());
}

struct Refusal {
    const char* Label;
    Maker Make;
    std::string Reason;  // a piece of the one failure's text
    // A compressed block is checked as it is decompressed, while the parts are written (which
    // are then removed); everything else is refused before the first part is created.
    bool WhileWriting = false;
};

void PrintTo(const Refusal& c, std::ostream* os)
{
    *os << c.Label << ": " << c.Reason;
}

const Refusal Refusals[] = {
    {"rawBinNotWholeSectors",
     [](const Source& s, const TempDir& d) {
         const std::string bin = RawBin(s, d, "game.bin", RawMode::Mode2_2352);
         AppendBytes(bin, std::string(100, '\0'));
         return bin;
     },
     "is not a whole number of 2352-byte sectors"},
    {"sheetTrackNotWholeSectors",
     [](const Source& s, const TempDir& d) {
         const std::string cue = OneFileSheet(s, d, RawMode::Mode1_2352, "MODE1/2352");
         AppendBytes(d.File("game.bin"), std::string(1000, '\0'));
         return cue;
     },
     "is not a whole number of 2352-byte sectors"},
    {"syncBrokenInTheData",
     [](const Source& s, const TempDir& d) {
         const std::string cue = OneFileSheet(s, d, RawMode::Mode2_2352, "MODE2/2352");
         Poke(d.File("game.bin"), 200 * 2352 + 5, "\x12");
         return cue;
     },
     "sector 200 of its data track has no sync pattern"},
    {"modeByteOtherThanTheSheets",
     [](const Source& s, const TempDir& d) {
         RawBin(s, d, "game.bin", RawMode::Mode2_2352);
         WriteBytes(d.File("game.cue"), Sheet(Track1("game.bin", "MODE1/2352", "00:00:00")));
         return d.File("game.cue");
     },
     "sector 16 of its data track is a mode 2 sector in a mode 1 track"},
    {"form2SectorInTrack1",
     [](const Source& s, const TempDir& d) {
         const std::string bin = RawBin(s, d, "game.bin", RawMode::Mode2_2352);
         Poke(bin, 250 * 2352 + 18, "\x28");
         return bin;
     },
     "sector 250 of its data track is a mode 2 Form 2 sector"},
    {"sheetFileMissing",
     [](const Source& s, const TempDir& d) {
         RawBin(s, d, "game.bin", RawMode::Mode2_2352);
         WriteBytes(d.File("game.cue"), Sheet(Track1("Game (Track 1).bin", "MODE2/2352", "00:00:00")));
         return d.File("game.cue");
     },
     "/Game (Track 1).bin\", which does not exist."},
    {"sheetAudioFirst",
     [](const Source& s, const TempDir& d) {
         RawBin(s, d, "game.bin", RawMode::Mode2_2352);
         WriteBytes(d.File("game.cue"), Sheet(Track1("game.bin", "AUDIO", "00:00:00")));
         return d.File("game.cue");
     },
     "first track is AUDIO, not a data track"},
    {"sheetUnknownWord",
     [](const Source& s, const TempDir& d) {
         RawBin(s, d, "game.bin", RawMode::Mode2_2352);
         WriteBytes(d.File("game.cue"), Track1("game.bin", "MODE2/2352", "00:00:00") + "FROB 1\n");
         return d.File("game.cue");
     },
     "Line 5 of the sheet holds the unknown word \"FROB\"."},
    {"sheetCutShort",
     [](const Source& s, const TempDir& d) {
         RawBin(s, d, "game.bin", RawMode::Mode2_2352);
         WriteBytes(d.File("game.cue"),
                    Sheet(Track1("game.bin", "MODE2/2352", "00:00:00") + "  TRACK 02 AUDIO\n" +
                          "    INDEX 01 " + Msf(s.Frames + 10) + "\n"));
         return d.File("game.cue");
     },
     "the dump is cut short"},
    {"rawBinCutShort",
     [](const Source& s, const TempDir& d) {
         const std::string bin = d.File("game.bin");
         EXPECT_TRUE(WriteRawTrack(CutIso(s, d, 20), bin, RawMode::Mode2_2352));
         return bin;
     },
     "its volume declares: the dump is cut short"},
    {"zsoCutShort",
     [](const Source& s, const TempDir& d) {
         const std::string zso = d.File("game.zso");
         EXPECT_TRUE(WriteCompressed(CutIso(s, d, 20), zso, {Packing::Lz4, 0, 2048, EveryThird}));
         return zso;
     },
     "its volume declares: the dump is cut short"},
    {"csoBlockSizeNotAPowerOfTwo",
     [](const Source& s, const TempDir& d) {
         const std::string cso = Compressed(s, d, "game.cso", {Packing::Deflate, 0, 2048, EveryThird});
         Poke(cso, 16, Le32(3072));
         return cso;
     },
     "is not a sound CSO file: its block size 3072 is not a power of two"},
    {"csoDataSizeNotWholeSectors",
     [](const Source& s, const TempDir& d) {
         const std::string cso = Compressed(s, d, "game.cso", {Packing::Deflate, 0, 2048, EveryThird});
         Poke(cso, 8, Le32(Le32At(cso, 8) - 1000));
         return cso;
     },
     "is not a whole number of 2048-byte sectors"},
    {"zsoIndexGoesBack",
     [](const Source& s, const TempDir& d) {
         const std::string zso = Compressed(s, d, "game.zso", {Packing::Lz4, 0, 2048, EveryThird});
         Poke(zso, 24 + 4 * 100, Le32(Le32At(zso, 24 + 4 * 99) - 1));
         return zso;
     },
     "is not a sound ZSO file: its index goes back at block 99"},
    {"csoIndexEndsBeyondTheFile",
     [](const Source& s, const TempDir& d) {
         const std::string cso = Compressed(s, d, "game.cso", {Packing::Deflate, 2, 16384, EveryThird});
         std::filesystem::resize_file(cso, std::filesystem::file_size(cso) - 100);
         return cso;
     },
     "its index ends beyond the end of the file"},
    {"zsoBlockThatDoesNotDecompress",
     [](const Source& s, const TempDir& d) {
         const std::string zso = Compressed(s, d, "game.zso", {Packing::Lz4, 0, 2048, EveryThird});
         // Block 5 lies in the zeros before the volume descriptor: compressed, and read only
         // by the copy.
         Poke(zso, Le32At(zso, 24 + 4 * 5), std::string(40, '\xF0'));
         return zso;
     },
     "is damaged: block 5 does not decompress to its 2048 bytes", true},
    {"csoBlockThatDoesNotInflate",
     [](const Source& s, const TempDir& d) {
         const std::string cso = Compressed(s, d, "game.cso", {Packing::Deflate, 0, 2048, EveryThird});
         // Block 5 lies in the zeros before the volume descriptor: compressed, and read only
         // by the copy.
         Poke(cso, Le32At(cso, 24 + 4 * 5), std::string(40, '\xFF'));
         return cso;
     },
     "is damaged: block 5 does not inflate to its 2048 bytes", true},
    {"playStationIso", [](const Source&, const TempDir& d) { return PlayStationIso(d); },
     "This is a PlayStation disc, not a PS2 disc."},
    {"playStationBinCue",
     [](const Source&, const TempDir& d) {
         EXPECT_TRUE(WriteRawTrack(PlayStationIso(d), d.File("ps1.bin"), RawMode::Mode2_2352));
         WriteBytes(d.File("ps1.cue"), Sheet(Track1("ps1.bin", "MODE2/2352", "00:00:00")));
         return d.File("ps1.cue");
     },
     "This is a PlayStation disc, not a PS2 disc."},
};

class DiscRefusal : public DiscImages, public ::testing::WithParamInterface<Refusal> {};

TEST_P(DiscRefusal, SaysWhatIsWrongAndLeavesNothingOnTheDrive)
{
    const Refusal& c = GetParam();
    TempDir made("/var/tmp");
    const std::string image = c.Make(source, made);
    auto run = Convert(image, drive.Path(), "Game");
    EXPECT_FALSE(run->Result);
    ASSERT_EQ(run->Report.Failures.size(), 1u);
    EXPECT_NE(run->Report.FailureText().find(c.Reason), std::string::npos) << run->Report.FailureText();
    EXPECT_TRUE(ListNames(drive.Path()).empty()) << "nothing may be left on the drive";
    const bool wrote = std::find(run->Report.Statuses.begin(), run->Report.Statuses.end(),
                                 wxString(wxT("Creating game parts."))) != run->Report.Statuses.end();
    EXPECT_EQ(wrote, c.WhileWriting);
}

INSTANTIATE_TEST_SUITE_P(Table, DiscRefusal, ::testing::ValuesIn(Refusals),
                         [](const auto& info) { return std::string(info.param.Label); });

// What a sheet names in place of its track file; a FIFO would hold a reader that opens it for
// ever, and Ctrl-C with it.
struct TrackInTheWay {
    const char* Label;
    std::function<void(const std::string& track)> Make;
};

void PrintTo(const TrackInTheWay& c, std::ostream* os)
{
    *os << c.Label;
}

class TrackNotAFile : public DiscImages, public ::testing::WithParamInterface<TrackInTheWay> {};

TEST_P(TrackNotAFile, IsRefusedAtOnceNamingTheFile)
{
    TempDir made("/var/tmp");
    const std::string track = made.File("game.bin");
    GetParam().Make(track);
    WriteBytes(made.File("game.cue"), Sheet(Track1("game.bin", "MODE2/2352", "00:00:00")));
    auto pending = std::async(std::launch::async,
                              [&] { return Convert(made.File("game.cue"), drive.Path(), "Game"); });
    if (pending.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        const int writer = ::open(track.c_str(), O_WRONLY | O_NONBLOCK);  // lets the reader go
        if (writer >= 0)
            ::close(writer);
        FAIL() << "the add hung on a track file that is " << GetParam().Label;
    }
    auto run = pending.get();
    EXPECT_FALSE(run->Result);
    EXPECT_EQ(run->Report.FailureText(),
              "The file \"" + track + "\" that the sheet names is not a regular file.");
    EXPECT_TRUE(ListNames(drive.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TrackNotAFile,
    ::testing::Values(
        TrackInTheWay{"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        TrackInTheWay{"linkToAFifo",
                      [](const std::string& p) {
                          ASSERT_EQ(::mkfifo((p + ".fifo").c_str(), 0644), 0);
                          ASSERT_EQ(::symlink((p + ".fifo").c_str(), p.c_str()), 0);
                      }},
        TrackInTheWay{"folder", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0755), 0); }},
        TrackInTheWay{"device",
                      [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }}),
    [](const auto& info) { return std::string(info.param.Label); });

} // namespace
