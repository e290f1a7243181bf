// SPDX-License-Identifier: GPL-3.0-or-later
// The root directory is looked at before the ISO-9660 library walks it: real images made by
// genisoimage, some of them then changed in one field the way a broken or hostile image is.
#include <cstdint>
#include <fstream>
#include <map>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "ImageChecks.h"
#include "IsoImage.h"
#include "TempDir.h"

namespace {

constexpr std::streamoff RootRecord = 16 * 2048 + 156;  // in the primary volume descriptor

void Patch(const std::string& path, std::streamoff offset, const std::string& bytes)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string BothEndian(std::uint32_t value)
{
    std::string bytes(8, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>(value >> (8 * i));
        bytes[7 - i] = static_cast<char>(value >> (8 * i));
    }
    return bytes;
}

std::uint32_t RootSector(const std::string& path)
{
    const std::string bytes = ReadBytes(path);
    std::uint32_t lsn = 0;
    for (int i = 3; i >= 0; --i)
        lsn = lsn << 8 | static_cast<unsigned char>(bytes[RootRecord + 2 + i]);
    return lsn;
}

struct Broken {
    const char* what;
    void (*change)(const std::string& path);
};

void PrintTo(const Broken& c, std::ostream* os)
{
    *os << c.what;
}

class RootDirectoryOf : public ::testing::TestWithParam<Broken> {};

} // namespace

// Many names in the root make a directory of several sectors: still sound.
TEST(RootDirectory, AnImageOfManyRootFilesIsSound)
{
    TempDir dir;
    std::map<std::string, std::string> files{{"SYSTEM.CNF", SystemCnfText("SLUS_123.45")}};
    for (int i = 0; i < 300; ++i)
        files["FILE" + std::to_string(i) + ".BIN"] = "x";
    ASSERT_TRUE(MakeIsoImage(dir.File("many.iso"), files));
    IsoImageHandle image = OpenIsoImage(wxString::FromUTF8(dir.File("many.iso")));
    ASSERT_TRUE(image);
    EXPECT_TRUE(RootDirectoryIsSound(image.get()));
    EXPECT_TRUE(FindSystemCnf(image.get()));
}

TEST_P(RootDirectoryOf, IsRefusedAndNoSystemCnfIsFound)
{
    TempDir dir;
    const std::string path = dir.File("game.iso");
    ASSERT_TRUE(MakeIsoImage(path, {{"SYSTEM.CNF", SystemCnfText("SLUS_123.45")}}));
    GetParam().change(path);
    IsoImageHandle image = OpenIsoImage(wxString::FromUTF8(path));
    ASSERT_TRUE(image) << "the volume descriptor still opens";
    EXPECT_FALSE(RootDirectoryIsSound(image.get()));
    EXPECT_FALSE(FindSystemCnf(image.get()));
}

INSTANTIATE_TEST_SUITE_P(
    Images, RootDirectoryOf,
    ::testing::Values(
        Broken{"size_zero", [](const std::string& p) { Patch(p, RootRecord + 10, BothEndian(0)); }},
        Broken{"size_one_byte_over_the_limit",
               [](const std::string& p) { Patch(p, RootRecord + 10, BothEndian(MaxRootDirectoryBytes + 1)); }},
        Broken{"size_that_wraps_round",
               [](const std::string& p) { Patch(p, RootRecord + 10, BothEndian(0xFFFFFFFFu)); }},
        Broken{"sector_past_the_end",
               [](const std::string& p) { Patch(p, RootRecord + 2, BothEndian(0x00FFFFFFu)); }},
        // The third record is SYSTEM.CNF;1 (after "." and ".."): its name said to be 200 bytes.
        Broken{"name_longer_than_its_record",
               [](const std::string& p) { Patch(p, RootSector(p) * 2048 + 34 + 34 + 32, "\xC8"); }},
        Broken{"record_shorter_than_its_fields",
               [](const std::string& p) { Patch(p, RootSector(p) * 2048 + 34 + 34, "\x20"); }}),
    [](const auto& info) { return std::string(info.param.what); });
