// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ListFile.h"
#include "StoreFixtures.h"
#include "TempDir.h"

namespace {

const std::vector<GameEntry> OldList = {MakeEntry("Old One", "ul.SLES_111.11", 1),
                                        MakeEntry("Old Two", "ul.SLES_222.22", 2)};
const std::vector<GameEntry> NewList = {MakeEntry("New", "ul.SCUS_333.33", 3, MediaCD, 7)};

// Any name but the list, the backup and the filler counts as temporary, so the writer's own naming
// need not be known here. A test that puts another file in the folder has to add its name.
bool HasTempFile(const std::string& folder)
{
    for (const std::string& name : ListNames(folder))
        if (name != "ul.cfg" && name != "org.ul.cfg" && name != "filler")
            return true;
    return false;
}

TEST(RewriteListFile, WritesTheListAndKeepsTheFormerOneAsBackup)
{
    TempDir dir;
    WriteList(dir.Path(), OldList);
    // With a backup already there, the test shows that it is replaced by OldList and not kept or
    // added to.
    WriteBytes(dir.File("org.ul.cfg"), "an earlier backup");

    const Outcome result = RewriteListFile(dir.Path(), NewList);

    EXPECT_TRUE(result.Ok()) << result.Error;
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), RecordBytes(NewList));
    EXPECT_EQ(ReadBytes(dir.File("org.ul.cfg")), RecordBytes(OldList));
    // Comparing all the names also proves that no temporary file stays behind.
    EXPECT_EQ(ListNames(dir.Path()), (std::vector<std::string>{"org.ul.cfg", "ul.cfg"}));
}

TEST(RewriteListFile, EmptyListGivesAnEmptyFile)
{
    TempDir dir;
    WriteList(dir.Path(), OldList);
    EXPECT_TRUE(RewriteListFile(dir.Path(), {}).Ok());
    // No records means zero bytes: the format has no header or end mark. LoadGameList reports such
    // a file as not valid.
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), "");
    EXPECT_EQ(ReadBytes(dir.File("org.ul.cfg")), RecordBytes(OldList));
}

TEST(RewriteListFile, CreatesAMissingListWithoutBackup)
{
    TempDir dir;
    const Outcome result = RewriteListFile(dir.Path(), NewList);
    EXPECT_TRUE(result.Ok()) << result.Error;
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), RecordBytes(NewList));
    // Without a former list there is nothing to back up, and no empty backup may appear in its
    // place.
    EXPECT_FALSE(PathExists(dir.File("org.ul.cfg")));
}

// The new list must have the mode `after`; the backup is checked against `before`, the mode of the
// list it preserves.
struct ModeCase {
    unsigned before;
    unsigned after;
};

void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << std::oct << "0" << c.before << " -> 0" << c.after;
}

class RewriteListFileMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(RewriteListFileMode, KeepsTheMode)
{
    TempDir dir;
    WriteList(dir.Path(), OldList);
    ASSERT_EQ(chmod(dir.File("ul.cfg").c_str(), GetParam().before), 0);

    ASSERT_TRUE(RewriteListFile(dir.Path(), NewList).Ok());

    EXPECT_EQ(FileMode(dir.File("ul.cfg")), GetParam().after);
    EXPECT_EQ(FileMode(dir.File("org.ul.cfg")), GetParam().before);
}

// 0444 and 0400 have no write bit, so the rewrite has to succeed on a list its owner may not
// write. 02640 carries the set-group-ID bit, which is lost if just the nine permission bits are
// copied.
INSTANTIATE_TEST_SUITE_P(Modes, RewriteListFileMode,
                         ::testing::Values(ModeCase{0644, 0644}, ModeCase{0444, 0444},
                                           ModeCase{0600, 0600}, ModeCase{0755, 0755},
                                           ModeCase{0400, 0400}, ModeCase{02640, 02640}));

// As root in a user's folder: the list and its backup stay the user's, or the user could no
// longer read or change them.
TEST(RewriteListFile, KeepsTheOwnerAndGroupOfTheFormerList)
{
    if (!IsRoot())
        GTEST_SKIP() << "needs root to give a file away";
    TempDir dir;
    WriteList(dir.Path(), OldList);
    // chown takes plain numbers, so no account with these ids is needed. The rewrite itself runs
    // as root, and a file it creates belongs to root until it is given away.
    ASSERT_EQ(chown(dir.Path().c_str(), 1234, 5678), 0);
    ASSERT_EQ(chown(dir.File("ul.cfg").c_str(), 1234, 5678), 0);
    ASSERT_EQ(chmod(dir.File("ul.cfg").c_str(), 0600), 0);

    ASSERT_TRUE(RewriteListFile(dir.Path(), NewList).Ok());

    for (const char* name : {"ul.cfg", "org.ul.cfg"}) {
        struct stat status {};
        ASSERT_EQ(stat(dir.File(name).c_str(), &status), 0) << name;
        EXPECT_EQ(status.st_uid, 1234u) << name;
        EXPECT_EQ(status.st_gid, 5678u) << name;
        EXPECT_EQ(status.st_mode & 07777, 0600u) << name;
    }
    EXPECT_EQ(ReadBytes(dir.File("ul.cfg")), RecordBytes(NewList));
}

TEST(RewriteListFile, FullDriveLeavesTheOldListWhole)
{
    Tmpfs drive("64k");
    REQUIRE_TMPFS(drive);
    WriteList(drive.Path(), OldList);
    // 16 pages: the list takes one, the filler twelve; the backup gets one, the new list two
    // pages of the 64000 bytes it needs.
    WriteBytes(drive.File("filler"), std::string(12 * 4096, 'f'));
    // The new list fails partway through its data, not when it is created, so a half-written file
    // exists that the writer has to remove.
    const std::vector<GameEntry> bigList(1000, NewList[0]);

    const Outcome result = RewriteListFile(drive.Path(), bigList);

    EXPECT_EQ(result.Result, Outcome::Kind::Failed);
    EXPECT_NE(result.Error.Find(wxT("No space left on device")), wxNOT_FOUND) << result.Error;
    // The whole path is searched for, since "ul.cfg" alone would also match inside "org.ul.cfg".
    EXPECT_NE(result.Error.Find(wxString::FromUTF8(drive.File("ul.cfg"))), wxNOT_FOUND);
    EXPECT_EQ(result.Error.Find(wxT("org.ul.cfg")), wxNOT_FOUND) << "the backup fitted";
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), RecordBytes(OldList));
    // The backup is complete before the new list is tried, so after the failure both files hold
    // OldList.
    EXPECT_EQ(ReadBytes(drive.File("org.ul.cfg")), RecordBytes(OldList));
    EXPECT_FALSE(HasTempFile(drive.Path()));
}

TEST(RewriteListFile, ReadOnlyDriveIsAFailureWithTheReason)
{
    Tmpfs drive("1m");
    REQUIRE_TMPFS(drive);
    WriteList(drive.Path(), OldList);
    ASSERT_TRUE(drive.RemountReadOnly());

    const Outcome result = RewriteListFile(drive.Path(), NewList);

    EXPECT_EQ(result.Result, Outcome::Kind::Failed);
    EXPECT_NE(result.Error.Find(wxT("Read-only file system")), wxNOT_FOUND) << result.Error;
    // Only the folder is looked for, so the message may name whichever file in it failed first.
    EXPECT_NE(result.Error.Find(wxString::FromUTF8(drive.Path())), wxNOT_FOUND) << result.Error;
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), RecordBytes(OldList));
}

} // namespace
