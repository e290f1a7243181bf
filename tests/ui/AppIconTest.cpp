// SPDX-License-Identifier: GPL-3.0-or-later
// The window icon: every size of it, found in the working directory, else next to the program,
// else none.
#include <unistd.h>

#include <gtest/gtest.h>

#include <wx/log.h>

#include "AppIcon.h"
#include "TempDir.h"

namespace {

class InFolder {
public:
    explicit InFolder(const std::string& path) : saved_(getcwd(nullptr, 0))
    {
        EXPECT_EQ(chdir(path.c_str()), 0);
    }
    ~InFolder()
    {
        EXPECT_EQ(chdir(saved_), 0);
        free(saved_);
    }

private:
    char* saved_;
};

// Counts every message logged while it is the active target.
class LogCounter : public wxLog {
public:
    LogCounter() : previous_(wxLog::SetActiveTarget(this)) {}
    ~LogCounter() override { wxLog::SetActiveTarget(previous_); }
    int Count = 0;

protected:
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override { ++Count; }

private:
    wxLog* previous_;
};

} // namespace

TEST(AppIconTest, LoadsTheIconFromTheWorkingDirectory)
{
    TempDir folder;
    ASSERT_EQ(RunCommand("cp '" ZANDREL_SOURCE_DIR "/resources/zandrel.ico' '" + folder.Path()
                         + "/'"), 0);
    InFolder in(folder.Path());
    const wxIconBundle icons = LoadAppIcons();
    ASSERT_EQ(icons.GetIconCount(), 7u) << "every size of the file";
    for (size_t i = 0; i < icons.GetIconCount(); ++i) {
        const wxIcon icon = icons.GetIconByIndex(i);
        ASSERT_TRUE(icon.IsOk());
        EXPECT_GE(icon.GetWidth(), 16) << icon.GetWidth();
        EXPECT_EQ(icon.GetWidth(), icon.GetHeight());
    }
}

TEST(AppIconTest, UnreadableIconFileLeavesNoIconAndNoMessage)
{
    TempDir folder;
    WriteBytes(folder.File("zandrel.ico"), "not an icon");
    InFolder in(folder.Path());
    // The test program has no icon beside it, so every place fails, without a word.
    LogCounter log;
    EXPECT_TRUE(LoadAppIcons().IsEmpty());
    wxLog::FlushActive();
    EXPECT_EQ(log.Count, 0);
}
