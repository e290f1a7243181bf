// SPDX-License-Identifier: GPL-3.0-or-later
// The drive folder door: no file of the drive is opened or looked at through a link, and a file
// meant to be regular is opened only when it is one.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DriveFolder.h"
#include "TempDir.h"

namespace {

// A drive holding "link", a symbolic link to a file outside it.
class DriveWithLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(outsideFile, "outside");
        ASSERT_EQ(::symlink(outsideFile.c_str(), drive.File("link").c_str()), 0);
    }

    DriveFolder Door() const { return DriveFolder(wxString::FromUTF8(drive.Path())); }

    TempDir outside;
    TempDir drive;
    const std::string outsideFile = outside.File("file");
};

TEST_F(DriveWithLink, OpenFailsOnTheLinkAndLeavesWhatItPointsTo)
{
    const DriveFolder door = Door();
    for (const int flags : {O_RDONLY, O_WRONLY | O_TRUNC, O_WRONLY | O_CREAT}) {
        int error = 0;
        EXPECT_FALSE(door.Open(std::string("link"), flags, error).IsOpen()) << flags;
        EXPECT_EQ(error, ELOOP) << flags;
    }
    EXPECT_EQ(ReadBytes(outsideFile), "outside");
}

TEST_F(DriveWithLink, StatDescribesTheLinkItself)
{
    struct stat status {};
    ASSERT_EQ(Door().Stat(std::string("link"), status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
}

// What lies at the name, and whether OpenRegular opens it.
struct KindCase {
    const char* Title;
    void (*Make)(const std::string& path);
    bool Opens;
};

void PrintTo(const KindCase& value, std::ostream* out)
{
    *out << value.Title;
}

class OpenRegularKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(OpenRegularKind, OpensOnlyARegularFileOfTheFolder)
{
    TempDir drive;
    GetParam().Make(drive.File("name"));
    const DriveFolder door(wxString::FromUTF8(drive.Path()));

    int error = -1;
    struct stat status {};
    const UniqueFd fd = door.OpenRegular(std::string("name"), error, status);

    EXPECT_EQ(error, 0);
    EXPECT_EQ(fd.IsOpen(), GetParam().Opens);
    EXPECT_EQ(S_ISREG(status.st_mode), GetParam().Opens);
    if (fd.IsOpen()) {
        char byte = 0;
        EXPECT_EQ(::read(fd.Get(), &byte, 1), 1);
        EXPECT_EQ(::fcntl(fd.Get(), F_GETFL) & O_NONBLOCK, 0) << "reads wait as usual";
    }
}

// A pipe's open would wait for a writer; /dev/zero would give bytes for ever.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OpenRegularKind,
    ::testing::Values(
        KindCase{"regular file", [](const std::string& p) { WriteBytes(p, "x"); }, true},
        KindCase{"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
                 false},
        KindCase{"folder", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0755), 0); },
                 false},
        KindCase{"link to /dev/zero",
                 [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); },
                 false},
        KindCase{"link to /etc/hostname",
                 [](const std::string& p) {
                     ASSERT_EQ(::symlink("/etc/hostname", p.c_str()), 0);
                 },
                 false}));

TEST(OpenRegular, MissingFileGivesItsErrno)
{
    TempDir drive;
    const DriveFolder door(wxString::FromUTF8(drive.Path()));
    int error = 0;
    struct stat status {};
    EXPECT_FALSE(door.OpenRegular(std::string("none"), error, status).IsOpen());
    EXPECT_EQ(error, ENOENT);
}

} // namespace
