// SPDX-License-Identifier: GPL-3.0-or-later
// The export of a game kept as an image file in DVD/: an ISO copied, a ZSO decoded, both to
// the plain image byte for byte, with progress, cancel and the target rules of an export.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "DiscImages.h"
#include "DiskFolder.h"
#include "IsoFileExport.h"
#include "IsoImage.h"
#include "Text.h"
#include "Tmpfs.h"

namespace {

// True for blocks 1, 4, 7 and so on, false for 0, 2 and 3, so that WriteCompressed gets a mixed
// pattern and not one answer for the whole image.
bool AnyBlockPlain(std::uint64_t block)
{
    return block % 3 == 1;
}

// SetUp makes one plain image and puts it into DVD/ twice, packed as Game.ZSO and copied as an
// ISO. Both exports must give back that same plain image, which stays outside the drive as the
// reference. Targets have a folder of their own, so its listing shows every file an export leaves
// behind.
class IsoFileExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must stay first: everything below writes into this file system.
        REQUIRE_TMPFS(drive);
        ASSERT_EQ(::mkdir(drive.File("DVD").c_str(), 0777), 0);
        // More than one block of the export's copy, noise then zeros past the volume.
        ASSERT_TRUE(MakeIsoImage(Iso(), {{"SYSTEM.CNF", SystemCnfText("SLUS_209.46")},
                                         {"DATA.BIN", NoisyBytes(1 << 20)}},
                                 IsoTool::Genisoimage, 6 << 20));
        ASSERT_TRUE(WriteCompressed(Iso(), drive.File("DVD/Game.ZSO"),
                                    {Packing::Lz4, 2, 8192, AnyBlockPlain}));
        // The copy goes through a shell, hence the quoting of both paths.
        ASSERT_EQ(RunCommand("cp " + ShellQuote(Iso()) + " " +
                             ShellQuote(drive.File("DVD/SLUS_209.46.Game.iso"))),
                  0);
    }

    std::string Iso() const { return images.File("plain.iso"); }
    wxString Target(const std::string& name = "out.iso") const
    {
        return wxString::FromUTF8(targets.File(name));
    }

    // The file is named relative to DVD/. Without the last two arguments the export runs with a
    // token nobody raises and reports no progress.
    Outcome Export(const std::string& file, const wxString& target, ExportTargetRule rule,
                   const StopToken& stop = StopToken(), ByteCount* count = nullptr)
    {
        return ExportIsoFile(wxString::FromUTF8(drive.Path()), "DVD", file, target, rule,
                             FolderLockWait(), stop, count);
    }

    // Has to hold the 6 MiB ISO and the ZSO made from it together.
    Tmpfs drive{"32M"};
    DiskFolder images;
    DiskFolder targets;
};

// The rule belongs to the case, so every test of the suite runs each file under both rules.
struct Kind {
    const char* Label;
    const char* File;
    ExportTargetRule Rule;
};
void PrintTo(const Kind& c, std::ostream* os) { *os << c.Label; }

class IsoFileExported : public IsoFileExportTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(IsoFileExported, IsThePlainImageByteForByteWithItsProgress)
{
    ByteCount count;
    const Outcome result = Export(GetParam().File, Target(), GetParam().Rule, StopToken(), &count);

    ASSERT_TRUE(result.Ok()) << result.Error;
    EXPECT_EQ(ReadBytes(targets.File("out.iso")), ReadBytes(Iso()));
    // Progress counts bytes of the plain image, 6291456, for the ZSO too, whatever the size of its
    // packed file.
    EXPECT_EQ(count.Total.load(), 6 << 20);
    EXPECT_EQ(count.Done.load(), 6 << 20);
    // The listing also proves that no temporary file stays beside the target.
    EXPECT_EQ(ListNames(targets.Path()), std::vector<std::string>{"out.iso"});
}

TEST_P(IsoFileExported, StoppedLeavesNothingNewAndAnOldTargetAsItWas)
{
    WriteBytes(targets.File("old.iso"), "kept");
    StopToken stop;
    // Raised before the export starts, so the outcome does not depend on timing.
    stop.Raise();

    const Outcome fresh = Export(GetParam().File, Target(), GetParam().Rule, stop);
    const Outcome over = Export(GetParam().File, Target("old.iso"), GetParam().Rule, stop);

    EXPECT_EQ(fresh.Result, Outcome::Kind::Stopped) << fresh.Error;
    // Under RefuseExisting the old file may be the reason to end before the stop is noticed, so
    // only success is ruled out here.
    EXPECT_NE(over.Result, Outcome::Kind::Done);
    EXPECT_EQ(ListNames(targets.Path()), std::vector<std::string>{"old.iso"});
    EXPECT_EQ(ReadBytes(targets.File("old.iso")), "kept");
}

// The byte-for-byte test exports to a name that does not exist yet, so Replace must also work with
// nothing to replace.
const Kind Kinds[] = {
    {"IsoCopied", "SLUS_209.46.Game.iso", ExportTargetRule::RefuseExisting},
    {"ZsoDecoded", "Game.ZSO", ExportTargetRule::RefuseExisting},
    {"IsoCopiedBesideTheTarget", "SLUS_209.46.Game.iso", ExportTargetRule::Replace},
    {"ZsoDecodedBesideTheTarget", "Game.ZSO", ExportTargetRule::Replace},
};

INSTANTIATE_TEST_SUITE_P(Kinds, IsoFileExported, ::testing::ValuesIn(Kinds),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param.Label);
                         });

TEST_F(IsoFileExportTest, AnExistingTargetIsRefusedOrReplacedAsTheRuleSays)
{
    WriteBytes(targets.File("old.iso"), "kept");

    // The old file must survive a refusal with its content; the same target is then used again
    // under Replace.
    const Outcome refused = Export("Game.ZSO", Target("old.iso"), ExportTargetRule::RefuseExisting);
    EXPECT_EQ(refused.Result, Outcome::Kind::Failed);
    EXPECT_NE(refused.Error.Find(wxT("already exists")), wxNOT_FOUND) << refused.Error;
    EXPECT_EQ(ReadBytes(targets.File("old.iso")), "kept");

    const Outcome replaced = Export("Game.ZSO", Target("old.iso"), ExportTargetRule::Replace);
    ASSERT_TRUE(replaced.Ok()) << replaced.Error;
    EXPECT_EQ(ReadBytes(targets.File("old.iso")), ReadBytes(Iso()));
    // One name only: whatever the export wrote on the way has taken the old file's place or is
    // gone.
    EXPECT_EQ(ListNames(targets.Path()), std::vector<std::string>{"old.iso"});
}

TEST_F(IsoFileExportTest, ATargetInsideTheImageFolderIsRefused)
{
    const Outcome result = Export("SLUS_209.46.Game.iso",
                                  wxString::FromUTF8(drive.File("DVD/copy.iso")),
                                  ExportTargetRule::RefuseExisting);

    // Refused, not Failed as for an existing target: the folder itself is ruled out, although no
    // file of that name is there.
    EXPECT_EQ(result.Result, Outcome::Kind::Refused) << result.Error;
    EXPECT_FALSE(PathExists(drive.File("DVD/copy.iso")));
}

TEST_F(IsoFileExportTest, ADamagedZsoIsNamedAndLeavesNothing)
{
    // Starts with the letters of a ZSO's magic, so it is the rest of the header that cannot be
    // right.
    WriteBytes(drive.File("DVD/Broken.zso"), "ZISO and then nothing sound");

    const Outcome result = Export("Broken.zso", Target(), ExportTargetRule::RefuseExisting);

    EXPECT_EQ(result.Result, Outcome::Kind::Failed);
    // The message must name the damaged source file, and no partial target may remain.
    EXPECT_NE(result.Error.Find(wxT("Broken.zso")), wxNOT_FOUND) << result.Error;
    EXPECT_TRUE(ListNames(targets.Path()).empty());
}

} // namespace
