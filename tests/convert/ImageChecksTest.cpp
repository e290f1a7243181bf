// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of an image before anything is written, on real files and real images.
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "GameNameCrc.h"
#include "IsoImage.h"
#include "PrintableBytes.h"
#include "RecordingReport.h"
#include "RunConversion.h"
#include "TempDir.h"

// Found by argument-dependent lookup: the tool's enumeration lives in the global namespace.
static void PrintTo(IsoTool tool, std::ostream* os)
{
    *os << (tool == IsoTool::Xorriso ? "xorriso" : "genisoimage");
}

namespace {

// The tests compare whole lists of statuses, so these texts must match the reported ones letter
// for letter, spelling included. How long a list is shows how far the checks came: Exists and
// IsIso alone mean that the second check refused the image.
const char* const Exists = "Check for input file existance...";
const char* const IsIso = "Check if input file is an ISO...";
const char* const IsPs2 = "Check if input file is a PS2 ISO...";
const char* const Parsing = "Parsing system.cnf file.";

// Builds the same type as Report.Statuses, so that one EXPECT_EQ covers the texts, their number
// and their order.
std::vector<wxString> Texts(std::initializer_list<const char*> texts)
{
    std::vector<wxString> out;
    for (const char* text : texts)
        out.push_back(wxString::FromUTF8(text));
    return out;
}

// The images and the drive are separate folders: an image made for a test never shows up in the
// listing of the drive, which must be empty after a refusal.
class ImageChecks : public ::testing::Test {
protected:
    TempDir images;
    TempDir drive;

    // Wants exactly one failure with exactly this text, and an empty drive. An ASSERT that fails
    // in here leaves only this helper; the calling test goes on with its next line.
    void ExpectRefused(const RunOutcome& run, const std::string& failure)
    {
        EXPECT_FALSE(run.Result);
        ASSERT_EQ(run.Report.Failures.size(), 1u);
        EXPECT_EQ(run.Report.FailureText(), failure);
        EXPECT_TRUE(ListNames(drive.Path()).empty()) << "nothing may be written";
    }
};

TEST_F(ImageChecks, MissingFileFailsAfterTheFirstCheck)
{
    // No file is made under this name, so the run has to end at the first check.
    auto run = Convert(images.File("nothing.iso"), drive.Path());
    // The file on the next line: in a queue of images, the one that is missing.
    ExpectRefused(*run, "File does'nt exist.\n" + images.File("nothing.iso"));
    EXPECT_EQ(run->Report.Statuses, Texts({Exists}));
}

// Make puts something that is no image at the path it is given. Label becomes the end of the
// test's name, so it must be unique and hold no spaces or punctuation.
struct NotAnImage {
    const char* Label;
    std::function<void(const std::string&)> Make;
};

// A byte string on one line, quoted.
std::string Escaped(const std::string& bytes)
{
    return "\"" + PrintableBytes(bytes) + "\"";
}

void PrintTo(const NotAnImage& c, std::ostream* os)
{
    *os << c.Label;
}

// The fixture is a Test already, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class NotAnImageTest : public ImageChecks, public ::testing::WithParamInterface<NotAnImage> {};

TEST_P(NotAnImageTest, IsNotAValidIsoFile)
{
    const std::string path = images.File("game.iso");
    GetParam().Make(path);
    // A reader that blocked on a FIFO would never return; give up after a while and unblock it.
    auto pending = std::async(std::launch::async, [&] { return Convert(path, drive.Path()); });
    // The future of std::async waits for its task when it is destroyed. Leaving the test with a
    // reader still blocked would therefore hang the whole test program, so the reader is freed
    // before FAIL returns.
    if (pending.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        // With O_NONBLOCK this open cannot hang as well: on a FIFO without a reader it fails at
        // once. With a reader waiting it succeeds, which lets the reader's own open return, and
        // the close then gives it the end of the file.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        FAIL() << "the conversion hung on " << GetParam().Label;
    }
    auto run = pending.get();
    ExpectRefused(*run, "This is not a valid iso file.");
    // IsPs2 is missing from the list: the refusal comes before anything looks for system.cnf.
    EXPECT_EQ(run->Report.Statuses, Texts({Exists, IsIso}));
}

// The 70000 bytes of text reach past byte 32768 (16 sectors of 2048), where the volume descriptors
// of an ISO 9660 image start, so that case is refused for its content and not for being short. The
// device is a symlink to /dev/zero, which needs no root and never comes to an end.
INSTANTIATE_TEST_SUITE_P(
    Files, NotAnImageTest,
    ::testing::Values(
        NotAnImage{"empty", [](const std::string& p) { WriteBytes(p, ""); }},
        NotAnImage{"text", [](const std::string& p) { WriteBytes(p, std::string(70000, 'x')); }},
        NotAnImage{"folder", [](const std::string& p) { ::mkdir(p.c_str(), 0755); }},
        NotAnImage{"fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }},
        NotAnImage{"device", [](const std::string& p) { EXPECT_EQ(::symlink("/dev/zero", p.c_str()), 0); }}),
    [](const ::testing::TestParamInfo<NotAnImage>& info) { return info.param.Label; });

TEST_F(ImageChecks, ImageWithoutSystemCnfIsNotAPs2Image)
{
    const std::string iso = images.File("game.iso");
    // A sound ISO without the one file that matters: it passes the second check and fails at the
    // third.
    ASSERT_TRUE(MakeIsoImage(iso, {{"README.TXT", "hello"}}));
    auto run = Convert(iso, drive.Path());
    ExpectRefused(*run, "This is not a valid PS2 iso file.");
    EXPECT_EQ(run->Report.Statuses, Texts({Exists, IsIso, IsPs2}));
}

TEST_F(ImageChecks, SystemCnfOnlyInASubfolderIsNotFound)
{
    // The two images have names of their own in one folder, and the drive must still be empty
    // after each round.
    for (IsoTool tool : {IsoTool::Genisoimage, IsoTool::Xorriso}) {
        const std::string iso = images.File(tool == IsoTool::Xorriso ? "x.iso" : "g.iso");
        ASSERT_TRUE(MakeIsoImage(iso, {{"DATA/SYSTEM.CNF", SystemCnfText("SLUS_123.45")}}, tool));
        ExpectRefused(*Convert(iso, drive.Path()), "This is not a valid PS2 iso file.");
    }
}

TEST_F(ImageChecks, SystemCnfWhoseBlockCannotBeReadIsNotAPs2Image)
{
    const std::string iso = images.File("game.iso");
    ASSERT_TRUE(MakeIsoImage(iso, {{"SYSTEM.CNF", SystemCnfText("SLUS_123.45")}}));
    // Point the root entry's extent far beyond the end of the image (both byte orders).
    std::string bytes = ReadBytes(iso);
    // The first match is taken for the name inside the root's directory record. It must be checked
    // before the subtraction below, which would turn npos into a meaningless position.
    const std::size_t name = bytes.find("SYSTEM.CNF;1");
    ASSERT_NE(name, std::string::npos);
    // In an ISO 9660 directory record the name starts at byte 33; the extent's block number is at
    // byte 2 in little endian and again at byte 6 in big endian.
    const std::size_t record = name - 33;
    // Both arrays spell block 0x100000, which is 1048576 and, at 2048 bytes a block, 2 GiB into a
    // far smaller image. Four bytes replace four, so nothing else in the image moves.
    const char lsnLe[4] = {0, 0, 0x10, 0}, lsnBe[4] = {0, 0x10, 0, 0};
    bytes.replace(record + 2, 4, lsnLe, 4);
    bytes.replace(record + 6, 4, lsnBe, 4);
    WriteBytes(iso, bytes);
    auto run = Convert(iso, drive.Path());
    // The entry is found but its content cannot be read, and the user gets the same message as for
    // an image without the file.
    ExpectRefused(*run, "This is not a valid PS2 iso file.");
    EXPECT_EQ(run->Report.Statuses, Texts({Exists, IsIso, IsPs2}));
}

TEST_F(ImageChecks, LibraryMessagesNeverReachTheTerminal)
{
    const std::string text = images.File("text.iso");
    WriteBytes(text, std::string(100000, 'x'));
    const std::string captured = images.File("stderr");
    // Text still buffered from earlier must go out before descriptor 2 is redirected, or it would
    // land in the captured file.
    fflush(stderr);
    // The descriptor itself is redirected, so that output written past the C stream is caught too.
    // The copy is the way back; an ASSERT between here and the restore would leave the rest of the
    // test program writing to the file.
    const int saved = ::dup(2);
    const int sink = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(sink, 2);
    auto run = Convert(text, drive.Path());
    // Flushed again before the restore, or buffered messages would reach the terminal and the
    // captured file would look empty.
    fflush(stderr);
    ::dup2(saved, 2);
    ::close(sink);
    ::close(saved);
    EXPECT_EQ(run->Report.FailureText(), "This is not a valid iso file.");
    EXPECT_EQ(ReadBytes(captured), "");
}

// The boot id of real images made by both tools: what is taken, and what is refused.
struct BootIdCase {
    const char* Label;
    std::string SystemCnf;
    std::string BootId;   // the boot id taken; empty when the image is refused
    std::string Refusal;  // a piece of the refusal's text
};

// The bytes are escaped because several cases hold line breaks or a tab, which would break up the
// test's line.
void PrintTo(const BootIdCase& c, std::ostream* os)
{
    *os << c.Label << ": " << Escaped(c.SystemCnf) << " -> "
        << (c.BootId.empty() ? "refused, " + Escaped(c.Refusal)
                             : Escaped(c.BootId));
}

// Each of the 19 cases runs with an image from each of the two tools, 38 tests in all.
class BootIdOfImage : public ImageChecks,
                      public ::testing::WithParamInterface<std::tuple<BootIdCase, IsoTool>> {};

TEST_P(BootIdOfImage, NamesThePartsOrIsRefusedBeforeAnythingIsWritten)
{
    const auto& [c, tool] = GetParam();
    const std::string iso = images.File("game.iso");
    ASSERT_TRUE(MakeIsoImage(iso, {{"SYSTEM.CNF", c.SystemCnf}}, tool));
    // The name "abc" goes with the BA16A184 in the expected file names; it is the same for every
    // image converted under that name in these tests.
    auto run = Convert(iso, drive.Path(), "abc");
    // An empty BootId marks a case that must be refused. Only a piece of the message is looked
    // for, and the drive must stay empty.
    if (c.BootId.empty()) {
        EXPECT_FALSE(run->Result);
        ASSERT_EQ(run->Report.Failures.size(), 1u);
        EXPECT_NE(run->Report.FailureText().find(c.Refusal), std::string::npos)
            << run->Report.FailureText();
        EXPECT_TRUE(ListNames(drive.Path()).empty());
        return;
    }
    ASSERT_TRUE(run->Result) << run->Report.FailureText();
    // Parsing comes fourth, after the three checks. Later statuses are not compared, and at()
    // throws if the run reported fewer.
    EXPECT_EQ(run->Report.Statuses.at(3), wxString::FromUTF8(Parsing));
    const std::vector<std::string> expected{"ul.BA16A184." + c.BootId + ".00", "ul.cfg"};
    EXPECT_EQ(ListNames(drive.Path()), expected);
}

// The id starts after the first backslash, or at the start of the text without one, and ends at
// the next semicolon: "x;y:\NAME;1" gives NAME, and "x:\A\B;1" gives A\B, which is refused.
// Without a semicolon it runs to the end of the text, so the line break in "lineBreaks" becomes
// part of it. SLUS_123.456 has 12 characters and just fits; one more is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, BootIdOfImage,
    ::testing::Combine(
        ::testing::Values(
            BootIdCase{"disc", SystemCnfText("SLUS_123.45"), "SLUS_123.45", ""},
            BootIdCase{"plain", "a = b:\\NAME;1", "NAME", ""},
            BootIdCase{"noBackslash", "NAME;1\r\n", "NAME", ""},
            BootIdCase{"semicolonBeforeBackslash", "x;y:\\NAME;1", "NAME", ""},
            BootIdCase{"twelveCharacters", SystemCnfText("SLUS_123.456"), "SLUS_123.456", ""},
            BootIdCase{"empty", "BOOT2 = cdrom0:\\;1\r\n", "", "is empty"},
            BootIdCase{"endsWithBackslash", "BOOT2 = cdrom0:\\", "", "is empty"},
            BootIdCase{"thirteenCharacters", SystemCnfText("SLUS_123.4567"), "", "longer than 12"},
            BootIdCase{"lineBreaks", "BOOT2 = cdrom0:\\SLUS\r\n", "", "SLUS\\x0D\\x0A"},
            BootIdCase{"backslash", "x:\\A\\B;1", "", "A\\B"},
            BootIdCase{"slash", "x:\\A/B;1", "", "A/B"},
            BootIdCase{"star", "x:\\A*B;1", "", "cannot hold"},
            BootIdCase{"colon", "x:\\A:B;1", "", "cannot hold"},
            BootIdCase{"less", "x:\\A<B;1", "", "cannot hold"},
            BootIdCase{"greater", "x:\\A>B;1", "", "cannot hold"},
            BootIdCase{"question", "x:\\A?B;1", "", "cannot hold"},
            BootIdCase{"bar", "x:\\A|B;1", "", "cannot hold"},
            BootIdCase{"quote", "x:\\A\"B;1", "", "cannot hold"},
            BootIdCase{"tab", "x:\\A\tB;1", "", "A\\x09B"}),
        ::testing::Values(IsoTool::Genisoimage, IsoTool::Xorriso)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).Label) +
               (std::get<1>(info.param) == IsoTool::Xorriso ? "_xorriso" : "_genisoimage");
    });

// Names that are not UTF-8 (a stick written on another system, a Latin-1 download): the
// bytes reach the system as they were given.
TEST_F(ImageChecks, PathWithBytesThatAreNotUtf8Converts)
{
    // The byte E9 followed by a dot is no valid UTF-8, so any conversion that insists on UTF-8
    // would lose the name.
    const std::string iso = images.File("Caf\xE9.iso");
    ASSERT_TRUE(MakeIsoImage(iso, {{"SYSTEM.CNF", SystemCnfText("SLES_501.23")}}));
    const std::string target = drive.File("Cl\xE9");
    ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
    auto run = Convert(iso, target, "abc");
    EXPECT_TRUE(run->Result) << run->Report.FailureText();
    const std::vector<std::string> written{"ul.BA16A184.SLES_501.23.00", "ul.cfg"};
    EXPECT_EQ(ListNames(target), written);
    // The image fits into a single part, so that part must equal the whole image.
    EXPECT_EQ(ReadBytes(target + "/ul.BA16A184.SLES_501.23.00"), ReadBytes(iso));
}

// A crafted system.cnf may hold a boot id of a whole block: the message shows its start only.
TEST_F(ImageChecks, LongBootIdIsCutInTheMessage)
{
    const std::string iso = images.File("long.iso");
    ASSERT_TRUE(MakeIsoImage(iso, {{"SYSTEM.CNF", SystemCnfText(std::string(2000, 'B'))}}));
    auto run = Convert(iso, drive.Path(), "abc");
    // Of the 2000 characters the message quotes the first 64, then three dots.
    ExpectRefused(*run, "The boot id \"" + std::string(64, 'B') +
                            "...\" in system.cnf is longer than 12 characters.");
}

TEST_F(ImageChecks, PathWithNonAsciiCharactersConverts)
{
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the "be" of "berall" would belong to the escape. The other split names here have the same
    // reason.
    const std::string folder = images.File("Spiele \xC3\x9C" "berall \xE6\xB8\xB8\xE6\x88\x8F");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string iso = folder + "/J\xC3\xA9u \xE2\x84\x96" "1.iso";
    ASSERT_TRUE(MakeIsoImage(iso, {{"SYSTEM.CNF", SystemCnfText("SLES_501.23")}}));
    // The drive's folder too: a stick's label often is not plain ASCII.
    const std::string target = drive.File("USB-St\xC3\xBC" "ck");
    ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
    auto run = Convert(iso, target, "abc");
    EXPECT_TRUE(run->Result) << run->Report.FailureText();
    EXPECT_TRUE(run->Report.Failures.empty());
    const std::vector<std::string> written{"ul.BA16A184.SLES_501.23.00", "ul.cfg"};
    EXPECT_EQ(ListNames(target), written);
}

} // namespace
