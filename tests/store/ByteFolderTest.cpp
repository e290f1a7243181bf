// SPDX-License-Identifier: GPL-3.0-or-later
// A drive folder whose name is not UTF-8 (0xE9, as a Latin-1 system names "é"): the store
// finds, deletes and renames its games through the very bytes of its path.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "PartFiles.h"
#include "StoreFixtures.h"
#include "TempDir.h"
#include "Text.h"
#include "zandrelProcess.h"

namespace {

const std::string Boot = "SLUS_209.46";

class ByteFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
        WriteList(path, {MakeEntry("Alpha", "ul." + Boot, 2), MakeEntry("Beta", "ul." + Boot, 1)});
        WriteParts(path, "Alpha", Boot, 2, 1024);
        WriteParts(path, "Beta", Boot, 1, 1024);
    }

    TempDir base;
    const std::string path = base.File("Cl\xE9");
    const wxString folder = TextFromNative(path);
    zandrelProcess process;
};

TEST_F(ByteFolder, ListsSizesDeletesAndRenames)
{
    const GameList* list = process.LoadGameList(folder);
    ASSERT_TRUE(list->Valid);
    ASSERT_EQ(list->Entries.size(), 2u);
    EXPECT_EQ(GameSizeText(folder, list->Entries[0]), wxT("2.00 KB"));

    const Outcome renamed = process.RenameGame(wxT("Alpha"), wxT("Gamma"), folder);
    EXPECT_TRUE(renamed.Ok()) << renamed.Error;
    EXPECT_TRUE(PathExists(path + "/" + PartNameOf("Gamma", Boot, 1)));

    const Outcome deleted = process.DeleteGame(wxT("Beta"), folder);
    EXPECT_TRUE(deleted.Ok()) << deleted.Error;
    EXPECT_FALSE(PathExists(path + "/" + PartNameOf("Beta", Boot, 0)));
    EXPECT_EQ(ReadBytes(path + "/ul.cfg"), RecordBytes({MakeEntry("Gamma", "ul." + Boot, 2)}));
}

} // namespace
