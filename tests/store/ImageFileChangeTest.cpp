// SPDX-License-Identifier: GPL-3.0-or-later
// Delete and rename of a game kept as an image file in the drive's DVD/ or CD/ folder, on a
// real tmpfs drive.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ChangeIntent.h"
#include "DriveFolder.h"
#include "ImageFileDelete.h"
#include "ImageFileRename.h"
#include "IntentRecovery.h"
#include "StoreFixtures.h"
#include "Text.h"

namespace {

// Checks deleting and renaming an image file in a drive's DVD folder, and taking up a rename that
// was cut short. SetUp puts games.bin, the loader's cache, into DVD; afterwards it tells whether
// anything was changed, as a successful delete or rename drops it while a refusal, a missing file
// or an unchanged name leaves it. The fixtures derived from this one add tables of cases.
// Interrupted renames are built by hand from files and an intent file, and the next change of the
// drive has to settle them first.
class ImageFileChangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_TMPFS(drive);
        ASSERT_EQ(::mkdir(drive.File("DVD").c_str(), 0777), 0);
        WriteBytes(Dvd("games.bin"), "the loader's cache");
    }

    std::string Dvd(const std::string& name) const { return drive.File("DVD/" + name); }
    wxString Folder() const { return wxString::FromUTF8(drive.Path()); }

    // The optional `renamed` receives the file name the rename arrived at, which is more than the
    // title: boot id and extension are kept, and a long title is cut.
    Outcome Rename(const std::string& file, const wxString& title, std::string* renamed = nullptr)
    {
        return RenameImageFile(Folder(), "DVD", file, title, FolderLockWait(), renamed);
    }

    // gtest makes a new fixture object for each test, so no test sees the files of another.
    Tmpfs drive{"8M"};
};

TEST_F(ImageFileChangeTest, DeleteRemovesTheFileAndTheLoadersCacheOnly)
{
    WriteBytes(Dvd("SLUS_209.46.Gone.iso"), "gone");
    WriteBytes(Dvd("Kept.iso"), "kept");

    const Outcome result = DeleteImageFile(Folder(), "DVD", "SLUS_209.46.Gone.iso", {});

    EXPECT_TRUE(result.Ok()) << result.Error;
    EXPECT_TRUE(result.Warning.empty()) << result.Warning;
    // Comparing the whole listing shows at once that the game and games.bin are gone and that
    // nothing was left behind.
    EXPECT_EQ(ListNames(drive.File("DVD")), std::vector<std::string>{"Kept.iso"});
    EXPECT_EQ(ReadBytes(Dvd("Kept.iso")), "kept");
}

TEST_F(ImageFileChangeTest, DeleteOfAFileThatIsGoneIsNotFoundAndChangesNothing)
{
    const Outcome result = DeleteImageFile(Folder(), "DVD", "Gone.iso", {});

    EXPECT_EQ(result.Result, Outcome::Kind::NotFound);
    // The cache goes only with a real change, so a delete that finds no file has to leave it.
    EXPECT_TRUE(PathExists(Dvd("games.bin")));
}

// Something under an image file's name that is no regular file is never followed nor removed.
struct Stranger {
    const char* Name;
    // `outside` is a regular file in the drive folder for the link to point at; the pipe and the
    // folder have no use for it.
    void (*Make)(const std::string& path, const std::string& outside);
};
void PrintTo(const Stranger& c, std::ostream* os) { *os << c.Name; }

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from the drive fixture.
class NotRegularImageFile : public ImageFileChangeTest,
                            public ::testing::WithParamInterface<Stranger> {};

TEST_P(NotRegularImageFile, IsRefusedByDeleteAndRenameAndStays)
{
    const std::string outside = drive.File("outside.iso");
    WriteBytes(outside, "another file");
    GetParam().Make(Dvd("Odd.iso"), outside);

    const Outcome deleted = DeleteImageFile(Folder(), "DVD", "Odd.iso", {});
    // Runs on the same entry as the delete, so it also depends on the delete having left that
    // entry in place.
    const Outcome renamed = Rename("Odd.iso", wxT("New"));

    EXPECT_EQ(deleted.Result, Outcome::Kind::Refused);
    EXPECT_NE(deleted.Error.Find(wxT("is not a regular file")), wxNOT_FOUND) << deleted.Error;
    EXPECT_EQ(renamed.Result, Outcome::Kind::Refused);
    struct stat status {};
    // lstat looks at the entry itself, so for the link case it proves that the link is still there
    // and not merely its target.
    EXPECT_EQ(::lstat(Dvd("Odd.iso").c_str(), &status), 0);
    EXPECT_FALSE(PathExists(Dvd("New.iso")));
    EXPECT_EQ(ReadBytes(outside), "another file");
}

const Stranger Strangers[] = {
    {"Link", [](const std::string& path, const std::string& outside) {
         ASSERT_EQ(::symlink(outside.c_str(), path.c_str()), 0);
     }},
    {"Pipe", [](const std::string& path, const std::string&) {
         ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
     }},
    {"Folder", [](const std::string& path, const std::string&) {
         ASSERT_EQ(::mkdir(path.c_str(), 0777), 0);
     }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, NotRegularImageFile, ::testing::ValuesIn(Strangers),
                         [](const ::testing::TestParamInfo<Stranger>& info) {
                             return std::string(info.param.Name);
                         });

struct RenameCase {
    const char* Label;
    const char* Old;
    const char* Title;  // UTF-8
    // The whole file name expected: the boot id, if Old has one, and the extension exactly as Old
    // spells it, with the title between them.
    const char* New;
};
void PrintTo(const RenameCase& c, std::ostream* os) { *os << c.Label; }

class ImageFileRenamed : public ImageFileChangeTest,
                         public ::testing::WithParamInterface<RenameCase> {};

TEST_P(ImageFileRenamed, KeepsStyleBootIdAndExtensionAndDropsTheCache)
{
    const RenameCase& c = GetParam();
    WriteBytes(Dvd(c.Old), "the game");

    std::string renamed;
    const Outcome result = Rename(c.Old, wxString::FromUTF8(c.Title), &renamed);

    ASSERT_TRUE(result.Ok()) << result.Error;
    EXPECT_EQ(renamed, c.New);
    // games.bin is missing from the expected list on purpose: a rename that changes something
    // drops the cache.
    EXPECT_EQ(ListNames(drive.File("DVD")), std::vector<std::string>{c.New});
    EXPECT_EQ(ReadBytes(Dvd(c.New)), "the game");
    // An intent file left behind would make the next change of the drive take up a rename that is
    // already done.
    EXPECT_FALSE(PathExists(drive.File(IntentFileName)));
}

// Eight two-byte characters follow sixteen of one byte. A cut at 31 bytes would fall inside the
// eighth, so 16 + 7 * 2 = 30 bytes stay.
const std::string Long = std::string(16, 'x') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
// 32 bytes in 16 + 8 characters: the rename keeps 31 bytes, so the last character goes whole.
const std::string LongCut = "SLES_123.45." + std::string(16, 'x') +
                            "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.iso";

// The last row keeps pointers into Long and LongCut. Both have to be defined above this table,
// since objects in one file are initialised in the order they are defined.
const RenameCase RenameCases[] = {
    {"IdStyle", "SLUS_209.46.Old Game.iso", "New Game", "SLUS_209.46.New Game.iso"},
    {"TitleStyle", "Old Game.iso", "New Game", "New Game.iso"},
    {"UpperCaseExtension", "SCES_500.51.Old.ISO", "New", "SCES_500.51.New.ISO"},
    {"Zso", "Old.Zso", "New", "New.Zso"},
    {"TitleCutAtACharacterToTheRecordsName", "SLES_123.45.Old.iso", Long.c_str(),
     LongCut.c_str()},
};

INSTANTIATE_TEST_SUITE_P(Styles, ImageFileRenamed, ::testing::ValuesIn(RenameCases),
                         [](const ::testing::TestParamInfo<RenameCase>& info) {
                             return std::string(info.param.Label);
                         });

TEST_F(ImageFileChangeTest, RenameToItsOwnNameChangesNothing)
{
    WriteBytes(Dvd("Same.iso"), "the game");

    const Outcome result = Rename("Same.iso", wxT("Same"));

    EXPECT_TRUE(result.Ok()) << result.Error;
    // Success without a change: the cache still fits the folder, so it stays.
    EXPECT_TRUE(PathExists(Dvd("games.bin")));
}

struct Refusal {
    const char* Label;
    const char* Title;
    const char* Says;
};
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.Label; }

class ImageFileRenameRefused : public ImageFileChangeTest,
                               public ::testing::WithParamInterface<Refusal> {};

TEST_P(ImageFileRenameRefused, NamesWhyAndChangesNothing)
{
    WriteBytes(Dvd("SLUS_209.46.Old.iso"), "the game");
    // The rename keeps the boot id of the old file, so the title "Taken" leads to exactly this
    // name.
    WriteBytes(Dvd("SLUS_209.46.Taken.iso"), "another game");

    const Outcome result = Rename("SLUS_209.46.Old.iso", wxString::FromUTF8(GetParam().Title));

    EXPECT_EQ(result.Result, Outcome::Kind::Refused);
    EXPECT_NE(result.Error.Find(wxString::FromUTF8(GetParam().Says)), wxNOT_FOUND) << result.Error;
    // Both games and the cache have to be listed still, in byte order, which puts lower-case
    // games.bin last.
    EXPECT_EQ(ListNames(drive.File("DVD")),
              (std::vector<std::string>{"SLUS_209.46.Old.iso", "SLUS_209.46.Taken.iso", "games.bin"}));
}

// The trailing dot or space is judged where it would end up: "Ends." would give
// "SLUS_209.46.Ends..iso". A control byte is named by an escape, so the tab appears in the message
// as \x09.
const Refusal Refusals[] = {
    {"Colon", "Bad: Name", "holds the character \":\""},
    {"Slash", "AC/DC", "holds the character \"/\""},
    {"Question", "Why?", "holds the character \"?\""},
    {"ControlByte", "Tab\there", "holds the character \"\\x09\""},
    {"TrailingDot", "Ends.", "a dot or a space before its extension"},
    {"TrailingSpace", "Ends ", "a dot or a space before its extension"},
    {"Empty", "", "the new name is empty"},
    {"NameOfAnotherFile", "Taken", "already exists"},
};

INSTANTIATE_TEST_SUITE_P(Names, ImageFileRenameRefused, ::testing::ValuesIn(Refusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             return std::string(info.param.Label);
                         });

// Only a FAT drive takes names that differ in case for one: here both stay.
TEST_F(ImageFileChangeTest, NameDifferingOnlyInCaseIsAnotherFileOnACaseSensitiveDrive)
{
    WriteBytes(Dvd("Old.iso"), "the game");
    WriteBytes(Dvd("new.iso"), "another game");

    const Outcome result = Rename("Old.iso", wxT("New"));

    EXPECT_TRUE(result.Ok()) << result.Error;
    // Reading both files back shows that neither took the place of the other, which a listing
    // alone would not.
    EXPECT_EQ(ReadBytes(Dvd("New.iso")), "the game");
    EXPECT_EQ(ReadBytes(Dvd("new.iso")), "another game");
}

// The state a killed rename can leave: the intent file written, the file under its old name,
// its new one, both (a file system that renames in two steps), or another file in the way.
struct Interrupted {
    const char* Label;
    bool Old;
    // What is under the new name. SameFile is a second hard link to the old file, so it needs Old
    // to be true; Alone and OtherFile are files of their own, with the game's bytes and with
    // different ones.
    enum { None, Alone, SameFile, OtherFile } New;
    const char* Ending;  // "finished" or "undone"
    // The full DVD listing in byte order. Other.iso and games.bin are never in it, because the
    // delete that triggers the recovery removes both.
    std::vector<std::string> After;
};
void PrintTo(const Interrupted& c, std::ostream* os) { *os << c.Label; }

class InterruptedImageRename : public ImageFileChangeTest,
                               public ::testing::WithParamInterface<Interrupted> {};

TEST_P(InterruptedImageRename, IsTakenUpByTheNextChangeOfTheDrive)
{
    const Interrupted& c = GetParam();
    WriteBytes(Dvd("Other.iso"), "the other game");
    if (c.Old)
        WriteBytes(Dvd("SLUS_209.46.Old.iso"), "the game");
    if (c.New == Interrupted::SameFile) {
        ASSERT_EQ(::link(Dvd("SLUS_209.46.Old.iso").c_str(), Dvd("SLUS_209.46.New.iso").c_str()), 0);
    }
    if (c.New == Interrupted::Alone)
        WriteBytes(Dvd("SLUS_209.46.New.iso"), "the game");
    if (c.New == Interrupted::OtherFile)
        WriteBytes(Dvd("SLUS_209.46.New.iso"), "a copy");
    // Written directly, without a rename running, so the drive looks as if the process had died
    // and the delete below is the first to find the intent.
    WriteBytes(drive.File(IntentFileName),
               EncodeIntent(FileRenameIntent("DVD", "SLUS_209.46.Old.iso", "SLUS_209.46.New.iso")));

    // Any change of the drive finishes it first, and says so.
    const Outcome result = DeleteImageFile(Folder(), "DVD", "Other.iso", {});

    EXPECT_TRUE(result.Ok()) << result.Error;
    EXPECT_NE(result.Warning.Find(wxString::Format(wxT("An interrupted rename of \"%s\" was %s."),
                                                   wxT("SLUS_209.46.Old.iso"), c.Ending)),
              wxNOT_FOUND)
        << result.Warning;
    EXPECT_FALSE(PathExists(drive.File(IntentFileName)));
    EXPECT_EQ(ListNames(drive.File("DVD")), c.After);
    // An undone rename leaves the game under its old name, beside the file that was in the way; a
    // finished one has it under the new name.
    EXPECT_EQ(ReadBytes(Dvd(c.New == Interrupted::OtherFile ? "SLUS_209.46.Old.iso"
                                                            : "SLUS_209.46.New.iso")),
              "the game");
}

// Two names for one file count as a rename half done and are finished. A different file under the
// new name must not be overwritten, so that rename is undone and both files stay.
const Interrupted InterruptedCases[] = {
    {"BeforeTheRename", true, Interrupted::None, "finished", {"SLUS_209.46.New.iso"}},
    {"AfterTheRename", false, Interrupted::Alone, "finished", {"SLUS_209.46.New.iso"}},
    {"BetweenTwoStepsOfTheFileSystem", true, Interrupted::SameFile, "finished",
     {"SLUS_209.46.New.iso"}},
    {"AnotherFileInTheWay", true, Interrupted::OtherFile, "undone",
     {"SLUS_209.46.New.iso", "SLUS_209.46.Old.iso"}},
};

INSTANTIATE_TEST_SUITE_P(States, InterruptedImageRename, ::testing::ValuesIn(InterruptedCases),
                         [](const ::testing::TestParamInfo<Interrupted>& info) {
                             return std::string(info.param.Label);
                         });

// An intent file's names are one entry each of one folder: none that leads elsewhere is acted on.
TEST(FileRenameIntent, ReadsBackAndRefusesNamesLeadingOutOfItsFolder)
{
    wxString problem;
    // The names pass through the written form and back, the way a recovery gets them.
    const auto read = DecodeIntent(EncodeIntent(FileRenameIntent("dvd", "a.iso", "b.iso")), problem);
    ASSERT_TRUE(read) << problem;
    EXPECT_EQ(read->Action, IntentAction::RenameFile);
    EXPECT_EQ(read->ImageFolder, "dvd");
    ASSERT_EQ(read->Moves.size(), 1u);
    EXPECT_EQ(read->Moves[0].From, "a.iso");
    EXPECT_EQ(read->Moves[0].To, "b.iso");

    for (const auto& [folder, from, to] :
         {std::tuple{"..", "a.iso", "b.iso"}, {"DVD", "../ul.cfg", "b.iso"}, {"DVD", "a.iso", "x/b"}}) {
        // Each row spoils one name: the folder is "..", the old name climbs out with "../", the
        // new name holds a slash. Decoding itself has to fail, so that no recovery ever receives
        // such a move.
        EXPECT_FALSE(DecodeIntent(EncodeIntent(FileRenameIntent(folder, from, to)), problem))
            << folder << " " << from << " " << to;
        EXPECT_EQ(problem, wxT("it is damaged"));
    }
}

} // namespace
