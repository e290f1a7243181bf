// SPDX-License-Identifier: GPL-3.0-or-later
// The list-file fuzz target's inputs (fuzz/regressions/fuzz_list_file, with its seeds so that
// the replay has inputs before the fuzzer ever kept one) in the normal build: each becomes a
// drive's ul.cfg, is loaded, has every record decoded and its last game deleted, and leaves a
// canary folder beside the drive as it was.
#include <gtest/gtest.h>


#include "PartFiles.h"
#include "StoreFixtures.h"
#include "TempDir.h"
#include "zandrelProcess.h"

namespace {

std::vector<std::string> InputFiles()
{
    std::vector<std::string> files;
    for (const char* kind : {"regressions", "seeds"}) {
        const std::string folder = std::string(ZANDREL_SOURCE_DIR) + "/fuzz/" + kind + "/fuzz_list_file";
        // git keeps no empty folder: a target without kept crashers has no regressions folder.
        if (!PathExists(folder))
            continue;
        for (const std::string& name : ListNames(folder))
            files.push_back(folder + "/" + name);
    }
    return files;
}

} // namespace

TEST(ListFileFuzzRegression, EveryKeptInputLoadsDecodesAndDeletesInsideTheDrive)
{
    const auto files = InputFiles();
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::string input = ReadBytes(file);
        TempDir base;
        const std::string drive = base.File("drive");
        ASSERT_EQ(RunCommand("mkdir -p '" + drive + "' '" + base.File("canary") + "'"), 0);
        for (const char* name : {"ul.cfg", "x.00"})
            WriteBytes(base.File("canary/") + name, "canary");
        WriteBytes(drive + "/ul.cfg", input);
        const wxString folder = wxString::FromUTF8(drive);

        zandrelProcess process;
        const GameList* list = process.LoadGameList(folder);
        ASSERT_NE(list, nullptr);
        const std::size_t whole = input.size() / sizeof(GameEntry);
        ASSERT_EQ(list->Entries.size(), whole);
        EXPECT_EQ(RecordBytes(list->Entries), input.substr(0, whole * sizeof(GameEntry)));
        for (const GameEntry& entry : list->Entries) {
            EXPECT_LE(NameBytes(entry).size(), NameFieldSize);
            EXPECT_LE(ImageBytes(entry).size(), ImageFieldSize);
            EXPECT_FALSE(GameSizeText(folder, entry).empty());
            for (const PartFile& part : FindGameParts(folder, entry))
                EXPECT_EQ(part.Path, folder + wxT("/") + part.Name);
        }
        if (whole > 0) {
            std::vector<GameEntry> kept = list->Entries;
            // The last row is the one deleted, whatever other records share its name.
            const Outcome deleted =
                process.DeleteGame(RecordPick::Row(kept.size() - 1, kept.back()), folder);
            EXPECT_TRUE(deleted.Ok()) << deleted.Error;
            kept.pop_back();
            EXPECT_EQ(ReadBytes(drive + "/ul.cfg"), RecordBytes(kept));
        }
        for (const char* name : {"ul.cfg", "x.00"})
            EXPECT_EQ(ReadBytes(base.File("canary/") + name), "canary");
        EXPECT_EQ(ListNames(base.Path()), (std::vector<std::string>{"canary", "drive"}));
    }
}
